/*
 * Runs the modal dialog that picks a pagination layout, either for a new book or for the job
 * already open. OpenWindow loads the job's values and fills the layout list; picking a row reads
 * that layout, copies its numbers into mostly hidden bound controls and shows its front or back
 * picture. OK hands the layout's ID and the user's changes to the model, and Cancel records that
 * nothing was chosen. Busy flags keep the controls' change handlers from re-entering these steps.
 * QtWizardHooks lets the rest of the program drive the same single window, even unseen.
 */
#include "ui/dialogs/AutoPageinationWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/bound/TextFieldBindings.h"
#include "controls/canvas/ResourcePictures.h"
#include "model/BookSettingsLoader.h"
#include "model/FoldingGapModule.h"
#include "model/PageNumberGridModule.h"
#include "model/PaginationLayouts.h"
#include "model/SignatureModel.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Store.h"
#include "ui/SignatureControls.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/BookWindowTooltips.h"
#include "ui/dialogs/WizardInfoWindow.h"

namespace ui {

// Turns null by itself once the window is deleted, which is how current() and the hooks tell that
// no window is there.
QPointer<AutoPageinationWindow> AutoPageinationWindow::instance_;

namespace {

using controls::Binding;
using settings::Value;

// These two strings tell the error reporting where an exception was caught: the first for filling
// the layout list, the second for the details and nearly all the other handlers.
const char* const kListLocation = "Layout Engine-007";
const char* const kDetailsLocation = "Paper Engine-007";

// Clears a busy flag however the method that set it ends.
class BusyFlag {
 public:
  explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  // The flag is cleared, not put back to its earlier value, so a second BusyFlag on the same flag
  // would free it too early. The methods therefore test their flag and return before they make
  // one.
  ~BusyFlag() { flag_ = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  bool& flag_;
};

// The cast is unchecked: pass only a field made as a signature integer field. The same goes for
// lengthOf and the size fields.
controls::SignatureIntegerFieldClass* integerOf(QLineEdit* f) {
  return static_cast<controls::SignatureIntegerFieldClass*>(Binding::of(f));
}
controls::LengthFieldBinding* lengthOf(QLineEdit* f) {
  return static_cast<controls::LengthFieldBinding*>(Binding::of(f));
}

// Both lists keep the same order, left-right at 0 and up-down at 1, so that SetControlBehaviour
// can swap one for the other and keep the row. The row is also what gets compared with a layout's
// flipMethod.
const QStringList kTurningItems{QStringLiteral("Work && Turn (Left-Right)"),
                                QStringLiteral("Work && Tumble (Up-Down)")};
const QStringList kSheetwiseItems{QStringLiteral("Work && Turn-Sheetwise (Left-Right)"),
                                  QStringLiteral("Work && Tumble-Sheetwise (Up-Down)")};

// Keyed by the object names the two build methods give their controls; a renamed control needs its
// key changed here as well.
const ControlTooltips kTooltips = {
    {"LinksPerFormField",
     "Here we sets the number of PDF pages to complete a Step & Repeat Job. Auto Imposition does not require this "
     "option."},
    {"SignaturePerFormPopup",
     "Select the How many sets of plates required to complete a print form. Front & Back jobs requires Two sets and "
     "Work & Turn or Work & Tumble jobs require One set to complete the form"},
    {"PaperTurningPopupMenu",
     "Set the style of Front & Back Printing,\nThis describes how you Turn the paper for backSide printing after "
     "completing the front side"},
    {"VerticalRepeatFieldUser", kRepeatFieldsTooltip},
    {"HorizontalRepeatFieldUser", kRepeatFieldsTooltip},
    {"ManualPushButton", "Creates the layout using the manual layout assistant."},
    {"JobTypePopup", "Select the job type you want to create."},
    {"TotalPageNoPopupMenu",
     "Define the number of ups you want to print in a form. This value includes the pages from both sides."},
    {"SignaturePerFormPopupUser",
     "Select the number of signatures required to complete a print form. Front & Back jobs require Two sets to "
     "complete the form."},
    {"PaperTurningPopupMenuUser",
     "Set the style of front & back printing with one or two signature sets.\nThis describes how you turn the paper "
     "for backSide printing after completing the front side printing."},
    {"LayoutPopupMenu", "Possible layouts & foldings which matches the job type and total pages combinations."},
};

}  // namespace

// The parent counts only when a window is created; while one exists it is returned as it stands
// and the argument is ignored.
AutoPageinationWindow* AutoPageinationWindow::instance(QWidget* parent) {
  if (!instance_) instance_ = new AutoPageinationWindow(parent);
  return instance_;
}

AutoPageinationWindow* AutoPageinationWindow::current() { return instance_; }

AutoPageinationWindow::~AutoPageinationWindow() {
  // The controls go after the window, and one that has the focus hands it
  // on as it goes: a size field losing it would run this window's handlers,
  // which read controls already gone.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
  // These four are callbacks held by the pop-ups, not signal connections, so the disconnect above
  // doesn't reach them. Those set by preparePaperPopups capture this window and look up its fields
  // by name.
  for (controls::PaperSizePopupMenu* sizes : {pageSizes_, paperSizes_}) {
    sizes->SetSizeType = nullptr;
    sizes->SetLinkedFields = nullptr;
    sizes->Change = nullptr;
    sizes->SizeAvailable = nullptr;
  }
}

// The order matters: both build methods come first because the steps after them find controls by
// name, and the handlers are connected before the bindings open. Event_Open comes last, since it
// sets myWindowOpened_, and until then the size pop-ups' Change answers false and
// UpdateControltoDictionary writes nothing.
AutoPageinationWindow::AutoPageinationWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AutoPageinationWindow"));
  setWindowTitle(QStringLiteral("Create a New Book"));
  // Customised hints without the close button leave the window no close box, so HasCloseBox
  // answers false for it and the application's Close key filter passes it by.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setAttribute(Qt::WA_DeleteOnClose);

  buildHidden();
  buildVisible();
  SetControlTooltips(*this, SharedBookTooltips());
  SetControlTooltips(*this, kTooltips);
  // Tab runs through the sizes and the layout, then the preview's switch
  // and the buttons.
  QWidget* order[] = {pageSizes_,  field("PageCropWidthField"), field("PageCropHeightField"), layouts_,
                      paperSizes_, field("MediaWidthField"),    field("MediaHeightField"),    front_,
                      back_,       okCancel_->CancelButton(),   okCancel_->OKButton()};
  // setTabOrder links two widgets at a time, so the chain is made pair by pair, each call
  // continuing from the widget the last one ended on.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  bindEvents();
  preparePaperPopups();

