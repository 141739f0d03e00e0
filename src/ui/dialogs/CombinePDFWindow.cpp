#include "ui/dialogs/CombinePDFWindow.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/FileTypes.h"
#include "base/MessageService.h"
#include "controls/canvas/ResourcePictures.h"
#include "output/OutputLauncher.h"
#include "services/FileSelection.h"
#include "services/LinkFinder.h"
#include "services/PageRasteriser.h"
#include "settings/Store.h"
#include "ui/ButtonFocus.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/UtilityRunEnd.h"
#include "utilities/UtilityFiles.h"

namespace ui {

namespace {

// The cell tags: the file's path on column 1, the size in points on 3 and 4.
constexpr int TagRole = Qt::UserRole + 1;
constexpr int ColumnCount = 10;
constexpr int RowHeight = 20;

const char* const kHeadings[ColumnCount] = {"No.",  "File Name", "Page",   "Width",  "Height",
                                            "Crop", "Remarks",   "XShift", "YShift", "On"};

// A button of the bar under the list; `width` 0 lets it stretch.
controls::CanvasButtonClass* barButton(QWidget* parent, const char* name, const QString& caption, const QString& icon,
                                       int width) {
  auto* b = new controls::CanvasButtonClass(parent);
  b->setObjectName(QString::fromLatin1(name));
  if (width > 0)
    b->setFixedSize(width, 24);
  else
    b->setFixedHeight(24);
  b->resize(std::max(width, 115), 24);
  QObject::connect(b, &controls::CanvasButtonClass::Open, b, [b, caption, icon] {
    b->Transperant = true;
    b->Caption = caption;
    // The captions fit their widths at the small button size.
    b->Textsize = 9;
    if (!icon.isEmpty()) b->Icon = controls::ResourcePictures::picture(icon);
    b->IconShift_Y = 0;
    b->CaptionAlign = 1;
  });
  return b;
}

}  // namespace

CombinePDFWindow& CombinePDFWindow::instance() { return SingleWindow<CombinePDFWindow>(); }

CombinePDFWindow::CombinePDFWindow(QWidget* parent) : UtilityRunWindow(parent) {
  setWindowTitle(QStringLiteral("Combine PDF Files"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  list_ = new controls::QuolmListBoxOSX(this);
  list_->setObjectName(QStringLiteral("LinkListbox"));
  list_->setColumnCount(ColumnCount);
  QStringList headings;
  for (const char* h : kHeadings) headings << QString::fromLatin1(h);
  list_->setHeaderLabels(headings);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setAllColumnsShowFocus(true);
  list_->setUniformRowHeights(true);
  list_->setSortingEnabled(false);
  list_->setDragEnabled(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont small = list_->font();
  small.setPixelSize(11);
  list_->setFont(small);
  QHeaderView* header = list_->header();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  const int widths[ColumnCount] = {40, 0, 40, 68, 68, 0, 0, 0, 0, 0};
  for (int c = 0; c < ColumnCount; ++c) {
    header->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    if (c != 1) header->resizeSection(c, widths[c]);
    if (c >= 5) list_->setColumnHidden(c, true);
  }
  const Qt::Alignment alignments[5] = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};
  for (int c = 0; c < 5; ++c) list_->headerItem()->setTextAlignment(c, alignments[c] | Qt::AlignVCenter);
  list_->installEventFilter(this);

  remove_ = barButton(this, "RemoveButton", QStringLiteral("Remove"), QStringLiteral("removebuttonIcon_small"), 80);
  up_ = barButton(this, "UpButton", QStringLiteral("Up"), QStringLiteral("UpArrowIcon_small"), 46);
  down_ = barButton(this, "Downbutton", QStringLiteral("Down"), QStringLiteral("DownArrowIcon_small"), 62);
  plain_ = barButton(this, "PlainButton", QString(), QString(), 0);
  import_ =
      barButton(this, "SelectPDFLinkButton", QStringLiteral("Import PDF File.."), QStringLiteral("icon_pdf_Plain"), 0);
  connect(import_, &controls::CanvasButtonClass::Open, import_, [b = import_] {
    b->IconShift_X = 2;
    b->CaptionXShift = 3;
    b->Icon_Align = 0;
    b->CaptionAlign = 0;
    b->ContextMenuEnabled = true;
    b->Bold = true;
  });
  for (controls::CanvasButtonClass* b : {remove_, up_, down_, plain_, import_}) b->Event_Open();
  // Bold, the caption runs past 146 pixels with this platform's fonts: the
  // button widens until it ends clear of the menu triangle.
  import_->setMinimumWidth(std::max(146, import_->CaptionFitWidth()));
  plain_->Enabled(false);
  // The stretching buttons draw their looks again for each new width.
  plain_->installEventFilter(this);
  import_->installEventFilter(this);

  frame_ = new controls::PreviewFrameClass(this);
  frame_->setObjectName(QStringLiteral("InfoRectangle"));
  frame_->setFixedSize(240, 266);
  frame_->Event_Open();
  preview_ = new controls::ImageDisplayCanvasClass(frame_);
  preview_->setObjectName(QStringLiteral("PreviewImfoCanvas"));
  preview_->setGeometry(3, 3, 234, 260);
  preview_->Event_Open();

  combine_ = new QPushButton(QStringLiteral("Combine"), this);
  combine_->setObjectName(QStringLiteral("PushButton1"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton* b : {combine_, cancel_}) {
    b->setMinimumWidth(107);
    b->setAutoDefault(false);
  }
  cancel_->hide();

  auto* bar = new QHBoxLayout;
  bar->setSpacing(0);
  bar->addWidget(remove_);
  bar->addWidget(up_);
  bar->addWidget(down_);
  bar->addWidget(plain_, 115);
  bar->addWidget(import_, 146);
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(list_, 1);
  left->addLayout(bar);
  left->addSpacing(37);
  auto* foot = new QHBoxLayout;
  foot->addStretch();
  foot->addWidget(combine_);
  foot->addWidget(cancel_);
  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 14, 0, 20);
  right->addWidget(frame_);
  right->addStretch();
  right->addLayout(foot);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 20, 0);
  outer->setSpacing(12);
  outer->addLayout(left, 1);
  outer->addLayout(right);
  setMinimumSize(717, 400);
  resize(717, 449);
  ApplyWindowAppearance(this);
  CentreOnMainScreen(this);

  connect(list_, &controls::QuolmListBox::Change, this,
          [this] { guarded("Link W Engine-007", [this] { UpdatePreview(); }); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { guarded("Link W Engine-008", [this] { OpenSelectedFile(true); }); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    guarded("Link W Engine-008", [&] {
      QMenu menu(this);
      QAction* open = menu.addAction(QStringLiteral("Open PDF File"));
      if (menu.exec(list_->viewport()->mapToGlobal(at)) == open) OpenSelectedFile(false);
    });
  });
  connect(remove_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { DeleteLinks(); }); });
  connect(up_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { UpButton_Action(); }); });
  connect(down_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { Downbutton_Action(); }); });
  connect(import_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-003", [this] { SelectPDFLinkButton_Action(); }); });
  connect(import_, &controls::CanvasButtonClass::DoContextualClick, this,
          [this] { guarded("Link W Engine-003", [this] { SelectPDFLinkButton_DoContextualClick(); }); });
  connect(combine_, &QPushButton::clicked, this,
          [this] { guarded("Rotation Engine-005", [this] { PushButton1_Action(); }); });
  connect(cancel_, &QPushButton::clicked, this,
          [this] { guarded("Rotation Engine-005", [this] { CancelButton_Action(); }); });

  UpdatePreview();
}

