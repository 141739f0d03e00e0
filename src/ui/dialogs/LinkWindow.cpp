#include "ui/dialogs/LinkWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/canvas/PreviewFrameClass.h"
#include "controls/canvas/ResourcePictures.h"
#include "services/FileSelection.h"
#include "services/LinkChecks.h"
#include "services/LinkFileTest.h"
#include "services/LinkFormFill.h"
#include "services/LinkImport.h"
#include "services/LinkStatusCheck.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "ui/ButtonFocus.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/ImportPDFWindow.h"
#include "ui/dialogs/InCompatibleLinksErrorWindow.h"
#include "ui/dialogs/InsertPDFWindow.h"
#include "ui/dialogs/PagePositioningWindow.h"

namespace ui {

namespace {

const char* const kHeadings[] = {"Link", "File Name", "Page",   "Width",  "Height",
                                 "Crop", "Remarks",   "XShift", "YShift", "On"};
// The shift columns are wide enough for a negative length in millimetres.
const int kColumnWidths[] = {44, 180, 44, 70, 70, 60, 90, 61, 61, 30};

QString length(double points) { return settings::FormatMeasurement(points); }

controls::CanvasButtonClass* button(const QString& caption, int width, QWidget* parent) {
  auto* b = new controls::CanvasButtonClass(parent);
  b->setFixedSize(width, 24);
  // The small type keeps each caption inside its button's fixed width.
  QObject::connect(b, &controls::CanvasButtonClass::Open, b, [b, caption] {
    b->Caption = caption;
    b->Textsize = 9;
  });
  b->Event_Open();
  return b;
}

bool preference(const char* key, bool fallback) {
  const settings::Value v = settings::GetGlobalPreference(QString::fromLatin1(key));
  return v.isNone() ? fallback : v.toBool();
}

}  // namespace

LinkWindow::LinkWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("PDF Link Setup"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  list_ = new controls::QuolmListBoxOSX(this);
  list_->setObjectName(QStringLiteral("LinkListbox"));
  list_->setMinimumSize(710, 300);
  list_->setColumnCount(10);
  QStringList headings;
  for (const char* h : kHeadings) headings << QString::fromLatin1(h);
  list_->setHeaderLabels(headings);
  for (int c = 0; c < 10; ++c) list_->setColumnWidth(c, kColumnWidths[c]);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setAllColumnsShowFocus(true);

  auto* previewFrame = new controls::PreviewFrameClass(this);
  previewFrame->setObjectName(QStringLiteral("InfoRectangle"));
  previewFrame->setFixedSize(240, 279);
  previewFrame->Event_Open();
  preview_ = new controls::ImageDisplayCanvasClass(previewFrame);
  preview_->setObjectName(QStringLiteral("PreviewImfoCanvas"));
  preview_->setGeometry(3, 3, 234, 273);
  preview_->Event_Open();

  showPreview_ = new QCheckBox(QStringLiteral("Show Page Preview"), this);
  showPreview_->setChecked(true);
  fastImport_ = new QCheckBox(QStringLiteral("Fast PDF Page Import"), this);
  autoFill_ = new QCheckBox(QStringLiteral("Add Empty Pages If Required"), this);
  autoFill_->setObjectName(QStringLiteral("AutoFormBreakupCheck"));
  autoFill_->setToolTip(QStringLiteral("Check and Add links to complete the book."));
  autoFill_->setChecked(preference("AutoFormBreakupCheck", true));
  breakPopup_ = new QComboBox(this);
  breakPopup_->setObjectName(QStringLiteral("BreakPopupMenu"));
  breakPopup_->addItems({QStringLiteral("In the beginning"), QStringLiteral("In the Middle")});
  {
    const settings::Value stored = settings::GetGlobalPreference(QStringLiteral("BreakPopupMenu"));
    const int index = stored.isNone() ? 0 : stored.toInt();
    breakPopup_->setCurrentIndex(index >= 0 && index < breakPopup_->count() ? index : 0);
  }
  breakPopup_->setVisible(false);
  // Under the "On" column: every row on or off, while the forms are not
  // completed automatically.
  allOn_ = new QCheckBox(this);
  allOn_->setObjectName(QStringLiteral("AllonCheckBox"));
  allOn_->setTristate(true);
  allOn_->setCheckState(Qt::PartiallyChecked);
  allOn_->setEnabled(!autoFill_->isChecked());
  // Kept out of sight: the list's edits tick it, and with it the next save
  // renders the linked pages' previews afresh.
  updateLinks_ = new QCheckBox(QStringLiteral("Update Links"), this);
  updateLinks_->setObjectName(QStringLiteral("UpdatePageCheckBox"));
  updateLinks_->setChecked(preference("UpdatePageCheckBox", false));
  updateLinks_->setEnabled(false);
  updateLinks_->setVisible(false);

  totalLabel_ = new QLabel(this);
  totalLabel_->setObjectName(QStringLiteral("TotalPageLabel"));

  removeButton_ = button(QStringLiteral("Remove"), 70, this);
  upButton_ = button(QStringLiteral("Up"), 46, this);
  downButton_ = button(QStringLiteral("Down"), 61, this);
  shiftButton_ = button(QStringLiteral("Page Shift.."), 97, this);
  relinkButton_ = button(QStringLiteral("Relink.."), 58, this);
  auto* emptyButton = button(QStringLiteral("Blank Page"), 77, this);
  auto* folderButton = button(QStringLiteral("PDF Folder.."), 83, this);
  insertButton_ = button(QStringLiteral("Insert PDF.."), 87, this);
  importButton_ = button(QStringLiteral("Import PDF.."), 112, this);

  checkLinksButton_ = new controls::CanvasButtonClass(this);
  checkLinksButton_->setFixedSize(106, 24);
  connect(checkLinksButton_, &controls::CanvasButtonClass::Open, checkLinksButton_, [b = checkLinksButton_] {
    b->Caption = QStringLiteral("Link Status..");
    b->Textsize = 9;
  });
  checkLinksButton_->Event_Open();

  pathLabel_ = new QLabel(QStringLiteral("No PDF link Selected"), this);
  QFont small = pathLabel_->font();
  small.setPixelSize(11);
  pathLabel_->setFont(small);
  pathLabel_->setMinimumWidth(200);

  okCancel_ = new controls::OKCancelControlSmallMediumOk(this);
  okCancel_->setFixedSize(220, 22);
  okCancel_->SetCaptions(QStringLiteral("Save/Update"), QStringLiteral("Cancel"), 0);

  // The list fills the left and grows with the window; the button row runs
  // under it, the preview and the options stand in a column at the right,
  // and the path, status and Save/Cancel line closes the window.
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  for (QWidget* b : std::initializer_list<QWidget*>{removeButton_, upButton_, downButton_, shiftButton_, relinkButton_,
                                                    emptyButton, folderButton, insertButton_, importButton_})
    buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(allOn_);
  buttons->addSpacing(3);

  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  left->addWidget(list_, 1);
  left->addLayout(buttons);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(10, 14, 13, 0);
  right->setSpacing(5);
  right->addWidget(previewFrame);
  right->addSpacing(6);
  for (QWidget* w : std::initializer_list<QWidget*>{showPreview_, fastImport_}) right->addWidget(w);
  right->addSpacing(20);
  right->addWidget(autoFill_);
  right->addSpacing(10);
  right->addWidget(totalLabel_);
  right->addStretch(1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(20, 12, 16, 14);
  bottom->setSpacing(5);
  bottom->addWidget(pathLabel_, 1);
  bottom->addWidget(checkLinksButton_);
  bottom->addSpacing(22);
  bottom->addWidget(okCancel_);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addLayout(left, 1);
  top->addLayout(right);

  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addLayout(top, 1);
  whole->addLayout(bottom);
  resize(973, 534);

  connect(removeButton_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { DeleteLinks(); }); });
  connect(upButton_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { MoveSelected(-1); }); });
  connect(downButton_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { MoveSelected(1); }); });
  connect(shiftButton_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-004", [this] { ShiftSelected(); }); });
  connect(emptyButton, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("Link W Engine-004", [this] {
      const int row = list_->selectedRow();
      InsertEmpty(row < 0 ? 0 : row + 1);
    });
  });
  connect(importButton_, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("Link W Engine-003", [this] {
      const std::optional<QStringList> files =
          services::SelectPDFDocuments(QStringLiteral("Select one or more Source PDF files to Import into the layout"),
                                       QString(), QStringLiteral("Dialog_Select_PDFFile_LinkWindow"));
      if (!files) return;
      {
        services::FlagGuard guard(checkingBreakups_);
        for (const QString& f : *files) {
          if (!services::IsImportablePdfName(f)) continue;
          ImportPDFWindow dialog(this);
          if (const std::optional<PageRangeDialog::Choice> c = chooseRange(dialog, f))
            ImportFile(f, c->InsertStart, c->InsertEnd, c->BBoxValue);
        }
      }
      CheckBreakups();
    });
  });
  connect(insertButton_, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("Link W Engine-003", [this] {
      const std::optional<QString> file =
          services::SelectPDFDocument(QStringLiteral("Select a PDF Document to Import as Page Links"), QString(),
                                      QStringLiteral("Dialog_Select_PDFFile_LinkWindow"));
      if (!file || !services::IsImportablePdfName(*file)) return;
      InsertPDFWindow dialog(this);
      dialog.setInsertPlace(list_->selectedRow());
      if (const std::optional<PageRangeDialog::Choice> c = chooseRange(dialog, *file))
        InsertFile(*file, c->InsertStart, c->InsertEnd, c->BBoxValue);
    });
  });
  connect(folderButton, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("Link W Engine-003", [this] {
      const std::optional<QString> folder =
          services::SelectFolder(QStringLiteral("Select a folder containing PDF files"), QString(),
                                 QStringLiteral("Dialog_SelectFolder_LinkWindowPDFSelection"));
      if (folder) {
        services::FlagGuard guard(checkingBreakups_);
        ImportFiles(services::ImportablePdfFilesIn(*folder));
      }
      CheckBreakups();
    });
  });
  connect(checkLinksButton_, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("Link W Engine-003", [this] {
      // The saved links are checked, as the status window always shows them.
      const services::LinkStatusReport report = services::CheckJobLinks();
      if (!report.Loaded)
        base::ShowMessage(QStringLiteral("Error on link database"));
      else
        base::JobWindows::LinkStatusWindow().showModal(report);
    });
  });
  connect(relinkButton_, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("Link W Engine-003", [this] {
      const QList<int> chosen = list_->selectedRows();
      if (chosen.isEmpty()) return;
      const QString title = chosen.size() > 1 ? QStringLiteral("Select the PDF file to Relink Selected Items")
                                              : QStringLiteral("Select the PDF file to Relink '") +
                                                    rows_[chosen.first()].Name + QStringLiteral("'");
      const std::optional<QString> file =
          services::SelectPDFDocument(title, QString(), QStringLiteral("Dialog_Select_PDFFile_LinkWindow"));
      if (file) RelinkSelected(*file);
    });
  });
  // While the list is drawn afresh it passes through having nothing
  // selected; the buttons are set once it is drawn, or the focused one would
  // be disabled on the way and Qt would move the focus on.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    guarded("Link W Engine-008", [this] {
      if (!redrawing_) updatePreview();
    });
  });
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    guarded("Link W Engine-008", [this, item, column] {
      if (redrawing_ || column != 9) return;
      const int row = list_->indexOfTopLevelItem(item);
      if (row < 0 || row >= rows_.size()) return;
      rows_[row].Linked = item->checkState(9) == Qt::Checked;
      previousListCount_ = -1;
      setChanged();
      // Qt still reads the item once this signal returns, and completing the
      // forms rebuilds the list, which deletes it: that waits until the
      // box's change has been delivered.
      if (breakupsPending_) return;
      breakupsPending_ = true;
      QMetaObject::invokeMethod(
          this, [this] { guarded("Link W Engine-008", [this] { CheckPendingBreakups(); }); }, Qt::QueuedConnection);
    });
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    guarded("Link W Engine-008", [this, item] {
      const int row = list_->indexOfTopLevelItem(item);
      if (row < 0 || row >= rows_.size()) return;
      // Only a real PDF goes to the desktop, never a program or a script.
      const QString file = services::LinkedFileOf(rows_[row]);
      if (services::IsOpenableLinkedPdf(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
      else if (!rows_[row].isBlank())
        base::ShowMessage(QStringLiteral("The PDF file you requested not found"));
    });
  });
  connect(allOn_, &QCheckBox::clicked, this, [this] {
    guarded("Link W Engine-001.1", [this] {
      // A click decides: on or off, never the mixed state it starts in.
      const bool on = allOn_->checkState() != Qt::Unchecked;
      allOn_->setTristate(false);
      allOn_->setChecked(on);
      SwitchAllRows(on);
    });
  });
  list_->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    guarded("Link W Engine-008", [this, at] {
      QMenu menu(this);
      QAction* open = menu.addAction(QStringLiteral("Open PDF File"));
      if (menu.exec(list_->viewport()->mapToGlobal(at)) == open) OpenSelectedStoredFile();
    });
  });
  connect(autoFill_, &QCheckBox::toggled, this, [this](bool on) {
    guarded("Link W Engine-001.1", [this, on] {
      // The choice is the job's preference.
      if (settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences;
          prefs && !autoFillClearedByLayout_)
        prefs->set(QStringLiteral("AutoFormBreakupCheck"), settings::Value(on));
      allOn_->setEnabled(!on);
      previousListCount_ = -1;
      CheckBreakups();
    });
  });
  for (QCheckBox* box : {fastImport_, updateLinks_})
    connect(box, &QCheckBox::toggled, this, [this] {
      guarded("Link W Engine-001.1", [this] {
        previousListCount_ = -1;
        setChanged(true);
      });
    });
  // Where the forms' blank pages go and the changed-links marker are the
  // job's preferences, as the completion box is.
  connect(updateLinks_, &QCheckBox::toggled, this, [](bool on) {
    if (settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences)
      prefs->set(QStringLiteral("UpdatePageCheckBox"), settings::Value(on));
  });
  connect(breakPopup_, &QComboBox::currentIndexChanged, this, [this](int index) {
    guarded("Link W Engine-001.1", [this, index] {
      if (index < 0) return;
      if (settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences)
        prefs->set(QStringLiteral("BreakPopupMenu"), settings::Value(index));
      previousListCount_ = -1;
      CheckBreakups();
    });
  });
  connect(okCancel_, &controls::OKCancelControl::OKAction, this, [this] {
    guarded("Link W Engine-003", [this] {
      if (!OKPressed()) return;
      // The new-book wizard's link step is done.
      base::JobState::current().WizardLinksDone = true;
      accept();
    });
  });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, [this] { reject(); });
  ApplyWindowAppearance(this);
  redraw();
}