  // The controls open in creation order: the bound ones load their keys,
  // the page-count and layout lists replace their design rows.
  Binding::openAll(this);
  QComboBox* pages = popup("TotalPageNoPopupMenu");
  pages->clear();
  // The split yields the single row "4", which takes the place of the rows 1 to 6 from
  // buildHidden. PopulateLayoutPopup reads this text as the page count, so a new book is offered
  // the layouts for 4 pages.
  for (const QString& count : QStringLiteral("4").split(QLatin1Char(','))) pages->addItem(count);
  pages->setCurrentIndex(0);
  layouts_->clear();
  canvas_->Event_Open();
  frame_->Event_Open();
  pageSizes_->Event_Open();
  paperSizes_->Event_Open();
  for (controls::CanvasIconClass* rotate : {rotatePage_, rotatePaper_}) rotate->Event_Open();
  ApplyWindowAppearance(this);
  ResizeToFit(this, 733, 331);
  // Freezes whatever size ResizeToFit arrived at, so it has to follow that call; the centring
  // after it then works with the final size.
  setFixedSize(size());
  CentreOnMainScreen(this);
  Event_Open();
}

// These controls serve as named storage: the methods below find them with popup(), field() and
// check(), and the bound ones carry their values to the job's dictionary. Their names must
// therefore stay as they are, though the user never sees them.
void AutoPageinationWindow::buildHidden() {
  // Never shown: the job's layout keys and the user's way of printing it,
  // read and set by the window's methods like any control.
  hidden_ = named("PagePanel1", new QWidget(this));
  hidden_->hide();
  // Disabling the panel disables its children for the user only; setCurrentIndex and SetBaseValue
  // still work on them from code.
  hidden_->setEnabled(false);
  signatureIntegerField("LinksPerFormField", hidden_);
  signatureIntegerField("AutoPaginationIDField", hidden_);
  signaturePopup("SignaturePerFormPopup",
                 {QStringLiteral("One Signature"), QStringLiteral("Two Signatures (Front && Back)")}, hidden_);
  signaturePopup("PaperTurningPopupMenu", kTurningItems, hidden_);
  signatureIntegerField("VerticalRepeatField", hidden_);
  signatureIntegerField("HorizontalRepeatField", hidden_);
  spineCanvas_ = named("SpineCanvas", new controls::BackdropCanvas(hidden_));
  spineCanvas_->setBackdrop(controls::ResourcePictures::pictureFile(QStringLiteral("SpinesVerticalImage64.bmp")));
  signatureCheck("TrimOutputPDFCheck", QStringLiteral("Trim Output to Margin"), hidden_);
  manual_ = named("ManualPushButton", new QPushButton(QStringLiteral("Full Manual Setup.."), hidden_));
  manual_->setAutoDefault(false);
  signaturePopup("JobTypePopup", {QStringLiteral("Book"), QStringLiteral("Brochure"), QStringLiteral("Cut && Stack")},
                 hidden_);
  signatureCheck("SingleCutCheck", QStringLiteral("Single Cut"), hidden_);
  auto* pages = named("TotalPageNoPopupMenu", new QComboBox(hidden_));
  for (int i = 1; i <= 6; ++i) pages->addItem(QString::number(i));
  // Row 3 is the count 4, as the rows start at 1. The constructor replaces this list before the
  // window opens.
  pages->setCurrentIndex(3);
  signatureIntegerField("VerticalRepeatFieldUser", hidden_);
  signatureIntegerField("HorizontalRepeatFieldUser", hidden_);
  signaturePopup("SignaturePerFormPopupUser", {QStringLiteral("1 Side"), QStringLiteral("2 Sides (Front && Back)")},
                 hidden_);
  rotationInfo_ = named("RotationInfoCanvas", new controls::BackdropCanvas(hidden_));
  rotationInfo_->setBackdrop(controls::ResourcePictures::pictureFile(QStringLiteral("RotationIcon_leftright.png")));
  signaturePopup("PaperTurningPopupMenuUser", kTurningItems, hidden_);
}

// Lays out the preview at the right, the sizes and layout list at the left, and a second hidden
// holder for controls that only the code uses. The paper and rotate controls made here are set
// going later, by bindEvents and preparePaperPopups.
void AutoPageinationWindow::buildVisible() {
  // The preview of the chosen layout, with its Front/Back switch.
  frame_ = named("InfoRectangle", new controls::PreviewFrameClass(this));
  frame_->setFixedSize(240, 218);
  canvas_ = named("AutoPaginationCanvas", new controls::ImageDisplayCanvasClass(frame_));
  canvas_->setFixedSize(234, 188);
  front_ = named("BevelButtonFront", new QPushButton(QStringLiteral("Front"), frame_));
  back_ = named("BevelButtonBack", new QPushButton(QStringLiteral("Back"), frame_));
  // Sticky: a click leaves the button down (bindEvents). Not a button
  // group: in one, Tab would reach only the button that is down.
  for (QPushButton* b : {front_, back_}) {
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setFixedSize(70, 18);
    QFont f = b->font();
    // Two points smaller but never below 7: 10 gives 8, and 8 gives 7. A font sized in pixels
    // reports -1 as its point size and gets 7 too.
    f.setPointSize(std::max(f.pointSize() - 2, 7));
    b->setFont(f);
  }
  front_->setChecked(true);
  auto* frameRows = new QVBoxLayout(frame_);
  frameRows->setContentsMargins(3, 3, 3, 0);
  frameRows->setSpacing(4);
  frameRows->addWidget(canvas_);
  auto* switchRow = new QHBoxLayout;
  switchRow->setSpacing(0);
  switchRow->addStretch(1);
  switchRow->addWidget(front_);
  switchRow->addWidget(back_);
  switchRow->addStretch(1);
  frameRows->addLayout(switchRow);
  frameRows->addStretch(1);

  // The sizes and the layout.
  auto* group = named("GroupBox1", new QGroupBox(QStringLiteral("Basic Imposition Settings:"), this));
  auto* g = new QGridLayout(group);
  g->setContentsMargins(12, 18, 12, 14);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(10);
  pageSizes_ = named("PaperSizePopupMenu1", new controls::PaperSizePopupMenu(group));
  g->addWidget(captionLabel("StaticText19", QStringLiteral("Page Size:"), group), 0, 0);
  g->addWidget(pageSizes_, 0, 1, 1, 2);
  auto* note = named("StaticText191", new QLabel(QStringLiteral("(Closed Book Trim Size)"), group));
  g->addWidget(note, 0, 3, 1, 2);
  // A width and a height with the button that swaps them.
  auto sizeRow = [&](int row, const char* widthCaption, const char* widthName, const char* heightCaption,
                     const char* heightName, const char* rotateName) {
    // Each row fills grid columns 0 to 4: caption, width, caption, height, swap button. The button
    // is returned because bindEvents needs it to connect the swap for just this pair of fields.
    g->addWidget(captionLabel(widthCaption, QStringLiteral("Width:"), group), row, 0);
    g->addWidget(signatureSizeField(widthName, group), row, 1);
    g->addWidget(captionLabel(heightCaption, QStringLiteral("Height:"), group), row, 2);
    g->addWidget(signatureSizeField(heightName, group), row, 3);
    auto* rotate = named(rotateName, new controls::CanvasIconClass(group));
    rotate->setFixedSize(16, 17);
    g->addWidget(rotate, row, 4, Qt::AlignLeft | Qt::AlignVCenter);
    return rotate;
  };
  rotatePage_ = sizeRow(1, "StaticText1", "PageCropWidthField", "StaticText2", "PageCropHeightField", "Rotationbutton");
  layouts_ = named("LayoutPopupMenu", new QComboBox(group));
  // Rows that stand only while the window is built; the constructor clears them, and
  // PopulateLayoutPopup fills the list with layouts that carry their IDs.
  layouts_->addItems({QStringLiteral("Portrait Mode"), QStringLiteral("Landscape Mode")});
  layouts_->setMinimumWidth(260);
  g->addWidget(captionLabel("StaticText181", QStringLiteral("Orientation:"), group), 2, 0);
  g->addWidget(layouts_, 2, 1, 1, 3);
  g->setRowMinimumHeight(3, 14);
  paperSizes_ = named("PaperSizePopupMenu2", new controls::PaperSizePopupMenu(group));
  g->addWidget(captionLabel("StaticText351", QStringLiteral("Printing Size:"), group), 4, 0);
  g->addWidget(paperSizes_, 4, 1, 1, 2);
  rotatePaper_ = sizeRow(5, "StaticText35", "MediaWidthField", "StaticText36", "MediaHeightField", "Rotationbutton1");
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  g->setRowStretch(6, 1);

  auto* footNote =
      named("Label3", new QLabel(QStringLiteral("• All Number previews are for the Master Form. Actual numbers may "
                                                "differ depend on the number of imported pages, binding methods and "
                                                "the PDF links Setup etc."),
                                 this));
  footNote->setWordWrap(true);
  QPalette p = footNote->palette();
  p.setColor(QPalette::WindowText, QColor(28, 28, 28));
  footNote->setPalette(p);
  QFont small = footNote->font();
  small.setPointSize(std::max(small.pointSize() - 2, 7));
  footNote->setFont(small);

  // Below the window in its design, never seen: the imposing style and the
  // page orientation, and the busy counters.
  auto* below = new QWidget(this);
  below->hide();
  signaturePopup("ImposingStylePopup", {QStringLiteral("Automatic Imposition"), QStringLiteral("Manual Imposition")},
                 below)
      ->setEnabled(false);
  captionLabel("StaticText18", QStringLiteral("Imposition Method:"), below);
  signaturePopup("BindingAxisPopupMenu", {QStringLiteral("Vertical"), QStringLiteral("Horizontal")}, below)
      ->setEnabled(false);
  captionLabel("BindingAxisstatic", QStringLiteral("Page Orientation on Signature:"), below);
  const char* infoTexts[] = {"Populating", "Setting", "Behaviour"};
  // All three share one object name, so a search by name can't tell them apart;
  // LabelforInfo(index) reaches each through the array.
  for (int i = 0; i < 3; ++i) info_[i] = named("LabelforInfo", new QLabel(QString::fromLatin1(infoTexts[i]), below));
  // The label's text is itself the count: countUp reads it as a number and writes it back one
  // higher. It has to start as a number, here 1.
  populatingCount_ = named("Labelp", new QLabel(QStringLiteral("1"), below));
  settingCount_ = named("Labels", new QLabel(QStringLiteral("1"), below));
  behaviourCount_ = named("Labelb", new QLabel(QStringLiteral("1"), below));

  okCancel_ = named("OKCancelControlSmallMediumOk1", new controls::OKCancelControlSmall(this));
  okCancel_->setFixedSize(188, 22);

  auto* left = new QVBoxLayout;
  left->setSpacing(10);
  left->addWidget(group, 1);
  left->addWidget(footNote);
  auto* right = new QVBoxLayout;
  right->addWidget(frame_, 0, Qt::AlignRight);
  right->addStretch(1);
  right->addWidget(okCancel_, 0, Qt::AlignRight);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(20, 14, 20, 14);
  outer->setSpacing(18);
  outer->addLayout(left, 1);
  outer->addLayout(right);
}

// These lookups return null for a name that isn't there or belongs to another kind of widget, and
// the callers use the result unchecked. A name misspelt in a handler thus shows up only when that
// handler runs.
QComboBox* AutoPageinationWindow::popup(const char* name) const { return findChild<QComboBox*>(QLatin1String(name)); }
QLineEdit* AutoPageinationWindow::field(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }
QCheckBox* AutoPageinationWindow::check(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }
QLabel* AutoPageinationWindow::LabelforInfo(int index) const {
  return index >= 0 && index < 3 ? info_[index] : nullptr;
}

// Connects the controls to the methods that do the work. Changes to what is listed refill the
// list, changes to how the user prints refresh the details, and a new layout row reloads
// everything about that layout. Handlers run through guarded with a location, and most first ask
// openedAndNotPopulating, so that values set by the code itself don't start another round.
void AutoPageinationWindow::bindEvents() {
  using Popup = controls::PopupBinding;
  // Listens to the binding's Change and not to the combo box itself, so the control must already
  // have its binding when this runs. The handler is copied into the connection, as it outlives
  // this call.
  auto popupChange = [this](const char* name, auto handler) {
    connect(static_cast<Popup*>(Binding::of(popup(name))), &Popup::Change, this,
            [handler] { guarded(kDetailsLocation, handler); });
  };
  popupChange("JobTypePopup", [this] {
    if (openedAndNotPopulating()) UpdateSignaturePopup(false);
  });
  for (const char* name : {"SignaturePerFormPopupUser", "PaperTurningPopupMenuUser"})
    popupChange(name, [this] {
      // True keeps the sides and turning the user has just picked; with false SetDetails would
      // overwrite them with the layout's own.
      if (openedAndNotPopulating()) UpdateSignaturePopup(true);
    });
  connect(popup("TotalPageNoPopupMenu"), qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    guarded(kListLocation, [this] {
      if (openedAndNotPopulating()) UpdateSignaturePopup(false);
    });
  });
  connect(layouts_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    guarded(kDetailsLocation, [this] {
      if (openedAndNotPopulating()) SetDetails(false);
    });
  });
  connect(static_cast<controls::CheckBinding*>(Binding::of(check("SingleCutCheck"))), &controls::CheckBinding::Change,
          this, [this] {
            guarded(kDetailsLocation, [this] {
              // This check only chooses between two front pictures, so the preview is reloaded and
              // the layout's details are left alone. With no row there is no picture to load.
              if (openedAndNotPopulating() && layouts_->currentIndex() >= 0)
                SetPreviewImagesAndOptions(selectedLayoutID());
            });
          });
  // Ends the window like a refusal, but unlike CancelPressed it touches neither
  // SignatureSettingsCancelled nor NewDocumentCreated. A caller can tell the two ways out apart by
  // these.
  connect(manual_, &QPushButton::clicked, this, [this] {
    guarded(kDetailsLocation, [this] {
      if (openForNewDoc_)
        settings::Store::current().SignatureSettings->set(QStringLiteral("PaginationSelectedForNew"), Value(false));
      finish(QDialog::Rejected);
    });
  });
  // A click on the button that is down leaves it down.
  connect(front_, &QPushButton::clicked, this, [this] {
    guarded(kDetailsLocation, [this] {
      // A checkable button has already toggled when clicked arrives, so a click on the one that is
      // down has just released it. Checking it again makes FrontBackSwitch see it as down and
      // release the other.
      front_->setChecked(true);
      FrontBackSwitch(true);
    });
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    guarded(kDetailsLocation, [this] {
      back_->setChecked(true);
      FrontBackSwitch(false);
    });
  });
  connect(canvas_, &controls::ImageDisplayCanvasClass::Open, this, [this] { canvas_->Boarders = 32; });

  auto swapOnAction = [this](controls::CanvasIconClass* rotate, const char* widthName, const char* heightName) {
    connect(rotate, &controls::CanvasIconClass::Action, this, [this, widthName, heightName] {
      guarded(kDetailsLocation, [this, widthName, heightName] {
        auto* w = lengthOf(field(widthName));
        auto* h = lengthOf(field(heightName));
        // The width is saved first because the next call overwrites it: 210 by 297 becomes 297 by
        // 210. Base values are swapped, not the shown text, so no rounding of the display enters
        // the sizes.
        const double width = w->GetBaseValue();
        w->SetBaseValue(h->GetBaseValue());
        h->SetBaseValue(width);
      });
    });
  };
  swapOnAction(rotatePage_, "PageCropWidthField", "PageCropHeightField");
  swapOnAction(rotatePaper_, "MediaWidthField", "MediaHeightField");
  for (controls::CanvasIconClass* rotate : {rotatePage_, rotatePaper_}) prepareRotateIcon(rotate);

  using Length = controls::LengthFieldBinding;
  for (const char* name : {"PageCropWidthField", "PageCropHeightField"})
    connect(lengthOf(field(name)), &Length::LostFocus, this, [this] {
      // Once the user leaves a size field, the pop-up checks the typed size against its list. For
      // the page fields this waits until the window has opened.
      guarded(kDetailsLocation, [this] {
        if (myWindowOpened_) pageSizes_->CheckSizesAvailable();
      });
    });
  for (const char* name : {"MediaWidthField", "MediaHeightField"})
    connect(lengthOf(field(name)), &Length::LostFocus, this,
            [this] { guarded(kDetailsLocation, [this] { paperSizes_->CheckSizesAvailable(); }); });

  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded(kDetailsLocation, [this] { OKPressed(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          [this] { guarded(kDetailsLocation, [this] { CancelPressed(); }); });
}

// Gives the two size pop-ups their callbacks: which fields they are linked to, whether a change of
// row counts, and where a found size goes. The destructor clears them again, because they capture
// this window.
void AutoPageinationWindow::preparePaperPopups() {
  pageSizes_->SetSizeType = [this] { pageSizes_->SizeType = 1; };
  pageSizes_->SetLinkedFields = [this] { linkPaperSize(pageSizes_, "PageCropWidthField", "PageCropHeightField"); };
  paperSizes_->SetLinkedFields = [this] { linkPaperSize(paperSizes_, "MediaWidthField", "MediaHeightField"); };
  // Row 0 stands for no listed size, so choosing it leaves the fields as they are. SetPageSizes
  // relies on this when it goes to row 0 right after writing the fields.
  pageSizes_->Change = [this] { return pageSizes_->currentIndex() > 0 && myWindowOpened_; };
  paperSizes_->Change = [this] { return paperSizes_->currentIndex() > 0 && myWindowOpened_; };
  pageSizes_->SizeAvailable = [this](double w, double h, const QString&, const QString&) {
    lengthOf(field("PageCropWidthField"))->SetBaseValue(w);
    lengthOf(field("PageCropHeightField"))->SetBaseValue(h);
  };
  // The printing size is always landscape.
  paperSizes_->SizeAvailable = [this](double w, double h, const QString&, const QString&) {
    // A sheet listed as 210 by 297 is entered as width 297 and height 210.
    lengthOf(field("MediaWidthField"))->SetBaseValue(std::max(w, h));
    lengthOf(field("MediaHeightField"))->SetBaseValue(std::min(w, h));
  };
}

void AutoPageinationWindow::Event_Open() {
  // OK stays off until SetDetails has read a layout that may be used.
  okCancel_->OKButton()->setEnabled(false);
  myWindowOpened_ = true;
}

// Prepares the window in one of two modes, kept in openForNewDoc_, which the later methods
// consult. A new book starts from the layouts for its page count, while an open job first has its
// present layout read so that only fitting ones are offered. With hidden set the window is made
// ready but not shown, and the caller can go on through the hooks.
void AutoPageinationWindow::OpenWindow(bool forNewDocument, bool hidden) {
  settings::Store& store = settings::Store::current();
  if (forNewDocument) {
    // The flag tells a new book's set-up whether a layout was chosen; an open
    // job keeps what it holds.
    store.SignatureSettings->set(QStringLiteral("PaginationSelectedForNew"), Value(false));
    openForNewDoc_ = true;
    manual_->setEnabled(true);
    manual_->setVisible(true);
    okCancel_->OKButton()->setText(QStringLiteral("Create"));
    okCancel_->OKButton()->setDefault(true);
    PopulateLayoutPopup();
  } else {
    // The job as it is now: the layouts are compared with this copy, since
    // the window's own pop-ups write the live keys.
    store.TempDictionary = settings::DecodeDicData(settings::EncodeDictionary(store.SignatureSettings));
    heldUserKeys_.clear();
    for (const char* name : {"SignaturePerFormPopupUser", "PaperTurningPopupMenuUser", "HorizontalRepeatFieldUser",
                             "VerticalRepeatFieldUser"}) {
      const QString key = QString::fromLatin1(name);
      // An empty optional records that the job had no such key. putBackUserKeys then removes the
      // key, which is not the same as leaving it with an empty value.
      heldUserKeys_.append({key, store.SignatureSettings->hasKey(key)
                                     ? std::optional<settings::Value>(store.SignatureSettings->value(key))
                                     : std::nullopt});
    }
    openForNewDoc_ = false;
    manual_->setEnabled(false);
    manual_->setVisible(false);
    okCancel_->OKButton()->setText(QStringLiteral("Apply"));
    okCancel_->setVisible(true);
    auto job = [](const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toInt(); };
    paperTurningValue_ = job("PaperTurningPopupMenu");
    sidesValue_ = job("SignaturePerFormPopup");
    imposingStyleValue_ = job("ImposingStylePopup");
    columnsValue_ = job("HorizontalRepeatField");
    rowsValue_ = job("VerticalRepeatField");
    bindingAxisValue_ = job("BindingAxisPopupMenu");
    jobTypeValue_ = job("JobTypePopup");
    {
      // While this flag is up UpdateSignaturePopup returns at once, so setting the two pop-ups
      // lists nothing yet. The block must end before PopulateLayoutPopup is called below, which
      // would otherwise find the flag set and return with nothing listed.
      BusyFlag presetting(populatingLayoutList_);
      QComboBox* jobType = popup("JobTypePopup");
      // A stored job type beyond the list selects no row, and -1 is then what the listing is given
      // as job type.
      jobType->setCurrentIndex(jobTypeValue_ >= 0 && jobTypeValue_ < jobType->count() ? jobTypeValue_ : -1);
      QComboBox* pages = popup("TotalPageNoPopupMenu");
      pages->setCurrentIndex(-1);
      // sidesValue_ is a row, 0 for one signature and 1 for two, hence the plus one: 2 rows by 2
      // columns on two sides make 2 * 2 * 2 = 8 pages.
      pagesPerFormValue_ = rowsValue_ * columnsValue_ * (sidesValue_ + 1);
      for (int i = 0; i < pages->count(); ++i) {
        bool ok = false;
        // Only an exact count is selected: 4 finds its row, while 8 leaves the pop-up without one.
        // The listing isn't affected, as for an open job it works from pagesPerFormValue_.
        if (pages->itemText(i).trimmed().toInt(&ok) == pagesPerFormValue_ && ok) {
          pages->setCurrentIndex(i);
          break;
        }
      }
      // The job type and page count belong to the job, so they are locked here; only the layout
      // itself may change.
      jobType->setEnabled(false);
      pages->setEnabled(false);
    }
    PopulateLayoutPopup();
  }
  if (!hidden) show();
}

// Returns 0 both when no row is chosen and when the row carries no ID, as with the "Portrait" row
// SetControlBehaviour puts into an empty list. SetDetails and OKPressed take 0 to mean that there
// is no layout.
qint32 AutoPageinationWindow::selectedLayoutID() const {
  const int row = layouts_->currentIndex();
  if (row < 0) return 0;
  const QVariant tag = layouts_->itemData(row);
  return tag.isValid() ? tag.toInt() : 0;
}

void AutoPageinationWindow::countUp(QLabel* counter) { counter->setText(QString::number(counter->text().toInt() + 1)); }

// Refills the layout list for the current mode, then brings the details and the controls into line
// with the row selected. A failed read leaves the list empty and returns early, and OKPressed then
// finds no row to apply.
void AutoPageinationWindow::PopulateLayoutPopup() {
  if (populatingLayoutList_) return;
  try {
    // Stays up until the method ends, since clearing, adding and selecting rows all send change
    // signals. The details are instead loaded once, by the direct call further down.
    BusyFlag populating(populatingLayoutList_);
    countUp(populatingCount_);
    layouts_->clear();
    const qint32 chosenID = settings::GetSignatureSetting(QStringLiteral("SelectedPaginationID")).toInt();
    const qint32 jobType = popup("JobTypePopup")->currentIndex();
    model::LayoutListing listing;
    if (openForNewDoc_) {
      // An empty optional means the read itself failed; an empty list means it worked and found
      // nothing, and that case goes on below.
      const std::optional<QList<model::PaginationLayout>> layouts =
          model::ReadLayoutsForPages(popup("TotalPageNoPopupMenu")->currentText().trimmed().toInt(), jobType);
      if (!layouts) {
        settings::CloseAllDatabases();
        return;
      }
      // A pages-per-form value below 1, as when the job has no rows or columns stored, matches
      // neither branch: nothing is read and the listing stays empty.
      listing = model::ListLayoutsForNewBook(*layouts);
    } else if (pagesPerFormValue_ >= 1) {
      // The read isn't given a job type here; ListLayoutsForJob receives it along with the job's
      // own geometry and the ID of the layout chosen before.
      const std::optional<QList<model::PaginationLayout>> layouts =
          model::ReadLayoutsForPages(pagesPerFormValue_, std::nullopt);
      if (!layouts) {
        settings::CloseAllDatabases();
        return;
      }
      model::JobLayout job;
      job.sides = sidesValue_;
      job.imposingStyle = imposingStyleValue_;
      job.columns = columnsValue_;
      job.rows = rowsValue_;
      job.bindingAxis = bindingAxisValue_;
      job.paperTurning = paperTurningValue_;
      listing = model::ListLayoutsForJob(*layouts, job, jobType, chosenID);
    }
    // The rows are in memory by now. The databases are closed before SetDetails, which makes its
    // own read and closes them again.
    settings::CloseAllDatabases();
    // The ID travels as the row's item data, which is where selectedLayoutID and
    // SearchForMatchedLayout read it back.
    for (const model::LayoutListRow& row : listing.rows) layouts_->addItem(row.text, row.id);
    if (!listing.rows.isEmpty()) layouts_->setCurrentIndex(listing.selected);
    if (!openForNewDoc_) okCancel_->OKButton()->setEnabled(!listing.rows.isEmpty());
    SetDetails(false);
    // SetDetails calls this too, but not when it returns early, as it does for an empty list. This
    // call makes sure that list gets its placeholder row and is switched off.
    SetControlBehaviour();
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(kListLocation));
  }
}

