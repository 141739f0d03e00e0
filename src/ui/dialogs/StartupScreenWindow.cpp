/*
 * Shows the splash and, from its About mode, the credits. The constructor starts the timer and
 * showEvent stops it again when Aboutme is set, so a caller sets Aboutme between construction and
 * showing. Timer, Escape and click all end in accept(), and the splash's timer, button and release
 * handlers do their work inside guarded(). The pictures and labels let the mouse through, which
 * leaves clicks to the windows themselves.
 */
#include "ui/dialogs/StartupScreenWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>

#include "controls/canvas/ResourcePictures.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "update/VersionInfo.h"

namespace ui {

namespace {
// Makes a right-aligned text that ignores the mouse, so a click on the words counts as a click on
// the splash.
QLabel* splashLabel(const QString& text, int pixelSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  label->setFont(f);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}
}  // namespace

StartupScreenWindow::StartupScreenWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral(" "));
  setModal(true);
  setFixedSize(656, 300);

  // A missing picture leaves the window blank; the rest works as usual.
  backdrop_ = new controls::BackdropCanvas(this);
  backdrop_->setGeometry(0, 0, 656, 300);
  backdrop_->setAttribute(Qt::WA_TransparentForMouseEvents);
  backdrop_->setBackdrop(controls::ResourcePictures::picture(QStringLiteral("mainSplashScreen")));

  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setGeometry(214, 251, 135, 20);
  bar_->setRange(0, 0);
  bar_->setTextVisible(false);
  bar_->setEnabled(false);
  bar_->hide();

  notice_ = splashLabel(QStringLiteral("Copyright \u00a9 Morvanta.\nAll rights reserved."), 10, this);
  notice_->setObjectName(QStringLiteral("StaticText31"));
  notice_->setEnabled(false);
  // Wide enough for the notice with this platform's fonts, its right edge kept.
  const int noticeWidth = std::max(285, notice_->sizeHint().width());
  // The right edge stays at 354 + 285 = 639. A notice 300 wide starts at 339 instead of 354; one
  // narrower than 285 keeps the full 285.
  notice_->setGeometry(354 + 285 - noticeWidth, 256, noticeWidth, std::max(33, notice_->sizeHint().height()));

  version_ = splashLabel(QStringLiteral("version ") + update::InitVersionInfo().AppVersionString, 11, this);
  version_->setObjectName(QStringLiteral("VersionLabel"));
  // 339 + 300 = 639 puts the version line's right edge over that of the notice.
  version_->setGeometry(339, 31, 300, std::max(18, version_->sizeHint().height()));

  // Below the window's edge, so never seen: Escape reaches it.
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("PushButton1"));
  close_->setGeometry(220, 342, 80, 20);
  // Keeps Enter from pressing the unseen button as the dialog's default.
  close_->setAutoDefault(false);
  connect(close_, &QPushButton::clicked, this, &StartupScreenWindow::PushButton1_Action);

  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &StartupScreenWindow::Timer1_Action);
  timer_.start();
}

void StartupScreenWindow::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
  // Aboutme can't be tested in the constructor, because a caller can set it only afterwards.
  if (Aboutme) timer_.stop();
}

void StartupScreenWindow::Timer1_Action() {
  guarded("About Engine-001", [this] {
    // Covers Aboutme being set after the window was shown, when the timer is already running.
    if (Aboutme) {
      timer_.stop();
      return;
    }
    ++ticks_;
    if (ticks_ == 1) bar_->show();
    if (ticks_ == 2) {
      // Stopped before accept(), so no third tick reaches a window that has closed.
      timer_.stop();
      accept();
    }
  });
}

// Escape takes the button's path instead of QDialog::reject(), so the timer stops and exec()
// returns Accepted. click() does nothing on a disabled button, so this one has to stay enabled.
void StartupScreenWindow::reject() { close_->click(); }

void StartupScreenWindow::PushButton1_Action() {
  guarded("About Engine-001", [this] {
    timer_.stop();
    accept();
  });
}

// The press is taken without effect; closing waits for the release.
void StartupScreenWindow::mousePressEvent(QMouseEvent* event) { event->accept(); }

void StartupScreenWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  guarded("About Engine-001", [this, event] {
    // At start-up a click changes nothing, and the timer goes on.
    if (!Aboutme) return;
    if (event->modifiers().testFlag(Qt::AltModifier)) {
      // The splash hides first so that the credits stand alone. Their exec() runs inside this
      // handler, so accept() below is reached only after they close.
      hide();
      CreditsWindow credits;
      credits.exec();
    }
    accept();
  });
}

CreditsWindow::CreditsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
  setWindowTitle(QStringLiteral("   "));
  setModal(true);
  setFixedSize(167, 216);
  backdrop_ = new controls::BackdropCanvas(this);
  backdrop_->setGeometry(0, 0, 167, 216);
  backdrop_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A plain picture among the resources; a missing one leaves the window
  // blank, and it still closes on a click.
  backdrop_->setBackdrop(controls::ResourcePictures::picture(QStringLiteral("Tovrawdetails")));
}

const QImage& CreditsWindow::picture() const { return backdrop_->backdrop(); }

void CreditsWindow::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CreditsWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Ends the exec() in the splash's release handler, which then closes the splash too.
  close();
}

}  // namespace ui
