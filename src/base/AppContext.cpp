#include "base/AppContext.h"

#include "base/Exceptions.h"

namespace base {

namespace {
// The root of the program's state: which context is in use. Everything else
// lives in the context.
std::atomic<AppContext*> currentContext{nullptr};
}  // namespace

AppContext::AppContext() = default;

AppContext::~AppContext() { clear(); }

AppContext& AppContext::current() {
  AppContext* context = currentContext.load();
  if (!context) throw NilObjectException("no application context");
  return *context;
}

AppContext* AppContext::currentOrNull() { return currentContext.load(); }

void AppContext::setCurrent(AppContext* context) { currentContext.store(context); }

void AppContext::clear() {
  for (;;) {
    std::unique_ptr<ContextPart> last;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (parts_.empty()) return;
      index_.erase(parts_.back().first);
      last = std::move(parts_.back().second);
      parts_.pop_back();
    }
    // Outside the lock: the part's destructor may reach other parts.
    last.reset();
  }
}

ScopedContext::ScopedContext() : previous_(AppContext::currentOrNull()) { AppContext::setCurrent(&context_); }

ScopedContext::~ScopedContext() {
  // The parts go while their context is still the current one, so that what
  // they do on the way out (closing databases, a last log line) lands in it.
  context_.clear();
  AppContext::setCurrent(previous_);
}

}  // namespace base