// Loads the chosen layout into the controls, decides whether OK may be pressed and refreshes the
// preview. With keepUserChoices the user's own sides, turning and repeat counts are left alone,
// which is what a change made in those pop-ups needs.
void AutoPageinationWindow::SetDetails(bool keepUserChoices) {
  if (settingDetails_) return;
  try {
    BusyFlag setting(settingDetails_);
    countUp(settingCount_);
    // The old pictures go and OK is switched off before anything is read, so that an early return
    // or an exception can't leave the previous layout's pictures or an enabled OK behind.
    frontImage_ = QImage();
    backImage_ = QImage();
    QPushButton* ok = okCancel_->OKButton();
    ok->setEnabled(false);

    const qint32 id = selectedLayoutID();
    // With no row selected the field keeps the ID it had.
    if (layouts_->currentIndex() >= 0) integerOf(field("AutoPaginationIDField"))->SetBaseValue(id);
    if (id == 0) {
      canvas_->MakeBlank();
      canvas_->update();
      return;
    }
    const model::PaginationLayoutLookup lookup = model::ReadPaginationLayout(id, true);
    // A failed read ends here with OK off. A read that ran but found no layout goes on, with the
    // controls as they were.
    if (!lookup.queried) {
      settings::CloseAllDatabases();
      return;
    }
    QString differences;
    if (lookup.layout) {
      const model::PaginationLayout& l = *lookup.layout;
      popup("PaperTurningPopupMenu")->setCurrentIndex(l.flipMethod);
      // The layout stores a count and the pop-up wants a row: 1 side is row 0 and 2 sides are row
      // 1.
      popup("SignaturePerFormPopup")->setCurrentIndex(l.sideCount - 1);
      if (!keepUserChoices) {
        QComboBox* userSides = popup("SignaturePerFormPopupUser");
        QComboBox* userTurning = popup("PaperTurningPopupMenuUser");
        const bool oneSided = popup("SignaturePerFormPopup")->currentIndex() == 0;
        userSides->setCurrentIndex(oneSided ? 0 : 1);
        // A one-sided layout offers no choice of sides or turning, so both pop-ups are locked. A
        // two-sided one starts at two sides and lets the user change either.
        userSides->setEnabled(!oneSided);
        userTurning->setEnabled(!oneSided);
        userTurning->setCurrentIndex(popup("PaperTurningPopupMenu")->currentIndex());
        // The job's fields and the user's start equal; SetPreviewImagesAndOptions may then change
        // the user's counts alone to suit the chosen way of printing.
        for (const char* name : {"HorizontalRepeatField", "HorizontalRepeatFieldUser"})
          integerOf(field(name))->SetBaseValue(l.columnCount);
        for (const char* name : {"VerticalRepeatField", "VerticalRepeatFieldUser"})
          integerOf(field(name))->SetBaseValue(l.rowCount);
      }
      popup("ImposingStylePopup")->setCurrentIndex(l.paginationMethod);
      popup("BindingAxisPopupMenu")->setCurrentIndex(l.spineAxis);
      integerOf(field("LinksPerFormField"))->SetBaseValue(l.pdfPage);
      // Only an open job is compared, and with the copy taken in OpenWindow: the pop-ups just set
      // above write the live settings, which would by now agree with the layout.
      if (!openForNewDoc_) differences = model::LayoutMismatchMessage(l, model::JobLayoutFromTempSettings());
    }
    settings::CloseAllDatabases();
    SetControlBehaviour();
    // For a new book a selected layout is enough to allow OK. For an open job OK comes on only if
    // nothing differs; otherwise the differences are shown and it stays off.
    if (layouts_->currentIndex() < 0) {
      ok->setEnabled(false);
    } else if (openForNewDoc_) {
      ok->setEnabled(true);
    } else if (!differences.isEmpty()) {
      ok->setEnabled(false);
      base::ShowMessage(shownText(differences));
    } else {
      ok->setEnabled(true);
    }
    // Comes last because it works from the sides, turning and repeat counts set above.
    SetPreviewImagesAndOptions(id);
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(kDetailsLocation));
  }
}

