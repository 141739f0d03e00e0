/*
 * Lets the user edit the settings of one page cell through controls bound to the shared
 * MasterItemSettings dictionary. EditPageCell() loads the cell into that dictionary, copies it,
 * runs the window and afterwards either puts the copy back or redraws the job, depending on the
 * job state's cancelled flag. Inside the window, takeOver() checks the page number, commits the
 * bindings, restores the number keys if the number did not change and hands the result to
 * CommitItemEdit(). The windowOpened_ flag separates values loaded while opening from changes the
 * user makes.
 */
#include "ui/dialogs/ItemEditWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/canvas/ResourcePictures.h"
#include "services/ItemEditCommit.h"
#include "services/PageCellSettings.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/MarkAndBleedWindow.h"

namespace ui {

namespace {

// The key of the number the page-number box shows; its row tag is the
// number itself (services::PageNumberKey).
QString pageNumberTextKey() { return QStringLiteral("SymbolicPageNumberPopup"); }

QLabel* rightLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

ItemEditWindow::ItemEditWindow(QWidget* parent) : PageCellDialog(parent) {
  setWindowTitle(QStringLiteral("Page Properties"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  group_ = named("GroupBox1", new QGroupBox(this));
  auto* grid = new QGridLayout(group_);
  grid->setContentsMargins(20, 16, 20, 16);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);

  pageNumber_ = named("SymbolicPageNumberPopup", new QComboBox);
  pageNumber_->setEditable(true);
  pageNumber_->setToolTip(QStringLiteral(
      "Symbolic representation of the master page number. original page numbers will be created automatically by "
      "Quirebind."));
  rotation_ = named("PageRotationAnglePopup", new QComboBox);
  // The rows are not in ascending order, and ApplyOrientationImages() indexes its own angle table
  // by row: row 1 is 180 and row 2 is 90. Change both lists together.
  rotation_->addItems({QStringLiteral("0"), QStringLiteral("180"), QStringLiteral("90"), QStringLiteral("270")});
  rotation_->setToolTip(QStringLiteral("Placing angle of the Page on the Signature."));
  bindingSide_ = named("PageBindingSidePopup", new QComboBox);
  // "None" has to stay row 0, because the change handler below takes an index above 0 as a chosen
  // side.
  bindingSide_->addItems({QStringLiteral("None"), QStringLiteral("Left"), QStringLiteral("Top"),
                          QStringLiteral("Right"), QStringLiteral("Bottom")});
  bindingSide_->setToolTip(QStringLiteral(
      "Indicates binding side of the page - How you view on signature - Independent of the page rotation."));
  noBleed_ = named("RemoveOverLapCheck", new QCheckBox(QStringLiteral("No Bleed on Binding Edge / Spine")));
  noBleed_->setToolTip(QStringLiteral(
      "Removes the Binding side overlaps. This option is required for Saddle stitch Binding using pages with Bleed."));
  orientation_ = named("OrientationCanvas", new QLabel);
  orientation_->setMinimumSize(22, 22);
  auto* asOnSignature = named("StaticText32", new QLabel(QStringLiteral("As on Signature View")));
  QFont small = asOnSignature->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  asOnSignature->setFont(small);
  marksButton_ = named("BevelButton1", new QPushButton(QStringLiteral("Crop Mark && Bleed Setup..")));
  marksButton_->setMinimumWidth(235);
  warning_ = named("PageNumberWarning", new QLabel);
  warning_->setWordWrap(true);
  warning_->setStyleSheet(QStringLiteral("color: #a04000;"));
  warning_->hide();

  grid->addWidget(named("StaticText15", rightLabel(QStringLiteral("Master Page Number:"))), 0, 0);
  grid->addWidget(pageNumber_, 0, 1);
  grid->addWidget(named("StaticText14", rightLabel(QStringLiteral("PDF Page Rotation:"))), 1, 0);
  grid->addWidget(rotation_, 1, 1);
  grid->addWidget(orientation_, 1, 2);
  grid->addWidget(named("StaticText13", rightLabel(QStringLiteral("Page Binding Side:"))), 2, 0);
  grid->addWidget(bindingSide_, 2, 1);
  grid->addWidget(asOnSignature, 2, 2);
  grid->addWidget(noBleed_, 3, 1, 1, 2);
  grid->addWidget(warning_, 4, 0, 1, 3);
  grid->addWidget(marksButton_, 5, 1, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);

  scope_ = named("ApplyPagestoPopup", new QComboBox);
  // The row index itself goes into the commit as the scope, so the order of these texts carries
  // meaning. Row 0, the single page, is also the one that keeps the Preserve box disabled.
  scope_->addItems({QStringLiteral("Apply Settings to Current Page"),
                    QStringLiteral("Apply to All Pages in Current Row"),
                    QStringLiteral("Apply to All Pages in Current Column"),
                    QStringLiteral("Apply to All Pages in Current Signature")});
  scope_->setMinimumWidth(295);
  keepNumbers_ = named("KeepNumberCheck", new QCheckBox(QStringLiteral("Preserve Page Numbers")));
  keepNumbers_->setEnabled(false);
  controls::OKCancelControlSmall* okCancel = setOkCancel(new controls::OKCancelControlSmall);

  auto* foot = new QGridLayout;
  foot->addWidget(scope_, 0, 0);
  foot->addWidget(keepNumbers_, 1, 0);
  foot->addWidget(okCancel, 1, 1, Qt::AlignRight | Qt::AlignBottom);
  foot->setColumnStretch(1, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(20, 20, 20, 16);
  outer->addWidget(group_, 1);
  outer->addLayout(foot);

  setTabOrder(pageNumber_, rotation_);
  setTabOrder(rotation_, bindingSide_);
  setTabOrder(bindingSide_, noBleed_);
  setTabOrder(noBleed_, scope_);
  setTabOrder(scope_, keepNumbers_);

  auto* numberBinding = new controls::MasterItemComboClassWithItem(pageNumber_);
  new controls::MasterItemPopupClass(rotation_);
  auto* sideBinding = new controls::MasterItemPopupClass(bindingSide_);
  new controls::MasterItemCheckBoxClass(noBleed_);

  // The handlers are connected before openAll(), so that signals the bindings send while opening
  // already reach them.
  connect(numberBinding, &controls::PopupBinding::LoadItems, this,
          [this] { guarded("Signature P Engine-002", [this] { LoadComboLinks(); }); });
  connect(sideBinding, &controls::PopupBinding::Change, this, [this] {
    guarded("Signature P Engine-005", [this] {
      // A side loaded while opening must not tick the box, or the cell's own bleed setting would
      // be overruled. Going back to "None" later leaves the tick as it is.
      if (windowOpened_ && bindingSide_->currentIndex() > 0) noBleed_->setChecked(true);
    });
  });
  connect(rotation_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { guarded("Signature P Engine-005", [this] { ApplyOrientationImages(); }); });
  connect(scope_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (windowOpened_) keepNumbers_->setEnabled(index != 0);
  });
  connect(marksButton_, &QPushButton::clicked, this, [this] {
    guarded("Signature P Engine-007", [this] {
      MarkAndBleedWindow marks(this);
      marks.CheckFineTuning();
      marks.exec();
    });
  });

  controls::Binding::openAll(this);
  ApplyWindowAppearance(this);
  // An angle in row 0 changes no index and so sends no signal; this call draws the picture in that
  // case as well.
  ApplyOrientationImages();
  // Set last: until now the side and scope handlers do nothing and MatchPageNumberEntry() refuses
  // every number.
  windowOpened_ = true;
  ResizeToFit(this, 561, 316);
}

// Fills the number box and shows the cell's stored number in it. Each row carries its number as
// data, and "None" carries 0: with 8 required links, rows 0 to 7 hold 1 to 8 and row 8 holds 0.
// Look rows up by that data, since row and number differ.
void ItemEditWindow::LoadComboLinks() {
  requiredLinks_ = services::RequiredPageLinks();
  for (int n = 1; n <= requiredLinks_; ++n) pageNumber_->addItem(QString::number(n), n);
  pageNumber_->addItem(QStringLiteral("None"), 0);
  openedPageNumber_ = settings::GetMasterItemSetting(services::PageNumberKey()).toInt();
  // Only keys the cell really has are remembered, so that keepOpenedPageNumberKeys() can tell an
  // absent key from one with an empty value.
  if (const settings::DictionaryRef cell = settings::Store::current().MasterItemSettings)
    for (const QString& key : {pageNumberTextKey(), services::PageNumberKey()})
      if (cell->hasKey(key)) openedPageNumberKeys_.set(key, cell->value(key));
  const int found = pageNumber_->findData(openedPageNumber_);
  // -1 is tested before the row lookup counts, because no row carries it and it would otherwise
  // end in the last branch, with "-1" shown as the number. Here the box is left empty instead.
  if (openedPageNumber_ == -1) {
    if (settings::GetSignatureSetting(QStringLiteral("ImposingStylePopup")).toInt() == 1)
      base::ShowMessageWithExplanation(
          QStringLiteral("Required Page Number (%1) not available").arg(openedPageNumber_),
          QStringLiteral("Please add more number of links in 'PDF Pages Required' field in Book Settings"));
    pageNumber_->setCurrentIndex(-1);
    pageNumber_->setEditText(QString());
  } else if (found >= 0) {
    pageNumber_->setCurrentIndex(found);
  } else {
    // A number the layout no longer offers is kept until the user picks
    // another: picking the first row here would renumber the cell on OK.
    pageNumber_->setCurrentIndex(-1);
    pageNumber_->setEditText(QString::number(openedPageNumber_));
    warning_->setText(services::OutOfRangePageNumberWarning(openedPageNumber_, requiredLinks_));
    warning_->show();
  }
}

// Builds the picture's name from the row's text, so row 2 asks for Orientation_image90. With no
// row selected the former picture stays.
void ItemEditWindow::ApplyOrientationImages() {
  static const char* const angles[] = {"0°", "180°", "90°", "270°"};
  const int index = rotation_->currentIndex();
  if (index < 0 || index > 3) return;
  const QString name = QStringLiteral("Orientation_image%1").arg(rotation_->currentText());
  // Without its picture the canvas says the angle in words.
  const QImage picture = controls::ResourcePictures::picture(name);
  if (picture.isNull())
    orientation_->setText(QString::fromUtf8(angles[index]));
  else
    orientation_->setPixmap(QPixmap::fromImage(picture));
  orientation_->setToolTip(name);
}

// Judges the text in the box, not the selected row, so a typed number counts as much as a picked
// one. The message can be held back with quiet; the verdict is the same either way.
bool ItemEditWindow::MatchPageNumberEntry(bool quiet) {
  if (!windowOpened_) return false;
  const QString text = pageNumber_->currentText();
  const double number = settings::leadingNumber(text);
  // The bound of 1e9 keeps the value inside an int before the cast, which is undefined for a
  // double out of range. A parsed 3.9 becomes 3; an infinite, NaN or larger value becomes -1.
  const int n = std::isfinite(number) && std::fabs(number) < 1e9 ? int(std::trunc(number)) : -1;
  if (services::PageNumberAccepted(n, requiredLinks_, openedPageNumber_)) {
    // An accepted number need not have a row, as the number the cell opened with may lie outside
    // the list; the box then keeps its text.
    const int row = pageNumber_->findData(n);
    if (row >= 0) pageNumber_->setCurrentIndex(row);
    return true;
  }
  if (!quiet)
    base::ShowMessageWithExplanation(
        QStringLiteral(" The Page number you entered is not in the available range"),
        QStringLiteral("If you want to use '") + text +
            QStringLiteral("' as page number, please change the 'Number of Required PDF Pages' field in the "
                           "'Book Settings..'"));
  return false;
}

// Returns false at the first step that fails. The number is checked first, because a successful
// check also selects its row, and the bindings should find that row selected when they are
// committed.
bool ItemEditWindow::takeOver() {
  if (!MatchPageNumberEntry()) {
    // The refused number is what needs mending: give it back the focus,
    // selected, so the next number typed replaces it.
    pageNumber_->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = pageNumber_->lineEdit()) edit->selectAll();
    return false;
  }
  using K = controls::BindingKind;
  if (!commitBindings({K::MasterItemRadioButtonClass, K::MasterItemCheckBoxClass, K::MasterItemSizeFieldClass,
                       K::MasterItemIntegerFieldClass, K::MasterItemPopupClassWithItem,
                       K::MasterItemComboClassWithItem},
                      QStringLiteral("page settings")))
    return false;
  // The number the cell opened with stays stored as the cell had it: a new
  // book's cells keep "None" as the shown number beside the number itself,
  // and the box's text written over it would change every cell confirmed.
  if (settings::GetMasterItemSetting(services::PageNumberKey()).toInt() == openedPageNumber_)
    keepOpenedPageNumberKeys();
  // The dictionary has to be final by now, with the bindings committed and the number keys
  // settled. The Preserve tick counts only while its box is enabled: ticked for a whole row and
  // then left behind by a return to the single page, it goes in as false.
  const services::ItemEditCommit commit{ItemID,
                                        RowNumber,
                                        ColumnNumber,
                                        scope_->currentIndex(),
                                        keepNumbers_->isEnabled() && keepNumbers_->isChecked(),
                                        openedPageNumber_,
                                        IsBackSide};
  return services::CommitItemEdit(commit);
}

void ItemEditWindow::keepOpenedPageNumberKeys() {
  const settings::DictionaryRef cell = settings::Store::current().MasterItemSettings;
  if (!cell) return;
  // A key the cell did not have is removed again rather than stored empty, so an unchanged number
  // leaves both keys exactly as they were found.
  for (const QString& key : {pageNumberTextKey(), services::PageNumberKey()}) {
    if (openedPageNumberKeys_.hasKey(key))
      cell->set(key, openedPageNumberKeys_.value(key));
    else
      cell->remove(key);
  }
}

// The result tells whether the cell could be loaded and edited without an exception, not whether
// the user confirmed: a cancelled edit also returns true.
bool EditPageCell(int itemID, int row, int column, int isBackSide, QWidget* parent) {
  try {
    if (!services::LoadItemSettings(itemID, isBackSide)) return false;
    settings::Store& store = settings::Store::current();
    // Copied by value before the window exists, since the controls write into the shared
    // dictionary while the user is still deciding.
    const settings::Dictionary copy = *store.MasterItemSettings;
    base::JobState* state = base::JobState::currentOrNull();
    // Assumes a cancel in advance, so whatever way the window ends, the edit counts as cancelled
    // unless the flag was cleared while it ran.
    if (state) state->MasterItemSettingsCancelled = true;
    {
      // The inner block destroys the window before the dictionary is replaced or the job redrawn.
      // The place of the cell is filled in before exec(), because takeOver() passes it on from
      // there.
      ItemEditWindow window(parent);
      window.ItemID = itemID;
      window.RowNumber = row;
      window.ColumnNumber = column;
      window.IsBackSide = isBackSide;
      window.exec();
    }
    // Without a job state there is no flag to read, and the edit is treated as cancelled. The copy
    // goes back as a new dictionary object, so a reference taken earlier still points to the
    // edited one.
    if (!state || state->MasterItemSettingsCancelled) {
      // Nothing reached the job: only the dictionary the controls edited
      // goes back.
      store.MasterItemSettings = std::make_shared<settings::Dictionary>(copy);
    } else {
      base::JobWindows::MainWindow().DisplayJob(true);
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-030"));
    return false;
  }
}

bool EditSelectedPageCell(int isBackSide, QWidget* parent) {
  const base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen || !state->ItemSelected) return false;
  const services::CellPlace place = services::PlaceOfCell(state->SelectedItemIndex);
  // An item ID of 0 means that the selected index belongs to no cell.
  if (place.itemID == 0) return false;
  return EditPageCell(place.itemID, place.row, place.column, isBackSide, parent);
}

}  // namespace ui
