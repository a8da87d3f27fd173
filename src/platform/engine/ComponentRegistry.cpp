/*
 * Hands out registry slots from one process-wide atomic counter, starting at 0.
 */
#include "platform/engine/ComponentRegistry.h"

#include <atomic>

namespace cp::detail {

int NextRegistrySlot() {
    static std::atomic<int> next{0};
    return next++;
}

}  // namespace cp::detail