// Makes the dependent controls agree with the current choices: the wording of the turning list,
// the two pictures, the single cut check and the layout list. It refills a pop-up and so sends
// change signals itself; settingControls_ makes UpdateSignaturePopup drop those.
void AutoPageinationWindow::SetControlBehaviour() {
  if (settingControls_) return;
  BusyFlag setting(settingControls_);
  countUp(behaviourCount_);
  QComboBox* userTurning = popup("PaperTurningPopupMenuUser");
  // Remembered because clearing the list loses the row. With row 1 and a switch from one side to
  // two, "Work && Tumble (Up-Down)" turns into "Work && Tumble-Sheetwise (Up-Down)" and row 1 is
  // selected again. With no row chosen, the list and its picture are left as they are.
  const int turning = userTurning->currentIndex();
  if (turning == 0 || turning == 1) {
    const bool oneSide = popup("SignaturePerFormPopupUser")->currentIndex() == 0;
    userTurning->clear();
    for (const QString& item : oneSide ? kTurningItems : kSheetwiseItems) userTurning->addItem(shownText(item));
    userTurning->setCurrentIndex(turning);
    rotationInfo_->setBackdrop(controls::ResourcePictures::pictureFile(
        turning == 0 ? QStringLiteral("RotationIcon_leftright.png") : QStringLiteral("RotationIcon_topbottom.png")));
  }
  spineCanvas_->setBackdrop(controls::ResourcePictures::pictureFile(popup("BindingAxisPopupMenu")->currentIndex() == 0
                                                                        ? QStringLiteral("SpinesVerticalImage64.bmp")
                                                                        : QStringLiteral("SpinesHorizontal64.bmp")));
  QCheckBox* singleCut = check("SingleCutCheck");
  const int jobType = popup("JobTypePopup")->currentIndex();
  // Rows 0 and 1 are Book and Brochure, which can't have a single cut, so a check left from
  // another job type is taken off. For the rest it can be used once a layout row is selected.
  if (jobType == 0 || jobType == 1) {
    singleCut->setChecked(false);
    singleCut->setEnabled(false);
  } else {
    singleCut->setEnabled(layouts_->currentIndex() >= 0);
  }
  if (layouts_->count() > 0) {
    layouts_->setEnabled(true);
  } else {
    // An empty list gets one row to show, without an ID, and is switched off. Since
    // selectedLayoutID gives 0 for it, it can't be taken for a real layout.
    layouts_->addItem(QStringLiteral("Portrait"));
    layouts_->setEnabled(false);
    layouts_->setCurrentIndex(0);
  }
}

