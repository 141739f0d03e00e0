#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace controls {

// The OK and Cancel buttons at the foot of a dialog, Cancel on the left. The
// bar answers Return with the button that has the focus, or its default
// button while the focus is elsewhere, and Escape with its cancel
// button itself, on whatever window it sits in, so that a swap of the roles
// also holds for Escape. Escape does nothing else: while the cancel button
// cannot be pressed it does nothing at all (a QDialog would otherwise reject
// on its own, past whatever the window's Cancel puts back).
class OKCancelControl : public QWidget {
  Q_OBJECT
 public:
  QPushButton* OKButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Relabels both buttons; mode 1 swaps the key roles (OK answers Escape,
  // Cancel answers Return), any other mode gives the standard roles.
  void SetCaptions(const QString& okCaption, const QString& cancelCaption, int mode);

  bool isCancelButton(const QPushButton* button) const { return button == (okIsCancel_ ? ok_ : cancel_); }
  // The button Return presses while no button has the focus.
  QPushButton* defaultButton() const { return okIsCancel_ ? cancel_ : ok_; }
  QPushButton* cancelButton() const { return okIsCancel_ ? ok_ : cancel_; }

 signals:
  void OKAction();
  void CancelAction();

 protected:
  OKCancelControl(int okWidth, QWidget* parent);
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void setRoles(bool swapped);
  void watchWindow();
  QWidget* focusedButton() const;
  QWidget* returnTarget() const;
  void showReturnTarget();

  QPushButton* ok_;
  QPushButton* cancel_;
  bool okIsCancel_ = false;
  QPointer<QWidget> watched_;
  QMetaObject::Connection focusWatch_;
  QPointer<QPushButton> framed_;
  // The window's first focus since it was shown is still to come.
  bool openingFocus_ = true;
};

class OKCancelControlSmall : public OKCancelControl {
  Q_OBJECT
 public:
  explicit OKCancelControlSmall(QWidget* parent = nullptr) : OKCancelControl(88, parent) {}
};

class OKCancelControlSmallMediumOk : public OKCancelControl {
  Q_OBJECT
 public:
  explicit OKCancelControlSmallMediumOk(QWidget* parent = nullptr) : OKCancelControl(120, parent) {}
};

class OKCancelControlSmallLargeOk : public OKCancelControl {
  Q_OBJECT
 public:
  explicit OKCancelControlSmallLargeOk(QWidget* parent = nullptr) : OKCancelControl(145, parent) {}
};

}  // namespace controls
