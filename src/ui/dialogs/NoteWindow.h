#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include "base/windows/NoteWindowHooks.h"

namespace ui {

// The job's sticky note: a small floating window whose text and place live
// in the preferences, which hold the open job's own while a job is open.
class NoteWindow : public QWidget {
  Q_OBJECT
 public:
  explicit NoteWindow(QWidget* parent = nullptr);

  // The open note, or a new one that deletes itself when it closes.
  static NoteWindow* instance();
  static NoteWindow* openInstance();

  QPlainTextEdit* TextArea1() const { return text_; }

  void TextArea1_TextChange();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Stores the place once the note has been moved from where it was put.
  void storePlace();

  QPlainTextEdit* text_;
  bool opened_ = false;
  QPoint placed_;
  bool moved_ = false;
};

// The note window behind the hooks the job's life cycle calls; registers
// itself for its lifetime.
class QtNoteWindowHooks : public base::NoteWindowHooks {
 public:
  QtNoteWindowHooks();
  ~QtNoteWindowHooks() override;
  void Show() override;
  void Close() override;

 private:
  base::NoteWindowHooks* previous_ = nullptr;
};

}  // namespace ui