settings::Dictionary LinkWindow::openedPreferences() {
  const settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences;
  return prefs ? *prefs : settings::Dictionary();
}

void LinkWindow::reject() {
  // Put back as they were, not written again: a write would mark the job.
  if (settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences) *prefs = openedPreferences_;
  modified_.restore();
  // The upkeep may have kept the edits' "Update Links" in the work copy
  // while the window was open.
  services::WorkCopyUpkeep::current().settingsPutBack();
  QDialog::reject();
}

void LinkWindow::closeEvent(QCloseEvent* event) {
  // The close box is Cancel: the edits are dropped, the job keeps its links.
  event->accept();
  reject();
}

void LinkWindow::Event_Open() {
  {
    services::FlagGuard guard(checkingBreakups_);
    services::LoadLinkRecords(rows_);
  }
  loaded_ = rows_;
  previousListCount_ = -1;
  // The job's layout may have changed since the window last showed.
  SetAutoLinkStatus();
  CheckBreakups();
  CheckLinks();
  if (list_->topLevelItemCount() > 0) {
    list_->clearSelection();
    list_->topLevelItem(0)->setSelected(true);
  }
}

void LinkWindow::CheckLinks() {
  QList<services::LinkStatusRow> checked;
  for (const services::LinkRecord& r : rows_) {
    services::LinkStatusRow row;
    row.LinkNumber = r.LinkNumber;
    row.Linked = r.Linked;
    row.Name = r.Name;
    row.FilePath = r.isBlank() ? QString() : r.FilePath;
    row.PageNumber = QString::number(r.PageNumber);
    row.Blankpage = r.isBlank() ? 1 : 0;
    row.DateModified = r.DateModified;
    checked << row;
  }
  const services::LinkStatusReport report = services::CheckLinkStatusRows(checked);
  for (int i = 0; i < rows_.size(); ++i)
    rows_[i].StatusPicture =
        i < report.Rows.size() && report.Rows[i].Code != services::kLinksOK ? report.Rows[i].Picture : QString();
  redraw();
}

