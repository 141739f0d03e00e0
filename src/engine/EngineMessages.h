#pragma once

// Where the engine's faults go: the PDF layer's errors, turned into the
// user's messages by their kind (each failing call of the layer reports its
// own, once), and the engine's own messages. They are collected instead of
// being shown from inside a library call: the side's result takes them, and
// the program shows each once on the GUI thread. A fatal error fails the
// side.

#include <QList>
#include <QString>

#include "engine/SideRequest.h"
#include "platform/pdf/PdfError.h"

namespace engine {

class EngineMessages {
 public:
  using Message = SideResult::Message;

  // The PDF layer's errors, turned into the user's messages by their kind.
  void onError(const pdf::PdfError& error);
  // The error handler as the library's event: the kind flags of `type`
  // choose the message. Always 0 (the library goes on).
  int Event_Error(int errorCode, const QString& text, int type);
  // Records a message for the user (shown once per run).
  void record(const QString& message, const QString& explanation = QString(),
              SideResult::Kind kind = SideResult::Kind::Error);
  // Messages collected since the sink was made or last taken.
  const QList<Message>& messages() const { return messages_; }
  QList<Message> takeMessages();

  // A fatal error happened: the side fails and the run stops.
  bool fatal() const { return fatal_; }
  void markFatal() { fatal_ = true; }
  // A new side: no fatal fault of the side before is its own.
  void startSide() { fatal_ = false; }

  // While set, a fault goes to the log only: a question whose failure the
  // side meets again, and reports, when it imposes.
  bool quiet() const { return quiet_; }
  void setQuiet(bool quiet) { quiet_ = quiet; }

 private:
  QList<Message> messages_;
  bool fatal_ = false;
  bool quiet_ = false;
};

}  // namespace engine
