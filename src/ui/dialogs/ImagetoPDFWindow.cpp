/*
 * Lets the user choose an image or a folder of images, previews it and converts it to PDF.
 * Choosing stores the path and passes the image to GetImageFileDetails, which works out its kind
 * and has UpdateImage draw it. ConvertButton_Action checks the choice again, notes the images in
 * runImages_ and starts the run; UpdateProgress follows it through that list and runEnded shows
 * the outcome. ConvertFolder decides between the two modes, and running() turns away a new choice
 * or a second run in the meantime.
 */
#include "ui/dialogs/ImagetoPDFWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "base/MessageService.h"
#include "platform/pdf/ImageReader.h"
#include "services/FileSelection.h"
#include "services/FileUtilities.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/UtilityRunEnd.h"
#include "utilities/UtilityFiles.h"

namespace ui {

namespace {

// Works on a copy of the font, so the widget changes when the result is given to setFont.
QFont sized(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

// A file the window takes: an image by its name that may be written, as the
// PDF goes beside it.
bool takesImage(const QString& file) { return utilities::IsaImageFile(file) && utilities::IsWriteableFile(file); }

}  // namespace

ImagetoPDFWindow& ImagetoPDFWindow::instance() { return SingleWindow<ImagetoPDFWindow>(); }

ImagetoPDFWindow::ImagetoPDFWindow(QWidget* parent) : UtilityRunWindow(parent) {
  setWindowTitle(QStringLiteral(" "));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  // Cancel and Convert share the end of the bottom row; showRunning shows one and hides the other.
  cancel_->hide();
  selectImage_ = new QPushButton(QStringLiteral("Select Image.."), this);
  selectImage_->setObjectName(QStringLiteral("BevelButton1"));
  selectFolder_ = new QPushButton(QStringLiteral("Select Image Folder.."), this);
  selectFolder_->setObjectName(QStringLiteral("BevelButton2"));
  selectFolder_->hide();
  for (QPushButton* b : {selectImage_, selectFolder_}) {
    b->setFont(sized(b->font(), 13));
    b->setMinimumSize(163, 22);
    b->setAutoDefault(false);
  }

  frame_ = new controls::PreviewFrameClass(this);
  frame_->setObjectName(QStringLiteral("InfoRectangle"));
  frame_->setFixedSize(659, 497);
  frame_->Event_Open();
  canvas_ = new controls::ImageDisplayCanvasClass(frame_);
  canvas_->setObjectName(QStringLiteral("Canvas1"));
  // Leaves a border of 3 pixels on each side of the frame: 3 + 653 + 3 = 659 and 3 + 491 + 3 =
  // 497. A change to the frame's size needs the same change here.
  canvas_->setGeometry(3, 3, 653, 491);
  // Connected ahead of Event_Open, so the handler is already in place during that call.
  connect(canvas_, &controls::ImageDisplayCanvasClass::Open, canvas_, [c = canvas_] { c->TransparentGround = true; });
  canvas_->Event_Open();
  canvas_->MakeBlank();

  convert_ = new QPushButton(QStringLiteral("Convert"), this);
  convert_->setObjectName(QStringLiteral("ConvertButton"));
  convert_->setDefault(true);
  for (QPushButton* b : {convert_, cancel_}) b->setMinimumWidth(139);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setFixedWidth(323);
  status_ = new QLabel(QStringLiteral("Select an image to Convert.."), this);
  status_->setObjectName(QStringLiteral("ProgressText"));
  status_->setFont(sized(status_->font(), 11));
  destination_ = new QPushButton(QStringLiteral("Show Completed Files.."), this);
  destination_->setObjectName(QStringLiteral("DestinationButton"));
  destination_->setFont(sized(destination_->font(), 11));
  destination_->setMinimumSize(161, 22);
  destination_->setAutoDefault(false);
  // Stays disabled until a run has written at least one PDF; runEnded enables it.
  destination_->setEnabled(false);

  auto* choose = new QHBoxLayout;
  choose->setSpacing(12);
  choose->addWidget(selectImage_);
  choose->addWidget(selectFolder_);
  choose->addWidget(status_, 1);
  auto* foot = new QHBoxLayout;
  foot->setSpacing(18);
  foot->addWidget(bar_);
  foot->addWidget(destination_);
  foot->addStretch(1);
  foot->addWidget(convert_);
  foot->addWidget(cancel_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 18, 17, 16);
  outer->setSpacing(10);
  outer->addWidget(frame_);
  outer->addLayout(choose);
  outer->addLayout(foot);
  setFixedSize(692, 599);
  setTabOrder(selectImage_, selectFolder_);
  setTabOrder(selectFolder_, destination_);
  setTabOrder(destination_, convert_);
  setTabOrder(convert_, cancel_);

  ApplyWindowAppearance(this);
  CentreOnMainScreen(this);

  connect(selectImage_, &QPushButton::clicked, this,
          [this] { guarded("Image Window-001", [this] { SelectImageFile(); }); });
  connect(selectFolder_, &QPushButton::clicked, this,
          [this] { guarded("Image Window-002", [this] { SelectPDFFolder(); }); });
  connect(convert_, &QPushButton::clicked, this,
          [this] { guarded("Image Window-003", [this] { ConvertButton_Action(); }); });
  connect(cancel_, &QPushButton::clicked, this,
          [this] { guarded("Image Window-004", [this] { CancelButton_Action(); }); });
  connect(destination_, &QPushButton::clicked, this,
          [this] { guarded("Image Window-005", [this] { DestinationButton_Action(); }); });
}

// One way and done once: a second call returns at the first line, so the title and status text are
// not set again.
void ImagetoPDFWindow::SetConvertFolder() {
  if (ConvertFolder) return;
  // Asked before hide(), because a hidden widget loses the keyboard focus and the answer would
  // then be false.
  const bool focused = selectImage_->hasFocus();
  selectImage_->hide();
  selectFolder_->show();
  if (focused) selectFolder_->setFocus();
  ConvertFolder = true;
  setWindowTitle(QStringLiteral("Convert Images to PDF from a Folder"));
  status_->setText(QStringLiteral("Select a folder containing images.."));
}

// False when a run is on, the dialog is cancelled, or the file is of another kind or not writable.
// ImageFile is set after all these tests, so a refused choice leaves the earlier one in place.
bool ImagetoPDFWindow::SelectImageFile() {
  if (running()) return false;
  const std::optional<QString> file =
      services::SelectImageDocument(QStringLiteral("Select an Image file to Convert"), QString(),
                                    QStringLiteral("Dialog_SelectImageFile_ImagetoPDFWindow"));
  if (!file) return false;
  // The dialog lists JPEG and TIFF files, but a name typed into it may be
  // any file's: one of another kind is said so, not dropped.
  if (const std::optional<utilities::UserMessage> problem = utilities::ChosenImageKindProblem(*file)) {
    base::ShowMessageWithExplanation(problem->message, problem->explanation);
    return false;
  }
  if (!takesImage(*file)) return false;
  ImageFile = *file;
  GetImageFileDetails(*file);
  return true;
}

// Needs a visible, writable folder, since the PDFs are written into it. ImageFolder changes after
// these tests, so a refused folder leaves the earlier choice standing.
bool ImagetoPDFWindow::SelectPDFFolder() {
  if (running()) return false;
  const std::optional<QString> folder =
      services::SelectFolder(QStringLiteral("Select a Folder containing Image files"), QString(),
                             QStringLiteral("Dialog_SelectFolder_ImagetoPDFWindow"));
  if (!folder) return false;
  const QFileInfo info(*folder);
  if (!info.isDir() || info.isHidden() || !utilities::IsWriteableFolder(*folder)) return false;
  ImageFolder = info.absoluteFilePath();
  // The same listing call as in ConvertButton_Action, so the picture shown now is the image the
  // run starts with, as long as the folder does not change.
  const QStringList images = utilities::FolderItemsLastFirst(ImageFolder, &utilities::IsaImageFile);
  // A folder without images is still accepted, and the preview is then left as it is.
  if (!images.isEmpty()) {
    ImageFile = images.first();
    GetImageFileDetails(ImageFile);
  }
  return true;
}

// ImageFile must already hold the same path when this is called: the header and name are read from
// the argument, but UpdateImage draws ImageFile.
void ImagetoPDFWindow::GetImageFileDetails(const QString& file) {
  // The throw for another format lands in the same catch as a read error, so both set ErrorOnImage
  // and leave the status text and preview alone.
  try {
    const pdf::ImageInfo info = pdf::ImageReader::readInfo(file, 1);
    if (info.format != pdf::ImageFileFormat::Jpeg && info.format != pdf::ImageFileFormat::Tiff)
      throw pdf::ImageError(pdf::ImageError::Kind::Value, "not a JPEG or TIFF image");
  } catch (...) {
    ErrorOnImage = true;
    return;
  }
  // The header has already shown a JPEG or TIFF; Imageformat comes from the name's ending alone,
  // in any case of letters. "scan.TIF" gives "tiff", while a JPEG named "photo.img" gives
  // "Unknown" and so a blank canvas.
  const QString name = QFileInfo(file).fileName();
  Imageformat = name.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive) ||
                        name.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive)
                    ? QStringLiteral("tiff")
                : name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive) ||
                        name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
                    ? QStringLiteral("jpeg")
                    : QStringLiteral("Unknown");
  ErrorOnImage = false;
  if (!ConvertFolder) status_->setText(name);
  UpdateImage();
}

