/*
 * Builds a small dialog from four centred labels stacked in one column and closes it on a mouse
 * release. The labels let the mouse through, so the window's own handlers receive clicks made on
 * them. instance() keeps at most one shared window through a guarded pointer and leaves showing it
 * to the caller; each show centres it again on the main screen.
 */
#include "ui/dialogs/AboutWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "settings/Store.h"
#include "ui/WindowAppearance.h"
#include "update/VersionInfo.h"

namespace ui {

namespace {
// Guarded, because the shared window deletes itself on closing: the pointer then turns null and
// the next instance() call builds a new window.
QPointer<AboutWindow> openAbout;

QLabel* centredLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  // Clicks on the labels reach the window, which closes on them.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}
}  // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString());
  canvas_ = new QLabel(this);
  canvas_->setObjectName(QStringLiteral("AboutCanvas"));
  canvas_->setFixedSize(100, 100);
  canvas_->setAlignment(Qt::AlignCenter);
  canvas_->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (const settings::Store* store = settings::Store::currentOrNull()) {
    // A missing picture leaves the place empty.
    const QPixmap icon(QDir(store->projectFiles.resourceFolder()).filePath(QStringLiteral("QuirebindIconlite100.png")));
    // Scaled to fit inside 100 by 100 with its proportions kept: a 200 by 100 picture becomes 100
    // by 50, centred in the canvas.
    if (!icon.isNull()) canvas_->setPixmap(icon.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  name_ = centredLabel(QStringLiteral("Quirebind"), 14, true, this);
  name_->setObjectName(QStringLiteral("NameLabel"));
  version_ = centredLabel(QStringLiteral("version ") + update::InitVersionInfo().AppVersionString, 10, false, this);
  version_->setObjectName(QStringLiteral("Label2"));
  notice_ = centredLabel(QStringLiteral("Copyright \u00a9 Morvanta.\nAll rights reserved."), 10, false, this);
  notice_->setObjectName(QStringLiteral("Label3"));
  notice_->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 14, 1, 8);
  layout->setSpacing(4);
  layout->addWidget(canvas_, 0, Qt::AlignHCenter);
  layout->addWidget(name_);
  layout->addStretch(1);
  layout->addWidget(version_);
  layout->addStretch(1);
  layout->addWidget(notice_);
  // The larger of the design size and the layout's hint is taken side by side, so a hint of 300 by
  // 200 gives 300 by 232 and larger fonts aren't cut off.
  setFixedSize(QSize(285, 232).expandedTo(sizeHint()));
}

AboutWindow* AboutWindow::instance() {
  if (!openAbout) {
    openAbout = new AboutWindow;
    openAbout->setAttribute(Qt::WA_DeleteOnClose);
  }
  return openAbout;
}

void AboutWindow::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Closing waits for the release. On the shared window close() also leads to its deletion, so
// nothing here touches the window afterwards.
void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  close();
}

void AboutWindow::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
}

}  // namespace ui
