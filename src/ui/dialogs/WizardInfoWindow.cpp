/*
 * Guides the user through the steps left after pagination, as one floating window that instance()
 * creates on demand. Each step's button hides the window, opens the matching job window through
 * the JobWindows hooks, refreshes the main window's controls and ends in CheckCompleted. That
 * method reads the done flags from the current JobState, recolours the icons and either shows the
 * window again or closes it. Closing deletes the window, so its state lasts no longer than one run
 * through the steps.
 */
#include "ui/dialogs/WizardInfoWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/canvas/ResourcePictures.h"
#include "services/EditLock.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"

namespace ui {

// Clears itself when the window is deleted, so instance() then builds a new one and current()
// returns null.
QPointer<WizardInfoWindow> WizardInfoWindow::instance_;

namespace {

const char* const kLocation = "Wizard Engine-001";

QImage okIcon(bool done) {
  return controls::ResourcePictures::picture(done ? QStringLiteral("OK_Icon_Round_green")
                                                  : QStringLiteral("OK_Icon_Round_gray"));
}

// Only displays a state, so it takes no keyboard focus; CheckCompleted swaps the picture later.
controls::BackdropCanvas* iconCanvas(const char* name, bool done, QWidget* parent) {
  auto* c = named(name, new controls::BackdropCanvas(parent));
  c->setFixedSize(18, 18);
  c->setFocusPolicy(Qt::NoFocus);
  c->setBackdrop(okIcon(done));
  return c;
}

QLabel* stepNumber(const char* name, const char* text, QWidget* parent) {
  auto* l = named(name, new QLabel(QString::fromLatin1(text), parent));
  QFont f = l->font();
  // One point smaller than the default, but at least 7: 9 becomes 8, and 7 stays 7. A font sized
  // in pixels reports -1 and also ends at 7.
  f.setPointSize(std::max(f.pointSize() - 1, 7));
  l->setFont(f);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  return l;
}

// autoDefault is off so that Enter does not press a step merely because the dialog picked its
// button as the default.
QPushButton* stepButton(const char* name, const QString& caption, QWidget* parent) {
  auto* b = named(name, new QPushButton(caption, parent));
  b->setAutoDefault(false);
  b->setMinimumWidth(202);
  return b;
}

}  // namespace

WizardInfoWindow* WizardInfoWindow::instance() {
  if (!instance_) instance_ = new WizardInfoWindow();
  return instance_;
}

// Lets callers reach an open window, for instance to close it with the job, without creating one.
WizardInfoWindow* WizardInfoWindow::current() { return instance_; }

WizardInfoWindow::WizardInfoWindow() : QDialog(nullptr) {
  setObjectName(QStringLiteral("WizardInfoWindow"));
  setWindowTitle(QStringLiteral("What to do Next"));
  // A floating window: above the layout window, never modal.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setModal(false);
  // The window has no parent to delete it, so closing has to.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xFE, 0xFF, 0xEC));
  setPalette(p);

  auto* title = named("Label1", new QLabel(QStringLiteral("Auto Pagination Completed.\nPlease Do the Next Steps to\n"
                                                          "Finish the Layout"),
                                           this));
  title->setAlignment(Qt::AlignCenter);
  title->setTextInteractionFlags(Qt::NoTextInteraction);
  doNotShow_ =
      named("DoNotShowWizardInfoWindowCheckBox", new QCheckBox(QStringLiteral("Do not show this message again"), this));
  QFont small = doNotShow_->font();
  small.setPointSize(std::max(small.pointSize() - 1, 7));
  doNotShow_->setFont(small);
  new controls::LocalSettingsCheckBoxClass(doNotShow_);

  pagination_ = stepButton("BevelButton3", QStringLiteral("Auto Pagination.."), this);
  // Stands for the finished step only: it stays disabled and has no click handler.
  pagination_->setEnabled(false);
  links_ = stepButton("LinkButton", QStringLiteral("Import PDF Link Files.."), this);
  links_->setToolTip(QStringLiteral("Select one or more PDF files you want to impose.."));
  // The doubled ampersand shows as one on the button, where a single one would mark a shortcut
  // letter; the tool tip is written with one.
  signature_ = stepButton("SignatureButton", QStringLiteral("Signature && Print Settings.."), this);
  signature_->setToolTip(
      QStringLiteral("Change the Signature & Print settings as per Your job & Printer specification.. "));
  // Whenever the window exists the pagination is done; the other two steps
  // start grey, whatever was done before.
  paginationIcon_ = iconCanvas("Canvas1", true, this);
  linkIcon_ = iconCanvas("LinkCanvas", false, this);
  signatureIcon_ = iconCanvas("SignatureCanvas", false, this);

  auto* g = new QGridLayout(this);
  g->setContentsMargins(9, 14, 9, 8);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(8);
  g->addWidget(title, 0, 0, 1, 3);
  g->setRowMinimumHeight(1, 4);
  // One entry per grid row, top to bottom. The buttons and icons must exist before this table
  // copies their pointers.
  const struct {
    const char* name;
    const char* number;
    QPushButton* button;
    QWidget* icon;
  } steps[] = {{"Label2", "1.", pagination_, paginationIcon_},
               {"Label3", "2.", links_, linkIcon_},
               {"Label4", "3.", signature_, signatureIcon_}};
  int row = 2;
  for (const auto& s : steps) {
    g->addWidget(stepNumber(s.name, s.number, this), row, 0);
    g->addWidget(s.button, row, 1);
    g->addWidget(s.icon, row, 2);
    ++row;
  }
  // The three steps fill rows 2 to 4 and leave row at 5. That row becomes the gap, and the
  // increment puts the check box in row 6.
  g->setRowMinimumHeight(row++, 6);
  g->addWidget(doNotShow_, row, 0, 1, 3);
  g->setColumnStretch(1, 1);

  // Tab goes from the check box to the two working steps; the disabled pagination button is passed
  // over.
  setTabOrder(doNotShow_, links_);
  setTabOrder(links_, signature_);
  controls::Binding::openAll(this);

  connect(links_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { LinkAction(); }); });
  connect(signature_, &QPushButton::clicked, this, [this] { guarded(kLocation, [this] { SignatureAction(); }); });
  ApplyWindowAppearance(this);
  ResizeToFit(this, 268, 210);
  // Fixed only after the fit above, and centred last, when the size is final.
  setFixedSize(size());
  CentreOnMainScreen(this);
}

