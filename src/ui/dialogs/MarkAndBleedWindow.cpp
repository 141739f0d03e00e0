/*
 * Builds the dialog for the marks and bleed of one page cell and keeps its group boxes in step
 * with the single ones. The constructor copies the cell's settings, creates the controls with
 * their bindings, connects them and only then opens the bindings, so the first count sees loaded
 * values. After that, a change to a mark box leads to a recount in SetAllCropStatus, while a click
 * on a group box goes the other way through switchGroup. OK commits the bindings in takeOver, and
 * Cancel writes the copied settings back.
 */
#include "ui/dialogs/MarkAndBleedWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/canvas/ResourcePictures.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

// The binding is attached to the box and not returned; the constructor finds it again with
// Binding::of, so a mark box made without it could not report its changes there.
QCheckBox* markBox(const QString& name, QWidget* parent, QPoint place, const QString& tip = QString()) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setGeometry(QRect(place, QSize(20, 20)));
  box->setToolTip(tip);
  new controls::MasterItemCheckBoxClass(box);
  return box;
}

// Has no name and no binding and stays disabled, so it belongs to neither group and stores
// nothing.
QCheckBox* placeholder(QWidget* parent, QPoint place, const QString& tip) {
  auto* box = new QCheckBox(parent);
  box->setGeometry(QRect(place, QSize(20, 20)));
  box->setToolTip(tip);
  box->setEnabled(false);
  return box;
}

}  // namespace