// The common entry for the pop-ups' changes. It drops those caused by the window's own work, and
// any one of the three flags is enough, as these methods set each other's controls.
void AutoPageinationWindow::UpdateSignaturePopup(bool withDetails) {
  if (populatingLayoutList_ || settingDetails_ || settingControls_) return;
  if (withDetails)
    SetDetails(true);
  else
    PopulateLayoutPopup();
}

// Loads the layout's pictures, adapts them to the way the user wants to print and shows the front.
// The results are also kept for OKPressed: whether the user departed from the layout, and the
// turning that goes with it.
void AutoPageinationWindow::SetPreviewImagesAndOptions(qint32 layoutID) {
  frontImage_ = QImage();
  backImage_ = QImage();
  const QDir folder(settings::Store::current().folders.PaginationsFolder);
  const QString id = QString::number(layoutID);
  auto load = [&](const QString& suffix) {
    // The pictures are named after the ID: layout 12 has 12_F.jpg and 12_B.jpg, and 12_F_S.jpg as
    // its front for a single cut. A file that doesn't exist gives a null image, not an error.
    const QString file = folder.filePath(id + suffix);
    return QFileInfo::exists(file) ? QImage(file) : QImage();
  };
  model::LayoutPictures pictures;
  pictures.front = load(check("SingleCutCheck")->isChecked() ? QStringLiteral("_F_S.jpg") : QStringLiteral("_F.jpg"));
  pictures.back = load(QStringLiteral("_B.jpg"));

  // Sets the layout's own sides and turning against the user's. Which pictures exist is passed
  // too, as is the layout's grid, taken from the job's fields and not from the user's.
  const model::PreviewAdaptation a = model::AdaptPreview(
      popup("SignaturePerFormPopup")->currentIndex(), popup("PaperTurningPopupMenu")->currentIndex(),
      popup("SignaturePerFormPopupUser")->currentIndex(), popup("PaperTurningPopupMenuUser")->currentIndex(),
      !pictures.front.isNull(), !pictures.back.isNull(), integerOf(field("HorizontalRepeatField"))->GetBaseValue(),
      integerOf(field("VerticalRepeatField"))->GetBaseValue());
  userEdited_ = a.UserEdited;
  userPaperTurningMethod_ = a.UserPaperTurningMethod;
  // The counts are optional: without a value the user's fields keep what they hold.
  if (a.userColumns) integerOf(field("HorizontalRepeatFieldUser"))->SetBaseValue(*a.userColumns);
  if (a.userRows) integerOf(field("VerticalRepeatFieldUser"))->SetBaseValue(*a.userRows);
  model::AdaptPictures(pictures, a.pictures);
  frontImage_ = pictures.front;
  backImage_ = pictures.back;

  // Each reload goes back to the front. setChecked doesn't send clicked, so FrontBackSwitch isn't
  // run by these lines and the preview has to be drawn by the call below.
  showingFront_ = true;
  back_->setChecked(false);
  front_->setChecked(true);
  UpdatePreview();
}

