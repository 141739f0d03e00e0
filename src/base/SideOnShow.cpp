#include "base/SideOnShow.h"

#include "base/AppContext.h"

namespace base {

namespace {
ContextSlot<SideOnShow>& slot() { return AppContext::current().slot<SideOnShow>(); }
}  // namespace

SideOnShow& SideOnShow::current() { return slot().get(); }

SideOnShow* SideOnShow::install(SideOnShow* side) { return slot().install(side); }

}  // namespace base
