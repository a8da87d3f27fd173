#include "platform/engine/HookGuard.h"

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace cp {

void HookFailed(Component& c, std::string_view hook, std::string_view what) {
    const std::string& object = c.gameObject().name();
    // Logging must not throw out of a guard either; a log that cannot take the line drops it.
    try {
        c.log().ErrorOnce("hook." + std::string(hook) + "." + object,
                          std::string(hook) + " of '" + object + "' failed: " + std::string(what));
    } catch (...) {}
}

}  // namespace cp
