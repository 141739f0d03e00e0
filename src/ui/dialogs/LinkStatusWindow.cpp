/*
 * Shows a report on the job's PDF links as a list, with a preview and the path of the selected
 * link, and lets the user update modified links or go on to the links window. QtLinkStatusHooks
 * registers itself with JobWindows, creates the window when first needed, and deletes it after
 * each modal run. showReport() keeps a copy of the report whose rows match the list's rows by
 * index, and the row handlers reach their data through selectedRow(). Close, Escape and both ways
 * to the links window pass through closeWindow(), which redraws the job after an update.
 */
#include "ui/dialogs/LinkStatusWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "controls/canvas/PreviewFrameClass.h"
#include "controls/canvas/ResourcePictures.h"
#include "services/LinkFileTest.h"
#include "services/LinkFinder.h"
#include "services/LinkImport.h"
#include "services/LinkRecords.h"
#include "services/LinkStatusUpdate.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsValue.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

const QString kNotFound = QStringLiteral("The PDF file you requested not found");

// Returns the widget with its own type, so a new label can be created, sized and assigned in one
// expression.
template <class W>
W* small(W* widget, int pixels, bool bold = false) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  font.setBold(bold);
  widget->setFont(font);
  return widget;
}

controls::CanvasButtonClass* iconButton(const QString& caption, const QString& icon, QWidget* parent) {
  auto* b = new controls::CanvasButtonClass(parent);
  b->setFixedSize(125, 24);
  // The strings are captured by value because the handler may run after this function has
  // returned, when the references it was given are gone. The connection comes before Event_Open()
  // so that the handler is in place by then.
  QObject::connect(b, &controls::CanvasButtonClass::Open, b, [b, caption, icon] {
    // The captions fit the button's width at the small text size.
    b->Textsize = 9;
    b->IconShift_X = 2;
    b->CaptionXShift = 4;
    b->Caption = caption;
    b->Icon = controls::ResourcePictures::picture(icon);
  });
  b->Event_Open();
  return b;
}

QWidget* legendLine(const QString& icon, const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  auto* picture = new QLabel(line);
  picture->setFixedSize(16, 16);
  picture->setPixmap(QPixmap::fromImage(controls::ResourcePictures::picture(icon)));
  row->addWidget(picture);
  row->addWidget(small(new QLabel(text, line), 11));
  row->addStretch(1);
  return line;
}

// The page links window opens once this one has closed: when it is
// confirmed it checks the links through this window again.
void openLinkWindowLater() {
  // The zero timer waits for the event loop, so the handler that closes the status window returns
  // first. Its context is qApp and not the window: showModal() deletes the window after exec(),
  // and a timer tied to it would be dropped.
  QTimer::singleShot(0, qApp,
                     [] { guarded("PDF Link S Engine-1-003", [] { base::JobWindows::LinkWindow().show(); }); });
}

}  // namespace