// Both flags are read afresh, so an icon can also turn grey again. With links done and signature
// not, the link icon is green, the other grey, and the window is shown even if a step had hidden
// it. With both done it closes, and is thereby deleted.
void WizardInfoWindow::CheckCompleted() {
  const base::JobState& state = base::JobState::current();
  linkIcon_->setBackdrop(okIcon(state.WizardLinksDone));
  signatureIcon_->setBackdrop(okIcon(state.WizardSignatureDone));
  if (state.WizardLinksDone && state.WizardSignatureDone)
    close();
  else
    show();
}

// Without a job file the link window is not opened and this window is not hidden, but the controls
// and icons are still brought up to date.
void WizardInfoWindow::LinkAction() {
  if (!settings::Store::current().databases.JobFile.isEmpty()) {
    hide();
    base::JobWindows::LinkWindow().show();
  }
  base::MainWindowHooks& mainWindow = base::JobWindows::MainWindow();
  // Left out while the main window reports true here, so a refresh is not started from inside
  // another.
  if (!mainWindow.SettingControlBehaviours()) mainWindow.SetControlBehaviours();
  CheckCompleted();
}

void WizardInfoWindow::SignatureAction() {
  // A locked job has said so itself; the window stays as it is.
  if (services::CheckForfilelock(true)) return;
  // Hidden only once the lock check has passed. From here on CheckCompleted must be reached, as it
  // is what brings the window back.
  hide();
  base::MainWindowHooks& mainWindow = base::JobWindows::MainWindow();
  mainWindow.OpenSignaturesettings();
  if (!mainWindow.SettingControlBehaviours()) mainWindow.SetControlBehaviours();
  // Comes last because it may close the window, and reads the flags as the settings window left
  // them.
  CheckCompleted();
}

}  // namespace ui
