/*
 * Splits the server's version text into its tagged values, weighs the offered version against the
 * running one and words the answer for the window. EvaluateVersionText relies on ParseVersionText
 * for the fields and on ParseVersion for the numbers. Its automatic check ends with the Close
 * outcome unless a newer version that is not skipped is offered. The byte and progress texts for
 * downloads are made apart from that, and no function keeps state between calls.
 */
#include "update/VersionText.h"

#include <QLocale>
#include <QStringList>

namespace update {

VersionText ParseVersionText(const QString& raw) {
  QString text = raw;
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  VersionText out;
  const QStringList pieces = text.split(QStringLiteral("<;;>"));
  // The piece after the last separator is no record.
  for (int i = 0; i + 1 < pieces.size(); ++i) {
    const QString& record = pieces.at(i);
    const QStringList fields = record.split(QStringLiteral("<;>"));
    // A record without "<;>" has no value and sets its field to the empty text; anything after a
    // second "<;>" is ignored.
    const QString value = fields.size() >= 2 ? fields.at(1) : QString();
    struct Tag {
      const char* tag;
      QString* field;
    };
    const Tag tags[] = {{"<Name>", &out.name}, {"<Version>", &out.version}, {"<UpdateType>", &out.updateType},
                        {"<Beta>", &out.beta}, {"<urlmac>", &out.url},      {"<sha256mac>", &out.sha256}};
    // The tag may stand anywhere in the record and in any case; the first match in table order
    // takes the value. When two records carry the same tag, the later one wins.
    for (const Tag& t : tags) {
      if (record.contains(QLatin1String(t.tag), Qt::CaseInsensitive)) {
        *t.field = value;
        break;
      }
    }
  }
  return out;
}

namespace {

// Switches off all three buttons, Cancel included, which a fresh CheckResult would leave on.
CheckResult Disabled(CheckOutcome outcome, const QString& main, const QString& sub) {
  CheckResult r;
  r.outcome = outcome;
  r.mainLabel = main;
  r.subLabel = sub;
  r.downloadEnabled = false;
  r.skipEnabled = false;
  r.cancelEnabled = false;
  return r;
}

CheckResult Closed(const VersionText& text) {
  CheckResult r;
  r.outcome = CheckOutcome::Close;
  r.text = text;
  return r;
}

}  // namespace

CheckResult CommunicationError(const QString& errorText) {
  CheckResult r;
  r.outcome = CheckOutcome::NoText;
  r.mainLabel = QStringLiteral("Communication Error!");
  r.subLabel = errorText;
  r.downloadEnabled = false;
  return r;
}

CheckResult EvaluateVersionText(const QString& raw, const VersionInfo& running, const QString& skipVersion,
                                bool autoUpdate) {
  if (raw.isEmpty()) {
    if (autoUpdate) return Closed({});
    CheckResult r = CommunicationError(
        QStringLiteral("Can't check for updates\nbecause of a network problem. Please try again later."));
    return r;
  }
  const VersionText text = ParseVersionText(raw);
  const std::optional<Version> offered = ParseVersion(text.version, text.beta);
  // 0.0.0 with no beta counts as unknown, just like a text that cannot be read.
  const bool offeredKnown = offered && *offered != Version{};

  // Compares the texts as written, without the beta, before any number is looked at, so it also
  // matches a version that ParseVersion refuses.
  if (autoUpdate && !skipVersion.isEmpty() && skipVersion.compare(text.version, Qt::CaseInsensitive) == 0)
    return Closed(text);

  if (offeredKnown && running.AppVersion < *offered) {
    // Compares by number what the texts did not match: a skipped "1.4" also silences an offered
    // "1.4.0". The skipped version is read with beta 0, so an offer with a beta number is not
    // matched by this test.
    const std::optional<Version> skipped = ParseVersion(skipVersion);
    if (autoUpdate && skipped && *skipped == *offered) return Closed(text);
    CheckResult r;
    r.outcome = CheckOutcome::Newer;
    r.text = text;
    r.mainLabel = QStringLiteral("A new version of ") + running.AppName + QStringLiteral(" is available!");
    r.subLabel = running.AppName + QLatin1Char(' ') + text.version + text.beta +
                 QStringLiteral(" is now available! (You have ") + running.AppVersionString +
                 QStringLiteral(")\nWould you like to download it now ? ");
    r.downloadEnabled = true;
    r.skipEnabled = true;
    r.cancelEnabled = true;
    return r;
  }
  if (autoUpdate) return Closed(text);
  // Only a requested check gets this far: a readable version is equal or older, anything else is
  // unknown.
  CheckResult r = offeredKnown
                      ? Disabled(CheckOutcome::UpToDate, QStringLiteral("No Update Required"), running.UpToDateMessage)
                      : Disabled(CheckOutcome::Unknown, QStringLiteral("No New Update Available"),
                                 QStringLiteral("Can't check for updates\nbecause of an unknown problem. Please "
                                                "try again later."));
  r.text = text;
  return r;
}

QString ConvertBytes(long long bytes) {
  // A fixed locale keeps the number format the same whatever the system's language. 512000 bytes
  // read "500.00 KB", 512001 read "0.49 MB".
  const QLocale c(QLocale::English, QLocale::UnitedStates);
  if (bytes <= 512000) return c.toString(static_cast<double>(bytes) / 1024.0, 'f', 2) + QStringLiteral(" KB");
  return c.toString(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

DownloadProgress MakeProgress(long long received, long long total) {
  DownloadProgress p;
  if (total > 0) {
    // The clamp keeps the percentage within 0 to 100, while the label shows the count as received.
    // The cast drops the fraction: 199 of 200 bytes give 99, so 100 appears only once everything
    // is there.
    const long long clamped = received < 0 ? 0 : (received > total ? total : received);
    p.percent = static_cast<int>(static_cast<double>(clamped) / static_cast<double>(total) * 100.0);
    p.label = ConvertBytes(received) + QStringLiteral(" of ") + ConvertBytes(total) + QStringLiteral(" Completed");
  } else {
    p.percent = -1;
    p.label = ConvertBytes(received) + QStringLiteral(" Completed");
  }
  return p;
}

}  // namespace update