LinkStatusWindow::LinkStatusWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Link Status"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setMinimumSize(696, 481);
  // Minimum and maximum width are equal, so only the height can be changed.
  setMaximumSize(696, 32000);
  resize(696, 485);

  list_ = new controls::QuolmListBoxOSX(this);
  list_->setObjectName(QStringLiteral("LinkListbox"));
  small(list_, 10);
  list_->setColumnCount(6);
  list_->setHeaderLabels({QStringLiteral("No."), QStringLiteral("File Name"), QStringLiteral("Page"),
                          QStringLiteral("Status"), QString(), QString()});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->header()->setSectionsMovable(false);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(QHeaderView::Fixed);
  // The status column takes what the fixed ones leave: at the list's minimum width that is 443 -
  // 55 - 220 - 40 = 128 pixels, less the frame and a scroll bar.
  list_->header()->setSectionResizeMode(3, QHeaderView::Stretch);
  list_->setColumnWidth(0, 55);
  list_->setColumnWidth(1, 220);
  list_->setColumnWidth(2, 40);
  list_->setColumnHidden(4, true);
  list_->setColumnHidden(5, true);
  list_->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
  list_->headerItem()->setTextAlignment(2, Qt::AlignCenter);
  list_->headerItem()->setTextAlignment(3, Qt::AlignCenter);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setMinimumWidth(443);

  auto* frame = new controls::PreviewFrameClass(this);
  frame->setFixedSize(226, 266);
  preview_ = new controls::ImageDisplayCanvasClass(frame);
  // Centred in the frame with a 3 pixel edge: 3 + 220 + 3 = 226 across and 3 + 260 + 3 = 266 down.
  preview_->setGeometry(3, 3, 220, 260);
  preview_->Boarders = 32;
  preview_->Event_Open();

  legend_ = new QGroupBox(this);
  legend_->setFixedSize(220, 92);
  auto* legendRows = new QVBoxLayout(legend_);
  legendRows->setContentsMargins(43, 10, 8, 10);
  legendRows->setSpacing(6);
  legendRows->addWidget(legendLine(QStringLiteral("Ok_icon_Green_List"), QStringLiteral("PDF Link OK"), legend_));
  legendRows->addWidget(
      legendLine(QStringLiteral("warning_icons_yellow"), QStringLiteral("PDF Link Modified"), legend_));
  legendRows->addWidget(legendLine(QStringLiteral("warning_icons_red"), QStringLiteral("PDF Link Missing"), legend_));

  updateButton_ = iconButton(QStringLiteral("Update Modified"), QStringLiteral("OK_Icon_Round_green"), this);
  linkButton_ = iconButton(QStringLiteral("PDF Link Setup.."), QStringLiteral("icon_pdf"), this);
  closeButton_ = new QPushButton(QStringLiteral("Close"), this);
  closeButton_->setFixedSize(83, 22);
  closeButton_->setAutoDefault(false);

  auto* caption = small(new QLabel(QStringLiteral("Link: "), this), 10, true);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  caption->setFixedWidth(41);
  pathLabel_ = small(new QLabel(QStringLiteral("No PDF link Selected"), this), 10);
  pathLabel_->setObjectName(QStringLiteral("PathLabel"));
  pathLabel_->setMinimumWidth(100);
  pathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The list grows with the window's height; the preview and the legend
  // keep to the top, the buttons and the path line to the bottom.
  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 14, 0, 0);
  right->setSpacing(9);
  right->addWidget(frame);
  right->addWidget(legend_, 0, Qt::AlignHCenter);
  right->addStretch(1);
  right->addWidget(updateButton_);
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(linkButton_);
  lastRow->addStretch(1);
  lastRow->addWidget(closeButton_);
  right->addLayout(lastRow);
  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  top->addWidget(list_, 1);
  top->addLayout(right);
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(4, 0, 0, 0);
  foot->setSpacing(2);
  foot->addWidget(caption);
  foot->addWidget(pathLabel_, 1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 17, 2);
  all->setSpacing(2);
  all->addLayout(top, 1);
  all->addLayout(foot);

  connect(list_, &QTreeWidget::itemSelectionChanged, this,
          [this] { guarded("PDF Link S Engine-1-003", [this] { selectionChanged(); }); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { guarded("PDF Link S Engine-1-003", [this] { LinkListboxDoubleClick(); }); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    guarded("PDF Link S Engine-1-003", [this, at] {
      QMenu menu(this);
      QAction* open = menu.addAction(QStringLiteral("Open PDF File"));
      // The menu returns null when it is dismissed, which never equals the action, so nothing
      // opens. The position arrives in viewport coordinates and has to be mapped from there.
      if (menu.exec(list_->viewport()->mapToGlobal(at)) == open) OpenSelectedStoredFile();
    });
  });
  connect(linkButton_, &controls::CanvasButtonClass::Action, this, [this] {
    guarded("PDF Link S Engine-1-003", [this] {
      // Hidden first, so the window is already out of sight if closeWindow() redraws the job.
      hide();
      closeWindow();
      openLinkWindowLater();
    });
  });
  connect(closeButton_, &QPushButton::clicked, this,
          [this] { guarded("PDF Link S Engine-1-003", [this] { reject(); }); });
  connect(updateButton_, &controls::CanvasButtonClass::Action, this,
          [this] { guarded("Link W Engine-007", [this] { LinkUpdateButtonAction(); }); });

  ApplyWindowAppearance(this);
  // Stays off until showReport() receives a report with a modified link.
  updateButton_->Enabled(false);
  pathLabel_->clear();
}

