/*
 * Lists a chosen settings dictionary as key and value rows next to a column of buttons. A click on
 * a dictionary's button reads that dictionary at that moment and hands it to Populate, which
 * clears the list and builds its rows again. The text colour of a row comes from type codes kept
 * in hidden columns of the same row, so the column order set up in the constructor and the order
 * used in Populate must agree.
 */
#include "ui/dialogs/DictioneryViewerWin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/AppGlobals.h"
#include "settings/DictionaryRows.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

DictionaryViewer::DictionaryViewer(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(5);
  setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value"), QStringLiteral("Internal Use - Key Type"),
                   QStringLiteral("Internal Use - Value Type"), QStringLiteral("Internal Use - RowTag")});
  // Columns 2 to 4 are hidden but hold data: Populate reads 2 and 3 back to colour columns 0 and
  // 1.
  for (int c = 2; c < 5; ++c) setColumnHidden(c, true);
  setRootIsDecorated(true);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->resizeSection(0, 355);  // 73% of the list's designed width
}

void DictionaryViewer::Populate(const settings::DictionaryRef& dictionary) {
  // Clearing comes before the null test, so a null dictionary empties the list and the previous
  // rows do not stay up.
  clear();
  if (!dictionary) return;
  for (const settings::DictionaryRow& row : settings::ParseDictionary(*dictionary)) {
    // The tree given as parent appends the row and owns it; the next clear() deletes it.
    auto* item = new QTreeWidgetItem(this, {row.key, row.value, row.keyType, row.valueType, row.rowTag});
    // Columns 0 and 1 are coloured by the type kept two columns to the right.
    for (int c = 0; c < 2; ++c)
      if (const auto colour = settings::TypeTextColour(item->text(c + 2), item->text(c)))
        item->setForeground(c, *colour);
  }
}

DictioneryViewerWin::DictioneryViewerWin(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  setWindowTitle(QStringLiteral("Untitled"));
  setMinimumSize(522, 554);
  list_ = new DictionaryViewer(this);
  list_->setObjectName(QStringLiteral("ListBox1"));
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Without this Qt would let Return press one of the buttons, as it does for auto-default
    // buttons in a dialog.
    b->setAutoDefault(false);
    b->setFixedWidth(180);
    return b;
  };
  preferences_ = button("PushButton19", "Preferences");
  local_ = button("PushButton8", "LocalSettings");
  admin_ = button("PushButton9", "AdminSettings");
  masterItem_ = button("PushButton10", "Master ItemSettings");
  signature_ = button("PushButton11", "SignatureSettings");
  debug_ = button("PushButton12", "Debug Dictionary");
  resetDebug_ = button("BevelButton1", "Reset DebugDictionary");

  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(28, 8, 26, 8);
  for (QPushButton* b : {preferences_, local_, admin_, masterItem_, signature_, debug_}) buttons->addWidget(b);
  buttons->addSpacing(40);
  buttons->addWidget(resetDebug_);
  buttons->addStretch(1);
  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(list_, 1);
  all->addLayout(buttons);
  resize(720, 628);

  // Keeps a pointer to the Store member, not the dictionary itself, so a dictionary put in the
  // store after the window was built is the one listed at the click.
  const auto shows = [this](QPushButton* b, settings::DictionaryRef settings::Store::*which) {
    connect(b, &QPushButton::clicked, this, [this, which] {
      guarded("Dictionary Viewer-001", [&] { list_->Populate(settings::Store::current().*which); });
    });
  };
  shows(preferences_, &settings::Store::GlobalPreferences);
  shows(local_, &settings::Store::LocalSettings);
  shows(admin_, &settings::Store::AdminSettings);
  shows(masterItem_, &settings::Store::MasterItemSettings);
  shows(signature_, &settings::Store::SignatureSettings);
  connect(debug_, &QPushButton::clicked, this,
          [this] { guarded("Dictionary Viewer-001", [&] { list_->Populate(settings::DebugDictionary()); }); });
  // The list is not refreshed: it shows what it showed.
  connect(resetDebug_, &QPushButton::clicked, this,
          [] { guarded("Dictionary Viewer-001", [] { settings::DebugDictionary() = settings::makeDictionary(); }); });
}

// The close goes through a zero timer, so it runs once control is back in the event loop and not
// inside the show event.
void DictioneryViewerWin::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
  // As it was built: the window closes again as soon as it opens.
  QTimer::singleShot(0, this, &QWidget::close);
}

}  // namespace ui
