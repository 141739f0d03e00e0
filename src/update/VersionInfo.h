#pragma once

#include <QString>
#include <optional>

namespace update {

// A version as the version check compares it: the parts in order, so that
// 1.12.0 is newer than 1.2.0 and 2.1.0 newer than 1.12.0. Joining the digits
// into one number, as the version text's first readers did, put 1.12.0 above
// 2.1.0.
struct Version {
  long long major = 0;
  long long minor = 0;
  long long patch = 0;
  long long beta = 0;

  friend bool operator<(const Version& a, const Version& b) {
    if (a.major != b.major) return a.major < b.major;
    if (a.minor != b.minor) return a.minor < b.minor;
    if (a.patch != b.patch) return a.patch < b.patch;
    return a.beta < b.beta;
  }
  friend bool operator==(const Version& a, const Version& b) {
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch && a.beta == b.beta;
  }
  friend bool operator!=(const Version& a, const Version& b) { return !(a == b); }
};

// Reads "major[.minor[.patch]]" (plain decimal parts, blanks around the text
// allowed) and a beta number ("" for none). Nothing for anything else: a
// letter, an empty part, a fourth part, a negative or a number too large.
std::optional<Version> ParseVersion(const QString& dotted, const QString& beta = QString());

// The running program's name and version, filled once at start-up.
struct VersionInfo {
  QString AppName;
  QString AppVersionString;
  Version AppVersion;
  QString UpToDateMessage;
};

// The build's version: "Quirebind" and its major, minor and bug-fix numbers.
VersionInfo InitVersionInfo();
VersionInfo MakeVersionInfo(int major, int minor, int patch);

// The User-Agent every request of the version check sends.
QString UserAgent(const VersionInfo& info);

}  // namespace update
