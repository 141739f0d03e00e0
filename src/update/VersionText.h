#pragma once

#include <QString>

#include "update/VersionInfo.h"

namespace update {

// The records of a version text: each ends with "<;;>" and holds a tag, "<;>"
// and its value; line breaks anywhere are dropped before the text is split.
struct VersionText {
  QString name;
  QString version;
  QString updateType;
  QString beta;
  QString url;
  // The SHA-256 of the update file in hexadecimal, lower or upper case; empty
  // when the text gives none.
  QString sha256;
};

VersionText ParseVersionText(const QString& text);

enum class CheckOutcome {
  Newer,     // a newer version is offered
  UpToDate,  // the offered version is not newer
  Unknown,   // the text names no version that can be read
  NoText,    // nothing arrived
  Close,     // the automatic check ends without a word
};

// What the update window shows after a check.
struct CheckResult {
  CheckOutcome outcome = CheckOutcome::NoText;
  QString mainLabel;
  QString subLabel;
  bool downloadEnabled = false;
  bool skipEnabled = false;
  bool cancelEnabled = true;
  VersionText text;
};

// Compares the version text with the running program. skipVersion is the
// version the user chose to skip; autoUpdate is the weekly check, which
// stays silent unless a newer version that is not skipped is offered.
CheckResult EvaluateVersionText(const QString& text, const VersionInfo& running, const QString& skipVersion,
                                bool autoUpdate);

// The outcome of a check that failed on the way (no connection, a refused
// answer): what a requested check shows.
CheckResult CommunicationError(const QString& errorText);

// A byte count as the progress line writes it: KB up to 512000 bytes, MB above.
QString ConvertBytes(long long bytes);

// The progress of a download: the bar's percentage, or -1 when the server
// gave no size (a busy bar), and the status line.
struct DownloadProgress {
  int percent = -1;
  QString label;
};
DownloadProgress MakeProgress(long long received, long long total);

}  // namespace update
