#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "controls/PaperSizePopupMenu.h"
#include "controls/canvas/CanvasIconClass.h"
#include "controls/containers/OKCancelControl.h"
#include "model/BookSettingsBackup.h"
#include "model/BookSettingsModel.h"
#include "model/SignatureNeighbours.h"

namespace ui {

// "Imposition Setup": the book's page, printing paper and binding options.
// Every control keeps its value in the book settings under its own name; a
// panel that is never shown holds the layout keys the new-book pagination
// window sets, so that they are loaded, ruled and written back like the
// others. The rules, checks and the apply are the signature model's: the
// window copies what its controls show into the model, runs the model and
// shows back what the model changed.
class SignatureSttingsWindow : public QDialog, private model::BookSettingsView {
  Q_OBJECT
 public:
  // The one window, built hidden on first use; closing it ends it.
  static SignatureSttingsWindow* instance(QWidget* parent = nullptr);
  // The open window, or null.
  static SignatureSttingsWindow* current();

  // The Page tab with the focus in the paper width when asked, shown without
  // waiting (from the sheet preview). The book settings and preferences as
  // they are now are kept and put back on Cancel.
  void showFromPreview(bool focusPaperWidth);

  QTabWidget* TabPanel1() const { return tabs_; }
  controls::PaperSizePopupMenu* PaperSizePopupMenu1() const { return pageSizes_; }
  controls::PaperSizePopupMenu* PaperSizePopupMenu2() const { return paperSizes_; }
  controls::CanvasIconClass* Rotationbutton() const { return rotatePage_; }
  controls::CanvasIconClass* Rotationbutton1() const { return rotatePaper_; }
  QPushButton* BevelButton1() const { return fromLink_; }
  QPushButton* PushButton1() const { return reset_; }
  QPushButton* CreepBevelButton() const { return creepSetup_; }
  QWidget* PagePanel1() const { return hidden_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }
  // A control by its name (its settings key).
  QLineEdit* field(const char* name) const;
  QComboBox* popup(const char* name) const;
  QCheckBox* check(const char* name) const;

  model::BookSettingsModel& model() { return model_; }
  int TotalPageInaSignature() const { return totalPages_; }

  // The window's operations over the signature model.
  void SetControlBehaviour(const QString& controlName);
  void UpdateControltoDictionary();
  void CheckValuesareOK();
  bool OkPressed();
  void SetPageSizes(double width, double height);

  // The button handlers.
  void PushButton1_Action();
  void BevelButton1_Action();
  void Rotationbutton_Action();
  void Rotationbutton1_Action();
  void CreepBevelButton_Action();
  void OKCancelControlSmall1_CancelAction();

 protected:
  // The window has no close box; only its buttons close it.
  void reject() override {}

 private:
  explicit SignatureSttingsWindow(QWidget* parent);
  void buildHidden();
  QWidget* buildPageTab();
  QWidget* buildPaperTab();
  QWidget* buildOptionsTab();
  void bindEvents();
  void preparePaperPopups();
  void Event_Open();
  void Event_Close();
  void finish(int result);

  // Copies what the controls show into the model, and the other way round.
  void pull();
  void push();
  void pushSizes(std::initializer_list<const char*> names);
  // Rule A: the rules, unless they are running.
  void ruleA(const QString& name);
  // Rule B: the value check, unless it is running.
  void ruleB();

  // model::BookSettingsView
  void showControlBehaviour(const model::ControlBehaviourState& state) override;
  void focusField(const QString& name) override;
  void closeWindow() override;

  model::BookSettingsModel model_;
  QHash<QString, settings::Value> opened_;
  std::unique_ptr<model::BookSettingsBackup> backup_;
  QTabWidget* tabs_ = nullptr;
  QWidget* hidden_ = nullptr;
  controls::PaperSizePopupMenu* pageSizes_ = nullptr;
  controls::PaperSizePopupMenu* paperSizes_ = nullptr;
  controls::CanvasIconClass* rotatePage_ = nullptr;
  controls::CanvasIconClass* rotatePaper_ = nullptr;
  QPushButton* fromLink_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* creepSetup_ = nullptr;
  controls::OKCancelControlSmall* okCancel_ = nullptr;
  int totalPages_ = 0;
  bool closed_ = false;
  bool pushing_ = false;

  static QPointer<SignatureSttingsWindow> instance_;
};

// The Book Settings command: the window modal, the book settings and the
// preferences put back when it was cancelled. False when it was cancelled.
bool OpenSignaturesettings(QWidget* parent);

}  // namespace ui