// ---------------------------------------------------------------------------
// The page list

bool CombinePDFWindow::ImportFile(const QString& file) {
  // A long book takes a while to read: it is read on a worker under the
  // progress window, whose Cancel adds nothing.
  utilities::CombineFileRead read;
  const settings::Units units = settings::Store::current().units;
  try {
    if (!base::RunBlockingWork(
            [&](base::WorkControl& control) { read = utilities::ReadCombineFile(file, units, &control); },
            QStringLiteral("Reading the pages of ") + QFileInfo(file).fileName() + QStringLiteral("..")) ||
        read.cancelled)
      return false;
  } catch (...) {
    // Reported, and told as a file that cannot be read.
    base::HandleExceptionAt(QStringLiteral("Link W Engine-003"));
    read = utilities::CombineFileRead{};
    read.refusal = utilities::UserMessage{
        QStringLiteral("The PDF file cannot be read"),
        QStringLiteral("The PDF file \"%1\" cannot be read.\nNo page was added.").arg(QFileInfo(file).fileName())};
  }
  const int before = pages_.count();
  pages_.append(read.rows);
  appendRows(before);
  for (const utilities::UserMessage& m : read.messages()) base::ShowMessageWithExplanation(m.message, m.explanation);
  return !read.rows.isEmpty();
}

