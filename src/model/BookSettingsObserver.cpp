/*
 * Keeps the subscribed observer in a slot of the current application context, so lookup,
 * subscribing and restoring all act on that one entry.
 */
#include "model/BookSettingsObserver.h"

#include "base/AppContext.h"

namespace model {

namespace {
base::ContextSlot<BookSettingsObserver>& slot() { return base::AppContext::current().slot<BookSettingsObserver>(); }
}  // namespace

BookSettingsObserver& BookSettingsObserver::current() { return slot().get(); }

BookSettingsObserver* BookSettingsObserver::install(BookSettingsObserver* observer) { return slot().install(observer); }

void BookSettingsObserver::uninstall(BookSettingsObserver* observer, BookSettingsObserver* previous) {
  base::AppContext* context = base::AppContext::currentOrNull();
  if (!context) return;
  base::ContextSlot<BookSettingsObserver>& s = context->slot<BookSettingsObserver>();
  // An observer subscribed later stays in place when an earlier one is uninstalled out of order.
  if (s.installed() == observer) s.install(previous);
}

}  // namespace model
