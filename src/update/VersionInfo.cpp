/*
 * Turns dotted version texts into numbers that compare part by part, and builds the running
 * program's name, version and request header text. Parsing is all or nothing: one part that cannot
 * be read empties the whole result, so a caller never compares a half-read version.
 */
#include "update/VersionInfo.h"

#include <QStringList>

namespace update {

namespace {

// A part of at most nine digits, so that no sum or comparison can overflow.
std::optional<long long> ReadPart(const QString& text) {
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  long long value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // "12" gives 1, then 1 * 10 + 2 = 12; leading zeros add nothing, so "007" reads as 7.
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

}  // namespace

std::optional<Version> ParseVersion(const QString& dotted, const QString& beta) {
  // An empty text splits into one empty part, which ReadPart refuses, so it gives no version
  // rather than 0.0.0.
  const QStringList parts = dotted.trimmed().split(QLatin1Char('.'));
  if (parts.size() > 3) return std::nullopt;
  long long* fields[3];
  Version v;
  fields[0] = &v.major;
  fields[1] = &v.minor;
  fields[2] = &v.patch;
  // Parts that are not given keep their 0: "1.2" equals "1.2.0".
  for (int i = 0; i < parts.size(); ++i) {
    const auto part = ReadPart(parts.at(i));
    if (!part) return std::nullopt;
    *fields[i] = *part;
  }
  const QString betaText = beta.trimmed();
  if (!betaText.isEmpty()) {
    const auto b = ReadPart(betaText);
    if (!b) return std::nullopt;
    v.beta = *b;
  }
  return v;
}

VersionInfo MakeVersionInfo(int major, int minor, int patch) {
  VersionInfo info;
  info.AppName = QStringLiteral("Quirebind");
  info.AppVersionString = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
  info.UpToDateMessage = QStringLiteral("You are already running the most recent version of ") + info.AppName;
  info.AppVersion = Version{major, minor, patch, 0};
  return info;
}

VersionInfo InitVersionInfo() { return MakeVersionInfo(QB_VERSION_MAJOR, QB_VERSION_MINOR, QB_VERSION_PATCH); }

QString UserAgent(const VersionInfo& info) {
  return info.AppName + QStringLiteral(" Auto updator Mac ") + info.AppVersionString + QStringLiteral(", download");
}

}  // namespace update
