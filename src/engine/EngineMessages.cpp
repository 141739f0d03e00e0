#include "engine/EngineMessages.h"

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {
// The event's kind flags are the layer's own error kinds, tested in this order.
constexpr int flag(pdf::ErrorKind kind) { return static_cast<int>(kind); }
constexpr int kWarningFlag = flag(pdf::ErrorKind::Warning);
constexpr int kSyntaxFlag = flag(pdf::ErrorKind::Syntax);
constexpr int kValueFlag = flag(pdf::ErrorKind::Value);
constexpr int kFontFlag = flag(pdf::ErrorKind::Font);
constexpr int kFatalFlag = flag(pdf::ErrorKind::Fatal);
constexpr int kFileFlag = flag(pdf::ErrorKind::File);
}  // namespace

void EngineMessages::record(const QString& message, const QString& explanation, SideResult::Kind kind) {
  base::Log::write(QStringLiteral("PDF engine: ") + message + (explanation.isEmpty() ? QString() : " " + explanation));
  const Message m{message, explanation, kind};
  if (messages_.contains(m)) return;
  // A full disk is told once, however many files the side tried to write.
  static const QString kDiskFull = QStringLiteral("The disk is full.");
  if (message.contains(kDiskFull))
    for (const Message& told : messages_)
      if (told.message.contains(kDiskFull)) return;
  messages_.append(m);
}

QList<EngineMessages::Message> EngineMessages::takeMessages() {
  QList<Message> out;
  out.swap(messages_);
  return out;
}

void EngineMessages::onError(const pdf::PdfError& error) {
  const QString text = services::PdfErrorMessage(error);
  if (quiet_) {
    base::Log::write(QStringLiteral("Page turn: ") + QString::fromLatin1(pdf::errorKindName(error.kind)) +
                     QStringLiteral(" - ") + text);
    return;
  }
  Event_Error(error.code, text, static_cast<int>(error.kind));
}

int EngineMessages::Event_Error(int errorCode, const QString& text, int type) {
  // On a full disk no later side can be written either: the run stops at the
  // first, with one message instead of one for every file it tries.
  if ((type & kFatalFlag) || errorCode == pdf::codes::kDiskFull) fatal_ = true;
  if (type & kWarningFlag) {
    record(QStringLiteral("Warning: "), text, SideResult::Kind::Warning);
  } else if (type & kSyntaxFlag) {
    base::ReportError(QStringLiteral("Syntax error!: ") + base::LineBreak() + text);
  } else if (type & kValueFlag) {
    record(QStringLiteral("Value error: "), text);
  } else if (type & kFontFlag) {
    record(QStringLiteral("TrueType font error!: "), text);
  } else if (type & kFileFlag) {
    record(QStringLiteral("File error: ") + text);
  } else if (type & kFatalFlag) {
    record(QStringLiteral("Fatal error: "), text);
  } else {
    record(QStringLiteral("Error"), text);
  }
  return 0;
}

}  // namespace engine
