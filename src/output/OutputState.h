#pragma once

#include <QString>
#include <QStringList>

#include "engine/ImpositionRun.h"

namespace output {

enum class RunPhase { Idle, Running };

// The choices of the current output and the bookkeeping of its runs. Folders
// and files are absolute paths; the empty text is "none". The application
// context holds the current one; a test may install a fresh one over it
// (ScopedOutputState).
class OutputState {
 public:
  // The installed state, or the context's own.
  static OutputState& current();
  // Installs a state (not owned) over the context's own; null goes back to it.
  static void setCurrent(OutputState* state);

  // Run choices and range.
  qint32 FirstSignature = 0;
  qint32 LastSignature = 0;
  QString OutputFolder;
  // A file per side or one file for the range; never a preview.
  engine::RunKind Kind = engine::RunKind::FilePerSide;
  bool oneFile() const { return Kind == engine::RunKind::OneFile; }
  bool OpenOutputFiles = false;
  bool OutputCancelled = false;
  bool ProofOutputFlag = false;

  // Whether an output run is under way, between BeginOutputRun and
  // EndOutputRun; a preview must not impose into the middle of it.
  RunPhase Phase = RunPhase::Idle;
  // Makes the engine of each output run; empty makes the program's own.
  // Tests set it to run the output with a fake engine.
  engine::ImpositionEngineFactory makeEngine;

  // Run bookkeeping of the export.
  QString OutputPDFFile;
  QStringList ExportedFiles;
  QString FirstLinkFileName;
  // The sides filled with the blank page for want of a linked page, by side
  // sequence number, in the order the engine met them.
  QStringList IncompleteSignatures;
  bool OutOfMemoryFlag = false;
  bool ExportCancelled = false;

  // What the engine last told the user about the open job (JobSerial), so
  // that a preview that fails as the side before it did, or as the output
  // run just did, does not say it again: the preview shows why it is empty.
  // Make Output starts afresh, so that each command says what stops it.
  QList<engine::SideResult::Message> ShownMessages;
  quint64 ShownJobSerial = 0;
  // Whether those messages were told for the job of that serial already;
  // remembers them when not.
  bool alreadyShown(const QList<engine::SideResult::Message>& messages, quint64 jobSerial);

  // Batch output.
  bool BatchOutput = false;
  qint32 BatchMode = 0;
  qint32 BatchRunNumber = 0;
  qint32 SignaturesPerPDF = 0;
  QString BatchSourceFolder;
  QStringList BatchPDFFiles;
  QString BatchFileName;
  QStringList SavedLinkPaths;
  qint32 SectionLinkCount = 0;
  qint32 TotalLinkCount = 0;
  qint32 MaxLinkedPageNumber = 0;
};

// Installs a fresh OutputState for its lifetime and restores the previous one.
class ScopedOutputState {
 public:
  ScopedOutputState();
  ~ScopedOutputState();
  ScopedOutputState(const ScopedOutputState&) = delete;
  ScopedOutputState& operator=(const ScopedOutputState&) = delete;
  OutputState& state() { return state_; }
  OutputState* operator->() { return &state_; }

 private:
  OutputState state_;
  OutputState* previous_;
};

}  // namespace output
