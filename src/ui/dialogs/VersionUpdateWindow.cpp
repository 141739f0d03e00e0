/*
 * Presents the outcome of an update check and passes the user's choice to logic_, which does the
 * checking and downloading. Control runs in a loop: a button or Checkforupdate calls logic_, and
 * its signals come back to refill the labels, show or close the window, or swap it for the
 * progress window. A download hides this window, since closing it would end the logic_ it owns.
 * The file-level openUpdate pointer keeps one shared window, which instance() builds on demand and
 * closeEvent lets go.
 */
#include "ui/dialogs/VersionUpdateWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/bound/Binding.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/canvas/ResourcePictures.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/DownprogWindow.h"

namespace ui {

namespace {
// Null until instance() builds a window, and null again once that window closes; QPointer also
// clears it if the window is deleted some other way.
QPointer<VersionUpdateWindow> openUpdate;

// Word wrap lets a long message grow downwards instead of asking for a wider window.
QLabel* messageLabel(int pixelSize, bool bold, QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}
}  // namespace

// CustomizeWindowHint drops the default title bar buttons, so only the title and the close box
// named here remain.
VersionUpdateWindow::VersionUpdateWindow(const QUrl& versionTextUrl, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(update::InitVersionInfo(), versionTextUrl) {
  setWindowTitle(QStringLiteral("Update Check"));
  // Set before the signals are connected and looked up at each save, so a replacement assigned
  // later takes effect.
  revealFile = [](const QString& path) {
    // The folder, not the file: the update is never opened from here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  };

  canvas_ = new QLabel(this);
  canvas_->setObjectName(QStringLiteral("Canvas1"));
  canvas_->setFixedSize(72, 72);
  canvas_->setAlignment(Qt::AlignCenter);
  // A missing picture leaves the label empty, yet its fixed size keeps the layout in place.
  const QImage icon = controls::ResourcePictures::picture(QStringLiteral("quirebindicon65"));
  if (!icon.isNull()) canvas_->setPixmap(QPixmap::fromImage(icon));

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBox1"));
  mainLabel_ = messageLabel(13, true, group_);
  mainLabel_->setObjectName(QStringLiteral("MainLabel"));
  subLabel_ = messageLabel(12, false, group_);
  subLabel_->setObjectName(QStringLiteral("SubLabel"));
  auto* inGroup = new QVBoxLayout(group_);
  inGroup->setContentsMargins(9, 12, 9, 9);
  inGroup->addWidget(mainLabel_);
  inGroup->addWidget(subLabel_, 1);
  group_->setMinimumSize(447, 95);

  skip_ = new QPushButton(QStringLiteral("Skip this Version"), this);
  skip_->setObjectName(QStringLiteral("SkipPushButton"));
  cancel_ = new QPushButton(QStringLiteral("Remind me Later"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  download_ = new QPushButton(QStringLiteral("Download Current Update.."), this);
  download_->setObjectName(QStringLiteral("DownloadButton"));
  // With autoDefault on, the focused button would take over Enter. Turned off on all three, it
  // leaves Enter with Download whichever has the focus.
  skip_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  download_->setAutoDefault(false);
  download_->setDefault(true);
  // There is nothing to skip or download before a check has answered; refresh() later sets both
  // from the view.
  skip_->setEnabled(false);
  download_->setEnabled(false);
  weekly_ = new QCheckBox(QStringLiteral("Check Updates Weekly"), this);
  weekly_->setObjectName(QStringLiteral("CheckUpdateweeklyCheck"));

  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(8);
  buttons->addWidget(skip_, 0, 0);
  buttons->addWidget(cancel_, 0, 1);
  buttons->addWidget(download_, 1, 0, 1, 2);
  auto* top = new QHBoxLayout;
  top->addWidget(canvas_, 0, Qt::AlignTop);
  top->addSpacing(13);
  top->addWidget(group_, 1);
  auto* foot = new QHBoxLayout;
  foot->addWidget(weekly_, 0, Qt::AlignBottom);
  foot->addStretch(1);
  foot->addLayout(buttons);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(20, 13, 20, 14);
  all->addLayout(top);
  all->addLayout(foot);
  ResizeToFit(this, 574, 199);
  // Takes the larger of window and layout in each direction: a window of 574 by 199 with a hint of
  // 600 by 180 is fixed at 600 by 199.
  setFixedSize(size().expandedTo(sizeHint()));

  // An absent key shows the box clear; a click stores the new value.
  new controls::LocalSettingsCheckBoxClass(weekly_);
  // Has to follow the creation of the check box's binding above.
  controls::Binding::openAll(this);

  connect(download_, &QPushButton::clicked, this, [this] { guarded("Update Engine-001", [this] { DownloadNow(); }); });
  connect(skip_, &QPushButton::clicked, this,
          [this] { guarded("Update Engine-002", [this] { logic_.SkipThisVersion(); }); });
  connect(cancel_, &QPushButton::clicked, this, [this] { guarded("Update Engine-003", [this] { close(); }); });
  connect(&logic_, &update::VersionUpdate::viewChanged, this, [this] { refresh(); });
  connect(&logic_, &update::VersionUpdate::showWindow, this,
          [this] { guarded("Update Engine-004", [this] { showResult(); }); });
  connect(&logic_, &update::VersionUpdate::closeWindow, this, [this] { close(); });
  // The progress window is built on the first download and reused while progress_ is set. This
  // window is hidden, not closed: a close would delete it along with the running logic_.
  connect(&logic_, &update::VersionUpdate::downloadStarted, this, [this] {
    guarded("Update Engine-005", [this] {
      if (!progress_) {
        progress_ = new DownprogWindow(this);
        // Cancelling only tells logic_; the progress window goes away when downloadEnded arrives.
        connect(progress_, &DownprogWindow::cancelRequested, this,
                [this] { guarded("Update Engine-005", [this] { logic_.CancelDownload(); }); });
      }
      hide();
      progress_->show();
      progress_->raise();
    });
  });
  // Progress that arrives with no progress window up is dropped.
  connect(&logic_, &update::VersionUpdate::downloadProgress, this, [this](int percent, const QString& label) {
    if (progress_) progress_->setProgress(percent, label);
  });
  connect(&logic_, &update::VersionUpdate::downloadEnded, this, [this] { closeProgress(); });
  connect(&logic_, &update::VersionUpdate::downloadSaved, this, [this](const QString& path) {
    guarded("Update Engine-006", [this, &path] {
      // An empty std::function would throw when called, and revealFile is public, so it may have
      // been cleared.
      if (revealFile) revealFile(path);
    });
  });
}

VersionUpdateWindow::~VersionUpdateWindow() = default;

// Delete-on-close is set here and not in the constructor, so a window constructed directly stays
// with its owner after closing.
VersionUpdateWindow* VersionUpdateWindow::instance() {
  if (!openUpdate) {
    openUpdate = new VersionUpdateWindow(update::VersionCheckUrl());
    openUpdate->setAttribute(Qt::WA_DeleteOnClose);
  }
  return openUpdate;
}

// Null when no shared window exists; unlike instance(), it never creates one.
VersionUpdateWindow* VersionUpdateWindow::openInstance() { return openUpdate; }

void VersionUpdateWindow::Updatecheck() {
  guarded("PrefApp Engine-008", [] {
    // Tested first, so that no window is built when the check is not due.
    if (!update::WeeklyCheckDue(QDateTime::currentDateTime())) return;
    VersionUpdateWindow* window = instance();
    // Set before the check starts, so logic_ already knows it is an automatic one.
    window->logic().AutoUpdate = true;
    window->Checkforupdate();
  });
}

// A folder given through setDownloadFolder wins and is not tested for existence. Otherwise the
// first standard location that is an existing folder is taken: with no desktop folder on disk but
// a download folder present, the download folder is returned.
QString VersionUpdateWindow::downloadFolder() const {
  if (!folder_.isEmpty()) return folder_;
  for (auto where : {QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation, QStandardPaths::HomeLocation}) {
    const QString folder = QStandardPaths::writableLocation(where);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  return QDir::homePath();
}

DownprogWindow* VersionUpdateWindow::progressWindow() const { return progress_; }

void VersionUpdateWindow::Checkforupdate() {
  // While an update downloads, its progress window is the answer.
  if (progress_) {
    progress_->raise();
    progress_->activateWindow();
    return;
  }
  // The window stays hidden until the server has answered.
  logic_.Checkforupdate();
}

// The folder is worked out afresh at each call, so a folder set or removed meanwhile counts.
void VersionUpdateWindow::DownloadNow() { logic_.DownloadNow(downloadFolder()); }

// Copies the whole view each time, so it can run at any moment and in any order with other
// signals.
void VersionUpdateWindow::refresh() {
  const update::UpdateView& v = logic_.view();
  mainLabel_->setText(v.mainLabel);
  subLabel_->setText(v.subLabel);
  download_->setEnabled(v.downloadEnabled);
  skip_->setEnabled(v.skipEnabled);
  cancel_->setEnabled(v.cancelEnabled);
}

// Refreshed before show(), so the window never appears with the texts of an earlier state.
void VersionUpdateWindow::showResult() {
  refresh();
  show();
  raise();
  activateWindow();
}

// Does nothing when no progress window is up. progress_ is cleared first, so code that runs during
// the close finds none, and closing_ is set before close() so that the progress window sees it
// while handling that close. Deletion is deferred because the call may come from within that
// window's own cancelRequested signal.
void VersionUpdateWindow::closeProgress() {
  if (!progress_) return;
  DownprogWindow* window = progress_;
  progress_ = nullptr;
  window->closing_ = true;
  window->close();
  window->deleteLater();
}

// click() does nothing on a disabled button, so Escape is ignored while the view has cancel
// disabled.
void VersionUpdateWindow::reject() { cancel_->click(); }

// Runs at each showing, so the window is centred again after a download had hidden it.
void VersionUpdateWindow::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
}

void VersionUpdateWindow::closeEvent(QCloseEvent* event) {
  // A running download keeps the window, and so the program's quit, back.
  if (!logic_.mayClose()) {
    event->ignore();
    return;
  }
  // Placed after the refusal above, so logic_ hears only of closes that go ahead.
  guarded("Update Engine-007", [this] { logic_.windowClosed(); });
  // The next check builds a fresh window, though this one is deleted later.
  if (openUpdate == this) openUpdate = nullptr;
  // Not QDialog's: it would go through reject, which is a button here.
  event->accept();
}

}  // namespace ui
