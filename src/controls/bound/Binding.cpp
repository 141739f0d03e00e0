/*
 * Ties bindings to their window: each takes a rising number when constructed, and the window-wide
 * calls find the bindings among its descendants and run them in that order. A commit stops at the
 * first failure, and what was stored before it stays stored.
 */
#include "controls/bound/Binding.h"

#include <algorithm>
#include <atomic>

#include "base/ErrorReporting.h"
#include "controls/bound/BoundSettings.h"

namespace controls {

namespace {
std::atomic<quint64> nextSequence{0};
}

Binding::Binding(QWidget* control, Kind kind)
    : QObject(control), control_(control), kind_(kind), sequence_(nextSequence++) {}

Binding::~Binding() = default;

QString Binding::key() const { return control_ ? control_->objectName() : QString(); }

// findChildren follows the object tree, which need not match creation order, hence the sort. The
// window must not be null.
QList<Binding*> Binding::bindingsOf(const QWidget* window) {
  QList<Binding*> all = window->findChildren<Binding*>();
  std::stable_sort(all.begin(), all.end(), [](Binding* a, Binding* b) { return a->sequence_ < b->sequence_; });
  return all;
}

void Binding::openAll(const QWidget* window) {
  for (Binding* b : bindingsOf(window)) b->Event_Open();
}

void Binding::closeAll(const QWidget* window) {
  for (Binding* b : bindingsOf(window)) b->Event_Close();
}

bool Binding::updateAll(const QWidget* window, std::initializer_list<Kind> kinds, const QString& location) {
  for (Binding* b : bindingsOf(window)) {
    if (std::find(kinds.begin(), kinds.end(), b->kind()) == kinds.end()) continue;
    // UpdateDictionary returns nothing and writeBound swallows its exceptions, so a failed write
    // shows only as a changed count.
    const quint64 failedBefore = boundWriteFailures();
    try {
      b->UpdateDictionary();
    } catch (...) {
      base::HandleExceptionAt(location);
      return false;
    }
    if (boundWriteFailures() != failedBefore) return false;
  }
  return true;
}

bool Binding::updateBookSettings(const QWidget* window) {
  return updateAll(window,
                   {Kind::SignatureDoubleFieldClass, Kind::SignatureIntegerFieldClass, Kind::SignaturePopupClass,
                    Kind::SignatureSizeFieldClass, Kind::SignatureMachinePopupClass},
                   QStringLiteral("Signature Engine-013"));
}

Binding* Binding::of(const QWidget* control) {
  // Direct children only: a container must not answer with the binding of a control inside it.
  return control ? control->findChild<Binding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace controls
