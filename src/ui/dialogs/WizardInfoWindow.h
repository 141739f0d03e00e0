#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include "controls/canvas/BackdropCanvas.h"

namespace ui {

// "What to do Next": after the pagination window made a new book, the two
// steps left before output, each with its button and an icon that turns
// green once done; it closes itself when both are.
class WizardInfoWindow : public QDialog {
  Q_OBJECT
 public:
  static WizardInfoWindow* instance();
  static WizardInfoWindow* current();

  void CheckCompleted();
  void LinkAction();
  void SignatureAction();

  QPushButton* BevelButton3() const { return pagination_; }
  QPushButton* LinkButton() const { return links_; }
  QPushButton* SignatureButton() const { return signature_; }
  QCheckBox* DoNotShowWizardInfoWindowCheckBox() const { return doNotShow_; }
  controls::BackdropCanvas* Canvas1() const { return paginationIcon_; }
  controls::BackdropCanvas* LinkCanvas() const { return linkIcon_; }
  controls::BackdropCanvas* SignatureCanvas() const { return signatureIcon_; }

 private:
  WizardInfoWindow();

  QPushButton* pagination_;
  QPushButton* links_;
  QPushButton* signature_;
  QCheckBox* doNotShow_;
  controls::BackdropCanvas* paginationIcon_;
  controls::BackdropCanvas* linkIcon_;
  controls::BackdropCanvas* signatureIcon_;

  static QPointer<WizardInfoWindow> instance_;
};

}  // namespace ui
