/*
 * Builds output file names from a base, the signature range, an optional size suffix and, for
 * batch runs, a section or file tag. NameOutputPDFFile drives the others: OutputBaseName picks the
 * base, OneFileOutputName adds the rest, and the result joined to the output folder lands in the
 * state. The range, batch mode and run number must therefore be in the state before it is called.
 */
#include "output/OutputNaming.h"

#include <QDir>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "output/OutputState.h"
#include "services/FileUtilities.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace output {

namespace {
QString number(qint64 n) { return QString::number(n); }

QString jobDocumentName() {
  base::JobState* job = base::JobState::currentOrNull();
  return job ? job->CurrentJobName : QString();
}
}  // namespace

// The leading blank belongs to the suffix, so a name can take it without adding a separator.
QString OutputSizeSuffix() {
  if (!settings::GetGlobalPreference(QStringLiteral("AddMediaSizetoFileNameCheck")).toBool()) return QString();
  const bool ctp = settings::GetSignatureSetting(QStringLiteral("OutputMethodPopup")).toInt() == 1;
  const double height =
      settings::GetSignatureSetting(ctp ? QStringLiteral("MediaHeightField") : QStringLiteral("SignatureHeightField"))
          .toDouble();
  const double width =
      settings::GetSignatureSetting(ctp ? QStringLiteral("MediaWidthField") : QStringLiteral("SignatureWidthField"))
          .toDouble();
  return QLatin1Char(' ') + settings::FormatMeasurementNumber(height) + QLatin1Char('X') +
         settings::FormatMeasurementNumber(width);
}

// The state's name changes only when a row was found; an exception is reported and counts as
// nothing found.
bool FindFirstLinkFileName(OutputState& state) {
  try {
    // The name of the first stored one alone: its row also holds its
    // thumbnail, which naming has no use for.
    settings::RecordSetRef rows = settings::SelectJobDatabase(
        QStringLiteral("SELECT Name FROM LinkSettings WHERE Linked = '1' AND LinkNumber > 0 ORDER BY rowid LIMIT 1"));
    if (!rows || rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      return false;
    }
    // Only the file's own name counts, whatever path a damaged row carries.
    QString name = QFileInfo(rows->field(QStringLiteral("Name")).text()).fileName();
    settings::CloseAllDatabases();
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name.chop(4);
    state.FirstLinkFileName = name;
    // A file called just ".pdf" leaves an empty name, which counts as none, so OutputBaseName
    // falls back to the job's.
    return !name.isEmpty();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
    return false;
  }
}

// The link query runs only under naming scheme 1, because the preference is tested first.
QString OutputBaseName(OutputState& state) {
  if (settings::GetGlobalPreference(QStringLiteral("OutputNamingSchemePopupMenu")).toInt() == 1 &&
      FindFirstLinkFileName(state))
    return services::SafeOutputFileName(state.FirstLinkFileName);
  return JobOutputBaseName();
}

QString JobOutputBaseName() {
  QString base = jobDocumentName();
  if (services::HasJobExtension(base)) base.chop(5);
  return services::SafeOutputFileName(base);
}

// With base "Book", signatures 1 to 8 and no suffix, a plain run gives "Book (1-8).pdf" and run 2
// of batch mode 0 gives "Book (1-8) Sec-2.pdf".
QString OneFileOutputName(const OutputState& state, const QString& base, const QString& sizeSuffix) {
  const qint64 first = state.FirstSignature;
  const qint64 last = state.LastSignature;
  const QString range = QStringLiteral(" (") + number(first) + QLatin1Char('-') + number(last) + QLatin1Char(')');
  if (!state.BatchOutput) return base + range + sizeSuffix + QStringLiteral(".pdf");

  const qint64 run = state.BatchRunNumber;
  switch (state.BatchMode) {
    case 0:
      return base + range + sizeSuffix + QStringLiteral(" Sec-") + number(run) + QStringLiteral(".pdf");
    case 1: {
      // Each section covers the run's signatures once more.
      const qint64 count = last - first + 1;
      // For signatures 1 to 8, run 2 is numbered from (2 - 1) * 8 + 1 = 9 to 2 * 8 = 16.
      return base + QStringLiteral(" Sec-") + number(run) + QStringLiteral(" (") + number((run - 1) * count + 1) +
             QLatin1Char('-') + number(run * count) + QStringLiteral(") ") + sizeSuffix + QStringLiteral(".pdf");
    }
    case 2: {
      const QString name = base + range + QLatin1Char(' ') + sizeSuffix + state.BatchFileName + QStringLiteral(".pdf");
      // Run 7 becomes "007 ". RemoveOutputLeftovers strips this prefix of three digits and a blank
      // before it compares names, so the two must change together.
      return QStringLiteral("%1").arg(run, 3, 10, QLatin1Char('0')) + QLatin1Char(' ') +
             services::SafeOutputFileName(name);
    }
    default:
      return QString();
  }
}

void NameOutputPDFFile(OutputState& state, const QString& sizeSuffix) {
  QString name = OneFileOutputName(state, OutputBaseName(state), sizeSuffix);
  if (name.isEmpty()) return;
  if (state.ProofOutputFlag) {
    // Takes off ".pdf" so that the mark comes before the extension: "Book (1-8) proof.pdf".
    name.chop(4);
    name += QStringLiteral(" proof.pdf");
  }
  state.OutputPDFFile = QDir(state.OutputFolder).filePath(name);
}

}  // namespace output
