/*
 * Lets the user step through a range of PDF pages with two arrows or a typed number, one page at a
 * time. Arrow presses, typed text and outside calls all end in LoadImages, which has the core
 * check and render the page and then emits pageLoaded. showLoaded takes that signal on the
 * widget's own thread and changes the preview. Arrow states and field text derive from the core's
 * current page, so SetControlBehaviours has to run after that page changes.
 */
#include "controls/containers/PDFPageSelectionContainer.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include "controls/canvas/ResourcePictures.h"

namespace controls {

// Members are initialised in declaration order, so renderer_ has to stay declared before core_,
// which keeps a reference to the object it owns.
PDFPageSelectionContainer::PDFPageSelectionContainer(QWidget* parent, std::shared_ptr<PageRenderer> renderer)
    : QWidget(parent),
      renderer_(renderer ? std::move(renderer) : std::make_shared<PdfPageRenderer>()),
      core_(*renderer_) {
  resize(249, 307);
  setAttribute(Qt::WA_TranslucentBackground);
  frame_ = new PreviewFrameClass(this);
  frame_->setGeometry(8, 8, 234, 269);
  field_ = new QLineEdit(QStringLiteral("1"), this);
  field_->setObjectName(QStringLiteral("CentreTextField"));
  field_->setGeometry(86, 282, 78, 24);
  field_->setAlignment(Qt::AlignCenter);
  QFont font = field_->font();
  font.setPixelSize(13);
  field_->setFont(font);
  field_->installEventFilter(this);
  right_ = new CanvasButtonClass(this);
  right_->setGeometry(165, 282, 77, 24);
  connect(right_, &CanvasButtonClass::Action, this, [this] {
    if (const int page = core_.rightTarget()) LoadImages(page);
    SetControlBehaviours();
  });
  left_ = new CanvasButtonClass(this);
  left_->setGeometry(8, 282, 77, 24);
  connect(left_, &CanvasButtonClass::Action, this, [this] {
    if (const int page = core_.leftTarget()) {
      LoadImages(page);
      SetControlBehaviours();
    }
  });
  preview_ = new ImageDisplayCanvasClass(this);
  preview_->setGeometry(11, 11, 228, 263);
  setTabOrder(field_, right_);
  setTabOrder(right_, left_);
  // The worker must not read widget sizes: the render size is fixed here,
  // at the preview's size in device pixels.
  renderTarget_ = preview_->size() * devicePixelRatioF();
  connect(this, &PDFPageSelectionContainer::pageLoaded, this, &PDFPageSelectionContainer::showLoaded);
}

void PDFPageSelectionContainer::setUpArrow(CanvasButtonClass* button, const QString& iconName) {
  // Connected before Event_Open runs, so that the handler is there when the button opens; a second
  // call would add a second connection.
  connect(button, &CanvasButtonClass::Open, this, [button, iconName] {
    button->IconShift_X = 5;
    button->IconShift_Y = -2;
    button->Bold = true;
    button->CaptionXShift = 0;
    button->Caption = QString();
    button->Icon = ResourcePictures::picture(iconName);
    button->Icon_Align = 1;
    button->CaptionAlign = 1;
  });
  button->Event_Open();
  button->Enabled(false);
}

void PDFPageSelectionContainer::Event_Open() {
  frame_->Event_Open();
  preview_->Event_Open();
  setUpArrow(right_, QStringLiteral("right_button_icon"));
  setUpArrow(left_, QStringLiteral("left_button_icon"));
  preview_->MakeBlank();
}

void PDFPageSelectionContainer::LoadImages(int page) {
  const PagePickerCore::Loaded loaded = core_.LoadImages(page, renderTarget_);
  // Direct on the picker's thread, queued from a worker.
  emit pageLoaded(loaded.shown, loaded.picture);
}

void PDFPageSelectionContainer::showLoaded(bool shown, const QImage& picture) {
  if (!shown) {
    preview_->MakeBlank();
    return;
  }
  preview_->MakePreview(picture, true, false, false, true, true);
  // The core stored the page before the signal was emitted, so this reads the new one.
  SetControlBehaviours();
}

void PDFPageSelectionContainer::Clear() {
  core_.clear();
  preview_->MakeBlank();
  left_->Enabled(false);
  right_->Enabled(false);
  // Emptied directly: SetControlBehaviours would write "1 of 1" here, from the range the core has
  // just been reset to.
  field_->clear();
}

void PDFPageSelectionContainer::SetControlBehaviours() {
  const PagePickerCore::Behaviours b = core_.SetControlBehaviours();
  left_->Enabled(b.left);
  right_->Enabled(b.right);
  field_->setText(b.text);
  fitFieldText();
}

// "1312 of 3000" does not fit the field at its usual size; the field keeps
// its place between the arrows, so the text gets smaller instead.
void PDFPageSelectionContainer::fitFieldText() {
  constexpr int usualSize = 13, smallestSize = 8;
  const int room = field_->width() - 10;  // the frame and the text margins
  QFont font = field_->font();
  int size = usualSize;
  // Starts again from 13 each time, so that shorter text grows back. With the field 78 wide there
  // are 68 pixels of room; text too wide even at 9 gets 8 unmeasured.
  for (; size > smallestSize; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(field_->text()) <= room) break;
  }
  font.setPixelSize(size);
  field_->setFont(font);
}

void PDFPageSelectionContainer::typedPage() {
  LoadImages(PagePickerCore::typedTarget(field_->text()));
  // Needed for a refused page, where showLoaded does not reset the field: with page 3 of 10
  // current, typing 12 blanks the preview and the text returns to "3 of 10".
  SetControlBehaviours();
}

bool PDFPageSelectionContainer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) typedPage();
    } else if (event->type() == QEvent::FocusOut) {
      typedPage();
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace controls
