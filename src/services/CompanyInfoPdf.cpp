/*
 * Decides whether a company info PDF named in preferences counts as chosen on this machine, by
 * comparing the digest kept beside the path with the machine's own. The check before output reads
 * the open job's preferences and, when the digests differ, puts a question to the user. Yes stamps
 * the preferences with this machine's digest and saves them; No is kept in the application
 * context, not in the job.
 */
#include "services/CompanyInfoPdf.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include "base/AppContext.h"
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/JobStoreOps.h"
#include "services/PreferencesSave.h"
#include "settings/Store.h"

namespace services {

namespace {
// The path the user refused for the job of that serial.
struct RefusedCompanyInfoPdf : base::ContextPart {
  quint64 jobSerial = 0;
  QString path;
};
}  // namespace

QString CompanyInfoPdfComputerKey() { return QStringLiteral("CompanyInfoImagePathfieldComputer"); }

QString ThisComputerDigest() {
  // The machine's identity is not for others to read from a job file: only
  // a digest of it travels.
  static const QString digest = [] {
    // Without a machine id the host name stands in, so renaming the host then makes paths taken
    // earlier count as foreign.
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
    // The fixed prefix makes the result differ from a plain hash of the same id. 32 hex digits
    // keep the first 128 bits.
    return QString::fromLatin1(
        QCryptographicHash::hash("Quirebind company info PDF\n" + id, QCryptographicHash::Sha256).toHex().left(32));
  }();
  return digest;
}

void TakeCompanyInfoPdfHere(settings::Dictionary& prefs) {
  prefs.set(CompanyInfoPdfComputerKey(), settings::Value(ThisComputerDigest()));
}

QString CompanyInfoPdfForMarks(const QString& path, const QString& computer) {
  // An empty computer text cannot equal the 32-digit digest, so a path with no record counts as
  // foreign.
  if (path.isEmpty() || computer != ThisComputerDigest()) return QString();
  return path;
}

void AskAboutCompanyInfoPdfFromElsewhere() {
  try {
    base::JobState* state = base::JobState::currentOrNull();
    settings::DictionaryRef& prefs = settings::Store::current().GlobalPreferences;
    if (!state || !state->JobOpen || !prefs) return;
    const QString path = prefs->value(QStringLiteral("CompanyInfoImagePathfield")).toText();
    if (!prefs->value(QStringLiteral("DoSlugCheckBox")).toBool() ||
        !prefs->value(QStringLiteral("DoCompanyInfoBarCheckBox")).toBool())
      return;
    if (!CompanyInfoPdfForMarks(path, prefs->value(CompanyInfoPdfComputerKey()).toText()).isEmpty()) return;
    if (!IsUsableCompanyInfoPdf(path)) return;
    RefusedCompanyInfoPdf& refused = base::AppContext::current().part<RefusedCompanyInfoPdf>();
    // Serial and path must both match: another path in the same job is asked about again.
    if (refused.jobSerial == state->JobSerial && refused.path == path) return;
    const bool use = base::AskConfirmation(
        QStringLiteral("Use the company info PDF that came with this job?"),
        QStringLiteral("\"%1\" was chosen on another computer. OK places it on the sheets; Cancel places the "
                       "default company info instead.")
            .arg(path));
    if (!use) {
      refused.jobSerial = state->JobSerial;
      refused.path = path;
      return;
    }
    // The stamp must be set before the save, or the saved preferences would lack it.
    TakeCompanyInfoPdfHere(*prefs);
    JobStoreOps::current().SaveJobPreferences();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences W Engine-011"));
  }
}

}  // namespace services