void AutoPageinationWindow::UpdatePreview() {
  const QImage& picture = showingFront_ ? frontImage_ : backImage_;
  // A layout without a picture for this side shows a blank canvas, so the last picture doesn't
  // remain there.
  if (picture.isNull())
    canvas_->MakeBlank();
  else
    canvas_->MakePreview(picture, true, false, false, true, true);
  canvas_->update();
}

// Keeps just one of the two buttons down and showingFront_ in step with it. The click handlers
// check the clicked button first, so they take the first branch; the second serves a call that
// finds the button up, and turns to the other side.
void AutoPageinationWindow::FrontBackSwitch(bool frontClicked) {
  if (frontBackSwitching_) return;
  {
    BusyFlag switching(frontBackSwitching_);
    QPushButton* clicked = frontClicked ? front_ : back_;
    QPushButton* other = frontClicked ? back_ : front_;
    if (clicked->isChecked()) {
      other->setChecked(false);
      showingFront_ = frontClicked;
    } else {
      other->setChecked(true);
      showingFront_ = !frontClicked;
    }
  }
  front_->update();
  back_->update();
  UpdatePreview();
}

// Makes the user's way of printing the job's own: the four user values are copied over the
// layout's, then all bound controls are written to the settings. OKPressed does this for a new
// book only; an open job gets its user keys put back instead.
void AutoPageinationWindow::UpdateUserSettings() {
  popup("SignaturePerFormPopup")->setCurrentIndex(popup("SignaturePerFormPopupUser")->currentIndex());
  popup("PaperTurningPopupMenu")->setCurrentIndex(popup("PaperTurningPopupMenuUser")->currentIndex());
  integerOf(field("HorizontalRepeatField"))
      ->SetBaseValue(integerOf(field("HorizontalRepeatFieldUser"))->GetBaseValue());
  integerOf(field("VerticalRepeatField"))->SetBaseValue(integerOf(field("VerticalRepeatFieldUser"))->GetBaseValue());
  UpdateControltoDictionary();
}

