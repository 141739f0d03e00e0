#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>
#include <utility>

#include "base/windows/WizardHooks.h"
#include "controls/PaperSizePopupMenu.h"
#include "controls/canvas/BackdropCanvas.h"
#include "controls/canvas/CanvasIconClass.h"
#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/canvas/PreviewFrameClass.h"
#include "controls/containers/OKCancelControl.h"
#include "settings/SettingsValue.h"

namespace ui {

// "Create a New Book": the user picks one of the stored pagination layouts
// that fits the book, with its page and printing sizes, and sees the
// layout's front and back. For a book not yet made, OK ("Create") loads the
// layout into the book settings and builds the job from them; for the open
// job, OK ("Apply") numbers its page cells from the layout, refused while
// the layout does not match the job. The job's layout keys sit in bound
// controls the user never sees.
class AutoPageinationWindow : public QDialog {
  Q_OBJECT
 public:
  // The one window, built hidden on first use; OK and Cancel end it.
  static AutoPageinationWindow* instance(QWidget* parent = nullptr);
  static AutoPageinationWindow* current();
  ~AutoPageinationWindow() override;

  void OpenWindow(bool forNewDocument, bool hidden);
  void OKPressed();
  void SearchForMatchedLayout();
  void SetItemsForMatching();
  void SetPageSizes(double width, double height);

  // The controls, by name.
  QComboBox* LayoutPopupMenu() const { return layouts_; }
  QComboBox* popup(const char* name) const;
  QLineEdit* field(const char* name) const;
  QCheckBox* check(const char* name) const;
  controls::PaperSizePopupMenu* PaperSizePopupMenu1() const { return pageSizes_; }
  controls::PaperSizePopupMenu* PaperSizePopupMenu2() const { return paperSizes_; }
  controls::CanvasIconClass* Rotationbutton() const { return rotatePage_; }
  controls::CanvasIconClass* Rotationbutton1() const { return rotatePaper_; }
  controls::ImageDisplayCanvasClass* AutoPaginationCanvas() const { return canvas_; }
  QPushButton* BevelButtonFront() const { return front_; }
  QPushButton* BevelButtonBack() const { return back_; }
  QPushButton* ManualPushButton() const { return manual_; }
  QWidget* PagePanel1() const { return hidden_; }
  controls::OKCancelControlSmall* OKCancelControlSmallMediumOk1() const { return okCancel_; }
  QLabel* LabelforInfo(int index) const;

  bool OpenForNewDoc() const { return openForNewDoc_; }
  bool UserEdited() const { return userEdited_; }
  qint32 UserPaperTurningMethod() const { return userPaperTurningMethod_; }
  const QImage& FrontImage() const { return frontImage_; }
  const QImage& BackImage() const { return backImage_; }
  bool ShowingFrontImage() const { return showingFront_; }

 protected:
  // No close box: only OK and Cancel end the window.
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit AutoPageinationWindow(QWidget* parent);
  void buildHidden();
  void buildVisible();
  void bindEvents();
  void preparePaperPopups();
  void Event_Open();

  void PopulateLayoutPopup();
  void SetDetails(bool keepUserChoices);
  void SetControlBehaviour();
  void CancelPressed();
  void UpdateSignaturePopup(bool withDetails);
  void SetPreviewImagesAndOptions(qint32 layoutID);
  void UpdatePreview();
  void UpdateUserSettings();
  void UpdateControltoDictionary();
  void FrontBackSwitch(bool frontClicked);
  void finish(int result);

  // The selected layout row's ID, 0 for none or a row without one.
  qint32 selectedLayoutID() const;
  bool openedAndNotPopulating() const { return myWindowOpened_ && !populatingLayoutList_; }
  void countUp(QLabel* counter);

  QWidget* hidden_ = nullptr;
  QComboBox* layouts_ = nullptr;
  controls::PaperSizePopupMenu* pageSizes_ = nullptr;
  controls::PaperSizePopupMenu* paperSizes_ = nullptr;
  controls::CanvasIconClass* rotatePage_ = nullptr;
  controls::CanvasIconClass* rotatePaper_ = nullptr;
  controls::PreviewFrameClass* frame_ = nullptr;
  controls::ImageDisplayCanvasClass* canvas_ = nullptr;
  controls::BackdropCanvas* spineCanvas_ = nullptr;
  controls::BackdropCanvas* rotationInfo_ = nullptr;
  QPushButton* front_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* manual_ = nullptr;
  QLabel* info_[3] = {nullptr, nullptr, nullptr};
  QLabel* populatingCount_ = nullptr;
  QLabel* settingCount_ = nullptr;
  QLabel* behaviourCount_ = nullptr;
  controls::OKCancelControlSmall* okCancel_ = nullptr;

  qint32 paperTurningValue_ = 0;
  qint32 sidesValue_ = 0;
  qint32 imposingStyleValue_ = 0;
  qint32 columnsValue_ = 0;
  qint32 rowsValue_ = 0;
  qint32 bindingAxisValue_ = 0;
  qint32 jobTypeValue_ = 0;
  qint32 pagesPerFormValue_ = 0;
  bool openForNewDoc_ = false;
  // For an open job: the keys of the user's way of printing, which the
  // window's hidden controls write for the apply to read, as the job held
  // them when the window opened (no value: not at all).
  QList<std::pair<QString, std::optional<settings::Value>>> heldUserKeys_;
  void putBackUserKeys();
  bool myWindowOpened_ = false;
  bool populatingLayoutList_ = false;
  bool settingDetails_ = false;
  bool settingControls_ = false;
  bool frontBackSwitching_ = false;
  bool userEdited_ = false;
  qint32 userPaperTurningMethod_ = 0;
  bool showingFront_ = false;
  QImage frontImage_;
  QImage backImage_;
  bool finished_ = false;

  static QPointer<AutoPageinationWindow> instance_;
};

// The pagination and next-steps windows as the new-book routine and the
// main window reach them; installed for its lifetime.
class QtWizardHooks : public base::WizardHooks {
 public:
  QtWizardHooks();
  ~QtWizardHooks() override;
  void OpenWindow(bool forNew, bool hidden) override;
  void Hide() override;
  void SetPageSizes(double width, double height) override;
  void OKPressed() override;
  void ShowModal() override;
  void ShowWizardInfoWindow() override;
  void SearchForMatchedLayout() override;

 private:
  base::WizardHooks* previous_ = nullptr;
};

}  // namespace ui
