#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/FileTypes.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "base/windows/LinkStatusHooks.h"
#include "base/windows/LinkWindowHooks.h"
#include "base/windows/NoteWindowHooks.h"
#include "base/windows/WizardHooks.h"
#include "controls/WindowsOpenedMenuItem.h"
#include "controls/canvas/BackdropCanvas.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/CanvasIconClass.h"
#include "controls/canvas/ResourcePictures.h"
#include "controls/lists/QuolmListBox.h"
#include "engine/JobSummary.h"
#include "engine/PreviewPick.h"
#include "engine/SideDrawing.h"
#include "model/BookSettingsBackup.h"
#include "model/LayoutCommands.h"
#include "model/PageNumberGridModule.h"
#include "model/PreviewKeys.h"
#include "model/SidePlan.h"
#include "output/ExportSignatures.h"
#include "output/MakeOutput.h"
#include "output/OutputState.h"
#include "services/EditLock.h"
#include "services/FileSelection.h"
#include "services/JobDocument.h"
#include "services/JobFolders.h"
#include "services/JobTitle.h"
#include "services/LayoutCheck.h"
#include "services/LinkNudge.h"
#include "services/LinkStatusCheck.h"
#include "services/MainMenus.h"
#include "services/PageCellSettings.h"
#include "services/SaveQuestion.h"
#include "services/WindowsMenu.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "ui/EditField.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/CombinePDFWindow.h"
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"
#include "ui/dialogs/CreepSetupWindow.h"
#include "ui/dialogs/FoldingGapwindow.h"
#include "ui/dialogs/ImagetoPDFWindow.h"
#include "ui/dialogs/ItemEditWindow.h"
#include "ui/dialogs/LinkStatusWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/NudgeWindow.h"
#include "ui/dialogs/PDFtoImageWindow.h"
#include "ui/dialogs/PaperWindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/dialogs/RotatePDFWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"
#include "ui/dialogs/SplitPDFWindow.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/dialogs/WizardInfoWindow.h"
#include "ui/main/ZoomCanvas.h"

namespace ui {

namespace {

QString exampleJobFile() {
  return QDir(settings::Store::current().folders.ExampleTemplatesFolder).filePath(QStringLiteral("Book Example.tfdd"));
}

QImage resource(const QString& name) { return controls::ResourcePictures::picture(name); }

bool preference(const char* key) { return settings::GetGlobalPreference(QString::fromLatin1(key)).toBool(); }

void setPreference(const char* key, const settings::Value& value) {
  if (settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences)
    prefs->set(QString::fromLatin1(key), value);
}

// The side a signature list row names, kept in its first cell.
enum SideRole { IsBackRole = Qt::UserRole + 1, SequenceRole, SignatureRole };

struct ToolbarButton {
  const char* name;
  const char* caption;
  const char* icon;
  int shiftX, shiftY, captionShift;
  bool bold;
};

const ToolbarButton kToolbar[] = {
    {"CreateNewButton", "New from PDF..", "createnewSideIcon", 2, 0, 2, true},
    {"SignatureButton", "Book Settings..", "icon_Signature_Settings_gray", 3, 1, 4, false},
    {"LinkButton", "PDF Link Setup..", "icon_pdf", 2, 0, 4, false},
    {"MasterItemEditButton", "Page Properties..", "icon_Item_Settings", 3, 0, 4, false},
    {"PreferenceButton", "Preferences..", "icon_preferences", 4, 0, 5, false},
    {"LinkStatusButton", "PDF Link Status..", "link_Status Icon_Yellow", 2, 0, 4, false},
    {"OutpotPushButton", "Make Print PDF..", "printericonimage", 4, -2, 4, true},
};

// The left panel and its toolbar buttons as designed; the panel grows where
// the job information needs more room with this platform's font.
constexpr int kDesignPanelWidth = 155;
constexpr int kDesignButtonWidth = 149;

// Room for any length the job information shows: no sheet reaches 14,400 pt,
// so a length has at most five digits, two decimals and a unit of two
// letters; digits take one width each in the fonts that are met.
const char kWidestLength[] = "00000.00 mm";

struct InfoListWidths {
  int captions = 0;
  int values = 0;
};

// The widths the two columns of the job information need for every caption
// and every value, with the margins the list's cells give their text.
InfoListWidths infoListWidths(const QWidget& list) {
  const QFontMetrics metrics(list.font());
  const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  const auto widest = [&](const QStringList& texts) {
    int w = 0;
    for (const QString& t : texts) w = std::max(w, metrics.horizontalAdvance(t));
    return w + margins;
  };
  return InfoListWidths{widest(engine::JobSummaryCaptions()),
                        widest(engine::JobSummaryWords() << QString::fromLatin1(kWidestLength))};
}

const char* const kRulerOrigins[] = {"Crop Down Left Corner", "Crop Top Left Corner",   "Paper Down Left Corner",
                                     "Paper Top Left Corner", "Plate Down Left Corner", "Plate Top Left Corner"};

// The character code a key stands for, as the key table reads it: the
// arrows 28 to 31, forward delete 127, backspace 8, Return 13.
QChar keyCharacter(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      return QChar(28);
    case Qt::Key_Right:
      return QChar(29);
    case Qt::Key_Up:
      return QChar(30);
    case Qt::Key_Down:
      return QChar(31);
    case Qt::Key_Delete:
      return QChar(127);
    case Qt::Key_Backspace:
      return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(13);
    default:
      return event->text().isEmpty() ? QChar() : event->text().at(0);
  }
}

// A utility window is modeless and single: showing it again brings it up.
void showUtilityWindow(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  buildControls();
  buildMenus();
  resize(975, 694);
  setMinimumSize(800, 600);
  setMaximumSize(2000, 1200);
  // Minimize and zoom in the title bar; the close box comes and goes with
  // the job (see ActivateMyWindow).
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint);
  previousHooks_ = base::JobWindows::installed().mainWindow;
  base::JobWindows::installed().mainWindow = this;
  if (!base::JobWindows::installed().previewEditors) {
    base::JobWindows::installed().previewEditors = this;
    ownEditors_ = true;
  }
  preview_->ZoomEnabled = true;
  session_.setObserver(this);
  previousBookSettingsObserver_ = model::BookSettingsObserver::install(this);
  // The job's thumbnail is the side as displayed, the selected page's box
  // drawn in.
  preview_->onComposed = [this] { session_.setDisplayedPicture(preview_->DisplayedPreviewPicture()); };
  DisplayBlank();
  services::UpdateJobTitle();
  SetControlBehaviours();
}

MainWindow::~MainWindow() {
  model::BookSettingsObserver::uninstall(this, previousBookSettingsObserver_);
  base::JobWindows& windows = base::JobWindows::installed();
  if (windows.mainWindow == this) windows.mainWindow = previousHooks_;
  if (ownEditors_ && windows.previewEditors == this) windows.previewEditors = nullptr;
}

QWidget* MainWindow::control(const QString& name) const { return controls_.value(name); }