MarkAndBleedWindow::MarkAndBleedWindow(QWidget* parent) : PageCellDialog(parent) {
  setWindowTitle(QStringLiteral("Marks & Bleed Settings"));
  // CustomizeWindowHint drops the default title bar buttons, and no close button is asked for.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setModal(true);
  // Has to come before the bindings exist, so that the copy holds none of the window's edits.
  if (settings::Store::current().MasterItemSettings) snapshot_ = *settings::Store::current().MasterItemSettings;

  // The mark side: boxes placed on and around the picture, in the panel's
  // own coordinates (the window's less 36, 57).
  auto* markFrame = new QGroupBox(this);
  markFrame->setObjectName(QStringLiteral("GroupBox2"));
  markArea_ = new QWidget(markFrame);
  markArea_->setObjectName(QStringLiteral("PagePanel1"));
  markArea_->setFixedSize(201, 282);
  // Turns window coordinates into panel ones: the first folding mark at (41, 101) lands at (5,
  // 44).
  auto at = [](int left, int top) { return QPoint(left - 36, top - 57); };
  fold_[0] =
      markBox(QStringLiteral("FoldingMarkCheck0"), markArea_, at(41, 101), QStringLiteral("Top Left Folding Mark"));
  fold_[1] =
      markBox(QStringLiteral("FoldingMarkCheck1"), markArea_, at(178, 62), QStringLiteral("Top Right Folding Mark"));
  fold_[3] = markBox(QStringLiteral("FoldingMarkCheck3"), markArea_, at(178, 258),
                     QStringLiteral("Bottom Right Folding Mark"));
  fold_[2] =
      markBox(QStringLiteral("FoldingMarkCheck2"), markArea_, at(217, 101), QStringLiteral("Right Top Folding Mark"));
  // The page and its crop marks behind the crop-mark boxes; where its mask
  // is white the panel shows through. Without the picture the boxes stand
  // on the bare panel.
  auto* picture = new QLabel(markArea_);
  picture->setObjectName(QStringLiteral("Canvas1"));
  picture->setGeometry(QRect(at(57, 81), QSize(160, 180)));
  picture->setFocusPolicy(Qt::NoFocus);
  picture->setAttribute(Qt::WA_TranslucentBackground);
  const QImage backdrop =
      controls::ResourcePictures::maskedPictureFile(QStringLiteral("CropsDark.bmp"), QStringLiteral("CropsMask.bmp"));
  if (!backdrop.isNull()) picture->setPixmap(QPixmap::fromImage(backdrop));
  const struct {
    bool vertical;
    int corner, left, top;
  } crops[] = {{false, 1, 73, 121}, {false, 0, 73, 202}, {true, 0, 98, 226},   {true, 1, 98, 94},
               {true, 2, 159, 94},  {true, 3, 159, 226}, {false, 2, 183, 121}, {false, 3, 183, 202}};
  // These boxes are created after the picture because later siblings are stacked above earlier
  // ones. The first entry, {false, 1, 73, 121}, becomes HorizontalCropMarkCheck1 at panel position
  // (37, 64) and is stored in horizontal_[1], the top left corner.
  for (const auto& c : crops) {
    const QString name = QStringLiteral("%1CropMarkCheck%2")
                             .arg(c.vertical ? QStringLiteral("Vertical") : QStringLiteral("Horizontal"))
                             .arg(c.corner);
    (c.vertical ? vertical_ : horizontal_)[size_t(c.corner)] = markBox(name, markArea_, at(c.left, c.top));
  }
  auto* pageLabel = new QLabel(QStringLiteral("Page"), markArea_);
  pageLabel->setObjectName(QStringLiteral("StaticText7"));
  QFont bold = pageLabel->font();
  bold.setBold(true);
  pageLabel->setFont(bold);
  pageLabel->setStyleSheet(QStringLiteral("color: rgb(127,127,127);"));
  pageLabel->setAlignment(Qt::AlignCenter);
  pageLabel->setGeometry(QRect(at(106, 185), QSize(60, 20)));
  for (const auto& [left, top, tip] :
       {std::tuple{78, 62, "Setup Using Left Page"}, std::tuple{78, 258, "Setup Using Left Page"},
        std::tuple{41, 220, "Setup Using Bottom Page"}, std::tuple{217, 220, "Setup Using Bottom Page"}})
    placeholder(markArea_, at(left, top), QString::fromLatin1(tip));
  cropAll_ = new controls::TriStateCheckBox(QStringLiteral("All Crop Marks"), markArea_);
  cropAll_->setObjectName(QStringLiteral("CropAllCheckBox"));
  cropAll_->setGeometry(QRect(at(49, 296), QSize(162, 20)));
  foldAll_ = new controls::TriStateCheckBox(QStringLiteral("All Fold Marks"), markArea_);
  foldAll_->setObjectName(QStringLiteral("FoldAllCheckBox"));
  foldAll_->setGeometry(QRect(at(49, 318), QSize(162, 20)));
  // State 2 is the mixed state; both boxes show it until SetAllCropStatus counts the real one at
  // the end of the constructor.
  cropAll_->setState(2);
  foldAll_->setState(2);
  // Disables the two "All" boxes as well, since they are children of this panel.
  markArea_->setEnabled(false);
  auto* markLayout = new QVBoxLayout(markFrame);
  markLayout->setContentsMargins(12, 12, 12, 12);
  markLayout->addWidget(markArea_);

  // The bleed side: the rows run left, right, top, bottom.
  bleedGroup_ = new QGroupBox(this);
  bleedGroup_->setObjectName(QStringLiteral("GroupBox1"));
  auto* bleedGrid = new QGridLayout(bleedGroup_);
  bleedGrid->setContentsMargins(16, 20, 16, 20);
  bleedGrid->setVerticalSpacing(12);
  // The edge number picks the array slot and the object name, while the grid row follows the order
  // here: "Right Bleed:" is edge 2 but stands on grid row 1.
  const struct {
    int edge;
    const char* label;
  } rows[] = {{0, "Left Bleed:"}, {2, "Right Bleed:"}, {1, "Top Bleed:"}, {3, "Bottom Bleed:"}};
  int r = 0;
  for (const auto& row : rows) {
    auto* label = new QLabel(QString::fromLatin1(row.label));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("PageBleedAdjustmentField%1").arg(row.edge));
    field->setFixedWidth(100);
    new controls::MasterItemSizeFieldClass(field);
    bleed_[size_t(row.edge)] = field;
    bleedGrid->addWidget(label, r, 0);
    bleedGrid->addWidget(field, r, 1);
    ++r;
  }
  // After the loop r is 4, an empty row that takes the spare height and keeps the fields together
  // at the top.
  bleedGrid->setRowStretch(r, 1);
  bleedGroup_->setEnabled(false);

  customBleed_ = new QCheckBox(QStringLiteral("Custom Bleed"), this);
  customBleed_->setObjectName(QStringLiteral("FineTuneCheckBox"));
  customMarks_ = new QCheckBox(QStringLiteral("Custom Marks"), this);
  customMarks_->setObjectName(QStringLiteral("FineTuneCheckBox1"));
  controls::OKCancelControlSmall* okCancel = setOkCancel(new controls::OKCancelControlSmall(this));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(24, 16, 18, 20);
  grid->setHorizontalSpacing(39);
  grid->addWidget(customMarks_, 0, 0);
  grid->addWidget(customBleed_, 0, 1);
  grid->addWidget(markFrame, 1, 0, 2, 1);
  grid->addWidget(bleedGroup_, 1, 1);
  grid->addWidget(okCancel, 2, 1, Qt::AlignRight | Qt::AlignBottom);
  grid->setRowStretch(2, 1);

  // Follows the rows as they are seen, hence 0, 2, 1, 3 and not the index order.
  setTabOrder(customBleed_, bleed_[0]);
  setTabOrder(bleed_[0], bleed_[2]);
  setTabOrder(bleed_[2], bleed_[1]);
  setTabOrder(bleed_[1], bleed_[3]);
  setTabOrder(bleed_[3], okCancel);
  QWidget* previous = okCancel;
  for (QWidget* w : std::initializer_list<QWidget*>{
           fold_[0], fold_[1], fold_[3], fold_[2], horizontal_[1], vertical_[1], vertical_[2], horizontal_[2],
           horizontal_[3], vertical_[3], vertical_[0], horizontal_[0], foldAll_, cropAll_, customMarks_}) {
    setTabOrder(previous, w);
    previous = w;
  }

  // Listens to the binding's Change and not to the box itself, so each box in the two groups needs
  // a CheckBinding by now.
  for (QCheckBox* box : cropGroup() + foldGroup()) {
    connect(qobject_cast<controls::CheckBinding*>(controls::Binding::of(box)), &controls::CheckBinding::Change, this,
            [this] { guarded("Signature P Engine-003", [this] { SetAllCropStatus(); }); });
  }
  // clicked is not emitted when code calls setChecked, so this answers the user's click and not a
  // state set by the program.
  connect(cropAll_, &QCheckBox::clicked, this,
          [this] { guarded("Signature P Engine-003", [this] { switchGroup(cropAll_, cropGroup()); }); });
  connect(foldAll_, &QCheckBox::clicked, this,
          [this] { guarded("Signature P Engine-003", [this] { switchGroup(foldAll_, foldGroup()); }); });
  connect(customBleed_, &QCheckBox::toggled, this, [this](bool on) {
    if (windowOpened_) bleedGroup_->setEnabled(on);
  });
  connect(customMarks_, &QCheckBox::toggled, this, [this](bool on) {
    if (windowOpened_) markArea_->setEnabled(on);
  });

  // While the bindings open, windowOpened_ is still false: SetAllCropStatus returns at once and
  // the two "Custom" handlers do nothing. The flag must be set before the call below, or that
  // count would be skipped too.
  controls::Binding::openAll(this);
  ApplyWindowAppearance(this);
  windowOpened_ = true;
  SetAllCropStatus();
  ResizeToFit(this, 560, 376);
}

