/*
 * Pins down the part of the update check that needs no network: how versions are parsed and
 * ordered, how the tagged version text is read, which outcome follows from it and how download
 * progress is worded. Text() builds a version text, and the outcome tests pass it to
 * EvaluateVersionText with a running version of 2.1.0, a skipped version and a flag that is true
 * for the automatic check. The same text can therefore give different outcomes in the two outcome
 * tests, which differ in that flag.
 */
#include <gtest/gtest.h>

#include "update/VersionInfo.h"
#include "update/VersionText.h"

namespace {

using update::CheckOutcome;

// Each record is a tag, <;>, a value and <;;>. The Version record ends in \r\n and the others in
// \n, so the parser meets both line ends. An empty beta leaves its record out altogether rather
// than writing an empty value.
QString Text(const QString& version, const QString& beta = QString()) {
  QString t = QStringLiteral("<Name><;>Quirebind<;;>\n<Version><;>") + version + QStringLiteral("<;;>\r\n");
  if (!beta.isEmpty()) t += QStringLiteral("<Beta><;>") + beta + QStringLiteral("<;;>\n");
  t += QStringLiteral("<urlmac><;>https://www.morvanta.com/files/Setup.dmg<;;>\n");
  return t;
}

TEST(VersionInfo, FormsOfTheRunningVersion) {
  const update::VersionInfo info = update::MakeVersionInfo(2, 1, 0);
  EXPECT_EQ(info.AppVersionString, "2.1.0");
  EXPECT_EQ(info.UpToDateMessage, "You are already running the most recent version of Quirebind");
  EXPECT_EQ(update::UserAgent(info), "Quirebind Auto updator Mac 2.1.0, download");
}

TEST(VersionInfo, VersionsCompareByTheirParts) {
  struct Case {
    const char* older;
    const char* newer;
  };
  // Compared as text, 1.12.0 would sort before 1.2.0 and 3.0.12 before 3.0.9, so these pairs hold
  // only when the parts are compared as numbers. The pairs with "3" and "2.2" have fewer than
  // three parts.
  const Case cases[] = {{"1.2.0", "1.12.0"}, {"1.12.0", "2.1.0"}, {"2.1.0", "2.1.1"},
                        {"2.9.9", "3"},      {"3.0.9", "3.0.12"}, {"2.2", "2.2.1"}};
  for (const Case& c : cases) {
    const auto a = update::ParseVersion(QString::fromLatin1(c.older));
    const auto b = update::ParseVersion(QString::fromLatin1(c.newer));
    ASSERT_TRUE(a && b) << c.older << " " << c.newer;
    EXPECT_TRUE(*a < *b) << c.older << " < " << c.newer;
    EXPECT_FALSE(*b < *a) << c.newer << " < " << c.older;
  }
  // A beta number ranks above the same version without one, so 2.1.0 with beta 1 is offered to
  // someone running 2.1.0.
  EXPECT_TRUE(*update::ParseVersion("2.1.0") < *update::ParseVersion("2.1.0", "1"));
  EXPECT_TRUE(*update::ParseVersion("2.2") == *update::ParseVersion("2.2.0"));
  // Refused in turn: no text, an empty part, a letter, a sign, a fourth part, a number too large
  // for 32 bits and a space inside.
  for (const char* bad : {"", "2..1", "2.1.x", "-1.0", "1.2.3.4", "99999999999.0", "2.1 .0"})
    EXPECT_FALSE(update::ParseVersion(QString::fromLatin1(bad))) << bad;
  EXPECT_FALSE(update::ParseVersion("2.1.0", "b1"));
}

TEST(VersionText, RecordsTagsAndLineBreaks) {
  const update::VersionText t = update::ParseVersionText(
      "<Name><;>Quirebind<;;><Version><;>2.\n2.0<;;><Name><Version><;>9.9.9<;;>"
      "<Beta><;>3<;>ignored<;;><sha256mac><;>AB12<;;><Junk><;>x<;;><urlmac><;>https://h/a<;;><urlmac><;>https://h/b");
  EXPECT_EQ(t.name, "9.9.9");  // a record with both tags is a name
  // The line break inside the value is dropped, so "2.\n2.0" reads as 2.2.0.
  EXPECT_EQ(t.version, "2.2.0");
  // The value ends at the next <;>, so "ignored" does not become part of the beta number.
  EXPECT_EQ(t.beta, "3");
  EXPECT_EQ(t.sha256, "AB12");
  EXPECT_EQ(t.url, "https://h/a");  // the last piece has no closing separator
  EXPECT_TRUE(update::ParseVersionText("<Version><;>2.2.0").version.isEmpty());
}

TEST(VersionText, OutcomesOfARequestedCheck) {
  const update::VersionInfo running = update::MakeVersionInfo(2, 1, 0);
  struct Case {
    QString text;
    CheckOutcome outcome;
    const char* main;
  };
  // An older version on the server counts as up to date. A version that cannot be parsed and a
  // page without tags both give Unknown, while an empty text is told apart as NoText and worded as
  // a communication error.
  const Case cases[] = {
      {Text("2.2.0"), CheckOutcome::Newer, "A new version of Quirebind is available!"},
      {Text("2.12.0"), CheckOutcome::Newer, "A new version of Quirebind is available!"},
      {Text("2.1.0", "1"), CheckOutcome::Newer, "A new version of Quirebind is available!"},
      {Text("2.1.0"), CheckOutcome::UpToDate, "No Update Required"},
      {Text("1.12.0"), CheckOutcome::UpToDate, "No Update Required"},
      {Text("2.1.x"), CheckOutcome::Unknown, "No New Update Available"},
      {QStringLiteral("<html>Not Found</html>"), CheckOutcome::Unknown, "No New Update Available"},
      {QString(), CheckOutcome::NoText, "Communication Error!"},
  };
  for (const Case& c : cases) {
    const update::CheckResult r = update::EvaluateVersionText(c.text, running, QString(), false);
    EXPECT_EQ(r.outcome, c.outcome) << c.text.toStdString();
    EXPECT_EQ(r.mainLabel, QString::fromLatin1(c.main)) << c.text.toStdString();
    EXPECT_EQ(r.downloadEnabled, c.outcome == CheckOutcome::Newer);
    EXPECT_EQ(r.skipEnabled, c.outcome == CheckOutcome::Newer);
  }
  const update::CheckResult beta = update::EvaluateVersionText(Text("2.1.0", "1"), running, QString(), false);
  // The beta number is joined to the version with nothing between them, so 2.1.0 with beta 1 reads
  // 2.1.01.
  EXPECT_EQ(beta.subLabel, "Quirebind 2.1.01 is now available! (You have 2.1.0)\nWould you like to download it now ? ");
  EXPECT_EQ(beta.text.url, "https://www.morvanta.com/files/Setup.dmg");
  EXPECT_EQ(update::EvaluateVersionText(Text("2.1.0"), running, QString(), false).subLabel, running.UpToDateMessage);
  // A requested check still offers the skipped version.
  EXPECT_EQ(update::EvaluateVersionText(Text("2.2.0"), running, "2.2.0", false).outcome, CheckOutcome::Newer);
}

TEST(VersionText, TheAutomaticCheckSpeaksOnlyOfANewerVersionNotSkipped) {
  const update::VersionInfo running = update::MakeVersionInfo(2, 1, 0);
  struct Case {
    QString text;
    const char* skip;
    CheckOutcome outcome;
  };
  // The skipped version is matched by its parts: "2.2" covers 2.2.0, but "2.20" has minor part 20
  // and does not. The beta number plays no part in the match, so skipping 2.2.0 also silences
  // 2.2.0 with beta 1. What a requested check reports as UpToDate, Unknown or NoText becomes Close
  // here.
  const Case cases[] = {
      {Text("2.2.0"), "", CheckOutcome::Newer},
      {Text("2.2.0"), "2.2.0", CheckOutcome::Close},
      {Text("2.2.0", "1"), "2.2.0", CheckOutcome::Close},
      {Text("2.2.0"), "2.2", CheckOutcome::Close},
      {Text("2.2.0"), "2.20", CheckOutcome::Newer},
      {Text("2.2.0"), "2.1.0", CheckOutcome::Newer},
      {Text("2.1.0"), "", CheckOutcome::Close},
      {Text("junk"), "", CheckOutcome::Close},
      {QString(), "", CheckOutcome::Close},
  };
  for (const Case& c : cases)
    EXPECT_EQ(update::EvaluateVersionText(c.text, running, QString::fromLatin1(c.skip), true).outcome, c.outcome)
        << c.text.toStdString() << " skip " << c.skip;
}

TEST(VersionText, ProgressLine) {
  EXPECT_EQ(update::ConvertBytes(0), "0.00 KB");
  EXPECT_EQ(update::ConvertBytes(1536), "1.50 KB");
  EXPECT_EQ(update::ConvertBytes(512000), "500.00 KB");
  // 512000 bytes are exactly 500 KB and still shown as KB; one byte more changes the unit, and
  // 512001 / 1048576 rounds to 0.49.
  EXPECT_EQ(update::ConvertBytes(512001), "0.49 MB");
  // MB is the largest unit expected, so 1 GiB shows as 1,024 MB with a thousands separator.
  EXPECT_EQ(update::ConvertBytes(1073741824), "1,024.00 MB");
  const update::DownloadProgress quarter = update::MakeProgress(1048576, 4194304);
  EXPECT_EQ(quarter.percent, 25);
  EXPECT_EQ(quarter.label, "1.00 MB of 4.00 MB Completed");
  EXPECT_EQ(update::MakeProgress(1, 3).percent, 33);
  // No size from the server: a busy bar, never a division by zero.
  EXPECT_EQ(update::MakeProgress(2048, -1).percent, -1);
  // A total of zero is treated as unknown too, and the label then leaves out the "of ..." part.
  EXPECT_EQ(update::MakeProgress(2048, 0).label, "2.00 KB Completed");
  // 5000 of 4000 bytes would be 125 percent; the value is capped at 100 when more arrives than was
  // announced.
  EXPECT_EQ(update::MakeProgress(5000, 4000).percent, 100);
}

}  // namespace
