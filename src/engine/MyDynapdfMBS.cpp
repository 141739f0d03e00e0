#include "engine/MyDynapdfMBS.h"

#include <QFile>
#include <cmath>

#include "services/ErrorReporting.h"
#include "services/Log.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace engine {

namespace {
ImposeSideFunction& imposeSide() {
  static ImposeSideFunction function;
  return function;
}

// Kind flags of the library's error event, in the order they are tested.
constexpr int kWarningFlag = 0x02000000;
constexpr int kSyntaxFlag = 0x04000000;
constexpr int kValueFlag = 0x08000000;
constexpr int kFontFlag = 0x10000000;
constexpr int kFatalFlag = 0x20000000;
constexpr int kFileFlag = 0x40000000;
}  // namespace

void SetImposeSideFunction(ImposeSideFunction function) { imposeSide() = std::move(function); }

void InstallImpositionEngine() {
  services::SetImpositionEngineFactory([] { return std::make_unique<MyDynapdfMBS>(); });
}

MyDynapdfMBS::MyDynapdfMBS() {
  try {
    const bool inMemory = settings::GetLocalSetting(QStringLiteral("CreatePDFinMemoryCheck")).toBool();
    if (!SetUseSwapFile(false, inMemory ? 0x10000000 : 0))
      record(QStringLiteral("Insufficient Memory"), QStringLiteral("Unable to load PDF"));
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
  }
}

MyDynapdfMBS::~MyDynapdfMBS() = default;

bool MyDynapdfMBS::DoImpose(services::ImpositionRun& run) {
  Run = &run;
  FatalErrorFound = false;
  bool imposed = false;
  try {
    const ImposeSideFunction& function = imposeSide();
    if (function) {
      imposed = function(*this, run);
    } else {
      services::Log::write(QStringLiteral("No imposition core is installed; the side is not imposed."));
    }
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    imposed = false;
  }
  if (ErrorFound || FatalErrorFound) imposed = false;
  if (!imposed) {
    run.SideFailed = true;
    // What is left of the side's document must not be written.
    if (writePDF()) failOutput();
  }
  // A fatal error ends the whole run, not just this side.
  if (FatalErrorFound) run.StopOutputFlag = true;
  for (const services::ImpositionRun::Message& m : takeMessages())
    if (!run.Messages.contains(m)) run.Messages.append(m);
  return imposed;
}

void MyDynapdfMBS::AbandonFile() {
  if (HaveOpenDoc()) pdf::PdfDocument::FreePDF();
}

void MyDynapdfMBS::FreePDF() {
  pdf::PdfDocument::FreePDF();
  MyDatas.clear();
  MyData = nullptr;
  TempMyPDFdata.reset();
  MyLinkList.reset();
  MySeparationslist.reset();
  TemplateHandleDict.clear();
  if (MarkTemplates) MarkTemplates->clear();
  pageProbe_.reset();
  pageRotations_.clear();
}

void MyDynapdfMBS::failOutput() {
  ErrorFound = true;
  AbandonFile();
}

void MyDynapdfMBS::record(const QString& message, const QString& explanation) {
  services::Log::write(QStringLiteral("PDF engine: ") + message +
                       (explanation.isEmpty() ? QString() : " " + explanation));
  const services::ImpositionRun::Message m{message, explanation};
  if (!messages_.contains(m)) messages_.append(m);
}

QList<services::ImpositionRun::Message> MyDynapdfMBS::takeMessages() {
  QList<services::ImpositionRun::Message> out;
  out.swap(messages_);
  return out;
}

void MyDynapdfMBS::onError(const pdf::PdfError& error) {
  pdf::PdfDocument::onError(error);
  Event_Error(error.code, error.message, static_cast<int>(error.kind));
}

int MyDynapdfMBS::Event_Error(int errorCode, const QString& text, int type) {
  // On a full disk no later side can be written either: the run stops at the
  // first, with one message instead of one for every file it tries.
  if ((type & kFatalFlag) || errorCode == pdf::codes::kDiskFull) FatalErrorFound = true;
  if (type & kWarningFlag) {
    record(QStringLiteral("Warning: "), text);
  } else if (type & kSyntaxFlag) {
    services::ReportError(QStringLiteral("Syntax error!: ") + services::LineBreak() + text);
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
    if (!result) record(message);
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-038"));
  }
  return result;
}

bool MyDynapdfMBS::callInt(int result, const QString& message) {
  try {
    if (result < 0) record(message);
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-039"));
  }
  return result >= 0;
}

bool MyDynapdfMBS::IsValueMatched(double tolerance, double first, double second) {
  return std::fabs(first - second) < tolerance;
}

QImage MyDynapdfMBS::LoadpreviewFromDatabase(qint32 linkNumber) {
  if (linkNumber < 1) return QImage();
  try {
    auto known = thumbnails_.find(linkNumber);
    if (known != thumbnails_.end()) return known->second;
    settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE LinkNumber = ?"), {linkNumber});
    if (!rows) return QImage();
    QImage picture;
    if (rows->recordCount() > 0 && rows->hasField(QStringLiteral("Thumbnail")))
      picture = settings::JPEGTextToPicture(rows->field(QStringLiteral("Thumbnail")).bytes());
    thumbnails_[linkNumber] = picture;
    return picture;
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return QImage();
  }
}

QColor MyDynapdfMBS::CMYK_Color_from_Integer(std::uint32_t packed, qint32 tint) {
  const double c = pdf::CofCMYK(packed), m = pdf::MofCMYK(packed), y = pdf::YofCMYK(packed), k = pdf::KofCMYK(packed);
  const double factor = ((tint / 100.0) * 1) / 255.0;
  const double cyan = std::min(c * factor + k * factor, 1.0);
  const double magenta = std::min(m * factor + k * factor, 1.0);
  const double yellow = std::min(y * factor + k * factor, 1.0);
  // A negative tint would push the channels past white; the screen colour
  // cannot hold that.
  return QColor::fromRgbF(float(std::clamp(1 - cyan, 0.0, 1.0)), float(std::clamp(1 - magenta, 0.0, 1.0)),
                          float(std::clamp(1 - yellow, 0.0, 1.0)));
}

void MyDynapdfMBS::FlattenPDFFiles() {
  try {
    DeleteAcroForm();
    DeleteJavaScripts();
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
  }
}

}  // namespace engine