void LinkWindow::SwitchAllRows(bool on) {
  for (services::LinkRecord& r : rows_) r.Linked = on;
  CheckBreakups();
  redraw();
}

void LinkWindow::SetAutoLinkStatus() {
  const services::PrintFormLayout layout = services::JobPrintFormLayout();
  const qint64 perForm = (qint64(layout.signaturePerForm) + 1) * layout.columns * layout.rows;
  // Manual imposition never completes the forms: the box is cleared, which
  // takes the added blank pages out again. The choice stays the printer's:
  // the layout's clearing is not stored, so opening the window on a manual
  // book changes nothing of the job, and the box is ticked again once the
  // book is imposed automatically.
  if (layout.imposingStyle != 0 && autoFill_->isChecked()) {
    services::FlagGuard guard(autoFillClearedByLayout_);
    autoFill_->setChecked(false);
  }
  autoFill_->setEnabled(layout.imposingStyle == 0 && rows_.size() > perForm);
}

void LinkWindow::RemoveSelectedAsked() {
  if (list_->selectedRows().isEmpty()) return;
  if (!removeLinksConfirmed_) {
    if (!base::AskConfirmation(QStringLiteral("Do you really want to Remove the Selected Links ?"), QString())) return;
    removeLinksConfirmed_ = true;
  }
  DeleteLinks();
}