void MainWindow::setIcon(QLabel* label, const QString& picture) {
  const QImage image = resource(picture);
  label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void MainWindow::buildControls() {
  auto* central = new QWidget;
  central->setObjectName(QStringLiteral("MainWindowArea"));
  central->setAutoFillBackground(true);
  QPalette pal = central->palette();
  pal.setColor(QPalette::Window, QColor(175, 186, 207));
  // The view switches are disabled while no job is open; on this background
  // the style's grey would all but hide their captions.
  KeepDisabledTextReadable(pal);
  central->setPalette(pal);
  auto* columns = new QHBoxLayout(central);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);

  // The left panel: logo and toolbar, the signature list, the job
  // information and the view switches.
  auto* left = new QWidget;
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(3, 0, 0, 2);
  leftColumn->setSpacing(2);

  // Both lists are plain: no heading, no border, no sideways scrolling.
  const auto plainList = [this](controls::QuolmListBox* list, const char* objectName, int columns, int pixels) {
    list->setObjectName(QString::fromLatin1(objectName));
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    QFont font = list->font();
    font.setPixelSize(pixels);
    list->setFont(font);
    controls_.insert(list->objectName(), list);
  };
  infoList_ = new controls::QuolmListBoxOSXPlain;
  plainList(infoList_, "InfoListbox", 2, 9);
  infoList_->setSelectionMode(QAbstractItemView::NoSelection);
  infoList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  infoList_->setFixedHeight(144);
  infoList_->setFocusPolicy(Qt::NoFocus);
  infoList_->setIndentation(0);
  infoList_->VericalLine = true;
  // The captions' column is as wide as the longest caption, the values take
  // the rest; the panel is as wide as the longest caption and the longest
  // value need at this platform's font, and never narrower than its design.
  const InfoListWidths info = infoListWidths(*infoList_);
  infoList_->header()->setMinimumSectionSize(0);
  infoList_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  infoList_->header()->setStretchLastSection(true);
  infoList_->setColumnWidth(0, info.captions);
  const int panelWidth =
      std::max(kDesignPanelWidth, leftColumn->contentsMargins().left() + info.captions + info.values);
  left->setFixedWidth(panelWidth);

  auto* brush = new controls::BackdropCanvas;
  brush->setObjectName(QStringLiteral("BrushCanvas"));
  // The brushed metal and the toolbar's buttons reach across the panel.
  const QImage metal =
      controls::ResourcePictures::pictureFile(QStringLiteral("BrushedMetalleftpanelgraysmallGrayed.bmp"));
  brush->setBackdrop(metal.isNull() ? metal : metal.scaled(panelWidth, metal.height()));
  controls_.insert(brush->objectName(), brush);
  auto* toolbar = new QVBoxLayout(brush);
  toolbar->setContentsMargins(1, 12, 0, 4);
  toolbar->setSpacing(1);
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("Canvas1"));
  logo->setFixedSize(55, 58);
  logo->setCursor(Qt::PointingHandCursor);
  setIcon(logo, QStringLiteral("Quirebind55"));
  logo->installEventFilter(this);
  controls_.insert(logo->objectName(), logo);
  auto* name = new QLabel;
  name->setObjectName(QStringLiteral("Canvas2"));
  name->setFixedSize(80, 15);
  setIcon(name, QStringLiteral("quirebindname80"));
  toolbar->addWidget(logo, 0, Qt::AlignHCenter);
  toolbar->addWidget(name, 0, Qt::AlignHCenter);
  toolbar->addSpacing(24);
  for (const ToolbarButton& t : kToolbar) {
    auto* b = new controls::CanvasButtonClass;
    b->setObjectName(QString::fromLatin1(t.name));
    b->setFixedSize(panelWidth - (kDesignPanelWidth - kDesignButtonWidth), 24);
    connect(b, &controls::CanvasButtonClass::Open, b, [b, t] {
      b->Caption = QString::fromLatin1(t.caption);
      b->Icon = resource(QString::fromLatin1(t.icon));
      b->IconShift_X = t.shiftX;
      b->IconShift_Y = t.shiftY;
      b->CaptionXShift = t.captionShift;
      b->Bold = t.bold;
      b->Textsize = 9;
      b->Transperant = true;
    });
    b->Event_Open();
    toolbar->addWidget(b);
    controls_.insert(b->objectName(), b);
  }
  leftColumn->addWidget(brush);
  createNewButton_ = static_cast<controls::CanvasButtonClass*>(control(QStringLiteral("CreateNewButton")));
  masterItemButton_ = static_cast<controls::CanvasButtonClass*>(control(QStringLiteral("MasterItemEditButton")));
  for (const char* n : {"SignatureButton", "LinkButton", "LinkStatusButton", "OutpotPushButton"})
    jobButtons_ << static_cast<controls::CanvasButtonClass*>(control(QString::fromLatin1(n)));

  signatureList_ = new controls::QuolmListBoxOSXPlainSignaturelist;
  plainList(signatureList_, "Signaturelistbox", 1, 10);
  signatureList_->setSelectionMode(QAbstractItemView::SingleSelection);
  signatureList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  signatureList_->setIconSize(QSize(16, 16));
  signatureList_->setMinimumHeight(60);
  leftColumn->addWidget(signatureList_, 1);

  leftColumn->addWidget(infoList_);

  auto* switches = new QGridLayout;
  switches->setContentsMargins(2, 2, 0, 0);
  switches->setHorizontalSpacing(4);
  switches->setVerticalSpacing(1);
  const auto check = [this](const char* objectName, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption));
    c->setObjectName(QString::fromLatin1(objectName));
    QFont f = c->font();
    f.setPixelSize(9);
    c->setFont(f);
    c->setChecked(true);
    controls_.insert(c->objectName(), c);
    return c;
  };
  const auto icon = [this](const char* objectName, const char* picture, const char* pressed) {
    auto* i = new controls::CanvasIconClass;
    i->setObjectName(QString::fromLatin1(objectName));
    i->setFixedSize(20, 20);
    connect(i, &controls::CanvasIconClass::Open, i, [i, picture, pressed] {
      const QImage up = resource(QString::fromLatin1(picture)), down = resource(QString::fromLatin1(pressed));
      if (!up.isNull()) i->Icon = up;
      if (!down.isNull()) i->IconPressed = down;
    });
    i->Event_Open();
    controls_.insert(i->objectName(), i);
    return i;
  };
  notes_ = icon("Notebutton", "Noteicon", "Noteiconpressed");
  notes_->Clickonly = true;
  lock_ = icon("EditLockCheck", "unlockpic", "lockpic");
  showPages_ = check("ShowPageCheck", "Pages");
  showPreview_ = check("ShowPreviewCheck", "Preview");
  showMarks_ = check("ShowMarkCheck", "Marks");
  showGuides_ = check("ShowGuideToggleCheck", "Details");
  showGuides_->setChecked(preference("ShowGuideToggleCheck"));
  // The separations picture: nothing shows it, as nothing tells it the job's
  // colour spaces.
  separations_ = new QLabel(central);
  separations_->setObjectName(QStringLiteral("SeparationCanvas"));
  separations_->setFixedSize(19, 12);
  separations_->hide();
  controls_.insert(separations_->objectName(), separations_);
  // Edit mode stays on: its box is neither shown nor enabled.
  editModeCheck_ = check("EditModeCheck", "Edit Mode");
  editModeCheck_->setParent(central);
  editModeCheck_->setEnabled(false);
  editModeCheck_->hide();
  switches->addWidget(notes_, 0, 0);
  switches->addWidget(showPages_, 0, 1);
  switches->addWidget(showPreview_, 0, 2);
  switches->addWidget(lock_, 1, 0);
  switches->addWidget(showMarks_, 1, 1);
  switches->addWidget(showGuides_, 1, 2);
  switches->setColumnStretch(2, 1);
  leftColumn->addLayout(switches);
  columns->addWidget(left);

  // The preview column: the zoom and close buttons above the canvas, the
  // status strip below it.
  auto* right = new QWidget;
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 11, 0);
  top->setSpacing(1);
  // The shade strips beside the top and the bottom strip: kept in their
  // place while they have no picture.
  const auto shadeStrip = [this](const char* objectName, int height) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(objectName));
    l->setFixedSize(4, height);
    controls_.insert(l->objectName(), l);
    return l;
  };
  shade_[0] = shadeStrip("SmallShadeCanvas0", 34);
  top->addWidget(shade_[0], 0, Qt::AlignTop);
  top->addSpacing(3);
  top->addStretch(1);
  const auto zoomButton = [this, top](const char* objectName, const char* tip, const char* picture,
                                      const char* fallback) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(objectName));
    b->setToolTip(QString::fromLatin1(tip));
    b->setAutoRaise(true);
    b->setFixedSize(16, 16);
    const QImage pic = resource(QString::fromLatin1(picture));
    if (pic.isNull()) {
      b->setText(QString::fromUtf8(fallback));
    } else {
      b->setIcon(QPixmap::fromImage(pic));
    }
    top->addWidget(b);
    controls_.insert(b->objectName(), b);
    return b;
  };
  QToolButton* zoomIn = zoomButton("SignatureButton111", "Zoom in", "zoomin", "+");
  QToolButton* zoomOut = zoomButton("SignatureButton11", "Zoom out", "ZoomOut", "−");
  QToolButton* zoomFit = zoomButton("SignatureButton1", "Zoom to fit to page", "Zoomfit", "□");
  top->addSpacing(12);
  closeButton_ = new QLabel;
  closeButton_->setObjectName(QStringLiteral("ClosingButton"));
  closeButton_->setFixedSize(16, 16);
  closeButton_->setToolTip(QStringLiteral("Close"));
  closeButton_->installEventFilter(this);
  closeButton_->setFocusPolicy(Qt::StrongFocus);
  controls_.insert(closeButton_->objectName(), closeButton_);
  top->addWidget(closeButton_);
  auto* topStrip = new QWidget;
  topStrip->setFixedHeight(33);
  topStrip->setLayout(top);
  rightColumn->addWidget(topStrip);

  preview_ = new ZoomCanvas;
  preview_->setMinimumSize(200, 200);
  preview_->setContextMenuPolicy(Qt::CustomContextMenu);
  controls_.insert(preview_->objectName(), preview_);
  rightColumn->addWidget(preview_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 4, 0);
  bottom->setSpacing(6);
  errorSignal_ = new QLabel;
  errorSignal_->setObjectName(QStringLiteral("ErrorSignalCanvas"));
  errorSignal_->setFixedSize(10, 10);
  errorSignal_->installEventFilter(this);
  errorSignal_->setFocusPolicy(Qt::StrongFocus);
  controls_.insert(errorSignal_->objectName(), errorSignal_);
  workAndTurn_ = new QLabel;
  workAndTurn_->setObjectName(QStringLiteral("WorkAndTurnCanvas"));
  workAndTurn_->setFixedSize(30, 20);
  workAndTurn_->installEventFilter(this);
  workAndTurn_->setFocusPolicy(Qt::StrongFocus);
  controls_.insert(workAndTurn_->objectName(), workAndTurn_);
  coordinateMenu_ = new QToolButton;
  coordinateMenu_->setObjectName(QStringLiteral("CoordinateMenu"));
  coordinateMenu_->setToolTip(QStringLiteral("Select Ruler Coordinates"));
  coordinateMenu_->setArrowType(Qt::DownArrow);
  coordinateMenu_->setAutoRaise(true);
  coordinateMenu_->setFixedSize(14, 14);
  coordinateMenu_->setPopupMode(QToolButton::InstantPopup);
  controls_.insert(coordinateMenu_->objectName(), coordinateMenu_);
  auto* origins = new QMenu(coordinateMenu_);
  for (int i = 0; i < 6; ++i) {
    QAction* a = origins->addAction(QString::fromLatin1(kRulerOrigins[i]));
    a->setData(i);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, i] {
      guarded("MW Engine-009", [&] {
        preview_->UpdateCoordinates(i);
        base::JobState::current().RulerCoordinateIndex = i;
        setPreference("RulerCoordinatePopupMenu", settings::Value(qint32(i)));
      });
    });
  }
  connect(origins, &QMenu::aboutToShow, this, [this, origins] {
    const bool plate = preview_->PlateOutputMode;
    for (QAction* a : origins->actions()) {
      a->setVisible(a->data().toInt() < 4 || plate);
      a->setChecked(a->data().toInt() == preview_->rulerMode());
    }
  });
  coordinateMenu_->setMenu(origins);
  const auto ruler = [this](const char* objectName, int width) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(objectName));
    l->setMinimumWidth(width);
    QFont f = l->font();
    f.setPixelSize(10);
    l->setFont(f);
    controls_.insert(l->objectName(), l);
    return l;
  };
  rulerX_ = ruler("RulerLabelX", 73);
  rulerY_ = ruler("RulerLabelY", 69);
  shade_[1] = shadeStrip("SmallShadeCanvas1", 22);
  bottom->addWidget(shade_[1]);
  bottom->addSpacing(1);
  bottom->addWidget(errorSignal_);
  bottom->addWidget(workAndTurn_);
  bottom->addWidget(coordinateMenu_);
  bottom->addWidget(rulerX_);
  bottom->addWidget(rulerY_);
  bottom->addStretch(1);
  auto* bottomStrip = new QWidget;
  bottomStrip->setFixedHeight(20);
  bottomStrip->setLayout(bottom);
  rightColumn->addWidget(bottomStrip);
  columns->addWidget(right, 1);
  setCentralWidget(central);

  // The toolbar: each button does what its menu command does, then brings
  // the controls up to date.
  const auto onButton = [this](const char* objectName, const QString& where, std::function<void()> action) {
    auto* b = static_cast<controls::CanvasButtonClass*>(control(QString::fromLatin1(objectName)));
    connect(b, &controls::CanvasButtonClass::Action, this, [this, where, action] { run(where, action); });
  };
  onButton("CreateNewButton", QStringLiteral("Engine-020"), [this] { FileNewAction(true); });
  onButton("SignatureButton", QStringLiteral("Engine-021"), [this] {
    if (services::CheckForfilelock(true)) return;
    OpenSignaturesettings();
    refreshControls();
  });
  onButton("LinkButton", QStringLiteral("Engine-022"), [this] {
    if (base::JobState::current().JobOpen) base::JobWindows::LinkWindow().show();
    refreshControls();
  });
  onButton("MasterItemEditButton", QStringLiteral("Engine-023"), [this] {
    if (services::CheckForfilelock(true)) return;
    EditMasterItemSettings();
    refreshControls();
  });
  onButton("PreferenceButton", QStringLiteral("Engine-024"), [this] {
    if (services::CheckForfilelock(true)) return;
    OpenPreferencesSettings();
    refreshControls();
  });
  onButton("LinkStatusButton", QStringLiteral("Engine-025"), [this] { ShowLinkStatus(); });
  onButton("OutpotPushButton", QStringLiteral("Engine-026"), [this] {
    FileMakeOutputAction();
    refreshControls();
  });

  connect(signatureList_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (populatingSignatureList_ || !base::JobState::current().JobOpen) return;
    run(QStringLiteral("Engine-007"), [this] {
      // Another side: its cells are not the ones selected.
      clearSelection();
      DisplayJob(true);
    });
  });
  signatureList_->installEventFilter(this);
  signatureList_->viewport()->installEventFilter(this);
  signatureList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(signatureList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    run(QStringLiteral("Engine-032"), [&] { Signaturelistbox_ConstructContextualMenu(menu); });
    QAction* chosen = menu.exec(signatureList_->viewport()->mapToGlobal(at));
    if (chosen) run(QStringLiteral("Engine-032"), [&] { Signaturelistbox_ContextualMenuAction(chosen); });
  });
  connect(preview_, &ZoomCanvas::SingleClick, this,
          [this](int x, int y) { run(QStringLiteral("Engine-033"), [&] { PreviewCanvasClicked(x, y, true); }); });
  preview_->StepSelection = [this](engine::PreviewStep step) {
    bool moved = false;
    run(QStringLiteral("Engine-033"), [&] { moved = PreviewCanvasStepped(step); });
    return moved;
  };
  preview_->EditGapBeside = [this](engine::PreviewStep side) {
    bool taken = false;
    run(QStringLiteral("Engine-034"), [&] { taken = EditGapBesideSelection(side); });
    return taken;
  };
  connect(preview_, &ZoomCanvas::DoubleClick, this,
          [this](int x, int y) { run(QStringLiteral("Engine-034"), [&] { PreviewCanvas_DoubleClick(x, y); }); });
  connect(preview_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    bool show = false;
    run(QStringLiteral("Engine-035"), [&] { show = PreviewCanvas_ConstructContextualMenu(menu, at.x(), at.y()); });
    if (!show) return;
    QAction* chosen = menu.exec(preview_->mapToGlobal(at));
    if (chosen) run(QStringLiteral("Engine-035"), [&] { PreviewCanvas_ContextualMenuAction(chosen); });
  });
  connect(editModeCheck_, &QCheckBox::toggled, this, [this](bool on) {
    run(QStringLiteral("Engine-030"), [this, on] {
      editMode_ = on ? 1 : 0;
      DisplayJob(false);
    });
  });
  connect(zoomIn, &QToolButton::clicked, this,
          [this] { run(QStringLiteral("Engine-027"), [this] { DoZoomPreview(1.2); }); });
  connect(zoomOut, &QToolButton::clicked, this,
          [this] { run(QStringLiteral("Engine-027"), [this] { DoZoomPreview(0.8); }); });
  connect(zoomFit, &QToolButton::clicked, this,
          [this] { run(QStringLiteral("Engine-027"), [this] { ViewScaledtofitAction(); }); });
  connect(preview_, &ZoomCanvas::RulerValuesUpdated, this, [this](double x, double y) { showRulers(x, y); });
  connect(lock_, &controls::CanvasIconClass::Action, this, [this] {
    run(QStringLiteral("Engine-028"), [this] {
      if (!base::JobState::current().JobOpen) {
        lock_->Value = false;
        lock_->update();
        return;
      }
      setPreference("EditLockCheck", settings::Value(lock_->Value));
      refreshControls();
    });
  });
  connect(notes_, &controls::CanvasIconClass::Action, this,
          [this] { run(QStringLiteral("Engine-029"), [] { base::JobWindows::NoteWindow().Show(); }); });
  for (QCheckBox* box : {showPages_, showPreview_, showMarks_})
    connect(box, &QCheckBox::toggled, this,
            [this] { run(QStringLiteral("Engine-030"), [this] { viewSwitchChanged(); }); });
  connect(showGuides_, &QCheckBox::toggled, this, [this](bool on) {
    run(QStringLiteral("Engine-030"), [this, on] {
      SetGuides(on);
      DisplayJob(true);
    });
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (signatureList_ && watched == signatureList_->viewport() && event->type() == QEvent::MouseButtonPress) {
    // The side on show stays while it is being imposed.
    if (base::JobState::current().ImpositionRunning) return true;
  }
  if (signatureList_ && watched == signatureList_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers().testFlag(Qt::ControlModifier)) {
      const QScopedValueRollback<std::optional<Qt::KeyboardModifiers>> keys(eventKeys_, key->modifiers());
      guarded("MW Engine-010", [&] { KeyPressed(QString(keyCharacter(key))); });
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == control(QStringLiteral("Canvas1"))) {
      run(QStringLiteral("Engine-031"), [] { AboutWindow::instance()->show(); });
      return true;
    }
    if (pressIcon(watched, QCursor::pos())) return true;
  }
  const bool icon = watched == errorSignal_ || watched == workAndTurn_ || watched == closeButton_;
  if (icon && event->type() == QEvent::KeyPress) {
    // Space and Return press the focused icon as a click does; its menu
    // opens under it.
    auto* key = static_cast<QKeyEvent*>(event);
    if (controls::IsPressKey(*key) && !key->isAutoRepeat()) {
      auto* label = static_cast<QLabel*>(watched);
      pressIcon(watched, label->mapToGlobal(QPoint(0, label->height())));
      return true;
    }
  }
  if (icon && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The icons draw no focus of their own: a frame shows which has it.
    static_cast<QLabel*>(watched)->setFrameStyle(event->type() == QEvent::FocusIn ? QFrame::Box | QFrame::Plain
                                                                                  : QFrame::NoFrame);
  }
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::pressIcon(QObject* icon, const QPoint& menuAt) {
  if (icon == errorSignal_) {
    run(QStringLiteral("Engine-036"), [this] { ErrorSignalCanvas_SingleClick(); });
    return true;
  }
  if (icon == workAndTurn_) {
    QMenu menu(this);
    run(QStringLiteral("Engine-037"), [&] { WorkAndTurnCanvas_ConstructMenu(menu); });
    menu.exec(menuAt);
    return true;
  }
  if (icon == closeButton_) {
    // With a job open the button closes it; with none it quits.
    run(QStringLiteral("Engine-001"), [this] {
      if (base::JobState::current().JobOpen) {
        FileCloseAction();
      } else {
        close();
      }
    });
    return true;
  }
  return false;
}

void MainWindow::viewSwitchChanged() {
  if (showPages_->isEnabled()) showPreview_->setEnabled(showPages_->isChecked());
  DisplayJob(true);
}

void MainWindow::bind(const QString& name, std::function<void()> handler) {
  QAction* action = menuItem(name);
  if (!action) return;
  connect(action, &QAction::triggered, this, [this, name, handler] { run(name, handler); });
}

void MainWindow::bindLocked(const QString& name, std::function<void()> handler) {
  bind(name, [handler] {
    if (services::CheckForfilelock(true)) return;
    handler();
  });
}

void MainWindow::run(const QString& where, const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW ") + where);
  }
  try {
    EnableMenuItems();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-008"));
  }
}