// Replaces the whole content of the window, both on opening and after an update. One item is added
// for each report row in the same order, which selectedRow() depends on; sorting or filtering the
// list alone would pair items with the wrong links.
void LinkStatusWindow::showReport(const services::LinkStatusReport& report) {
  report_ = report;
  list_->clear();
  // This only switches the button on: a later report without modified links leaves it as it was.
  if (report.AnyModified) updateEnabled_ = true;
  updateButton_->Enabled(updateEnabled_);
  for (const services::LinkStatusRow& row : report_.Rows) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, QString::number(row.LinkNumber));
    item->setText(1, row.Name);
    item->setText(2, row.PageNumber);
    item->setText(3, row.Status);
    // Why a damaged file cannot be read, where its status is shown.
    if (!row.Problem.isEmpty()) item->setToolTip(3, row.Problem);
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
    item->setTextAlignment(3, Qt::AlignCenter);
    if (!row.Picture.isEmpty()) {
      // A picture that cannot be read leaves the row without an icon; the status text still tells
      // its state.
      const QImage icon = controls::ResourcePictures::pictureFile(row.Picture);
      if (!icon.isNull()) item->setIcon(0, QIcon(QPixmap::fromImage(icon)));
    }
  }
  if (list_->topLevelItemCount() > 0) list_->topLevelItem(0)->setSelected(true);
  // Called outright because an empty report has no row to select, and the preview and path of the
  // former report must still be cleared.
  selectionChanged();
}

// Gives null when nothing is selected or the index lies outside the report. The pointer leads into
// report_, so it must not be kept across showReport(), which replaces those rows.
const services::LinkStatusRow* LinkStatusWindow::selectedRow() const {
  const int row = list_->selectedRow();
  return row >= 0 && row < report_.Rows.size() ? &report_.Rows[row] : nullptr;
}

void LinkStatusWindow::selectionChanged() {
  const services::LinkStatusRow* row = selectedRow();
  if (!row) {
    preview_->MakeBlank();
    pathLabel_->clear();
    return;
  }
  // Falls back on the path as stored when the row has no File, so a missing link still shows where
  // it was expected.
  pathLabel_->setText(row->File.isEmpty() ? row->FilePath : services::DisplayLinkPath(row->File));
  // The stored thumbnail is shown, so a link whose file is gone still shows
  // its page; a link saved without one shows its page from the file.
  QImage picture = row->LinkNumber > 0 ? settings::GetLinkThumbnail(row->LinkNumber) : QImage();
  if (picture.isNull() && !row->File.isEmpty()) {
    // A temporary record with just the name, file and page is enough to ask for the preview. The
    // row holds its page as text, hence the conversion to a number.
    services::LinkRecord link;
    link.Name = row->Name;
    link.FilePath = row->File;
    link.PageNumber = settings::Value(row->PageNumber).toInt();
    picture = services::LinkPagePreview(link, false);
  }
  if (picture.isNull())
    preview_->MakeBlank();
  else
    preview_->MakePreview(picture, true, false, false, true, true);
}

// Callers pass an empty path when they found no file; it ends in the same message as a file that
// fails the PDF test.
void LinkStatusWindow::openPdf(const QString& file) {
  // Only a real PDF goes to the desktop, never a program or a script.
  if (!file.isEmpty() && services::IsOpenableLinkedPdf(file))
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  else
    base::ShowMessage(kNotFound);
}

// Tries the stored path only, without the search by name that a double click makes. An empty path
// or a folder is passed over silently, while a path with no file behind it leads to the not-found
// message.
void LinkStatusWindow::OpenSelectedStoredFile() {
  const services::LinkStatusRow* row = selectedRow();
  if (!row) return;
  const QFileInfo stored(row->FilePath);
  if (row->FilePath.isEmpty() || stored.isDir()) return;
  openPdf(stored.isFile() ? stored.absoluteFilePath() : QString());
}

