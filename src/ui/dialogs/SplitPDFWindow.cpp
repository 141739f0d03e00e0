/*
 * Builds the window that splits the pages of a PDF into 2 to 10 tiles, and starts and follows the
 * run that does it. A newly chosen file sets the width from which the displayed tile width is
 * worked out, and changing the tile count works it out again. The Split button checks the source
 * and the page range, gathers the controls into one parameter set, has that checked too, and only
 * then starts the run. While it runs, page numbers come back through a short timer that moves the
 * picker along.
 */
#include "ui/dialogs/SplitPDFWindow.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/MessageService.h"
#include "controls/bound/PopupBindings.h"
#include "services/FileSelection.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/UtilityRunEnd.h"
#include "utilities/CombineRun.h"
#include "utilities/PdfToImageRun.h"
#include "utilities/UtilityFiles.h"

namespace ui {

namespace {

QLabel* rightLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(127);
  return label;
}

// The binding's pointer is not kept here; parameters() finds it again through Binding::of(). Its
// cast there relies on the length fields being made by this function.
QLineEdit* localLength(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setFixedWidth(120);
  new controls::LocalSettingsSizeFieldClass(field);
  return field;
}

}  // namespace

SplitPDFWindow& SplitPDFWindow::instance() { return SingleWindow<SplitPDFWindow>(); }

SplitPDFWindow::SplitPDFWindow(QWidget* parent)
    : OnePdfFileWindow(parent, QStringLiteral("Select a PDF Document to Split"),
                       QStringLiteral("Dialog_Select_PDFFile_SplitPDFWindow")) {
  setWindowTitle(QStringLiteral("Split PDF"));

  makePicker();

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBox1"));
  splitMenu_ = new QComboBox(group_);
  splitMenu_->setObjectName(QStringLiteral("SplitMenu"));
  // The entries start at 2, so the tile count is the index plus 2. SplitMenu_Change() and
  // parameters() both rely on that and must change with this range.
  for (int t = 2; t <= 10; ++t) splitMenu_->addItem(QString::number(t));
  splitMenu_->setFixedWidth(120);
  tileWidth_ = new QLabel(group_);
  tileWidth_->setObjectName(QStringLiteral("PageCropWidthField"));
  tileWidth_->setFixedWidth(120);
  tileWidthBinding_ = new controls::LbelSizeDisplayClass(tileWidth_);
  overlap_ = localLength("OverlapFieldClass", group_);
  slugSpace_ = localLength("SlugSpaceField", group_);
  marks_ = new QComboBox(group_);
  marks_->setObjectName(QStringLiteral("MarksPopupMenu"));
  // The order matters: parameters() passes the index on as the placement, 0 for Outside and 1 for
  // Inside.
  marks_->addItems({QStringLiteral("Outside"), QStringLiteral("Inside")});
  marks_->setFixedWidth(120);
  new controls::LocalSettingsPopupClass(marks_);
  markOffset_ = localLength("MarkOffsetField", group_);

  auto* grid = new QGridLayout(group_);
  grid->setContentsMargins(7, 18, 30, 18);
  grid->setHorizontalSpacing(7);
  const std::pair<const char*, QWidget*> rows[] = {{"Number of Tiles:", splitMenu_}, {"Tile Width:", tileWidth_},
                                                   {"Tile Overlap:", overlap_},      {"Slug Space:", slugSpace_},
                                                   {"Split Marks:", marks_},         {"Mark Offset:", markOffset_}};
  int r = 0;
  for (const auto& [caption, field] : rows) {
    grid->addWidget(rightLabel(QString::fromLatin1(caption), group_), r, 0);
    // The row number advances only here, after the caption, so both land in the same row.
    grid->addWidget(field, r++, 1);
  }

  // The page range the run is checked against; never shown.
  from_ = new QLineEdit(this);
  from_->setObjectName(QStringLiteral("FromTextField"));
  to_ = new QLineEdit(this);
  to_->setObjectName(QStringLiteral("ToTextField"));
  from_->hide();
  to_->hide();

  select_ = new QPushButton(QStringLiteral("Select PDF File to Split.."), this);
  select_->setObjectName(QStringLiteral("BevelButton1"));
  QFont small = select_->font();
  small.setPixelSize(11);
  select_->setFont(small);
  select_->setAutoDefault(false);
  split_ = new QPushButton(QStringLiteral("Split"), this);
  split_->setObjectName(QStringLiteral("PushButton1"));
  split_->setMinimumWidth(107);
  split_->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(picker_);
  left->addWidget(select_);
  auto* foot = new QHBoxLayout;
  foot->addStretch();
  foot->addWidget(split_);
  auto* right = new QVBoxLayout;
  right->addSpacing(7);
  right->addWidget(group_);
  right->addStretch();
  right->addLayout(foot);
  layOutColumns(left, right);

  picker_->Event_Open();
  controls::Binding::openAll(this);
  ApplyWindowAppearance(this);
  CentreOnMainScreen(this);

  // Single shot, so each start gives one picker update, for whatever page runPage_ holds when the
  // timer fires.
  runPageTimer_.setSingleShot(true);
  runPageTimer_.setInterval(100);
  connect(&runPageTimer_, &QTimer::timeout, this,
          [this] { guarded("Split Window-004", [this] { picker_->LoadImages(runPage_); }); });
  connect(select_, &QPushButton::clicked, this, [this] { guarded("Split Window-001", [this] { SelectPDFFile(); }); });
  connect(splitMenu_, &QComboBox::currentIndexChanged, this,
          [this] { guarded("Split Window-003", [this] { SplitMenu_Change(); }); });
  connect(split_, &QPushButton::clicked, this,
          [this] { guarded("Split Window-002", [this] { PushButton1_Action(); }); });
}

