/*
 * Runs the window that turns PDF pages into image files, for one chosen file or, after
 * SetConvertFolder, for a folder. Convert gathers the widgets into parameters, checks them and
 * hands a copy to startRun. During the run, progressed takes the status messages apart for the
 * bars and notes the file and page reached, while showWritten draws the previews. showRunning
 * swaps the window between its idle and running looks and uses that file and page to bring the
 * picker back where the run stopped; runEnded reports the outcome.
 */
#include "ui/dialogs/PDFtoImageWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "base/MessageService.h"
#include "controls/bound/PopupBindings.h"
#include "services/FileSelection.h"
#include "services/FileUtilities.h"
#include "services/PdfQueries.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/UtilityRunEnd.h"
#include "utilities/UtilityFiles.h"

namespace ui {

namespace {

constexpr const char* kLocation = "PDF Engine-00s1";

QLabel* rightLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Each row carries its tag as item data, yet parameters() hands on row numbers: "RGB" has tag 2
// but is row 0. Reordering the rows therefore changes what the run is given, even when the tags
// stay the same.
QComboBox* popup(const char* name, const std::vector<std::pair<const char*, int>>& rows, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  for (const auto& [text, tag] : rows) combo->addItem(QString::fromLatin1(text), tag);
  combo->setFixedWidth(120);
  // No pointer is kept here; the constructor gets the binding back through
  // controls::Binding::of(combo).
  new controls::LocalSettingsPopupClass(combo);
  return combo;
}

QLineEdit* pageField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  // The validator keeps out letters and numbers above 999999, but an empty field, 0 or a page past
  // the file's end can still be there. Those are left to checkPageRange() when Convert is pressed.
  field->setValidator(new QIntValidator(0, 999999, field));
  field->setFixedWidth(120);
  return field;
}

QFont smallFont(QFont font) {
  font.setPixelSize(11);
  return font;
}

}  // namespace

PDFtoImageWindow& PDFtoImageWindow::instance() { return SingleWindow<PDFtoImageWindow>(); }