void CombinePDFWindow::appendRows(int from) {
  QList<QTreeWidgetItem*> items;
  for (int r = from; r < pages_.count(); ++r) items << new QTreeWidgetItem;
  list_->addTopLevelItems(items);
  for (int r = from; r < pages_.count(); ++r) fillRow(r);
  RenumberLinkList();
}

void CombinePDFWindow::fillRow(int row) {
  const utilities::CombinePageRow& page = pages_.rows()[row];
  QTreeWidgetItem* item = list_->topLevelItem(row);
  item->setText(1, page.fileName);
  item->setData(1, TagRole, page.filePath);
  item->setText(2, QString::number(page.pageNumber));
  item->setText(3, page.widthText);
  item->setData(3, TagRole, page.width);
  item->setText(4, page.heightText);
  item->setData(4, TagRole, page.height);
  item->setSizeHint(0, QSize(0, RowHeight));
  item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

void CombinePDFWindow::RenumberLinkList() {
  for (int r = 0; r < list_->topLevelItemCount(); ++r) list_->topLevelItem(r)->setText(0, QString::number(r + 1));
}

void CombinePDFWindow::selectOnly(int row) {
  // One change from the old selection to the new: a list that passed
  // through no selection disabled Up and Down on the way, and Qt moved the
  // focus off the button just pressed.
  list_->setCurrentItem(list_->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CombinePDFWindow::SelectPDFLinkButton_Action() {
  const std::optional<QString> file =
      services::SelectPDFDocument(QStringLiteral("Select a PDF Document to Import as Page Links"), QString(),
                                  QStringLiteral("Dialog_Select_PDFFile_CombineWindow"));
  if (file && utilities::IsUtilityPdfFile(*file)) ImportFile(*file);
}

void CombinePDFWindow::SelectPDFLinkButton_DoContextualClick() {
  QMenu menu(this);
  QAction* one = menu.addAction(QStringLiteral("Import PDF Document.."));
  QAction* folder = menu.addAction(QStringLiteral("Import PDF Documents from Folder.."));
  QAction* chosen = menu.exec(QCursor::pos());
  import_->Update();
  if (chosen == one) DoAddDocument();
  if (chosen == folder) DoAddMultiple();
}

void CombinePDFWindow::DoAddDocument() {
  // The page links window's folder: the two windows share it.
  const std::optional<QString> file =
      services::SelectPDFDocument(QStringLiteral("Select a PDF Document to Import as Page Links"), QString(),
                                  QStringLiteral("Dialog_Select_PDFFile_LinkWindow"));
  if (file && utilities::IsUtilityPdfFile(*file)) ImportFile(*file);
}

void CombinePDFWindow::DoAddMultiple() {
  const std::optional<QString> folder =
      services::SelectFolder(QStringLiteral("Select a folder containing PDF files"), QString(),
                             QStringLiteral("Dialog_SelectFolder_LinkWindowPDFSelection"));
  if (!folder) return;
  utilities::CombineFolderRead read;
  const settings::Units units = settings::Store::current().units;
  if (!base::RunBlockingWork(
          [&](base::WorkControl& control) { read = utilities::ReadCombineFolder(*folder, units, &control); },
          QStringLiteral("Reading the PDF files of ") + QFileInfo(*folder).fileName() + QStringLiteral("..")) ||
      read.cancelled)
    return;
  const int before = pages_.count();
  pages_.append(read.rows);
  appendRows(before);
  for (const utilities::UserMessage& m : read.messages()) base::ShowMessageWithExplanation(m.message, m.explanation);
}

void CombinePDFWindow::UpButton_Action() {
  const int r = list_->selectedRow();
  if (!pages_.moveUp(r)) {
    QApplication::beep();
    return;
  }
  fillRow(r - 1);
  fillRow(r);
  selectOnly(r - 1);
}

void CombinePDFWindow::Downbutton_Action() {
  const int r = list_->selectedRow();
  if (!pages_.moveDown(r)) {
    QApplication::beep();
    return;
  }
  fillRow(r);
  fillRow(r + 1);
  selectOnly(r + 1);
}

void CombinePDFWindow::DeleteLinks() {
  const QList<int> rows = list_->selectedRows();
  if (rows.isEmpty()) return;
  pages_.DeleteLinks(QVector<int>(rows.begin(), rows.end()));
  list_->deleteRows(rows);
  RenumberLinkList();
  UpdatePreview();
}

void CombinePDFWindow::UpdatePreview() {
  const QList<int> rows = list_->selectedRows();
  EnableKeepingFocus(remove_, !rows.isEmpty(), list_);
  EnableKeepingFocus(up_, rows.size() == 1, list_);
  EnableKeepingFocus(down_, rows.size() == 1, list_);
  if (rows.size() != 1) {
    preview_->MakeBlank();
    return;
  }
  const utilities::CombinePageRow& page = pages_.rows()[rows.first()];
  // A file moved away since it was added shows a blank page.
  const QImage picture =
      QFileInfo(page.filePath).isFile() ? services::RenderPDFPageToPicture(page.filePath, page.pageNumber) : QImage();
  if (picture.isNull())
    preview_->MakeBlank();
  else
    preview_->MakePreview(picture, true, false, false, true, true);
}

void CombinePDFWindow::OpenSelectedFile(bool findByName) {
  const int r = list_->selectedRow();
  if (r < 0) return;
  const utilities::CombinePageRow& page = pages_.rows()[r];
  QString file = page.filePath;
  if (!findByName && (file.isEmpty() || QFileInfo(file).isDir())) return;
  if (findByName && !QFileInfo(file).isFile())
    file = services::FindLinkedPDFFile(page.fileName, false).value_or(QString());
  if (!file.isEmpty() && QFileInfo(file).isFile())
    output::LaunchFile(file);
  else
    base::ShowMessage(QStringLiteral("The PDF file you requested not found"));
}

// ---------------------------------------------------------------------------
// The run

void CombinePDFWindow::PushButton1_Action() { Combine(); }

void CombinePDFWindow::Combine() {
  if (running()) return;
  if (pages_.count() == 0) {
    base::ShowMessageWithExplanation(QStringLiteral("No PDF files found in the list"),
                                     QStringLiteral("Please select some PDF files to combine"));
    return;
  }
  setRunning(true);
  const std::optional<QString> destination =
      // The folder last chosen: with none given the dialog opens wherever
      // the program was started.
      base::FileDialogs::current().saveFile(QStringLiteral("Save the Combined PDF File as"),
                                            base::FileDialogs::current().LastDialogFolder,
                                            utilities::CombinedOutputProposedName(), base::FileTypeAdobePDFDocument());
  if (!destination) {
    setRunning(false);
    return;
  }
  // The run takes its own copy of the rows: the list may change meanwhile.
  const utilities::CombineParameters parameters = utilities::CombineParameters::fromRows(pages_.rows(), *destination);
  if (std::optional<utilities::UserMessage> problem = utilities::CheckCombine(parameters)) {
    base::ShowMessageWithExplanation(problem->message, problem->explanation);
    setRunning(false);
    return;
  }
  startRun([parameters](base::RunControl& control) { return utilities::CombinePDFFile(parameters, control); }, true, 0,
           "Rotation Engine-005", [this](const utilities::RunResult& result) { runEnded(result); });
}

void CombinePDFWindow::runEnded(const utilities::RunResult& result) {
  EndPdfFileRun(result,
                {QStringLiteral("Some pages could not be combined"), QStringLiteral("The combining was cancelled"),
                 QStringLiteral("The pages combined before the cancel were saved in \"%1\".")});
}

void CombinePDFWindow::showRunning(bool on) {
  combine_->setVisible(!on);
  cancel_->setVisible(on);
  if (on) cancel_->setFocus();
}

bool CombinePDFWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) guarded("Link W Engine-004", [this] { DeleteLinks(); });
  } else if ((watched == plain_ || watched == import_) && event->type() == QEvent::Resize) {
    static_cast<controls::CanvasButtonClass*>(watched)->Update();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