void ImagetoPDFWindow::UpdateImage() {
  // An empty path, an unknown kind and a picture that could not be made all end as a null image,
  // which blanks the canvas so that no earlier picture stays up.
  const QImage picture = ImageFile.isEmpty() || Imageformat == QLatin1String("Unknown")
                             ? QImage()
                             : utilities::ImagePreviewPicture(ImageFile, canvas_->size());
  if (picture.isNull())
    canvas_->MakeBlank();
  else
    canvas_->MakePreview(picture, true, false, false, true, true);
}

// Each failed check shows its message and returns before runImages_ and the counts are touched, so
// a refused click starts nothing.
void ImagetoPDFWindow::ConvertButton_Action() {
  if (running()) return;
  utilities::ImageToPdfParameters parameters;
  if (ConvertFolder) {
    if (ImageFolder.isEmpty() || !QFileInfo(ImageFolder).isDir()) {
      base::ShowMessageWithExplanation(QStringLiteral("No Image Folder Selected"),
                                       QStringLiteral("Please select a folder containing Image files to convert"));
      return;
    }
    parameters.folder = ImageFolder;
  } else {
    bar_->setValue(0);
    // Tested again although it was tested when chosen, because the file may have been moved,
    // deleted or locked since then.
    if (ImageFile.isEmpty() || !QFileInfo(ImageFile).isFile()) {
      base::ShowMessageWithExplanation(QStringLiteral("No Image File Selected"),
                                       QStringLiteral("Please select an Image file to convert"));
      return;
    }
    if (!utilities::IsWriteableFile(ImageFile)) {
      base::ShowMessageWithExplanation(QStringLiteral("You don't have enough access privilege to the file"),
                                       QStringLiteral("Please make sure you have enough access to the location"));
      return;
    }
    parameters.image = ImageFile;
  }
  if (std::optional<utilities::UserMessage> problem = utilities::CheckImageToPdf(parameters)) {
    base::ShowMessageWithExplanation(problem->message, problem->explanation);
    return;
  }
  // The folder's images in the order the run takes them, for the preview
  // of each one as it starts.
  runImages_ =
      ConvertFolder ? utilities::FolderItemsLastFirst(ImageFolder, &utilities::IsaImageFile) : QStringList{ImageFile};
  ActualCount = int(runImages_.size());
  CurrentItemNumber = 0;
  // At least 1, because a range of 0 to 0 would turn the bar into Qt's moving busy bar.
  bar_->setMaximum(std::max(ActualCount, 1));
  bar_->setValue(0);
  // The parameters are captured by value: the run goes on after this method has returned and its
  // locals are gone.
  startRun([parameters](base::RunControl& control) { return utilities::ConvertImagesToPdf(parameters, control); },
           false, 1, "Image Window-006", [this](const utilities::RunResult& result) { runEnded(result); },
           [this](int value, int maximum, const QString& message) { UpdateProgress(value, maximum, message); });
}