// Only the first page's width is taken, so a source must have at least one page. A null source
// sets the width to 0, which blanks the tile width.
void SplitPDFWindow::fileChanged(const utilities::UtilitySource* source) {
  OpenedFileWidth = source ? source->pages.first().width : 0;
  SplitMenu_Change();
}

// The displayed width is a plain division that leaves the overlap out: a width of 1200 with the
// third entry, index 2, gives 1200 / 4 = 300.
void SplitPDFWindow::SplitMenu_Change() {
  if (OpenedFileWidth == 0) {
    tileWidth_->clear();
    return;
  }
  tileWidthBinding_->SetBaseValue(OpenedFileWidth / (splitMenu_->currentIndex() + 2));
}

bool SplitPDFWindow::CheckPagenumberLogics() { return checkPageRange(); }

utilities::TileParameters SplitPDFWindow::parameters() const {
  utilities::TileParameters p;
  p.source = PDFFile;
  p.tileMarkFile = QDir(settings::Store::current().folders.MarksFolder).filePath(QStringLiteral("TileMarkPDF.pdf"));
  p.splitCount = splitMenu_->currentIndex() + 2;
  auto length = [](QLineEdit* field) {
    auto* binding = static_cast<controls::LengthFieldBinding*>(controls::Binding::of(field));
    // A field without a binding counts as a length of 0.
    return binding ? binding->GetBaseValue() : 0.0;
  };
  p.overlap = length(overlap_);
  p.slugSpace = length(slugSpace_);
  p.marksPlacement = marks_->currentIndex();
  p.markOffset = length(markOffset_);
  return p;
}

// A click during a run does nothing. The checks go in order and the first to fail ends the attempt
// before anything is started.
void SplitPDFWindow::PushButton1_Action() {
  if (running()) return;
  if (!sourceIsStillFit()) return;
  if (!CheckPagenumberLogics()) return;
  const utilities::TileParameters p = parameters();
  if (std::optional<utilities::UserMessage> problem = utilities::CheckTile(p)) {
    base::ShowMessageWithExplanation(problem->message, problem->explanation);
    return;
  }
  // The parameters are captured by value, so the run works on its own copy, whatever the controls
  // show later.
  startRun([p](base::RunControl& control) { return utilities::SplitPDFFile(p, control); }, true, 1, "Split Window-002",
           [this](const utilities::RunResult& result) { runEnded(result); },
           [this](int value, int, const QString&) { showRunPage(value); });
}

// Pages outside 1 to MaximumPage are ignored. An active timer is left alone: if pages 5, 6 and 7
// arrive within 100 ms, only 7 is loaded. Restarting it for each page would put the update off for
// as long as pages kept coming quickly.
void SplitPDFWindow::showRunPage(int page) {
  // The picker renders from the file on its own; the run's document stays
  // the run's.
  if (page < 1 || page > MaximumPage) return;
  runPage_ = page;
  if (!runPageTimer_.isActive()) runPageTimer_.start();
}

void SplitPDFWindow::showRunning(bool on) {
  split_->setEnabled(!on);
  // The picker follows the run's source, so no other file may be chosen.
  select_->setEnabled(!on);
}

// The "%1" in the last text is left unfilled here and handed on to EndPdfFileRun() as it is.
void SplitPDFWindow::runEnded(const utilities::RunResult& result) {
  EndPdfFileRun(result, {QStringLiteral("Some pages could not be split"), QStringLiteral("The splitting was cancelled"),
                         QStringLiteral("The tiles of the pages split before the cancel were saved in \"%1\".")});
}

}  // namespace ui