void MainWindow::refreshControls() {
  if (!settingControls_) SetControlBehaviours();
}

void MainWindow::buildMenus() {
  QHash<QString, QMenu*> menus;
  for (const services::MenuEntry& e : services::MainMenuTable()) {
    using Kind = services::MenuEntry::Kind;
    QMenu* parent = menus.value(e.parent);
    QAction* action = nullptr;
    if (e.kind == Kind::Menu) {
      QMenu* m = menuBar()->addMenu(e.caption);
      menus.insert(e.name, m);
      action = m->menuAction();
    } else if (e.kind == Kind::Submenu) {
      QMenu* m = parent->addMenu(e.caption);
      menus.insert(e.name, m);
      action = m->menuAction();
    } else if (e.kind == Kind::Separator) {
      action = parent->addSeparator();
    } else {
      action = parent->addAction(e.caption);
      if (!e.shortcut.isEmpty()) action->setShortcut(QKeySequence(e.shortcut, QKeySequence::PortableText));
      if (e.role == services::MenuEntry::Role::Quit) action->setMenuRole(QAction::QuitRole);
      if (e.role == services::MenuEntry::Role::About) action->setMenuRole(QAction::AboutRole);
      if (e.role == services::MenuEntry::Role::Preferences) action->setMenuRole(QAction::PreferencesRole);
    }
    action->setObjectName(e.name);
    action->setVisible(e.visible);
    items_.insert(e.name.toCaseFolded(), action);
  }
  recentMenu_ = menus.value(QStringLiteral("FileOpenRecent"));
  windowsMenu_ = menus.value(QStringLiteral("WindowsMenu"));
  // Qt has no enabling step before a shortcut is matched: the states are
  // also recomputed after every command and every job change.
  for (QMenu* m : menus)
    connect(m, &QMenu::aboutToShow, this, [this] { run(QStringLiteral("Engine-008"), [this] { EnableMenuItems(); }); });
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
  connect(windowsMenu_, &QMenu::aboutToShow, this, [this] { fillWindowsMenu(); });

  // The standard editing commands go to a text field; the main window has
  // none of its own.
  editFields_ = new EditFieldTracker(this);
  const std::pair<const char*, EditCommand> editing[] = {
      {"EditUndo", EditCommand::Undo},   {"EditCut", EditCommand::Cut},     {"EditCopy", EditCommand::Copy},
      {"EditPaste", EditCommand::Paste}, {"EditClear", EditCommand::Clear}, {"EditSelectAll", EditCommand::SelectAll}};
  for (const auto& [name, command] : editing) {
    if (QAction* action = menuItem(QString::fromLatin1(name))) editFields_->watch(action);
    bind(QString::fromLatin1(name), [this, command = command] { RunEditCommand(editFields_->target(), command); });
  }

  bind(QStringLiteral("Fileopen"), [this] { FileOpenAction(); });
  bind(QStringLiteral("FileShowExample"), [this] { FileShowExampleAction(); });
  bind(QStringLiteral("FileSave"), [this] { FileSaveAction(); });
  bind(QStringLiteral("FileSaveAs"), [this] { FileSaveAsAction(); });
  bind(QStringLiteral("FileSaveSignatureasimage"), [this] { FileSaveSignatureasimageAction(); });
  bind(QStringLiteral("FileSaveForEmail"), [this] { FileSaveForEmailAction(); });
  bind(QStringLiteral("FileSavewithoutPreview"), [this] { FileSavewithoutPreviewAction(); });
  // Save Without Preview stays out of the menu until it is revealed, and Qt
  // gives a hidden item no shortcut (and no enabled state). While the item
  // is hidden its key is carried by a stand-in that runs the same command,
  // which itself refuses without a job; once the item shows, the key is the
  // item's own again: Qt fires neither of two actions that share a key.
  if (QAction* item = menuItem(QStringLiteral("FileSavewithoutPreview"))) {
    auto* key = new QAction(this);
    key->setObjectName(QStringLiteral("FileSavewithoutPreviewKey"));
    key->setShortcut(item->shortcut());
    addAction(key);
    connect(key, &QAction::triggered, this,
            [this] { run(QStringLiteral("FileSavewithoutPreview"), [this] { FileSavewithoutPreviewAction(); }); });
    const auto follow = [item, key] { key->setEnabled(!item->isVisible()); };
    connect(item, &QAction::changed, key, follow);
    follow();
  }
  bind(QStringLiteral("FileMakeOutput"), [this] { FileMakeOutputAction(); });
  bind(QStringLiteral("FileClose"), [this] { FileCloseAction(); });
  bind(QStringLiteral("FileNew"), [this] { FileNewAction(false); });
  bind(QStringLiteral("FileCreateBookfromPDF"), [this] { FileNewAction(true); });
  bind(QStringLiteral("FileAboutTrelliform"), [] { AboutWindow::instance()->exec(); });
  connect(menuItem(QStringLiteral("FileQuit")), &QAction::triggered, this, [this] { close(); });

  bind(QStringLiteral("ViewZoomIn"), [this] { DoZoomPreview(1.2); });
  // Ctrl++ too: the + sits on the = key, and with Shift held the key is +.
  if (QAction* zoomIn = menuItem(QStringLiteral("ViewZoomIn")))
    zoomIn->setShortcuts({zoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
  bind(QStringLiteral("ViewZoomOut"), [this] { DoZoomPreview(0.8); });
  bind(QStringLiteral("ViewScaledtofit"), [this] { ViewScaledtofitAction(); });
  bind(QStringLiteral("ViewOriginalSize"), [this] { ViewOriginalSizeAction(); });
  bind(QStringLiteral("ViewShowAllElements"), [this] { ViewShowAllElementsAction(); });

  bindLocked(QStringLiteral("SetupSignatureSetup"), [this] { OpenSignaturesettings(); });
  bind(QStringLiteral("SetupCreepSetup"), [this] { OpenCreepSetup(this); });
  bind(QStringLiteral("SetupLinksSetup"), [] {
    if (base::JobState::current().JobOpen) base::JobWindows::LinkWindow().show();
  });
  bindLocked(QStringLiteral("SetupPageProperties"), [this] { EditMasterItemSettings(); });
  bindLocked(QStringLiteral("SetupJobPreferences"), [this] { OpenPreferencesSettings(); });
  bind(QStringLiteral("SetupLinksStatus"), [this] { ShowLinkStatus(); });
  bind(QStringLiteral("SetupNotes"), [] { base::JobWindows::NoteWindow().Show(); });
  bind(QStringLiteral("SetupMediaSetup"), [this] {
    PaperWindow window(this);
    window.exec();
  });
  bind(QStringLiteral("UtilitiesRotatePDFFile"), [] { showUtilityWindow(RotatePDFWindow::instance()); });
  bind(QStringLiteral("UtilitiesCombinePDFFiles"), [] { showUtilityWindow(CombinePDFWindow::instance()); });
  bind(QStringLiteral("UtilitiesSplitPDFPages"), [] { showUtilityWindow(SplitPDFWindow::instance()); });
  bind(QStringLiteral("UtilitiesConvertImagetoPDF"), [] { showUtilityWindow(ImagetoPDFWindow::instance()); });
  bind(QStringLiteral("UtilitiesConvertImagetoPDFfromFolder"), [] {
    ImagetoPDFWindow& window = ImagetoPDFWindow::instance();
    window.SetConvertFolder();
    showUtilityWindow(window);
  });
  bind(QStringLiteral("UtilitiesConvertPDFtoImagefromPDF"), [] { showUtilityWindow(PDFtoImageWindow::instance()); });
  bind(QStringLiteral("UtilitiesConvertPDFtoImagefromFolder"), [] {
    PDFtoImageWindow& window = PDFtoImageWindow::instance();
    if (!window.running()) window.SetConvertFolder();
    showUtilityWindow(window);
  });

  // The commands that change the layout wait for the lock like the rest.
  bindLocked(QStringLiteral("CommandsSetPageSizesfromPDFLink"), [this] {
    if (!model::SetPageSizesFromPDFLink()) return;
    preview_->setZoomedto(0);
    DisplayJob(true);
  });
  bindLocked(QStringLiteral("CommandsChangePaperTurningStyle"), [this] {
    if (model::SwapPaperTurningStyle()) DisplayJob(true);
  });
  bindLocked(QStringLiteral("CommandsResetCurrentPagePosition"), [this] { ResetCurrentPagePosition(shownIsBack()); });
  bindLocked(QStringLiteral("CommandsMoveIndividualPages"), [this] { MoveCurrentPage(shownIsBack(), this); });
  bindLocked(QStringLiteral("CommandsAutoPageination"), [this] {
    // The pagination window writes the book settings and the preferences
    // while it is open; a cancel puts back both as they were.
    const model::BookSettingsBackup backup;
    base::JobWindows::installed().SignatureSettingsCancelled = false;
    base::WizardHooks& window = base::JobWindows::AutoPageinationWindow();
    // The job's layout as it is before the window's own controls write it.
    model::SetItemsForMatching();
    window.OpenWindow(false, false);
    window.SearchForMatchedLayout();
    window.ShowModal();
    if (base::JobWindows::installed().SignatureSettingsCancelled) {
      backup.restore();
    } else {
      backup.settle();
      preview_->setZoomedto(0);
    }
  });
  bindLocked(QStringLiteral("UtilitiesConvertSpreadstoPages"), [this] {
    if (!CheckSpreadtoPageAvailable()) return;
    ConvertSpreadstoPagesWindow window(this);
    window.exec();
    DisplayJob(true);
  });
  const struct {
    const char* item;
    int what;
  } opposite[] = {{"ApplySettingstoOppositSideAllSettings", 0},
                  {"ApplySettingstoOppositSidePageSettings", 1},
                  {"ApplySettingstoOppositSideFoldingValues", 2}};
  for (const auto& o : opposite) {
    const int what = o.what;
    bind(QString::fromLatin1(o.item), [this, what] { applyToOppositeSide(what); });
  }
  const struct {
    const char* item;
    int scope;
  } copies[] = {{"CopyPageNumberstoAllPagesintheSignature", 0},
                {"CopyPageNumberstoAllPagesinCurrentRow", 1},
                {"CopyPageNumberstoAllPagesinCurrentColumn", 2}};
  for (const auto& c : copies) {
    const int scope = c.scope;
    bindLocked(QString::fromLatin1(c.item), [this, scope] { CopySettingsTo(scope); });
  }
}

void MainWindow::EditMasterItemSettings() {
  // The page selected is a page of the side on show, whatever is being
  // imposed meanwhile.
  if (const output::ShownSide* side = session_.shown()) EditSelectedPageCell(side->isBack, this);
}

void MainWindow::OpenSignaturesettings() {
  // The new layout is shown whole.
  if (ui::OpenSignaturesettings(this)) preview_->setZoomedto(0);
}

void MainWindow::OpenPreferencesSettings() {
  // The window saves, puts back on Cancel and displays the job itself.
  PreferencesWindow window(this);
  window.exec();
}

bool MainWindow::CheckSpreadtoPageAvailable() { return model::CheckSpreadtoPageAvailable(); }

void MainWindow::ShowLinkStatus() {
  if (services::CheckForfilelock(true)) return;
  QList<services::LinkStatusRow> rows;
  if (!services::LoadLinkStatusRows(rows)) {
    base::ShowMessage(QStringLiteral("Error on link database"));
    return;
  }
  base::JobWindows::LinkStatusWindow().showModal(services::CheckLinkStatusRows(rows));
  refreshControls();
}

void MainWindow::OpenNotes() {
  if (!settings::GetGlobalPreference(QStringLiteral("StickynotesTexts")).toText().isEmpty())
    base::JobWindows::NoteWindow().Show();
}

// What the last checks and the last imposition left; empty when they found
// nothing.
QString MainWindow::LayoutErrorText() const {
  const services::LayoutProblems problems = services::CheckforLayoutErrors(false, false);
  return problems.found ? problems.text : QString();
}

QAction* MainWindow::menuItem(const QString& name) const { return items_.value(name.toCaseFolded()); }

void MainWindow::EnableMenuItems() {
  services::MenuStateInput in;
  const base::JobState& job = base::JobState::current();
  in.jobOpen = job.JobOpen;
  in.selectedItemIndex = job.SelectedItemIndex;
  in.selectionBorderDrawn = preview_->SelectionBorderDrawn();
  if (settings::DictionaryRef sig = settings::Store::current().SignatureSettings)
    in.signaturePerFormPopup = sig->value(QStringLiteral("SignaturePerFormPopup")).toInt();
  // The key that reveals Save Without Preview is the one beside Ctrl: Qt's
  // Meta, as Ctrl itself stands for the command key.
  in.controlHeld =
      (keyboardModifiers ? keyboardModifiers() : QGuiApplication::queryKeyboardModifiers()).testFlag(Qt::MetaModifier);
  in.guidesShown = showGuides_->isChecked();
  in.saveWithoutPreviewVisible = menuItem(QStringLiteral("FileSavewithoutPreview"))->isVisible();
  if (editFields_) in.editField = EditFieldStateOf(editFields_->menuTarget());
  for (const auto& [name, state] : services::ComputeMenuStates(in)) {
    QAction* action = menuItem(name);
    if (!action) continue;
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
    if (!action->isSeparator() && action->text() != state.caption) action->setText(state.caption);
  }
}

void MainWindow::fillRecentMenu() {
  try {
    recentMenu_->clear();
    for (const QString& file : services::RecentJobFiles()) {
      QAction* a = recentMenu_->addAction(QFileInfo(file).fileName());
      a->setData(file);
      a->setToolTip(file);
      connect(a, &QAction::triggered, this, [this, file] { openRecent(file); });
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-008"));
  }
}

void MainWindow::fillWindowsMenu() {
  windowsMenu_->clear();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isWindow()) continue;
    // Listed by kind; a window of no listed kind only when it names itself.
    QString title = services::WindowsMenuTitle(QString::fromLatin1(w->metaObject()->className()));
    if (title.isEmpty()) title = w->property("WindowsMenuTitle").toString();
    if (title.isEmpty()) continue;
    auto* item = new controls::WindowsOpenedMenuItem(windowsMenu_);
    item->setText(title);
    item->OpenedWindowHandle = controls::WindowsOpenedMenuItem::handleOf(w);
    windowsMenu_->addAction(item);
  }
}

void MainWindow::openRecent(const QString& file) {
  run(QStringLiteral("Engine-005"), [&] {
    if (services::OpenJobDocument(file)) {
      raise();
      activateWindow();
    }
  });
}

void MainWindow::FileOpenAction() {
  // The dialog starts where the last job was opened from.
  const std::optional<QString> file =
      services::SelectLayoutFile(QString(), QString(), QStringLiteral("Dialog_Select_ImpositionFile_OpenJob"));
  if (!file) return;
  services::OpenJobDocument(*file);
}

void MainWindow::FileShowExampleAction() {
  if (ClosingDocument()) return;
  CloseDocument();
  // Opened from where it is shipped, the example opens untitled.
  services::OpenJobDocument(exampleJobFile());
}

void MainWindow::FileSaveAction() { services::SaveJobCommand(); }

void MainWindow::FileSaveAsAction() { services::SaveJobAsCommand(); }

void MainWindow::FileSaveForEmailAction() { services::SaveForEmailCommand(); }

void MainWindow::FileSavewithoutPreviewAction() { services::SaveWithoutPreviewCommand(); }

void MainWindow::FileSaveSignatureasimageAction() {
  const output::ShownSide* side = session_.shown();
  const QImage sheet = side ? side->picture : QImage();
  if (sheet.isNull()) return;
  const base::JobState& job = base::JobState::current();
  const QString folder = services::SaveDialogFolder(job.DocumentFile);
  static const base::FileType jpeg{QStringLiteral("JPEG image"), {QStringLiteral(".jpg"), QStringLiteral(".jpeg")}};
  const std::optional<QString> file = base::FileDialogs::current().saveFile(
      QStringLiteral("Save Signature as Image"), folder, model::SignatureImageFileName(job.CurrentJobName), jpeg);
  if (file) model::SaveSignatureImage(sheet, *file);
}

void MainWindow::FileNewAction(bool fromPDF) { services::NewJob(false, fromPDF); }

void MainWindow::FileCloseAction() {
  // The job stays open while its output is written from it.
  if (output::ExportRunning()) return;
  if (base::JobState::current().JobOpen && !ClosingDocument()) CloseDocument();
  refreshControls();
}

void MainWindow::FileMakeOutputAction() {
  // One output at a time: the one under way ends before another starts.
  if (output::ExportRunning()) return;
  // The run reads the job from the start and refuses while a side is being
  // imposed: the side in flight is let go, and asked for again unless the
  // run does that when it ends.
  const bool dropped = settleSide();
  output::MakeOutput(output::OutputState::current());
  if (dropped && !output::ExportRunning()) DisplayJob(true);
}

void MainWindow::ViewScaledtofitAction() {
  preview_->setZoomedto(0);
  preview_->MakePreview(false);
}

void MainWindow::ViewOriginalSizeAction() {
  preview_->setZoomedto(1.0);
  preview_->MakePreview(false);
}

void MainWindow::ViewShowAllElementsAction() {
  if (!base::JobState::current().JobOpen) return;
  const bool on = !showGuides_->isChecked();
  {
    const QSignalBlocker silent(showGuides_);
    showGuides_->setChecked(on);
  }
  // The view switches redisplay through this one display, not each its own.
  for (QCheckBox* box : {showPages_, showMarks_, showPreview_}) {
    const QSignalBlocker silent(box);
    box->setChecked(true);
  }
  SetGuides(on);
  viewSwitchChanged();
}

bool MainWindow::ClosingDocument() {
  const bool cancelled = services::AskSaveBeforeClose(windowTitle());
  refreshControls();
  return cancelled;
}

void MainWindow::CloseDocument() {
  try {
    services::CloseJob();
    SetGuides(false);
    base::JobWindows::NoteWindow().Close();
    DisplayBlank();
    refreshControls();
    // The way to the next job, unless the desktop is handing one over.
    if (!base::JobState::current().OpeningDocument && isVisible()) TemplateWindow::instance().showWithFocus();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-001"));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Quitting while an output is written would leave its files half done:
  // the window stays until the run has ended (its Cancel ends it sooner).
  if (output::ExportRunning()) {
    event->ignore();
    return;
  }
  bool cancelled = true;
  // Saved on the way out, the job keeps the last side shown complete; the
  // window never goes with a side still being imposed.
  const bool dropped = settleSide();
  try {
    cancelled = ClosingDocument();
    if (!cancelled && base::JobState::current().JobOpen) CloseDocument();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-001"));
  }
  if (cancelled) {
    event->ignore();
    if (dropped) DisplayJob(true);
  } else {
    event->accept();
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  bool taken = false;
  const QScopedValueRollback<std::optional<Qt::KeyboardModifiers>> keys(eventKeys_, event->modifiers());
  guarded("MW Engine-010", [&] { taken = KeyPressed(QString(keyCharacter(event))); });
  if (!taken) QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  // A key may have set the magnifier or the four-way arrow; the pointer
  // comes back with its release.
  preview_->unsetCursor();
  unsetCursor();
  QMainWindow::keyReleaseEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  guarded("MW Engine-011", [&] {
    if (isActiveWindow()) {
      ActivateMyWindow();
    } else {
      setIcon(static_cast<QLabel*>(control(QStringLiteral("Canvas1"))), QStringLiteral("Quirebind55disabled"));
      UpdateSmallStripCanvas(true);
    }
  });
}

bool MainWindow::ActivateMyWindow() {
  setIcon(static_cast<QLabel*>(control(QStringLiteral("Canvas1"))), QStringLiteral("Quirebind55"));
  // During an output run only the logo changes.
  if (output::ExportRunning()) return false;
  refreshControls();
  UpdateSmallStripCanvas(false);
  // The companions come along: with a job its link windows, without one the
  // start window. Raised only, so the layout window keeps the focus.
  const bool open = base::JobState::current().JobOpen;
  bool broughtForward = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == this || !w->isVisible()) continue;
    if (open && (qobject_cast<LinkWindow*>(w) || qobject_cast<LinkStatusWindow*>(w))) {
      w->raise();
      broughtForward = true;
    } else if (!open && qobject_cast<TemplateWindow*>(w)) {
      w->raise();
      broughtForward = true;
      break;
    }
  }
  // A job is closed through the window's own close button or File > Close,
  // which ask about saving; the title bar's close box waits for no job.
  setCloseBoxEnabled(!open);
  if (broughtForward) {
    setIcon(closeButton_, QStringLiteral("close_deselect_icon"));
  } else {
    setIcon(closeButton_, open ? QStringLiteral("close_icon") : QStringLiteral("close_red_icon"));
    signatureList_->setFocus();
  }
  return false;
}

void MainWindow::setCloseBoxEnabled(bool enabled) {
  Qt::WindowFlags flags = windowFlags();
  if (flags.testFlag(Qt::WindowCloseButtonHint) == enabled) return;
  flags.setFlag(Qt::WindowCloseButtonHint, enabled);
  // Hints only: handed to the native window directly, since changing the
  // flags of a shown widget re-creates it and hides it.
  overrideWindowFlags(flags);
  if (QWindow* handle = windowHandle()) handle->setFlags(flags);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* refresh = menu.addAction(QStringLiteral("Refresh"));
  if (menu.exec(event->globalPos()) == refresh) run(QStringLiteral("Engine-012"), [this] { DisplayJob(true); });
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  // Left to scroll whatever lies under the pointer as well.
  event->ignore();
  const int steps = wheel_.add(event->angleDelta().y());
  if (populatingSignatureList_ || steps == 0) return;
  const int row = signatureList_->selectedRow();
  const int next = controls::SignatureRowAfterWheel(row, signatureList_->topLevelItemCount(), steps);
  if (next != row && next >= 0) signatureList_->setCurrentItem(signatureList_->topLevelItem(next));
}

void MainWindow::PopulateSignaturelist() {
  if (populatingSignatureList_) return;
  // Cleared however the rebuild ends, or the list would ignore the user's
  // choices from then on.
  const QScopedValueRollback<bool> populating(populatingSignatureList_, true);
  try {
    const int previous = signatureList_->selectedRow();
    signatureList_->clear();
    if (const std::optional<model::SidePlan> plan = model::SidePlan::ofJob()) {
      for (const model::SignatureSide& side : plan->rows) {
        auto* item = new QTreeWidgetItem(signatureList_);
        item->setText(0, side.caption);
        item->setData(0, IsBackRole, side.isBack);
        item->setData(0, SequenceRole, side.sideSequence);
        item->setData(0, SignatureRole, side.signatureNumber);
        const QImage icon = controls::ResourcePictures::pictureFile(side.picture);
        if (!icon.isNull()) item->setIcon(0, QPixmap::fromImage(icon));
      }
      const int keep = model::SidePlan::keptSelection(previous, plan->count());
      if (keep >= 0) signatureList_->setCurrentItem(signatureList_->topLevelItem(keep));
      base::JobState::current().SignatureListCurrent = true;
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-007"));
  }
}

void MainWindow::requestSide() {
  QTreeWidgetItem* row = signatureList_->currentItem();
  if (!row) return;
  output::SideAsked ask;
  ask.sideSequence = row->data(0, SequenceRole).toInt();
  ask.isBack = row->data(0, IsBackRole).toInt();
  ask.signatureNumber = row->data(0, SignatureRole).toInt();
  ask.showPages = showPages_->isChecked();
  ask.showPreview = showPreview_->isChecked();
  ask.showMarks = showMarks_->isChecked();
  ask.showGuides = showGuides_->isChecked();
  ask.canvas = preview_->size();
  session_.request(ask);
}

void MainWindow::sideShown(const output::ShownSide& side, bool anotherSide) {
  try {
    // A page selected on the side before is not a page of this one.
    if (anotherSide) clearSelection();
    if (!side.imposed) {
      preview_->setSheetPicture(QImage());
      preview_->setSideDrawing(nullptr);
      preview_->setEmptyReason(side.emptyReason);
      preview_->MakePreview(false);
      PopulateInfolistbox();
      return;
    }
    preview_->setEmptyReason(QString());
    preview_->setSheetPicture(side.picture);
    preview_->setSideDrawing(side.drawing);
    preview_->PlateOutputMode = side.plateMode;
    // The paper the guides outline is the one the side was imposed on.
    preview_->TrimmedOutputMode = side.trimmedOutput;
    preview_->MediaWidth = side.mediaWidth;
    preview_->MediaHeight = side.mediaHeight;
    preview_->GuidesShown = showGuides_->isChecked();
    controls::RulerOrigins& o = preview_->Origins;
    o.plateHeight = side.drawing ? side.drawing->PlateHeight : side.picture.height();
    const engine::SheetRulers& rulers = side.rulers;
    o.startingX = rulers.StartingX;
    o.startingY = rulers.StartingY;
    o.totalCropHeight = rulers.TotalCropHeight;
    o.mediaX = rulers.MediaX;
    o.mediaY = rulers.MediaY;
    o.mediaHeight = rulers.MediaHeight;
    o.plateOutput = side.plateMode;
    preview_->MakePreview(false);
    services::UpdateJobTitle();
    PopulateInfolistbox();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-004"));
  }
}

void MainWindow::sideCleared() {
  preview_->setEmptyReason(QString());
  preview_->setSheetPicture(QImage());
  preview_->setSideDrawing(nullptr);
  infoList_->clear();
}

void MainWindow::bookSettingsApplied(const model::BookSettingsApplied& applied) {
  SetDoPagePreviewBoarder(false);
  if (applied.layoutChanged) SetGuides(true);
  // The side on show is imposed again, from the settings just applied.
  if (applied.showJob) DisplayJob(true);
}

void MainWindow::flightEnded() {
  // Landed after the display that asked for it: the menus and the layout
  // signal follow the side now shown.
  if (!previewUpdating_) refreshControls();
}

void MainWindow::DisplayJob(bool impose) {
  // A display asked for while one runs is not lost: it runs once more when
  // this one ends, so the preview never stays behind the job.
  if (previewUpdating_) {
    displayPending_ = true;
    pendingImpose_ = pendingImpose_ || impose;
    return;
  }
  if (!base::JobState::current().JobOpen) return;
  previewUpdating_ = true;
  try {
    do {
      displayPending_ = false;
      const bool imposeNow = impose || pendingImpose_;
      pendingImpose_ = false;
      impose = false;
      if (!base::JobState::current().SignatureListCurrent) PopulateSignaturelist();
      if (onDisplaying) onDisplaying();
      preview_->JobOpen = true;
      // The side is shown when it lands, maybe before this returns; until
      // then the canvas keeps the side it shows.
      if (imposeNow) requestSide();
      preview_->SetopeningMouseClick();
      const bool tumble = settings::GetSignatureSetting(QStringLiteral("PaperTurningPopupMenu")).toInt() != 0;
      setIcon(workAndTurn_,
              tumble ? QStringLiteral("RotationIcon_topbottom_small") : QStringLiteral("RotationIcon_leftright_small"));
      setIcon(closeButton_, QStringLiteral("close_icon"));
      DisplaySeparationCanvas();
    } while (displayPending_ && base::JobState::current().JobOpen);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-004"));
  }
  previewUpdating_ = false;
  base::CloseProgress();
  refreshControls();
}

void MainWindow::PopulateInfolistbox() {
  try {
    infoList_->clear();
    const output::ShownSide* side = session_.shown();
    if (!side) return;
    for (int i = 0; i < side->infoLabels.size(); ++i) {
      auto* item = new QTreeWidgetItem(infoList_);
      item->setText(0, side->infoLabels[i]);
      item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
      item->setText(1, side->infoValues.value(i));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-006"));
  }
}

void MainWindow::DoZoomPreview(double factor) { preview_->MakePreviewWithZoom(factor); }

void MainWindow::SetGuides(bool show) {
  setPreference("ShowGuideToggleCheck", settings::Value(show));
  const QSignalBlocker silent(showGuides_);
  showGuides_->setChecked(show);
  preview_->GuidesShown = show;
}

void MainWindow::SetDoPagePreviewBoarder(bool on) { preview_->DoPagePreviewBoarder = on; }

void MainWindow::SetControlBehaviours() {
  if (settingControls_) return;
  settingControls_ = true;
  try {
    const base::JobState& job = base::JobState::current();
    const bool open = job.JobOpen;
    createNewButton_->setVisible(!open);
    // A job opened from the menu leaves the window active: the close box
    // follows the job here too, not only at the next activation.
    setCloseBoxEnabled(!open);
    for (controls::CanvasButtonClass* b : jobButtons_) b->Enabled(open);
    masterItemButton_->Enabled(open && preview_->SelectionBorderDrawn());
    lock_->Value = open && preference("EditLockCheck");
    lock_->update();
    setIcon(closeButton_, open ? QStringLiteral("close_icon") : QStringLiteral("close_red_icon"));
    for (QWidget* w : std::initializer_list<QWidget*>{lock_, showPages_, showMarks_, showPreview_, showGuides_,
                                                      signatureList_, notes_})
      w->setEnabled(open);
    if (showPages_->isEnabled()) showPreview_->setEnabled(showPages_->isChecked());
    // A job just opened starts with the focus on its side list, where Up
    // and Down walk the sides: with no job every control was off, and the
    // focus rests on none of the job's.
    if (open && !controlsOpen_) signatureList_->setFocus(Qt::OtherFocusReason);
    controlsOpen_ = open;
    if (open) {
      // An untitled job's name ends in the unsaved-changes marker already (it
      // always counts as modified): the title carries one marker, not two.
      QString title = job.CurrentJobName;
      if (job.JobModified && !title.endsWith(QLatin1Char('*'))) title += QLatin1Char('*');
      setWindowTitle(title);
      // The desktop's file icon of the title bar: the document on disk, never
      // the work copy.
      if (!job.DocumentFile.isEmpty() && QFileInfo::exists(job.DocumentFile)) setWindowFilePath(job.DocumentFile);
      setIcon(errorSignal_, LayoutErrorText().isEmpty() ? QStringLiteral("smallroungicongreen")
                                                        : QStringLiteral("smallroungiconred"));
    } else {
      setIcon(errorSignal_, QStringLiteral("smallroungicongray"));
      setWindowFilePath(QString());
    }
    errorSignal_->setToolTip(LayoutErrorText());
    EnableMenuItems();
  } catch (...) {
    settingControls_ = false;
    base::HandleExceptionAt(QStringLiteral("MW Engine-008"));
  }
  settingControls_ = false;
}

void MainWindow::showRulers(double x, double y) {
  rulerX_->setText(QStringLiteral("X: ") + settings::FormatMeasurement(x));
  rulerY_->setText(QStringLiteral("Y: ") + settings::FormatMeasurement(y));
}

QString MainWindow::rulerText() const { return rulerX_->text() + QLatin1Char(' ') + rulerY_->text(); }
void MainWindow::closeTemplateWindow() { TemplateWindow::closeOpen(); }

void MainWindow::closeJobWindows() {
  // The job's other windows are modal and end with the command that showed
  // them; the next steps of a new book float beside the job.
  if (WizardInfoWindow* next = WizardInfoWindow::current()) next->close();
}

void MainWindow::setTitle(const QString& title) { setWindowTitle(title); }

void MainWindow::clearJobDisplay() { DisplayBlank(); }

void MainWindow::DisplayBlank() {
  try {
    // A side of the job that has gone never lands, and none is on show.
    session_.clear();
    pendingImpose_ = false;
    preview_->JobOpen = false;
    preview_->MakeBlank();
    UpdateSmallStripCanvas(true);
    DisplaySeparationCanvas();
    {
      const QSignalBlocker silent(signatureList_);
      signatureList_->clear();
    }
    infoList_->clear();
    // Without a job the rulers read 0, in the unit in force: the one chosen
    // at the first start, or the defaults' after a job closed.
    showRulers(0, 0);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-003"));
  }
}

engine::PreviewPickLists MainWindow::pickLists() const {
  const output::ShownSide* side = session_.shown();
  return side ? engine::PreviewPickLists::of(side->drawing, side->cells) : engine::PreviewPickLists();
}

engine::PreviewMapping MainWindow::previewMapping() const {
  const controls::ZoomCanvasGeometry& g = preview_->geometry();
  return engine::PreviewMapping{g.PreviewX, g.PreviewY, g.PreviewRatio, 1.0};
}

Qt::KeyboardModifiers MainWindow::keysNow() const {
  if (eventKeys_) return *eventKeys_;
  if (keyboardModifiers) return keyboardModifiers();
  return QGuiApplication::queryKeyboardModifiers();
}

void MainWindow::showViewingModeMessage() {
  base::ShowMessageWithExplanation(QStringLiteral("You are working in viewing mode"),
                                   QStringLiteral("Enable the 'Edit Mode' check box to edit Page Settings"));
}

void MainWindow::clearSelection() {
  base::JobState& job = base::JobState::current();
  job.SelectedItemIndex = -1;
  job.ItemSelected = false;
  preview_->DoPagePreviewBoarder = false;
}

void MainWindow::selectCell(int index, const engine::PreviewPickLists& lists) {
  base::JobState& job = base::JobState::current();
  if (const std::optional<engine::PreviewRect> page = lists.pagePreview(index)) {
    preview_->DoPagePreviewBoarder = true;
    preview_->PagePreviewSelectedX = page->X;
    preview_->PagePreviewSelectedY = page->Y;
    preview_->PagePreviewSelectedW = page->W;
    preview_->PagePreviewSelectedH = page->H;
  }
  job.SelectedItemIndex = index;
  job.ItemSelected = true;
  const std::optional<engine::CellIdentity> cell = lists.cell(index);
  job.SelectedPageLinkID = cell ? cell->PageLinkID : 0;
}

void MainWindow::PreviewCanvasClicked(int X, int Y, bool refreshCanvas, bool contextual) {
  if (!base::JobState::current().JobOpen) return;
  if (!contextual) clearSelection();
  if (editMode_ != 1) {
    showViewingModeMessage();
    return;
  }
  const engine::PreviewPickLists lists = pickLists();
  const int page = lists.page(previewMapping(), X, Y);
  if (page >= 0) selectCell(page, lists);
  if (refreshCanvas) preview_->MakePreview(false);
  masterItemButton_->Enabled(preview_->SelectionBorderDrawn());
  EnableMenuItems();
}

bool MainWindow::PreviewCanvasStepped(engine::PreviewStep step) {
  const base::JobState& job = base::JobState::current();
  // A side being imposed keeps its picks until the next lands, as a click
  // does; only an output run keeps the keys.
  if (!job.JobOpen || output::ExportRunning()) return false;
  const bool tab = step == engine::PreviewStep::Next || step == engine::PreviewStep::Previous;
  if (editMode_ != 1) {
    // Tab passes through a preview that picks nothing; an arrow says why.
    if (!tab) showViewingModeMessage();
    return false;
  }
  const engine::PreviewPickLists lists = pickLists();
  const int next = engine::StepPreviewPage(lists, job.ItemSelected ? job.SelectedItemIndex : -1, step);
  if (next < 0) return false;
  clearSelection();
  selectCell(next, lists);
  preview_->MakePreview(false);
  masterItemButton_->Enabled(preview_->SelectionBorderDrawn());
  EnableMenuItems();
  return true;
}

bool MainWindow::EditGapBesideSelection(engine::PreviewStep side) {
  const base::JobState& job = base::JobState::current();
  if (!job.JobOpen || !job.ItemSelected || job.SelectedItemIndex < 0) return false;
  // As a double click on the gap would.
  if (editMode_ != 1) {
    showViewingModeMessage();
    return true;
  }
  if (services::CheckForfilelock(true)) return true;
  const std::optional<engine::GapBeside> gap = engine::GapBesidePage(pickLists(), job.SelectedItemIndex, side);
  if (!gap) {
    // The page lies at the sheet's edge that way.
    QApplication::beep();
    return true;
  }
  base::JobWindows::PreviewEditors().EditFoldingGap(gap->direction, gap->gap);
  return true;
}

void MainWindow::PreviewCanvas_DoubleClick(int X, int Y) {
  if (!base::JobState::current().JobOpen) return;
  if (keysNow() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
  if (services::CheckForfilelock(true)) return;
  base::PreviewEditorHooks& hooks = base::JobWindows::PreviewEditors();
  engine::PreviewEditors editors;
  editors.editPage = [&](int index) {
    selectCell(index, pickLists());
    preview_->MakePreview(false);
    refreshControls();
    hooks.EditPageCell();
  };
  editors.editGap = [&](int direction, int gap) { hooks.EditFoldingGap(direction, gap); };
  editors.showPreferences = [&](const QString& kind) { hooks.OpenPreferencesAtArea(kind); };
  editors.showBookSettings = [&](bool focus) { hooks.OpenBookSettingsFromPreview(focus); };
  editors.viewingMode = [this] { showViewingModeMessage(); };
  engine::PreviewDoubleClick([this] { return pickLists(); }, previewMapping(), X, Y, editMode_ == 1, editors);
  refreshControls();
}

void MainWindow::EditPageCell() { EditMasterItemSettings(); }

bool MainWindow::EditFoldingGap(int direction, int gap) {
  // The gap clicked is one of the side on show.
  return ui::EditFoldingGap(direction, gap, shownIsBack(), this);
}

void MainWindow::OpenPreferencesAtArea(const QString& kind) { ui::OpenPreferencesAtArea(this, kind); }

void MainWindow::OpenBookSettingsFromPreview(bool focusMediaWidth) {
  SignatureSttingsWindow::instance(this)->showFromPreview(focusMediaWidth);
}

bool MainWindow::KeyPressed(const QString& key) {
  base::JobState& job = base::JobState::current();
  const qint32 code = key.isEmpty() ? 0 : qint32(key.at(0).unicode());
  const Qt::KeyboardModifiers keys = keysNow();
  const model::PreviewKey decision =
      model::DecidePreviewKey(code, keys.testFlag(Qt::ControlModifier), job.SelectedItemIndex, output::ExportRunning());
  if (decision.action == model::PreviewKey::Swallow) return true;
  setCursor(Qt::SizeAllCursor);
  switch (decision.action) {
    case model::PreviewKey::Nudge:
      // A nudge moves a page of the layout: not while the job is locked.
      if (services::CheckForfilelock(true)) return true;
      // The page selected is one of the side on show, which stays on show
      // while the next is imposed: the nudge goes into the job at once, and
      // the side asked for again is asked once for a quick run.
      services::NudgeLinkedPage(job.SelectedItemIndex, shownIsBack(), job.SelectedPageLinkID, code,
                                keys.testFlag(Qt::ShiftModifier));
      DisplayJob(true);
      break;
    case model::PreviewKey::Redisplay:
      DisplayJob(true);
      break;
    case model::PreviewKey::RefuseDelete:
      base::ShowMessageWithExplanation(
          QStringLiteral("Deleting a Signature not possible"),
          QStringLiteral("Signatures are automatically created by Quirebind, depending on how you setup the "
                         "'Pagination' option and how many PDF pages you added in the 'PDF Link Setup' window.") +
              base::LineBreak() + QStringLiteral("Please change those settings to change the number of signatures"));
      break;
    case model::PreviewKey::MakeOutput:
      FileMakeOutputAction();
      refreshControls();
      break;
    default:
      break;
  }
  return decision.consumed;
}

void MainWindow::CopySettingsTo(int scope) {
  const base::JobState& job = base::JobState::current();
  // The selection is checked against the side's cells, which a new
  // imposition may have replaced.
  const std::optional<engine::CellIdentity> cell =
      job.SelectedItemIndex >= 0 ? pickLists().cell(job.SelectedItemIndex) : std::nullopt;
  if (!cell) {
    base::ShowMessageWithExplanation(QStringLiteral("No Pages are Selected"),
                                     QStringLiteral("Please Click a Page to Select then Try Again"));
    return;
  }
  if (model::CopyPageNumberToItems(job.SelectedItemIndex + 1, cell->RowNumber, cell->ColumnNumber, scope,
                                   shownIsBack()))
    DisplayJob(true);
}

void MainWindow::applyToOppositeSide(int what) {
  // A refusal of the lock has said why itself.
  if (!services::ApplySettingsToOppositeSide(what, shownIsBack()) && !services::CheckForfilelock(false))
    base::ShowMessageWithExplanation(QStringLiteral("Error!"), QStringLiteral("Unable to apply the settings"));
}

bool MainWindow::PreviewCanvas_ConstructContextualMenu(QMenu& menu, int X, int Y) {
  const output::ShownSide* side = session_.shown();
  if (!base::JobState::current().JobOpen || !side || side->picture.isNull()) return false;
  EnableMenuItems();
  // Page Properties as the selection was before this click.
  QAction* properties = menuItem(QStringLiteral("SetupPageProperties"));
  QAction* copy = menu.addAction(properties->text());
  copy->setEnabled(properties->isEnabled() && base::JobState::current().SelectedItemIndex >= 0);
  connect(copy, &QAction::triggered, properties, &QAction::trigger);
  const char* const entries[] = {"-",
                                 "CommandsAutoPageination",
                                 "-",
                                 "CommandsMoveIndividualPages",
                                 "CommandsResetCurrentPagePosition",
                                 "-",
                                 "CommandsCopyPageNumbersto",
                                 "EditApplySettingstoOppositSide",
                                 "-",
                                 "SetupLinksSetup",
                                 "SetupSignatureSetup",
                                 "SetupJobPreferences",
                                 "-",
                                 "FileSaveSignatureasimage",
                                 "-"};
  for (const char* entry : entries) {
    if (qstrcmp(entry, "-") == 0) {
      menu.addSeparator();
    } else if (QAction* item = menuItem(QString::fromLatin1(entry))) {
      // The menu bar's own items: their captions, submenus, states and
      // commands.
      menu.addAction(item);
    }
  }
  QAction* refresh = menu.addAction(QStringLiteral("Refresh"));
  refresh->setData(QStringLiteral("Refresh"));
  PreviewCanvasClicked(X, Y, true, true);
  return true;
}

void MainWindow::PreviewCanvas_ContextualMenuAction(QAction* item) {
  if (!item || item->data().toString() != QLatin1String("Refresh")) return;
  update();
  DisplayJob(true);
}

namespace {
const char* const kOppositeSideItems[] = {"Apply All Settings to Opposite Side", "Apply Page Settings to Opposite Side",
                                          "Apply Folding Settings to Opposite Side"};
}

void MainWindow::Signaturelistbox_ConstructContextualMenu(QMenu& menu) {
  const bool twoSides = settings::GetSignatureSetting(QStringLiteral("SignaturePerFormPopup")).toInt() == 1;
  for (const char* caption : kOppositeSideItems) menu.addAction(QString::fromLatin1(caption))->setEnabled(twoSides);
  menu.addAction(QStringLiteral("Refresh"));
}

void MainWindow::Signaturelistbox_ContextualMenuAction(QAction* item) {
  if (!item) return;
  for (int what = 0; what < 3; ++what)
    if (item->text() == QLatin1String(kOppositeSideItems[what])) return applyToOppositeSide(what);
  if (item->text() == QLatin1String("Refresh")) DisplayJob(false);
}

void MainWindow::WorkAndTurnCanvas_ConstructMenu(QMenu& menu) {
  const bool tumble = settings::GetSignatureSetting(QStringLiteral("PaperTurningPopupMenu")).toInt() != 0;
  // Only names the style in use; a doubled ampersand shows as one.
  menu.addAction(tumble ? QStringLiteral("Work && Tumble") : QStringLiteral("Work && Turn"));
  menu.addSeparator();
  if (QAction* swap = menuItem(QStringLiteral("CommandsChangePaperTurningStyle"))) menu.addAction(swap);
}

void MainWindow::ErrorSignalCanvas_SingleClick() {
  if (!base::JobState::current().JobOpen) return;
  const services::LayoutProblems problems = services::CheckforLayoutErrors(true, true);
  if (problems.found) {
    base::ShowMessageWithExplanation(QStringLiteral("Error Found!"), problems.text);
  } else {
    // Nothing is wrong: no caution icon for it.
    base::ShowInformation(problems.text);
  }
  refreshControls();
}

void MainWindow::DisplaySeparationCanvas() {
  QImage picture(separations_->size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(175, 186, 207));
  if (base::JobState::current().JobOpen) {
    QPainter p(&picture);
    const QImage space = controls::ResourcePictures::pictureFile(QStringLiteral("GraySpaceIcon.bmp"));
    if (!space.isNull()) p.drawImage(picture.rect(), space);
    const QImage warning = resource(QStringLiteral("colorwarning_icon_error"));
    if (!warning.isNull()) p.drawImage(QPoint(5, 0), warning);
  }
  separations_->setPixmap(QPixmap::fromImage(picture));
}

void MainWindow::UpdateSmallStripCanvas(bool ClearStrips) {
  if (signatureList_->topLevelItemCount() == 0 || ClearStrips) {
    for (QLabel* strip : shade_) strip->clear();
    return;
  }
  const QImage shadow = resource(QStringLiteral("RightShadowStrip"));
  for (QLabel* strip : shade_) {
    QImage picture(strip->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(175, 186, 207));
    if (!shadow.isNull()) {
      QPainter p(&picture);
      p.drawImage(QPoint(-2, 0), shadow);
      const int w = shadow.width();
      p.drawImage(picture.rect(), shadow, QRect(0, 0, w, w));
    }
    strip->setPixmap(QPixmap::fromImage(picture));
  }
}

}  // namespace ui