// value counts images from 0. With 4 images, value 2 previews runImages_[2], the third, and sets
// the bar to 3 of 4. For a single image just the status text changes.
void ImagetoPDFWindow::UpdateProgress(int value, int maximum, const QString& message) {
  if (message == QLatin1String("Done")) return;  // said once the result is in
  status_->setText(message);
  if (!ConvertFolder) return;
  CurrentItemNumber = value;
  // The bounds test guards the index: a value outside the list still moves the bar but leaves the
  // preview as it was.
  if (value >= 0 && value < runImages_.size()) {
    ImageFile = runImages_[value];
    GetImageFileDetails(ImageFile);
  }
  bar_->setMaximum(std::max(maximum, 1));
  bar_->setValue(value + 1);
}

// The outcomes are tested in order, cancelled, failed, some skipped, all done, and the first that
// fits gives the text. A run of 5 images cancelled after 3 PDFs reads "Cancelled: 3 of 5 image(s)
// converted", even if some were skipped.
void ImagetoPDFWindow::runEnded(const utilities::RunResult& result) {
  // Comes before the outcome is looked at, so PDFs written ahead of a cancel or failure can still
  // be shown. A run that wrote none leaves the earlier DestinationFile in place.
  if (!result.outputFiles.isEmpty()) {
    DestinationFile = result.outputFiles.last();
    destination_->setEnabled(true);
  }
  bar_->setValue(0);
  if (result.cancelled()) {
    status_->setText(
        QStringLiteral("Cancelled: %1 of %2 image(s) converted").arg(result.outputFiles.size()).arg(ActualCount));
  } else if (result.failed()) {
    // The failure's own message is used when there is one, the general sentence when there is not.
    status_->setText(result.failure ? result.failure->message : QStringLiteral("The conversion failed."));
  } else if (!result.skipped.isEmpty()) {
    // "Done" is kept for a run in which every image gave its PDF.
    status_->setText(QStringLiteral("%1 of %2 image(s) converted").arg(result.outputFiles.size()).arg(ActualCount));
  } else {
    status_->setText(QStringLiteral("Done"));
  }
  // The beep marks the end of a folder run, a failed one included; a user who cancelled gets none.
  if (ConvertFolder && !result.cancelled()) QApplication::beep();
  ReportUtilityRunEnd(result, QStringLiteral("Some images could not be converted"));
}

// The file is looked for at the click, as it may have been moved or deleted since the run; then
// nothing happens.
void ImagetoPDFWindow::DestinationButton_Action() {
  // Revealing the last PDF shows the folder that holds all of a run's.
  if (!DestinationFile.isEmpty() && QFileInfo::exists(DestinationFile)) services::RevealInFinder(DestinationFile);
}

// Takes both the main Return key and the keypad's Enter. click() goes through the connected,
// guarded slot like a mouse click. During a run Convert is hidden, so the key goes on to the base
// class and cannot start another.
void ImagetoPDFWindow::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && convert_->isVisible() &&
      convert_->isEnabled()) {
    convert_->click();
    return;
  }
  UtilityRunWindow::keyPressEvent(event);
}

// The choice buttons are disabled too, so the image or folder cannot be changed under the run.
// Cancel is made visible before it is given the focus, which lets the keyboard stop the run at
// once.
void ImagetoPDFWindow::showRunning(bool on) {
  convert_->setVisible(!on);
  cancel_->setVisible(on);
  selectImage_->setEnabled(!on);
  selectFolder_->setEnabled(!on);
  if (on) cancel_->setFocus();
}

}  // namespace ui