// Has two uses: with OpenedWhileOpen set, a double click on any row leaves for the links window;
// otherwise it opens the selected row's PDF.
void LinkStatusWindow::LinkListboxDoubleClick() {
  if (OpenedWhileOpen) {
    closeWindow();
    openLinkWindowLater();
    return;
  }
  const services::LinkStatusRow* row = selectedRow();
  if (!row) return;
  QString file;
  if (!row->FilePath.isEmpty() && QFileInfo(row->FilePath).isFile()) file = QFileInfo(row->FilePath).absoluteFilePath();
  // The stored path has priority, and the search by name runs only when no file is there. If that
  // fails too, the empty string makes openPdf() show its message.
  if (file.isEmpty()) file = services::FindLinkedPDFFile(row->Name, false).value_or(QString());
  openPdf(file);
}

// Updates the links, checks them all again and shows the new report. A cancel by the user ends it
// without a message, whereas a failure is reported.
void LinkStatusWindow::LinkUpdateButtonAction() {
  bool cancelled = false;
  if (!services::UpdateModifiedLinks(report_, &cancelled)) {
    if (cancelled) return;
    base::ShowMessage(QStringLiteral("The modified links could not be updated"));
    return;
  }
  // Set before the new check, so the job is redrawn on closing even if that check cannot load the
  // links.
  UpdatePreviewOnClose = true;
  // report_ still holds the states from before the update, so a fresh report is needed for the
  // list.
  const services::LinkStatusReport again = services::CheckJobLinks();
  if (!again.Loaded) {
    base::ShowMessage(QStringLiteral("Error on link database"));
    return;
  }
  showReport(again);
}

// Ends the exec() in showModal() but does not delete the window; the hooks do that once exec() has
// returned. The result code is not read there, so Rejected serves for every way out.
void LinkStatusWindow::closeWindow() {
  if (UpdatePreviewOnClose) base::JobWindows::MainWindow().DisplayJob(true);
  done(QDialog::Rejected);
}

// Close, Escape and the close box all end the window the same way: after an
// update the job is shown again with the new pages.
void LinkStatusWindow::reject() { closeWindow(); }

void LinkStatusWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the window by itself; done() in closeWindow() hides
  // it instead.
  event->ignore();
  guarded("PDF Link S Engine-1-003", [this] { closeWindow(); });
}

// Remembers the hooks installed before and puts them back on destruction, so nested instances have
// to be destroyed in reverse order of creation.
QtLinkStatusHooks::QtLinkStatusHooks() {
  previous_ = base::JobWindows::installed().linkStatus;
  base::JobWindows::installed().linkStatus = this;
}

QtLinkStatusHooks::~QtLinkStatusHooks() {
  close();
  base::JobWindows::installed().linkStatus = previous_;
}

// Created on first use and without a parent, so no other widget deletes it; close() has to.
LinkStatusWindow& QtLinkStatusHooks::window() {
  if (!window_) window_ = new LinkStatusWindow();
  return *window_;
}

void QtLinkStatusHooks::setVisible(bool visible) { window().setVisible(visible); }

// Creates the window if need be and stores the flag on it, so call this before showModal(). The
// flag does not outlast that run, because the window is deleted at its end.
void QtLinkStatusHooks::setOpenedWhileOpen(bool value) { window().OpenedWhileOpen = value; }

// Blocks until the user closes the window. The reference is invalid after close(), so anything
// read from the window must be read before that.
void QtLinkStatusHooks::showModal(const services::LinkStatusReport& report) {
  LinkStatusWindow& w = window();
  w.showReport(report);
  w.exec();
  close();
}

void QtLinkStatusHooks::close() {
  delete window_;
  // Reset so that the next call of window() builds a new one; a second close() then deletes null,
  // which does nothing.
  window_ = nullptr;
}

}  // namespace ui
