#pragma once

#include <QString>
#include <optional>

namespace services {

// A linked file that is not at its stored path, looked up by its name: in the
// job's document folder (once it has one), its "PDF Links" and "Links" subfolders, then
// (unless skipExampleFolder) the "Example Resources" folder. Answers, found or
// not, are cached in the job state; a cached file that has gone is dropped and
// looked up again. Only a bare file name is looked up: a name from a job that
// carries a folder separator or "..", or is empty, is never found, so a job
// cannot point the program at files outside those folders.
std::optional<QString> FindLinkedPDFFile(const QString& name, bool skipExampleFolder);

// The name is a plain file name, without folders.
bool IsBareFileName(const QString& name);

// Drops the cached "not found" answers, so that the next lookup of those
// names searches again: a user who checks the links or relinks them may just
// have put the files back. Found files stay cached (a cached file that has
// gone is looked up again anyway).
void ForgetMissedLinkLookups();

}  // namespace services
