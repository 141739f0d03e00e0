#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "controls/lists/QuolmListBox.h"

namespace ui {

class PaperEditWindow;

// The dialog "Paper Size Setup" in which the user looks after the paper
// table: every paper listed, user papers added as copies, edited and
// removed, any paper made a favourite. Default papers are shown, never
// changed. What it reads and writes is services::PaperTable's.
class PaperWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PaperWindow(QWidget* parent = nullptr);

  // Whether the last edit window stored its paper.
  bool PaperSaved = false;
  qint32 CurrentPaperID = 0;
  int CurrentPaperListIndex = 0;

  bool LoadPaperList();
  void SetListIndex();
  void EditPaper();
  void EditFavourite(int row, bool favourite);

  void NewButton_Action();
  void EditButton_Action();
  void RemoveButton_Action();

  controls::QuolmListBoxOSX* PaperListbox() const { return list_; }
  QPushButton* NewButton() const { return new_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* CloseButton() const { return close_; }

  // Runs the edit window modally; a test replaces it to drive the window.
  std::function<int(PaperEditWindow&)> showEditWindow;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  qint32 tagOf(int row) const;
  void selectRow(int row);
  void listChanged();
  void addRow(qint32 id, const QStringList& cells, bool favourite);
  void addDivider();

  controls::QuolmListBoxOSX* list_;
  QPushButton* new_;
  QPushButton* remove_;
  QPushButton* edit_;
  QPushButton* close_;
  QLabel* label_;
  bool loading_ = false;
};

}  // namespace ui
