/*
 * Reaches the side on show through a slot of the current application context.
 */
#include "base/SideOnShow.h"

#include "base/AppContext.h"

namespace base {

namespace {
ContextSlot<SideOnShow>& slot() { return AppContext::current().slot<SideOnShow>(); }
}  // namespace

SideOnShow& SideOnShow::current() { return slot().get(); }

SideOnShow* SideOnShow::install(SideOnShow* side) { return slot().install(side); }

void SideOnShow::uninstall(SideOnShow* side, SideOnShow* previous) {
  AppContext* context = AppContext::currentOrNull();
  if (!context) return;
  ContextSlot<SideOnShow>& s = context->slot<SideOnShow>();
  // When another side has been installed over `side` in the meantime, that one stays in place.
  if (s.installed() == side) s.install(previous);
}

}  // namespace base