PDFtoImageWindow::PDFtoImageWindow(QWidget* parent)
    : OnePdfFileWindow(parent, QStringLiteral("Select a PDF Document to Convert as Images"),
                       QStringLiteral("Dialog_Select_PDFFile_PDFtoImageWindow")) {
  setWindowTitle(QStringLiteral("Convert PDF to Image"));
  setObjectName(QStringLiteral("PDFtoImageWindow"));

  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  cancel_->setMinimumWidth(108);
  cancel_->setAutoDefault(false);
  cancel_->hide();
  convert_ = new QPushButton(QStringLiteral("Convert"), this);
  convert_->setObjectName(QStringLiteral("PushButton1"));
  convert_->setMinimumWidth(107);
  convert_->setAutoDefault(false);

  canvas_ = new controls::ImageDisplayCanvasClass(this);
  canvas_->setObjectName(QStringLiteral("Canvas1"));
  canvas_->setFixedSize(259, 312);
  canvas_->Event_Open();
  canvas_->TransparentGround = true;
  canvas_->hide();

  pageBar_ = new QProgressBar(this);
  pageBar_->setObjectName(QStringLiteral("ProgressBar1"));
  pageBar_->setTextVisible(false);
  pageBar_->hide();

  selectFile_ = new QPushButton(QStringLiteral("Select PDF File to Convert.."), this);
  selectFile_->setObjectName(QStringLiteral("BevelButton1"));
  selectFile_->setFont(smallFont(selectFile_->font()));
  selectFile_->setAutoDefault(false);

  // Sets the base class's picker_, which is used without a null check from here on: in the layout
  // below, in showRunning() and in the base's ClearFile() and UpdateValues().
  makePicker();

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBox1"));
  // These two pointers belong to the base class, which skips them while they are null. Once set, a
  // file taken fills them with 1 and its page count, and ClearFile() empties them.
  from_ = pageField("FromTextField", group_);
  to_ = pageField("ToTextField", group_);
  colorMode_ = popup("ColormodePopupMenu", {{"RGB", 2}, {"Grayscale", 1}, {"Bitmap", 0}}, group_);
  resolution_ = popup(
      "ResolutionPopupMenu",
      {{"50", 50}, {"72", 72}, {"100", 100}, {"150", 150}, {"225", 225}, {"300", 300}, {"400", 400}, {"600", 600}},
      group_);
  imageFormat_ = popup("ImageFormatPopupMenu", {{"JPEG", 1}, {"TIFF", 0}}, group_);
  auto* grid = new QGridLayout(group_);
  grid->setContentsMargins(7, 16, 38, 16);
  grid->setHorizontalSpacing(8);
  const std::pair<const char*, QWidget*> rows[] = {{"From Page:", from_},
                                                   {"To:", to_},
                                                   {"Color Mode:", colorMode_},
                                                   {"Resolution:", resolution_},
                                                   {"Image Format:", imageFormat_}};
  int r = 0;
  for (const auto& [caption, field] : rows) {
    // The caption uses r before the next call's r++ raises it, so caption and field land in the
    // same row.
    grid->addWidget(rightLabel(QString::fromLatin1(caption), group_), r, 0);
    grid->addWidget(field, r++, 1);
  }

  pageText_ = new QLabel(this);
  pageText_->setObjectName(QStringLiteral("ProgressStaticText"));
  pageText_->setFont(smallFont(pageText_->font()));
  pageText_->hide();
  selectFolder_ = new QPushButton(QStringLiteral("Select a Folder containing PDF files.."), this);
  selectFolder_->setObjectName(QStringLiteral("BevelButton2"));
  selectFolder_->setFont(smallFont(selectFolder_->font()));
  selectFolder_->setAutoDefault(false);
  selectFolder_->hide();

  // The page box and the compression are kept and handed to the run, but
  // never shown: the option rules choose the compression.
  auto* hiddenBoxLabel = new QLabel(QStringLiteral("Bounding Box:"), this);
  boundingBox_ = popup("BOundingBoxPopupMenu",
                       {{"Art Box", 0}, {"Bleed Box", 1}, {"Crop Box", 2}, {"Media Box", 3}, {"Trim Box", 4}}, this);
  auto* hiddenCompressionLabel = new QLabel(QStringLiteral("Compression:"), this);
  compression_ = popup("CompressionFormatPopupMenu", {{"Flate", 0}, {"LZW", 4}, {"JPEG", 1}}, this);
  for (QWidget* w : {static_cast<QWidget*>(hiddenBoxLabel), static_cast<QWidget*>(boundingBox_),
                     static_cast<QWidget*>(hiddenCompressionLabel), static_cast<QWidget*>(compression_)}) {
    // This shuts out the user only: CheckMenus() still sets the compression row from code, and
    // parameters() still reads both popups.
    w->setEnabled(false);
    w->hide();
  }

  fileBar_ = new QProgressBar(this);
  fileBar_->setObjectName(QStringLiteral("ProgressBar2"));
  fileBar_->setTextVisible(false);
  fileBar_->hide();
  fileText_ = new QLabel(QStringLiteral("File(s)"), this);
  fileText_->setObjectName(QStringLiteral("ProgressStaticText2"));
  fileText_->setFont(smallFont(fileText_->font()));
  fileText_->setMinimumWidth(107);
  fileText_->hide();
  // As in the image to PDF window: enabled by the first run that writes an
  // image, and it stays so.
  destination_ = new QPushButton(QStringLiteral("Show Completed Files.."), this);
  destination_->setObjectName(QStringLiteral("DestinationButton"));
  destination_->setFont(smallFont(destination_->font()));
  destination_->setAutoDefault(false);
  destination_->setEnabled(false);

  // The preview lies over the picker and Cancel over Convert: a run shows
  // one of each pair.
  auto* pictures = new QGridLayout;
  pictures->addWidget(picker_, 0, 0, Qt::AlignCenter);
  pictures->addWidget(canvas_, 0, 0, Qt::AlignCenter);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  left->addLayout(pictures);
  left->addWidget(selectFile_);
  left->addWidget(selectFolder_);
  auto* files = new QHBoxLayout;
  files->addWidget(fileBar_, 1);
  files->addWidget(fileText_);
  auto* buttons = new QGridLayout;
  buttons->addWidget(convert_, 0, 0);
  buttons->addWidget(cancel_, 0, 0);
  auto* foot = new QHBoxLayout;
  foot->addWidget(destination_);
  foot->addStretch();
  foot->addLayout(buttons);
  auto* right = new QVBoxLayout;
  right->addSpacing(7);
  right->addWidget(group_);
  right->addSpacing(8);
  right->addWidget(pageText_);
  right->addWidget(pageBar_);
  right->addLayout(files);
  right->addStretch();
  right->addLayout(foot);
  layOutColumns(left, right);
  QWidget* const order[] = {from_,       to_,           colorMode_,   resolution_, imageFormat_,
                            selectFile_, selectFolder_, destination_, convert_};
  // Qt's default order follows the creation of the widgets, which starts with Cancel and Convert
  // here. Linking each neighbouring pair (From to To, To to Color Mode and so on) makes one chain
  // that ends at Convert.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  picker_->Event_Open();
  controls::Binding::openAll(this);
  ApplyWindowAppearance(this);
  CentreOnMainScreen(this);
  from_->setFocus();
  // The bindings have opened and the rules run once, by the call below, before the Change handlers
  // are connected, so setting up the rows does not call those handlers.
  Windowopened = true;
  CheckMenus();

  // Only these three popups run the option rules again; a change of resolution does not. The cast
  // gives null for a combo without a popup binding, which is then left unconnected.
  for (QComboBox* combo : {colorMode_, imageFormat_, compression_})
    if (auto* binding = qobject_cast<controls::PopupBinding*>(controls::Binding::of(combo)))
      connect(binding, &controls::PopupBinding::Change, this, [this] {
        guarded(kLocation, [this] {
          if (Windowopened) CheckMenus();
        });
      });
  connect(selectFile_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { SelectPDFFile(); }); });
  connect(selectFolder_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { SelectPDFFolder(); }); });
  connect(convert_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { PushButton1_Action(); }); });
  connect(cancel_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { CancelButton_Action(); }); });
  connect(destination_, &QPushButton::clicked, this,
          [this] { guarded(kLocation, [this] { DestinationButton_Action(); }); });
}

