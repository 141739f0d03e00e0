#include "controls/TabChain.h"

#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace controls {

namespace {

bool takesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// Lays out containers that have not been shown yet (a tab page behind the
// front one), so their controls stand where they will be seen.
void placeHidden(QWidget* w) {
  if (QLayout* layout = w->layout()) layout->activate();
}

void collect(QWidget* container, QList<QWidget*>& chain);

// The controls of one child of a container, in order.
QList<QWidget*> controlsOf(QWidget* w) {
  QList<QWidget*> found;
  if (w->isWindow()) return found;
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    // The tab bar first, then each page: only the page in front is ever
    // visible, so their order among themselves does not matter.
    // Tab reaching the tab widget itself hands the focus to its bar: both
    // stand together so that neither leads elsewhere.
    found << tabs << tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      placeHidden(tabs->widget(i));
      collect(tabs->widget(i), found);
    }
    return found;
  }
  if (QWidget* proxy = w->focusProxy()) {
    // A compound control (a spin box, a combo box's field) is one stop.
    // The widget stays in the chain next to its proxy: Tab reaching it
    // hands the focus on to the proxy.
    while (proxy->focusProxy()) proxy = proxy->focusProxy();
    found << w;
    if (proxy != w && w->isAncestorOf(proxy)) found << proxy;
    return found;
  }
  if (takesTab(w)) {
    found << w;
    // A checkable group box is a stop of its own and a group.
    if (qobject_cast<QGroupBox*>(w)) collect(w, found);
    return found;
  }
  placeHidden(w);
  collect(w, found);
  return found;
}

void collect(QWidget* container, QList<QWidget*>& chain) {
  struct Item {
    QRect place;
    QList<QWidget*> controls;
  };
  QList<Item> items;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    QList<QWidget*> controls = controlsOf(w);
    if (controls.isEmpty()) continue;
    QRect place = w->geometry();
    if (!takesTab(w) && !w->focusProxy() && !w->layout() && !qobject_cast<QTabWidget*>(w)) {
      // A container that places its controls by hand (a page picker under
      // its preview) is read where its controls stand, not where its empty
      // top begins.
      QRect stand;
      for (QWidget* c : controls) stand |= QRect(c->mapTo(container, QPoint()), c->size());
      place = stand;
    }
    items.push_back({place, controls});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.place.top() != b.place.top() ? a.place.top() < b.place.top() : a.place.left() < b.place.left();
  });
  // Rows: what stands beside the topmost item that is left (its middle within
  // that item's height) is read with it, left to right.
  while (!items.isEmpty()) {
    const QRect band = items.front().place;
    QList<Item> row{items.takeFirst()};
    for (auto it = items.begin(); it != items.end();) {
      const int middle = it->place.center().y();
      if (middle >= band.top() && middle <= band.bottom()) {
        row.push_back(*it);
        it = items.erase(it);
      } else {
        ++it;
      }
    }
    std::stable_sort(row.begin(), row.end(), [](const Item& a, const Item& b) {
      return a.place.left() != b.place.left() ? a.place.left() < b.place.left() : a.place.top() < b.place.top();
    });
    for (const Item& item : row) chain << item.controls;
  }
}

class TabChainKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != parent()) return false;
    if (e->type() == QEvent::Show) SetTabChainByLayout(static_cast<QWidget*>(watched));
    if (e->type() == QEvent::WindowActivate) FocusFirstByLayout(static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

QList<QWidget*> TabChainByLayout(QWidget* window) {
  QList<QWidget*> chain;
  if (!window) return chain;
  if (QLayout* layout = window->layout()) layout->activate();
  collect(window, chain);
  // A control reached through two routes (a proxy shared by two widgets)
  // keeps its first place.
  QList<QWidget*> once;
  for (QWidget* w : chain)
    if (!once.contains(w)) once << w;
  return once;
}

void SetTabChainByLayout(QWidget* window) {
  const QList<QWidget*> chain = TabChainByLayout(window);
  for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FocusFirstByLayout(QWidget* window) {
  if (!window || !window->isActiveWindow() || window->focusWidget()) return;
  for (QWidget* w : TabChainByLayout(window)) {
    if (takesTab(w) && w->isEnabled() && w->isVisibleTo(window)) {
      // The reason Qt gives: a field keeps its text as it is, unselected.
      w->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
  }
}

bool KeepsTabChainByLayout(const QWidget* window) { return window && window->property("tabChainByLayout").toBool(); }

void KeepTabChainByLayout(QWidget* window) {
  if (!window || KeepsTabChainByLayout(window)) return;
  window->setProperty("tabChainByLayout", true);
  window->installEventFilter(new TabChainKeeper(window));
}

}  // namespace controls
