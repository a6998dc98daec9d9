// Sets a test hook for one scope: the hook goes back to what it was when the scope ends,
// also when a failed assertion ends the test early.
#pragma once

#include <utility>

template <class Hook>
class ScopedHook {
  public:
    ScopedHook(Hook& hook, Hook value) : hook_(hook), old_(std::move(hook)) {
        hook_ = std::move(value);
    }
    ~ScopedHook() { hook_ = std::move(old_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    Hook& hook_;
    Hook old_;
};