// Turns the window into its folder form. The page fields are disabled because parameters() leaves
// the range out of a folder run, though the sample file shown still fills them.
void PDFtoImageWindow::SetConvertFolder() {
  selectFile_->hide();
  selectFolder_->show();
  ConvertFolder = true;
  setWindowTitle(QStringLiteral("Convert PDF to Image from a Folder"));
  from_->setEnabled(false);
  to_->setEnabled(false);
}

bool PDFtoImageWindow::SelectPDFFolder() {
  const std::optional<QString> folder =
      services::SelectFolder(QStringLiteral("Select a Folder containing PDF files"), QString(),
                             QStringLiteral("Dialog_SelectFolder_PDFtoImageWindow"));
  if (!folder) return false;
  const QFileInfo info(*folder);
  // A hidden folder, or one that cannot be written to, is refused without a message, and PDFFolder
  // keeps the folder chosen before.
  if (!info.isDir() || info.isHidden() || !utilities::IsWriteableFolder(*folder)) return false;
  PDFFolder = *folder;
  // The folder's first PDF, as the run takes them, stands for the folder.
  const QStringList pdfs =
      utilities::FolderItemsLastFirst(*folder, [](const QString& f) { return utilities::IsUtilityPdfFile(f, true); });
  // The run reads every file of the folder and names those it could not
  // read when it ends; the one shown is only a sample, taken without a word.
  if (pdfs.isEmpty() || !GetPDFFileDetails(pdfs.first(), false)) ClearFile();
  // True means that a folder was taken, even one without a PDF that can be shown;
  // utilities::CheckPdfToImage() looks at it when Convert is pressed.
  return true;
}

// The rules work on a copy of the rows, and only the image format and compression rows are written
// back to the popups.
void PDFtoImageWindow::CheckMenus() {
  utilities::PdfToImageOptions o = parameters().options;
  if (!utilities::CheckMenus(o)) return;
  // Each change stores its row and runs the rules again, which then find
  // nothing to change.
  imageFormat_->setCurrentIndex(o.imageFormatRow);
  // The change above may already have led a nested call to set this row. Setting a combo to the
  // row it is on emits no change, so the nesting ends.
  compression_->setCurrentIndex(o.compressionRow);
}

bool PDFtoImageWindow::CheckPagenumberLogics() { return checkPageRange(); }

