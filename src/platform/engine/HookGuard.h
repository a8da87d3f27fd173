#pragma once
// One rule for a component hook that throws, whichever hook it is (Awake, Start, the updates,
// a trigger or collision report, a routine's step): the failure is logged once for that object
// and hook, and goes no further. The frame, the physics step and every other component carry on.
#include <exception>
#include <string_view>

namespace cp {

class Component;

/// Logs, once per object and hook, that `hook` of `c` failed with `what`.
void HookFailed(Component& c, std::string_view hook, std::string_view what);

/// Runs `f` (one hook of `c`) under the rule above.
template <class F>
void GuardHook(Component& c, std::string_view hook, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        HookFailed(c, hook, e.what());
    } catch (...) {
        HookFailed(c, hook, "unknown error");
    }
}

}  // namespace cp