void AutoPageinationWindow::UpdateControltoDictionary() {
  // Before the window has opened the controls still hold their design values, which must not reach
  // the job.
  if (!myWindowOpened_) return;
  Binding::updateBookSettings(this);
}

void AutoPageinationWindow::SetItemsForMatching() { model::SetItemsForMatching(); }

void AutoPageinationWindow::SearchForMatchedLayout() {
  try {
    QList<qint32> ids;
    for (int i = 0; i < layouts_->count(); ++i) {
      const QVariant tag = layouts_->itemData(i);
      // Rows without an ID are entered as 0 and not skipped, so a position in this list is also
      // the row in the pop-up. If no match is found the selection stays as it was.
      ids << (tag.isValid() ? tag.toInt() : 0);
    }
    const std::optional<int> found = model::SearchForMatchedLayout(ids);
    if (found) layouts_->setCurrentIndex(*found);
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(kDetailsLocation));
  }
}

// A zero leaves that side alone, so SetPageSizes(210, 0) changes the width only. The pop-up goes
// to row 0 afterwards, as the sizes were given and not picked from its list.
void AutoPageinationWindow::SetPageSizes(double width, double height) {
  if (width != 0) lengthOf(field("PageCropWidthField"))->SetBaseValue(width);
  if (height != 0) lengthOf(field("PageCropHeightField"))->SetBaseValue(height);
  pageSizes_->setCurrentIndex(0);
}