// Takes a snapshot by value, so that the run needs no widget while it works. The popups give row
// numbers: the resolution "300" is handed over as row 5.
utilities::PdfToImageParameters PDFtoImageWindow::parameters() const {
  utilities::PdfToImageParameters p;
  p.options.colorModeRow = colorMode_->currentIndex();
  p.options.resolutionRow = resolution_->currentIndex();
  p.options.imageFormatRow = imageFormat_->currentIndex();
  p.options.compressionRow = compression_->currentIndex();
  p.options.boundingBoxRow = boundingBox_->currentIndex();
  // Either the folder or the file with its range is filled in, never both. An empty page field
  // reads as 0 here; PushButton1_Action() has the fields checked before a single file's run
  // starts.
  if (ConvertFolder) {
    p.folder = PDFFolder;
  } else {
    p.pdfFile = PDFFile;
    p.fromPage = from_->text().toInt();
    p.toPage = to_->text().toInt();
  }
  // The canvas has a fixed size, 259 by 312, so this holds even while it is hidden.
  p.previewSize = canvas_->size();
  return p;
}

void PDFtoImageWindow::PushButton1_Action() {
  if (running()) return;
  utilities::PdfToImageParameters p = parameters();
  if (ConvertFolder) {
    if (PDFFolder.isEmpty()) {
      base::ShowMessageWithExplanation(QStringLiteral("No PDF Folder Selected"),
                                       QStringLiteral("Please select a PDF folder to convert"));
      return;
    }
    if (std::optional<utilities::UserMessage> problem = utilities::CheckPdfToImage(p)) {
      base::ShowMessageWithExplanation(problem->message, problem->explanation);
      return;
    }
  } else {
    // The || stops at the first check that fails, so the user gets one message and not two.
    if (!sourceIsStillFit() || !CheckPagenumberLogics()) return;
    if (std::optional<utilities::UserMessage> problem = utilities::CheckPdfToImage(p)) {
      base::ShowMessageWithExplanation(problem->message, problem->explanation);
      return;
    }
  }
  // The run hands each written page over to this thread through a relay
  // that outlives the run's last call; a preview that arrives after the
  // window has gone is dropped.
  std::shared_ptr<QObject> relay(new QObject, [](QObject* o) { o->deleteLater(); });
  QPointer<PDFtoImageWindow> self(this);
  // Called from the run, so the window is not touched here: `self` is only tested inside the
  // queued call, which is delivered on the relay's thread. The callback shares ownership of the
  // relay, and the last reference may go on another thread; its deleter is deleteLater() so that
  // the object is still destroyed on its own.
  p.onImageWritten = [relay, self](const QImage& preview) {
    QMetaObject::invokeMethod(
        relay.get(),
        [self, preview] {
          if (self) guarded(kLocation, [&] { self->showWritten(preview); });
        },
        Qt::QueuedConnection);
  };
  // Forgets the last run's position. A run that ends before its first page then leaves 0 and an
  // empty name, and showRunning(false) does not move the picker.
  CurrentPAgenumber = 0;
  runFile_.clear();
  // The run captures its own copy of the parameters, which outlives this call.
  startRun([p](base::RunControl& control) { return utilities::ConvertPdfToImages(p, control); }, false, 1, kLocation,
           [this](const utilities::RunResult& result) { runEnded(result); },
           [this](int value, int maximum, const QString& message) { progressed(value, maximum, message); });
}

void PDFtoImageWindow::progressed(int value, int maximum, const QString& message) {
  // "Converting Page 3 of name.pdf", in a folder run followed by "  (2 of 5)".
  const int counter = int(message.indexOf(QLatin1String("  (")));
  // The counter is cut off first, so that the "of" in "(2 of 5)" cannot be taken for the one
  // before the file name.
  const QString pageLine = counter < 0 ? message : message.left(counter);
  pageText_->setText(pageLine);
  pageBar_->setMaximum(maximum);
  // The bar stands one above the value given: 2 shows as 3. A maximum of 0 makes a QProgressBar
  // show that it is busy, and the value stays at 0.
  pageBar_->setValue(maximum == 0 ? 0 : value + 1);
  const int of = int(pageLine.indexOf(QLatin1String(" of ")));
  if (of > 0) {
    // "Converting Page " is 16 characters long. In "Converting Page 3 of name.pdf" the " of " is
    // at 17, so one character, "3", is the page, and the name starts at 21.
    CurrentPAgenumber = pageLine.mid(16, of - 16).toInt();
    const QString name = pageLine.mid(of + 4);
    // The message carries the bare file name, so a folder run has to join it to the folder to get
    // a path that can be opened again.
    runFile_ = ConvertFolder ? QDir(PDFFolder).filePath(name) : PDFFile;
  }
  if (counter >= 0) {
    // Skips the two spaces and the bracket and drops the closing bracket: "  (2 of 5)" gives "2 of
    // 5", which sets the file bar to 2 out of 5.
    const QString files = message.mid(counter + 3).chopped(1);
    fileText_->setText(files);
    const QStringList parts = files.split(QStringLiteral(" of "));
    if (parts.size() == 2) {
      fileBar_->setMaximum(parts[1].toInt());
      fileBar_->setValue(parts[0].toInt());
    }
  }
}