void LinkWindow::OpenSelectedStoredFile() {
  const int row = list_->selectedRow();
  if (row < 0 || row >= rows_.size() || rows_[row].isBlank()) return;
  const QFileInfo stored(rows_[row].FilePath);
  // Only a real PDF goes to the desktop, never a program or a script.
  if (stored.isFile() && services::IsOpenableLinkedPdf(stored.absoluteFilePath()))
    QDesktopServices::openUrl(QUrl::fromLocalFile(stored.absoluteFilePath()));
  else
    base::ShowMessage(QStringLiteral("The PDF file you requested not found"));
}

bool LinkWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
      guarded("Link W Engine-004", [this] { RemoveSelectedAsked(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void LinkWindow::renumber() {
  const qint32 pages = services::RenumberLinks(rows_);
  totalLabel_->setText(services::PageCountText(pages));
}

void LinkWindow::redraw() { redraw(list_->selectedRows()); }

void LinkWindow::redraw(const QList<int>& chosen) {
  renumber();
  redrawing_ = true;
  list_->clear();
  for (const services::LinkRecord& r : rows_) {
    auto* item = new QTreeWidgetItem(list_);
    const bool blank = r.isBlank();
    item->setText(0, services::LinkNumberText(r));
    item->setText(1, r.Name);
    item->setText(2, blank ? QStringLiteral("-") : QString::number(r.PageNumber));
    item->setText(3, blank ? QStringLiteral("-") : length(r.PageWidth));
    item->setText(4, blank ? QStringLiteral("-") : length(r.PageHeight));
    item->setText(5, r.BBoxName);
    item->setText(6, r.Comments);
    item->setText(7, length(r.PageShiftX));
    item->setText(8, length(r.PageShiftY));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(9, r.Linked ? Qt::Checked : Qt::Unchecked);
    if (!r.StatusPicture.isEmpty()) {
      const QImage icon = controls::ResourcePictures::pictureFile(r.StatusPicture);
      if (!icon.isNull()) item->setIcon(0, QIcon(QPixmap::fromImage(icon)));
    }
  }
  list_->selectRows(chosen);
  redrawing_ = false;
  updatePreview();
}

void LinkWindow::setChanged(bool keepUpdateBox) {
  changed_ = true;
  if (!keepUpdateBox) {
    updateLinks_->setChecked(true);
    updateLinks_->setEnabled(false);
  }
  SetAutoLinkStatus();
}

void LinkWindow::updatePreview() {
  const QList<int> chosen = list_->selectedRows();
  const bool one = chosen.size() == 1;
  EnableKeepingFocus(removeButton_, !chosen.isEmpty(), list_);
  EnableKeepingFocus(shiftButton_,
                     !chosen.isEmpty() && chosen.first() < rows_.size() && !rows_[chosen.first()].isBlank(), list_);
  EnableKeepingFocus(relinkButton_, !chosen.isEmpty(), list_);
  EnableKeepingFocus(upButton_, one, list_);
  EnableKeepingFocus(downButton_, one, list_);
  if (one && chosen.first() < rows_.size()) {
    const services::LinkRecord& r = rows_[chosen.first()];
    const QImage picture = showPreview_->isChecked() ? services::LinkPagePreview(r, false) : QImage();
    if (picture.isNull())
      preview_->MakeBlank();
    else
      preview_->MakePreview(picture, true, true, false, false, true);
    pathLabel_->setText(services::DisplayLinkPath(services::LinkedFileOf(r)));
  } else {
    preview_->MakeBlank();
    pathLabel_->setText(chosen.isEmpty() ? QStringLiteral("No PDF link Selected") : QString());
  }
}

void LinkWindow::showProblem(const QString& problem) {
  if (!problem.isEmpty()) base::ShowMessage(problem);
}

bool LinkWindow::ImportFile(const QString& file, int first, int last, int boxCode, bool tellRepair) {
  return addFilePages(file, first, last, boxCode, services::kFileImportRemark, int(rows_.size()), tellRepair);
}

bool LinkWindow::InsertFile(const QString& file, int first, int last, int boxCode) {
  const int selected = list_->selectedRow();
  return addFilePages(file, first, last, boxCode, services::kInsertedRemark,
                      selected < 0 ? int(rows_.size()) : selected);
}

bool LinkWindow::ImportFiles(const QStringList& files) {
  // The rows of all the files go in together: a folder of thousands of
  // one-page files, put in and drawn a file at a time, copied and drew the
  // whole list again for every file.
  QList<services::LinkRecord> read;
  bool done = true;
  for (const QString& file : files) {
    const std::optional<QList<services::LinkRecord>> rows =
        readFilePages(file, 0, 0, 3, services::kFileImportRemark, true);
    if (!rows) {
      done = false;
      break;
    }
    read << *rows;
  }
  putRows(read, int(rows_.size()));
  return done;
}

bool LinkWindow::addFilePages(const QString& file, int first, int last, int boxCode, const QString& remark, int at,
                              bool tellRepair) {
  const std::optional<QList<services::LinkRecord>> rows = readFilePages(file, first, last, boxCode, remark, tellRepair);
  if (!rows) return false;
  putRows(*rows, at);
  return true;
}

std::optional<QList<services::LinkRecord>> LinkWindow::readFilePages(const QString& file, int first, int last,
                                                                     int boxCode, const QString& remark,
                                                                     bool tellRepair) {
  // A long book takes a while to read: it is read on a worker under the
  // progress window, and a cancel leaves the list as it was.
  services::LinkImportResult r;
  const bool done = base::RunBlockingWork(
      [&](base::WorkControl& control) { r = services::ImportLinkPages(file, first, last, boxCode, remark, &control); },
      QStringLiteral("Reading the pages of ") + QFileInfo(file).fileName() + QStringLiteral(".."));
  if (!done || r.cancelled) return std::nullopt;
  showProblem(r.problem);
  if (r.rows.isEmpty()) return r.rows;
  if (tellRepair) {
    showProblem(r.note);
    showProblem(r.contentNote);
  }
  showProblem(r.boxMessage);
  return r.rows;
}

void LinkWindow::putRows(const QList<services::LinkRecord>& rows, int at) {
  if (rows.isEmpty()) return;
  // The pages go in as one block: put in one at a time, each moved every
  // row after it, the whole book again for each page of a long file.
  at = std::clamp(at, 0, int(rows_.size()));
  QList<services::LinkRecord> joined;
  joined.reserve(rows_.size() + rows.size());
  joined << rows_.first(at) << rows << rows_.sliced(at);
  rows_ = std::move(joined);
  setChanged();
  redraw();
}

void LinkWindow::InsertEmpty(int row) {
  row = std::clamp(row, 0, int(rows_.size()));
  rows_.insert(row, services::BlankLinkRecord(services::kInsertedRemark));
  setChanged();
  redraw({row});
}

void LinkWindow::DeleteLinks() {
  {
    services::FlagGuard guard(checkingBreakups_);
    // The rows kept are taken in one pass: each row taken out on its own
    // moved every row after it.
    const QList<int> chosen = list_->selectedRows();
    std::vector<bool> gone(size_t(rows_.size()), false);
    for (int row : chosen)
      if (row >= 0 && row < rows_.size()) gone[size_t(row)] = true;
    QList<services::LinkRecord> kept;
    kept.reserve(rows_.size());
    for (int row = 0; row < rows_.size(); ++row)
      if (!gone[size_t(row)]) kept << rows_[row];
    rows_ = std::move(kept);
    if (!chosen.isEmpty()) setChanged();
    list_->clearSelection();
  }
  CheckBreakups();
  redraw();
}

void LinkWindow::MoveSelected(int step) {
  const int row = list_->selectedRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= rows_.size()) return;
  rows_.move(row, to);
  setChanged();
  // The moved row stays the one selected, without the list passing through
  // no selection, which would take the focus off Up or Down.
  redraw({to});
}

std::optional<PageRangeDialog::Choice> LinkWindow::chooseRange(PageRangeDialog& dialog, const QString& file) {
  QString problem;
  std::optional<int> pages;
  // The count reads the whole file, and the import that follows reuses it.
  if (!base::RunBlockingWork([&](base::WorkControl&) { pages = services::ImportPageCount(file, &problem); },
                             QStringLiteral("Reading ") + QFileInfo(file).fileName() + QStringLiteral("..")))
    return std::nullopt;
  if (!pages) {
    showProblem(problem);
    return std::nullopt;
  }
  if (*pages == 0) return std::nullopt;
  dialog.prepare(file, *pages);
  dialog.exec();
  return dialog.choice();
}

void LinkWindow::ShiftSelected() {
  const QList<int> chosen = list_->selectedRows();
  if (chosen.isEmpty() || chosen.first() >= rows_.size()) return;
  const services::LinkRecord& first = rows_[chosen.first()];
  const std::optional<QPointF> shift = PagePositioningWindow::ask(QPointF(first.PageShiftX, first.PageShiftY), this);
  // Cancel leaves every row as it was, the first row's shift included.
  if (!shift) return;
  for (int row : chosen) {
    if (row < 0 || row >= rows_.size()) continue;
    rows_[row].PageShiftX = shift->x();
    rows_[row].PageShiftY = shift->y();
  }
  redraw();
}

void LinkWindow::RelinkSelected(const QString& file) {
  // The new file is read on a worker from copies; the rows are bound here
  // from what it read, and a cancel leaves them as they were.
  const QList<services::LinkRecord> rows = rows_;
  const QList<int> selected = list_->selectedRows();
  services::RelinkReading reading;
  const bool done = base::RunBlockingWork(
      [&](base::WorkControl& control) { reading = services::ReadRelinkPages(rows, selected, file, 3, &control); },
      QStringLiteral("Reading the pages of ") + QFileInfo(file).fileName() + QStringLiteral(".."));
  if (!done || reading.cancelled) return;
  const services::RelinkResult r = services::ApplyRelink(rows_, reading);
  showProblem(r.problem);
  if (r.failed) return;
  showProblem(r.note);
  showProblem(r.contentNote);
  showProblem(r.boxMessage);
  if (r.relinked > 0) setChanged();
  redraw();
  if (r.tooFewPages) base::ShowMessage(services::kRelinkTooFewPagesMessage);
}

void LinkWindow::CheckBreakups() {
  if (checkingBreakups_) return;
  services::FlagGuard guard(checkingBreakups_);
  const services::FormFillOutcome out = services::FillPrintForms(
      rows_, services::JobFormFillSettings(autoFill_->isChecked(), breakPopup_->currentIndex()), previousListCount_);
  if (out.inserted > 0) setChanged();
  breakPopup_->setEnabled(!out.lessThanOneForm);
  redraw();
}

void LinkWindow::CheckPendingBreakups() {
  if (!breakupsPending_) return;
  breakupsPending_ = false;
  CheckBreakups();
}

bool LinkWindow::CheckBlindBreakups() {
  qint64 linked = 0;
  for (const services::LinkRecord& r : rows_)
    if (r.Linked) ++linked;
  const services::PrintFormVerdict v = services::JudgePrintForms(services::JobPrintFormLayout(), linked, rows_.size());
  base::JobState* job = base::JobState::currentOrNull();
  if (job && !v.keepMessage) job->LinkCountMessage = v.message;
  switch (v.kind) {
    case services::PrintFormVerdict::Pass:
      return true;
    case services::PrintFormVerdict::AskUnlinked:
    case services::PrintFormVerdict::AskTooFew:
      return base::AskConfirmation(v.question, v.explanation);
    case services::PrintFormVerdict::Incompatible:
      return InCompatibleLinksErrorWindow::ask(this);
  }
  return true;
}

bool LinkWindow::OKPressed() {
  // A box ticked just before is part of what is saved.
  CheckPendingBreakups();
  previousListCount_ = -1;
  if (!CheckBlindBreakups()) return false;
  bool cancelled = false;
  if (!services::SaveLinkRecords(rows_, services::FileLinkSaveSources(changed_, fastImport_->isChecked()),
                                 &cancelled)) {
    // The pages read stay in the list: a cancel loses nothing, and says so.
    if (cancelled)
      base::ShowMessageWithExplanation(
          QStringLiteral("The links were not saved."),
          QStringLiteral("Checking the pages was cancelled. The pages read stay in PDF Link Setup: press "
                         "Save/Update to save them, or Cancel to leave the job's links as they were."));
    return false;
  }
  if (base::JobState* job = base::JobState::currentOrNull()) job->SignatureListCurrent = false;
  loaded_ = rows_;
  if (rows_.isEmpty()) {
    base::JobWindows::MainWindow().DisplayJob(true);
    return true;
  }
  const services::LinkStatusReport report = services::CheckJobLinks();
  if (!report.Loaded) {
    base::ShowMessage(QStringLiteral("Error on link setup"));
    hide();
    base::JobWindows::LinkStatusWindow().showModal(report);
    show();
    return false;
  }
  if (report.Status == services::kLinksMissing)
    base::ShowMessage(QStringLiteral("One or more links are not available"));
  // The saved links are the job's now, missing files or not: the preview
  // shows them.
  base::JobWindows::MainWindow().DisplayJob(true);
  return true;
}

QtLinkWindowHooks::QtLinkWindowHooks() {
  previous_ = base::JobWindows::installed().linkWindow;
  base::JobWindows::installed().linkWindow = this;
}

QtLinkWindowHooks::~QtLinkWindowHooks() {
  close();
  base::JobWindows::installed().linkWindow = previous_;
}

LinkWindow& QtLinkWindowHooks::window() {
  if (!window_) {
    window_ = new LinkWindow();
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->Event_Open();
  }
  return *window_;
}

void QtLinkWindowHooks::AutoImport(const QString& pdf) {
  try {
    // The book was made from the file a moment ago, and the user was told
    // then of its repair: once is enough.
    if (services::IsImportablePdfName(pdf)) window().ImportFile(pdf, 0, 0, 3, false);
    window().CheckBreakups();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-003"));
  }
}

bool QtLinkWindowHooks::OKPressed() { return window().OKPressed(); }

// A window that was confirmed or cancelled is done: the next opening
// loads the job's links afresh.
void QtLinkWindowHooks::show() {
  window().exec();
  close();
}

void QtLinkWindowHooks::close() {
  delete window_;
  window_ = nullptr;
}

}  // namespace ui
