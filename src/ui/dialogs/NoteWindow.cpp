#include "ui/dialogs/NoteWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "base/JobWindows.h"
#include "services/StickyNote.h"
#include "ui/SlotGuard.h"

namespace ui {

namespace {
QPointer<NoteWindow> openNote;
}

NoteWindow::NoteWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Notes"));
  setMinimumSize(170, 140);
  resize(243, 149);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("TextArea1"));
  text_->setFrameShape(QFrame::NoFrame);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setTabChangesFocus(true);
  QFont f = text_->font();
  f.setPixelSize(12);
  text_->setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->addWidget(text_);
  // What is typed once the note opens goes into it.
  setFocusProxy(text_);
  text_->setFocus();

  const services::StickyNote note = services::ReadStickyNote();
  QList<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
  const QScreen* main = QGuiApplication::primaryScreen();
  placed_ = services::StickyNotePlace(note, size(), main ? main->availableGeometry() : QRect(0, 0, 1024, 768), screens);
  move(placed_);
  text_->setPlainText(note.text);

  const QColor colour(252, 255, 194);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  pal.setColor(QPalette::Base, colour);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  text_->setPalette(pal);

  // Bound only now: building the window writes nothing.
  connect(text_, &QPlainTextEdit::textChanged, this, &NoteWindow::TextArea1_TextChange);
  opened_ = true;
}

NoteWindow* NoteWindow::instance() {
  if (!openNote) {
    openNote = new NoteWindow;
    openNote->setAttribute(Qt::WA_DeleteOnClose);
  }
  return openNote;
}

NoteWindow* NoteWindow::openInstance() { return openNote; }

void NoteWindow::TextArea1_TextChange() {
  guarded("Notes Engine-001", [this] { services::StoreStickyNoteText(text_->toPlainText()); });
}

void NoteWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!opened_ || !isVisible()) return;
  guarded("Notes Engine-002", [this] { storePlace(); });
}

void NoteWindow::storePlace() {
  // A note shown and closed where it was put (the place it was given, or the
  // default one for a job that holds none) leaves the job as it was.
  moved_ = moved_ || pos() != placed_;
  if (moved_) services::StoreStickyNotePosition(x(), y());
}

void NoteWindow::keyPressEvent(QKeyEvent* event) {
  // The note has no Cancel; Escape closes it as its close box does, keeping
  // what was typed.
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void NoteWindow::closeEvent(QCloseEvent* event) {
  guarded("Notes Engine-003", [this] {
    storePlace();
    services::StoreStickyNoteText(text_->toPlainText());
  });
  // Gone for the accessor at once, though deleted only later: the next call
  // makes a new note that reads the preferences of that moment.
  if (openNote == this) openNote = nullptr;
  QWidget::closeEvent(event);
}

QtNoteWindowHooks::QtNoteWindowHooks() {
  previous_ = base::JobWindows::installed().noteWindow;
  base::JobWindows::installed().noteWindow = this;
}

QtNoteWindowHooks::~QtNoteWindowHooks() {
  delete NoteWindow::openInstance();
  base::JobWindows::installed().noteWindow = previous_;
}

void QtNoteWindowHooks::Show() {
  NoteWindow* note = NoteWindow::instance();
  note->show();
  note->raise();
  // A floating window is not made active by showing it.
  note->activateWindow();
  note->setFocus();
}

void QtNoteWindowHooks::Close() {
  // Only an open note has anything to write; closing writes it into the
  // preferences loaded now, the job's.
  if (NoteWindow* note = NoteWindow::openInstance()) note->close();
}

}  // namespace ui