void PDFtoImageWindow::showWritten(const QImage& preview) {
  // A preview queued near the end can arrive when the run is over; without this test it would
  // bring the canvas back over the picker.
  if (!running()) return;
  canvas_->show();
  canvas_->raise();
  canvas_->MakePreview(preview, true, false, false, true, true);
}

void PDFtoImageWindow::showRunning(bool on) {
  convert_->setVisible(!on);
  cancel_->setVisible(on);
  pageBar_->setVisible(on);
  pageText_->setVisible(on);
  fileBar_->setVisible(on && ConvertFolder);
  fileText_->setVisible(on && ConvertFolder);
  group_->setEnabled(!on);
  selectFile_->setEnabled(!on);
  selectFolder_->setEnabled(!on);
  picker_->setVisible(!on);
  if (on) {
    // With a maximum of 0 the bar shows a busy state until the first progress message brings a
    // real figure.
    pageBar_->setMaximum(0);
    pageBar_->setValue(0);
    fileBar_->setMaximum(0);
    canvas_->MakeBlank();
    // Convert has just been hidden and cannot hold the focus, so the button that takes its place
    // gets it.
    cancel_->setFocus();
    return;
  }
  canvas_->hide();
  // The picker comes back on the page the run reached last.
  if (!runFile_.isEmpty() && runFile_ != picker_->PDFFile()) GetPDFFileDetails(runFile_, false);
  // The upper bound is that of the file now in the picker, so a page number that does not fit it
  // is ignored, as is 0, which means that no page was reached.
  if (CurrentPAgenumber >= 1 && CurrentPAgenumber <= picker_->MaximumPage()) {
    picker_->CentreTextField()->setText(QString::number(CurrentPAgenumber));
    picker_->LoadImages(CurrentPAgenumber);
  }
}

void PDFtoImageWindow::runEnded(const utilities::RunResult& result) {
  // This goes by the images written and not by the outcome, since a cancelled run can have written
  // some. A run that wrote none leaves the earlier DestinationFile and the button as they were.
  if (!result.outputFiles.isEmpty()) {
    DestinationFile = result.outputFiles.last();
    destination_->setEnabled(true);
  }
  // The status line says how the run ended, as the image to PDF window's
  // does; "Done" is kept for a run in which every page gave its image.
  const qsizetype written = result.outputFiles.size();
  // The order decides which line wins: a run cancelled after 4 images with 1 page skipped reads
  // "Cancelled: 4 image(s) written", and the skipped page does not change it.
  if (result.cancelled())
    pageText_->setText(QStringLiteral("Cancelled: %1 image(s) written").arg(written));
  else if (result.failed())
    pageText_->setText(result.failure ? result.failure->message : QStringLiteral("The conversion failed."));
  else if (!result.skipped.isEmpty())
    pageText_->setText(QStringLiteral("%1 image(s) written").arg(written));
  else
    pageText_->setText(QStringLiteral("Done"));
  // showRunning(false) hides this label with the rest of the progress display, so it is shown
  // again for the closing line.
  pageText_->show();
  ReportUtilityRunEnd(result, QStringLiteral("Some pages could not be converted"));
}

// The image may have been moved or deleted since the run; the press then does nothing.
void PDFtoImageWindow::DestinationButton_Action() {
  // Revealing the last image shows the folder that holds the run's.
  if (!DestinationFile.isEmpty() && QFileInfo::exists(DestinationFile)) services::RevealInFinder(DestinationFile);
}

}  // namespace ui