// Applies the chosen layout, by one path for a new book and another for an open job. The window
// ends only where finish is reached; the earlier returns leave it open, or leave it to
// QtWizardHooks::OKPressed when it is unseen.
void AutoPageinationWindow::OKPressed() {
  base::JobWindows::installed().SignatureSettingsCancelled = false;
  // Without a listed layout there is nothing to apply (the list could not
  // be read); the window's own OK is off then.
  if (layouts_->currentIndex() < 0) return;
  const qint32 id = selectedLayoutID();
  const QString name = layouts_->currentText();
  settings::Store& store = settings::Store::current();
  if (openForNewDoc_) {
    // Only the unseen window of a book from a PDF gets here without a
    // layout (its OK is off otherwise): the user is told why no book came.
    if (id == 0) {
      base::ShowMessageWithExplanation(
          QStringLiteral("No pagination layout fits this book"),
          QStringLiteral("There is no enabled pagination layout for this page count and job type."));
      return;
    }
    // The choice is stored and the user's values are copied before the layout is loaded, because
    // LoadBookSettingsModel below builds the book from these same settings.
    store.SignatureSettings->set(QStringLiteral("SelectedPaginationID"), Value(id));
    store.SignatureSettings->set(QStringLiteral("SelectedPaginationIName"), Value(name));
    store.SignatureSettings->set(QStringLiteral("PaginationSelectedForNew"), Value(true));
    UpdateUserSettings();
    if (!model::LoadPaginationLayoutSettings(id, userEdited_)) return;
    // The book settings as their window would open on them, applied as its
    // OK applies them for a new book: the job document is made and its
    // pages numbered from the layout.
    model::BookSettingsModel book = model::LoadBookSettingsModel(*store.SignatureSettings);
    book.UserEdited = userEdited_;
    book.UserPaperRurningMethod = userPaperTurningMethod_;
    book.NewTemplate = true;
    book.NewTemplateAuto = true;
    // OkPressed needs a view to work with; this one stands in for the book settings window, which
    // isn't opened here.
    model::BookSettingsView noWindow;
    model::OkPressed(book, noWindow);
    finish(QDialog::Accepted);
    return;
  }
  // When the apply reports failure the window stays open, and the layout's ID, the link count and
  // the user keys are left untouched by what follows.
  if (!model::ApplyPageNumberLayout(id, false, userEdited_, userPaperTurningMethod_)) return;
  // The layout's name goes with its ID: a job that holds this layout's ID
  // already keeps its own record of it.
  if (!store.SignatureSettings->hasKey(QStringLiteral("SelectedPaginationID")) ||
      settings::GetSignatureSetting(QStringLiteral("SelectedPaginationID")).toInt() != id) {
    store.SignatureSettings->set(QStringLiteral("SelectedPaginationID"), Value(id));
    store.SignatureSettings->set(QStringLiteral("SelectedPaginationIName"), Value(name));
  }
  store.SignatureSettings->set(QStringLiteral("LinksPerFormField"),
                               Value(integerOf(field("LinksPerFormField"))->GetBaseValue()));
  // Has to follow the apply, which still needs the user's values, and comes before the job is
  // displayed again.
  putBackUserKeys();
  // The window's page and paper sizes are the job's now: the sheet is
  // checked against the paper as the book settings' OK checks it.
  model::CheckChangedSignatureSize();
  base::JobWindows::MainWindow().DisplayJob(true);
  finish(QDialog::Accepted);
}

void AutoPageinationWindow::putBackUserKeys() {
  // The apply has read them: they are the window's working values, not the
  // job's settings, and an apply of the layout the job has already leaves
  // the job as it was.
  settings::Dictionary& book = *settings::Store::current().SignatureSettings;
  // If the job held 2 under a key, 2 is written back whatever the window made of it; if it had no
  // such key, the key is removed. heldUserKeys_ is filled by OpenWindow for an open job only.
  for (const auto& [key, held] : heldUserKeys_) {
    if (held)
      book.set(key, *held);
    else
      book.remove(key);
  }
}

// An open job only has the cancel noted. For a new book the settings also say that no layout was
// selected, and the job state that no new document was made.
void AutoPageinationWindow::CancelPressed() {
  base::JobWindows::installed().SignatureSettingsCancelled = true;
  if (openForNewDoc_) {
    settings::Store::current().SignatureSettings->set(QStringLiteral("PaginationSelectedForNew"), Value(false));
    base::JobState::current().NewDocumentCreated = false;
  }
  finish(QDialog::Rejected);
}

// The one way the window ends itself. finished_ is set first so that closeEvent lets a close
// through, and the pop-ups and bindings are closed while their controls still exist. deleteLater
// waits for the event loop because this runs inside slots of the window's own buttons; until then
// current() still returns the window.
void AutoPageinationWindow::finish(int result) {
  finished_ = true;
  pageSizes_->Event_Close();
  paperSizes_->Event_Close();
  Binding::closeAll(this);
  QDialog::done(result);
  deleteLater();
}

void AutoPageinationWindow::closeEvent(QCloseEvent* event) {
  // Only OK, Cancel and the manual set-up end the window.
  if (finished_)
    event->accept();
  else
    event->ignore();
}

// Puts itself in as the program's wizard and remembers the one before. The destructor restores
// that one, so nested objects must go in the reverse order of their making.
QtWizardHooks::QtWizardHooks() {
  previous_ = base::JobWindows::installed().wizard;
  base::JobWindows::installed().wizard = this;
}

QtWizardHooks::~QtWizardHooks() {
  // Deleted at once and not later, so both windows are gone before the previous wizard is back in
  // place. Deleting a null pointer does nothing.
  delete AutoPageinationWindow::current();
  delete WizardInfoWindow::current();
  base::JobWindows::installed().wizard = previous_;
}

// The only hook that creates the pagination window. Those below act on an existing one and do
// nothing without it, so this call has to come first.
void QtWizardHooks::OpenWindow(bool forNew, bool hidden) {
  AutoPageinationWindow::instance()->OpenWindow(forNew, hidden);
}

void QtWizardHooks::Hide() {
  if (AutoPageinationWindow* w = AutoPageinationWindow::current()) w->hide();
}

void QtWizardHooks::SetPageSizes(double width, double height) {
  if (AutoPageinationWindow* w = AutoPageinationWindow::current()) w->SetPageSizes(width, height);
}

void QtWizardHooks::OKPressed() {
  AutoPageinationWindow* w = AutoPageinationWindow::current();
  if (!w) return;
  w->OKPressed();
  // Unseen, a window that applied nothing has no one to answer it: it ends,
  // so that the next new book starts from a fresh one.
  if (AutoPageinationWindow::current() == w && !w->isVisible()) w->deleteLater();
}

void QtWizardHooks::ShowModal() {
  // Blocks until finish calls done. The window should have been prepared by OpenWindow, with
  // hidden set if it is to appear only here.
  if (AutoPageinationWindow* w = AutoPageinationWindow::current()) w->exec();
}

void QtWizardHooks::SearchForMatchedLayout() {
  if (AutoPageinationWindow* w = AutoPageinationWindow::current()) w->SearchForMatchedLayout();
}

void QtWizardHooks::ShowWizardInfoWindow() {
  WizardInfoWindow* w = WizardInfoWindow::instance();
  // raise brings an info window that is already open, but covered, back to the front, which show
  // alone wouldn't do.
  w->show();
  w->raise();
}

}  // namespace ui
