#pragma once

#include <QComboBox>
#include <QString>
#include <functional>

namespace controls {

// The pop-up of paper (or page) sizes from the user database's paper table.
// It recognises the width and height its host holds and tells the host which
// paper the user chose; the host owns the size fields and copies the values
// itself. The control's objectName is its key: it keeps its last row's index
// and tag in the book settings when it closes.
class PaperSizePopupMenu : public QComboBox {
  Q_OBJECT
 public:
  explicit PaperSizePopupMenu(QWidget* parent = nullptr);

  // The paper last loaded by LoadPaper: points, name and short name.
  double W = 0;
  double H = 0;
  QString N;
  QString SN;
  // The size the host holds, set by the host in SetLinkedFields; 0 in either
  // side means there is nothing to match.
  double LinkedWidth = 0;
  double LinkedHeight = 0;
  // The outcome of the last SetListIndex: a paper of the linked size as it
  // stands, or turned by 90 degrees.
  bool Matched = false;
  bool ReverseMatched = false;
  // 0 words the list for papers, anything else for pages.
  int SizeType = 0;

  // The host's handlers; a missing one does nothing, a missing Change
  // answers False.
  std::function<void(double width, double height, const QString& name, const QString& shortName)> SizeAvailable;
  std::function<bool()> Change;
  std::function<void()> SetLinkedFields;
  std::function<void(bool custom)> SetCustomValues;
  std::function<void()> SetSizeType;
  // Shows the paper list window modally, for the setup row; afterwards the
  // pop-up matches the host's size again, which the list leaves alone.
  std::function<void()> ShowPaperList;

  // Builds the list, matches the host's size, or else restores the stored
  // row; only then do selection changes reach the host.
  void Event_Open();
  // Stores the selected row's index and tag, once another row than the one
  // it opened on is selected: a look at the window adds nothing to the job.
  void Event_Close();

  void LoadPaperList();
  bool LoadPaper(qint32 id);
  // Selects the first paper within a point of the linked size either way,
  // or the title row.
  void SetListIndex();
  // Matches the host's size again and moves to "Custom Size" when nothing
  // matched.
  void CheckSizesAvailable();

  bool ControlOpened() const { return controlOpened_; }
  qint32 rowTag(int row) const;

 private:
  void Event_Change();

  bool controlOpened_ = false;
  bool setListing_ = false;
  int openedIndex_ = -1;
  qint32 openedTag_ = 0;
};

}  // namespace controls
