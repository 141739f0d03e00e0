#pragma once

#include <QDialog>
#include <QString>
#include <initializer_list>

#include "controls/bound/Binding.h"
#include "controls/containers/OKCancelControl.h"

namespace ui {

// A modal window over the settings of one page cell (MasterItemSettings)
// with the small OK and Cancel pair. OK takes the window's values over and
// closes it once they are taken; Cancel, Escape and the close box mark the
// cell's edit cancelled and close it.
class PageCellDialog : public QDialog {
  Q_OBJECT
 public:
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }

  void OKAction();
  virtual void CancelAction();

 protected:
  explicit PageCellDialog(QWidget* parent);

  // Names and sizes the window's pair, made where its layout wants it, and
  // routes its buttons to OKAction and CancelAction.
  controls::OKCancelControlSmall* setOkCancel(controls::OKCancelControlSmall* pair);
  // What OK does once a field being edited has given up the focus, so that
  // its value is final: true when the window may close.
  virtual bool takeOver() = 0;
  // Commits the bindings of these kinds; false, after telling the user that
  // `what` could not be taken over and nothing was saved, when one failed.
  bool commitBindings(std::initializer_list<controls::BindingKind> kinds, const QString& what);

  void reject() override;

 private:
  controls::OKCancelControlSmall* okCancel_ = nullptr;
};

}  // namespace ui
