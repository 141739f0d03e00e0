/*
 * Builds a fixed-size dialog and passes its two answers, with the job's linked rows, to the
 * conversion. The constructor lays out the controls, connects OK and Cancel and then fills rows_
 * through LoadLinkSettings. OK works on those rows and does not read them again.
 */
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "utilities/SpreadsToPages.h"

namespace ui {

ConvertSpreadstoPagesWindow::ConvertSpreadstoPagesWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Spread to Pages"));
  // With only the title hint the title bar has no close button, so the user leaves through OK,
  // Cancel or Escape, which QDialog treats as a rejection.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBox2"));
  cover_ = new QCheckBox(QStringLiteral("Has Single Cover Pages"), group_);
  cover_->setObjectName(QStringLiteral("HasCoverPageCheckBox"));
  cover_->setToolTip(QStringLiteral("Check this button If your PDF has single cover pages on first & last pages"));
  label_ = new QLabel(QStringLiteral("Reading Order:"), group_);
  label_->setObjectName(QStringLiteral("StaticText32"));
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  order_ = new QComboBox(group_);
  order_->setObjectName(QStringLiteral("PageOrderPopupMenu"));
  // The conversion receives the position of the entry, 0 or 1, not its text, so the order of the
  // two must stay.
  order_->addItems({QStringLiteral("Left to Right "), QStringLiteral("Right to Left")});
  order_->setToolTip(
      QStringLiteral("Use Right to Left if your spreads reads from right to left. (ex. Arabic Books) Otherwise use "
                     "Left to Right."));
  order_->setMinimumWidth(150);
  label_->setBuddy(order_);

  auto* fields = new QGridLayout(group_);
  fields->setContentsMargins(20, 14, 20, 14);
  fields->setVerticalSpacing(10);
  fields->addWidget(cover_, 0, 1);
  fields->addWidget(label_, 1, 0);
  fields->addWidget(order_, 1, 1);
  fields->setColumnStretch(0, 1);
  fields->setColumnStretch(2, 1);

  okCancel_ = new controls::OKCancelControlSmall(this);
  okCancel_->setObjectName(QStringLiteral("OKCancelControlSmall1"));
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(20, 14, 20, 16);
  body->addWidget(group_, 1);
  body->addLayout(foot);
  setTabOrder(cover_, order_);
  // The fixed size is taken from what ResizeToFit leaves, so it has to run first.
  ResizeToFit(this, 393, 173);
  setFixedSize(size());

  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("Link W Engine-007", [this] { OKCancelControlSmall1_OKAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, [this] { done(QDialog::Rejected); });

  ApplyWindowAppearance(this);
  LoadLinkSettings();
  CentreOnMainScreen(this);
  cover_->setFocus();
}

// Emptying rows_ first keeps a repeated call from mixing old rows with new ones.
bool ConvertSpreadstoPagesWindow::LoadLinkSettings() {
  rows_.clear();
  return utilities::LoadLinkSettings(rows_);
}

void ConvertSpreadstoPagesWindow::OKCancelControlSmall1_OKAction() {
  // Right to Left with the box ticked passes {1, true}. An exception in the conversion skips done,
  // and the dialog stays open.
  utilities::ConvertSpreadsToPages(rows_, {order_->currentIndex(), cover_->isChecked()});
  done(QDialog::Accepted);
}

}  // namespace ui
