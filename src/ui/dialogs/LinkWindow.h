#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QList>

#include "base/JobState.h"
#include "base/windows/LinkWindowHooks.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/containers/OKCancelControl.h"
#include "controls/lists/QuolmListBox.h"
#include "services/LinkRecords.h"
#include "settings/SettingsDictionary.h"
#include "ui/dialogs/PageRangeDialog.h"

namespace ui {

// "PDF Link Setup": the book's page slots, one row a link, bound to pages of
// PDF files or to blank pages. The rows live in services::LinkRecord form;
// the list only shows them, and the services load, fill, import, relink and
// save them.
class LinkWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LinkWindow(QWidget* parent = nullptr);

  controls::QuolmListBoxOSX* LinkListbox() const { return list_; }
  QLabel* TotalPageLabel() const { return totalLabel_; }
  QLabel* PathLabel() const { return pathLabel_; }
  QCheckBox* AutoFormBreakupCheck() const { return autoFill_; }
  QCheckBox* DonotUsePagePreviewCheckbox() const { return fastImport_; }
  QCheckBox* ShowPreviewCheckBox() const { return showPreview_; }
  QCheckBox* AllonCheckBox() const { return allOn_; }
  QCheckBox* UpdatePageCheckBox() const { return updateLinks_; }
  QComboBox* BreakPopupMenu() const { return breakPopup_; }
  controls::OKCancelControlSmallMediumOk* OKCancelControlSmallMediumOk1() const { return okCancel_; }
  controls::CanvasButtonClass* PagepositionButton() const { return shiftButton_; }
  controls::CanvasButtonClass* UpButton() const { return upButton_; }
  controls::CanvasButtonClass* Downbutton() const { return downButton_; }
  controls::CanvasButtonClass* InsertButton() const { return insertButton_; }
  controls::CanvasButtonClass* SelectPDFLinkButton() const { return importButton_; }
  controls::CanvasButtonClass* CheckLinkButtona() const { return checkLinksButton_; }

  const QList<services::LinkRecord>& rows() const { return rows_; }
  bool linkSettingsChanged() const { return changed_; }

  // Loads the job's links and completes the print forms; the window stays hidden.
  void Event_Open();
  // Appends pages `first`..`last` of the file (all of them for 0, 0).
  // False when the user cancelled the reading: the list is as it was.
  // `tellRepair` false: the caller has told the user of the file's repair and
  // of its pages that will not print whole.
  bool ImportFile(const QString& file, int first = 0, int last = 0, int boxCode = 3, bool tellRepair = true);
  // Appends the pages of each file in turn, as a folder gives them, and
  // draws the list once they are all in. False when the user cancelled a
  // reading: the files read before it are in the list.
  bool ImportFiles(const QStringList& files);
  // Puts pages of the file in the place of the selected row (at the end
  // when none is selected).
  bool InsertFile(const QString& file, int first = 0, int last = 0, int boxCode = 3);
  void InsertEmpty(int row);
  void DeleteLinks();
  void MoveSelected(int step);
  void RelinkSelected(const QString& file);
  // The page shift of the selected rows, asked with the first row's shift.
  void ShiftSelected();
  void CheckBreakups();
  // Completes the forms after a row's "On" box changed, if that is still to
  // be done.
  void CheckPendingBreakups();
  // Marks the rows whose files are missing or changed with the check's picture.
  void CheckLinks();
  // Switches every row on or off.
  void SwitchAllRows(bool on);
  // Automatic completion of the print forms is offered only to an
  // automatically imposed book of more rows than one form holds.
  void SetAutoLinkStatus();
  // Delete or Backspace: removes the selected rows, asking the first time.
  void RemoveSelectedAsked();
  // Opens the selected row's file by its stored path.
  void OpenSelectedStoredFile();
  bool CheckBlindBreakups();
  // Saves the list into the job and checks the saved links; False keeps the
  // window open with the edits.
  bool OKPressed();
  // Cancel puts back the job's preferences, its modified mark and its work
  // copy as the window found them.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list drawn afresh from the rows, with `selection` (rows) selected
  // again, or what was selected before.
  void redraw();
  void redraw(const QList<int>& selection);
  void renumber();
  // An edit of the list ticks "Update Links"; the two boxes that mark the
  // list changed themselves leave it as it is.
  void setChanged(bool keepUpdateBox = false);
  // The window's boxes store their choice in the job's preferences at once
  // ("Update Links" is ticked by any edit of the list): taken when the
  // window opens, so that a Cancel leaves the job as it was.
  settings::Dictionary openedPreferences_ = openedPreferences();
  base::ModifiedMark modified_;
  static settings::Dictionary openedPreferences();
  void updatePreview();
  void showProblem(const QString& problem);
  // The range and box of a file to add, asked on the dialog; nothing for a
  // file without pages, one that cannot be read, or a Cancel.
  std::optional<PageRangeDialog::Choice> chooseRange(PageRangeDialog& dialog, const QString& file);
  // Puts pages `first`..`last` of the file (all of them for 0, 0) in at row `at`.
  bool addFilePages(const QString& file, int first, int last, int boxCode, const QString& remark, int at,
                    bool tellRepair = true);
  // The rows of those pages, read on a worker, with what the file gave to
  // tell told; nothing when the user cancelled.
  std::optional<QList<services::LinkRecord>> readFilePages(const QString& file, int first, int last, int boxCode,
                                                           const QString& remark, bool tellRepair);
  // Puts `rows` in at row `at` as one block and draws the list.
  void putRows(const QList<services::LinkRecord>& rows, int at);

