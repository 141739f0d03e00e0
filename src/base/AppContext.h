#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace base {

// The state one layer keeps in the application context. The context owns
// each part through this base class, so the base layer holds the state of
// every layer above it without including any of their headers.
class ContextPart {
 public:
  virtual ~ContextPart() = default;
};

// A part holding one object of a layer: the context's own (a `Default`, made
// with the slot), or one installed over it (not owned) by the application or
// a test. `T` may be an interface whose default is a headless
// implementation.
template <class T, class Default = T>
class ContextSlot : public ContextPart {
 public:
  ContextSlot() : owned_(std::make_unique<Default>()) {}
  T& get() const {
    T* installed = installed_.load();
    return installed ? *installed : *owned_;
  }
  T* installed() const { return installed_.load(); }
  // Installs `value` (null goes back to the context's own); returns what was
  // installed before.
  T* install(T* value) { return installed_.exchange(value); }

 private:
  std::unique_ptr<T> owned_;
  std::atomic<T*> installed_{nullptr};
};

// The one place where the program keeps its state: the settings store, the
// job state, the model and output state, progress, the installed services
// (messages, file dialogs, start-up windows), the window registry and the
// log. Each layer's state object is a part, made on first use and destroyed
// with the context, newest first. The application runs inside one context;
// a test builds a fresh one (ScopedContext), so nothing one test leaves
// behind reaches the next.
class AppContext {
 public:
  AppContext();
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The context in use; throws NilObjectException outside every context.
  static AppContext& current();
  static AppContext* currentOrNull();

  // The part of type T, made on first use. Safe from any thread.
  template <class T>
  T& part() {
    static_assert(std::is_base_of_v<ContextPart, T>, "a context part derives from ContextPart");
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::type_index key(typeid(T));
    auto found = index_.find(key);
    if (found != index_.end()) return static_cast<T&>(*found->second);
    auto made = std::make_unique<T>();
    T& result = *made;
    index_.emplace(key, made.get());
    parts_.emplace_back(key, std::move(made));
    return result;
  }
  // The part of type T if it was made, else null; never makes one. For
  // destructors, which must not bring a part back while the context closes.
  template <class T>
  T* findPart() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto found = index_.find(std::type_index(typeid(T)));
    return found == index_.end() ? nullptr : static_cast<T*>(found->second);
  }
  template <class T, class Default = T>
  ContextSlot<T, Default>& slot() {
    return part<ContextSlot<T, Default>>();
  }

  // Destroys every part, newest first. A part that a destructor asks for
  // again is made anew and destroyed in its turn.
  void clear();

 private:
  friend class ScopedContext;
  static void setCurrent(AppContext* context);

  std::recursive_mutex mutex_;
  std::unordered_map<std::type_index, ContextPart*> index_;
  std::vector<std::pair<std::type_index, std::unique_ptr<ContextPart>>> parts_;
};

// Makes a fresh context current for its lifetime and restores the previous
// one. The application's main builds one; so does every test.
class ScopedContext {
 public:
  ScopedContext();
  ~ScopedContext();
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  AppContext& context() { return context_; }
  AppContext* operator->() { return &context_; }

 private:
  AppContext context_;
  AppContext* previous_;
};

}  // namespace base
