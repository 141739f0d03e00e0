#include "engine/MyDynapdfMBS.h"

#include <QFile>
#include <cmath>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {
// Kind flags of the library's error event, in the order they are tested.
constexpr int kWarningFlag = 0x02000000;
constexpr int kSyntaxFlag = 0x04000000;
constexpr int kValueFlag = 0x08000000;
constexpr int kFontFlag = 0x10000000;
constexpr int kFatalFlag = 0x20000000;
constexpr int kFileFlag = 0x40000000;
}  // namespace

MyDynapdfMBS::MyDynapdfMBS() = default;

MyDynapdfMBS::~MyDynapdfMBS() { deleteBlankFiles(); }

const RunSnapshot& MyDynapdfMBS::job() {
  if (Run && Run->Request.job) return *Run->Request.job;
  throw base::NilObjectException("a side without what the run read of the job");
}

const SideRequest& MyDynapdfMBS::request() { return Run ? Run->Request : ownRequest_; }

qint32 MyDynapdfMBS::ImposedSignatureNumber() { return std::max(1, request().SignatureNumber); }

SideResult MyDynapdfMBS::DoImpose(ImpositionRun& run) {
  Run = &run;
  side_ = SideResult();
  fatal_ = false;
  sideFailed_ = false;
  failureExplained_ = false;
  bool imposed = false;
  try {
    if (!run.Request.job) {
      // The caller reads the job before it asks for a side; the engine does
      // not reach for the store itself.
      record(QStringLiteral("The side could not be imposed."),
             QStringLiteral("It was asked for without what the run read of the job."));
    } else {
      // A run that writes a file per side parses each source for its first
      // file and keeps it for the others.
      if (writePDF()) doc_.KeepSourcesBetweenDocuments(true);
      doc_.SaveInto(writePDF() && !oneFile() ? run.Saves : nullptr);
      if (writePDF() && !doc_.HaveOpenDoc()) {
        const bool inMemory = job().output.CreatePDFinMemory;
        if (!doc_.SetUseSwapFile(false, inMemory ? 0x10000000 : 0))
          record(QStringLiteral("Insufficient Memory"), QStringLiteral("Unable to load PDF"));
      }
      imposed = ImposeSide(run);
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    imposed = false;
  }
  if (sideFailed_ || fatal_) imposed = false;
  if (!imposed) {
    run.SideFailed = true;
    // What is left of the side's document must not be written.
    if (writePDF()) failOutput();
  }
  // A fatal error ends the whole run, not just this side.
  if (fatal_) side_.stopsRun = true;
  for (const ImpositionRun::Message& m : takeMessages())
    if (!run.Messages.contains(m)) run.Messages.append(m);
  SideResult given = std::exchange(side_, SideResult());
  given.imposed = imposed;
  return given;
}

void MyDynapdfMBS::AbandonFile() {
  if (doc_.HaveOpenDoc()) doc_.FreePDF();
  markTemplates_->clear();
}

void MyDynapdfMBS::FreePDF() {
  doc_.FreePDF();
  // The run is over: its blank pages are no source of any document now.
  deleteBlankFiles();
  links_ = ArrangedLinks();
  linksOf_.reset();
  templates_.clear();
  markTemplates_->clear();
  linkTests_.clear();
}

void MyDynapdfMBS::failOutput() {
  sideFailed_ = true;
  AbandonFile();
}

void MyDynapdfMBS::record(const QString& message, const QString& explanation, SideResult::Kind kind) {
  base::Log::write(QStringLiteral("PDF engine: ") + message + (explanation.isEmpty() ? QString() : " " + explanation));
  const ImpositionRun::Message m{message, explanation, kind};
  if (messages_.contains(m)) return;
  // A full disk is told once, however many files the side tried to write.
  static const QString kDiskFull = QStringLiteral("The disk is full.");
  if (message.contains(kDiskFull))
    for (const ImpositionRun::Message& told : messages_)
      if (told.message.contains(kDiskFull)) return;
  messages_.append(m);
}

QList<ImpositionRun::Message> MyDynapdfMBS::takeMessages() {
  QList<ImpositionRun::Message> out;
  out.swap(messages_);
  return out;
}

void MyDynapdfMBS::onError(const pdf::PdfError& error) {
  const QString text = services::PdfErrorMessage(error);
  if (quietErrors_) {
    base::Log::write(QStringLiteral("Page turn: ") + QString::fromLatin1(pdf::errorKindName(error.kind)) +
                     QStringLiteral(" - ") + text);
    return;
  }
  doc_.pdf::PdfDocument::onError(error);
  Event_Error(error.code, text, static_cast<int>(error.kind));
}

int MyDynapdfMBS::Event_Error(int errorCode, const QString& text, int type) {
  // On a full disk no later side can be written either: the run stops at the
  // first, with one message instead of one for every file it tries.
  if ((type & kFatalFlag) || errorCode == pdf::codes::kDiskFull) fatal_ = true;
  // What failed has been said; the call's own failure message would only
  // repeat it.
  if (!(type & kWarningFlag) && !(type & kSyntaxFlag)) failureExplained_ = true;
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

bool MyDynapdfMBS::callBool(bool result, const QString& message) {
  try {
    if (!result && !failureExplained_) record(message);
    failureExplained_ = false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-038"));
  }
  return result;
}

bool MyDynapdfMBS::callInt(int result, const QString& message) {
  try {
    if (result < 0 && !failureExplained_) record(message);
    failureExplained_ = false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-039"));
  }
  return result >= 0;
}

QImage MyDynapdfMBS::LoadpreviewFromDatabase(qint32 linkNumber) {
  if (linkNumber < 1) return QImage();
  try {
    auto known = thumbnails_.find(linkNumber);
    if (known != thumbnails_.end()) return known->second;
    const std::shared_ptr<const LinkThumbnails>& stored = job().thumbnails;
    const QImage picture = stored ? stored->thumbnail(linkNumber) : QImage();
    thumbnails_[linkNumber] = picture;
    return picture;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return QImage();
  }
}

QColor MyDynapdfMBS::CMYK_Color_from_Integer(std::uint32_t packed, qint32 tint) {
  return base::CMYKScreenColor(packed, tint);
}

void MyDynapdfMBS::FlattenPDFFiles() {
  try {
    doc_.DeleteAcroForm();
    doc_.DeleteJavaScripts();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
  }
}

}  // namespace engine