  QList<services::LinkRecord> rows_;
  bool changed_ = false;
  // The rows as the job had them when the window loaded them: a save that
  // stores the same rows changes nothing of the job.
  QList<services::LinkRecord> loaded_;
  bool checkingBreakups_ = false;
  qint32 previousListCount_ = 0;
  bool redrawing_ = false;
  bool breakupsPending_ = false;
  // The layout clears "Add Empty Pages If Required" (manual imposition).
  bool autoFillClearedByLayout_ = false;

  controls::QuolmListBoxOSX* list_ = nullptr;
  controls::ImageDisplayCanvasClass* preview_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  QLabel* pathLabel_ = nullptr;
  QCheckBox* showPreview_ = nullptr;
  QCheckBox* fastImport_ = nullptr;
  QCheckBox* autoFill_ = nullptr;
  QCheckBox* allOn_ = nullptr;
  QCheckBox* updateLinks_ = nullptr;
  bool removeLinksConfirmed_ = false;
  QComboBox* breakPopup_ = nullptr;
  controls::CanvasButtonClass* removeButton_ = nullptr;
  controls::CanvasButtonClass* upButton_ = nullptr;
  controls::CanvasButtonClass* downButton_ = nullptr;
  controls::CanvasButtonClass* shiftButton_ = nullptr;
  controls::CanvasButtonClass* relinkButton_ = nullptr;
  controls::CanvasButtonClass* insertButton_ = nullptr;
  controls::CanvasButtonClass* importButton_ = nullptr;
  controls::CanvasButtonClass* checkLinksButton_ = nullptr;
  controls::OKCancelControlSmallMediumOk* okCancel_ = nullptr;
};

// The registry's page links window: created on first use, closed with the job.
class QtLinkWindowHooks : public base::LinkWindowHooks {
 public:
  QtLinkWindowHooks();
  ~QtLinkWindowHooks() override;
  LinkWindow& window();
  void AutoImport(const QString& pdf) override;
  bool OKPressed() override;
  void show() override;
  void close() override;

 private:
  LinkWindow* window_ = nullptr;
  base::LinkWindowHooks* previous_ = nullptr;
};

}  // namespace ui
