#pragma once

#include <QString>

namespace output {

class OutputState;

// " <height>X<width>" in the current unit when the preference
// AddMediaSizetoFileNameCheck is set: the paper for CTP output, else the
// signature. Empty otherwise.
QString OutputSizeSuffix();

// FirstLinkFileName: the name, without ".pdf", of the first linked page's
// file. True when one was found.
bool FindFirstLinkFileName(OutputState& state);

// The base of the one-file and batch names: the first linked file's name or
// the job document's name without its extension, made safe.
QString OutputBaseName(OutputState& state);
// The job document's name without its extension, made safe: the base of
// the per-side names, and of the others unless the first link's is asked for.
QString JobOutputBaseName();

// The name of the one file of a run from the state's range, batch mode and
// run number; empty for a batch mode that names nothing.
QString OneFileOutputName(const OutputState& state, const QString& base, const QString& sizeSuffix);

// Sets OutputPDFFile for a one-file or batch run ("... proof.pdf" for the
// proof export). A batch mode that names nothing leaves it as it was.
void NameOutputPDFFile(OutputState& state, const QString& sizeSuffix);

}  // namespace output