QList<QCheckBox*> MarkAndBleedWindow::cropGroup() const {
  return {vertical_[0],   vertical_[1],   vertical_[2],   vertical_[3],
          horizontal_[0], horizontal_[1], horizontal_[2], horizontal_[3]};
}

QList<QCheckBox*> MarkAndBleedWindow::foldGroup() const { return {fold_[0], fold_[1], fold_[2], fold_[3]}; }

// Gives 1 when the whole group is ticked, 0 when none is and 2 otherwise; three of the eight crop
// boxes give 2. The flag makes switchGroup return if setting a state should lead back to it.
void MarkAndBleedWindow::SetAllCropStatus() {
  if (!windowOpened_) return;
  checkBoxValueChanging_ = true;
  auto stateOf = [](const QList<QCheckBox*>& group) {
    const auto on = std::count_if(group.begin(), group.end(), [](QCheckBox* b) { return b->isChecked(); });
    return on == group.size() ? 1 : on == 0 ? 0 : 2;
  };
  cropAll_->setState(stateOf(cropGroup()));
  foldAll_->setState(stateOf(foldGroup()));
  checkBoxValueChanging_ = false;
}

void MarkAndBleedWindow::switchGroup(controls::TriStateCheckBox* all, const QList<QCheckBox*>& group) {
  if (checkBoxValueChanging_) return;
  // Read once before the loop, because a box's change can start a recount that rewrites this
  // state: with one of four fold boxes ticked it would already be 2. Any state other than 1 clears
  // the group.
  const bool on = all->state() == 1;
  for (QCheckBox* box : group) box->setChecked(on);
  SetAllCropStatus();
}

// Stops at the first value that is not 0, so bleeds of 0, 0, 3, 0 tick the box at the third field.
// A negative value or NaN counts as custom, and a field without a length binding counts as 0.
void MarkAndBleedWindow::CheckFineTuning() {
  bool custom = false;
  for (QLineEdit* field : bleed_) {
    auto* binding = qobject_cast<controls::LengthFieldBinding*>(controls::Binding::of(field));
    const double v = binding ? binding->GetBaseValue() : 0;
    if (v != 0 || std::isnan(v)) {
      custom = true;
      break;
    }
  }
  customBleed_->setChecked(custom);
  // Set directly as well, since toggled is not emitted when the tick stays the same and its
  // handler ignores changes made before the window has opened.
  bleedGroup_->setEnabled(custom);
}

bool MarkAndBleedWindow::takeOver() {
  using K = controls::BindingKind;
  // When the commit fails, the cancelled mark below keeps its value and the caller gets false.
  if (!commitBindings({K::MasterItemCheckBoxClass, K::MasterItemSizeFieldClass},
                      QStringLiteral("marks and bleed settings")))
    return false;
  // Nothing is written to the job here: the page item editor's OK saves the
  // cell and marks the job modified once it has.
  if (base::JobState* state = base::JobState::currentOrNull()) state->MasterItemSettingsCancelled = false;
  return true;
}

void MarkAndBleedWindow::CancelAction() {
  settings::DictionaryRef& cell = settings::Store::current().MasterItemSettings;
  // Assigns into the dictionary the cell already refers to and leaves the reference itself alone,
  // so other holders of that reference see the restored settings. Without a cell there is nothing
  // to restore, and the base class still cancels.
  if (cell) *cell = snapshot_;
  PageCellDialog::CancelAction();
}

}  // namespace ui
