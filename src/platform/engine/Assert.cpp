/*
 * Reports a broken CP_ASSERT on stderr, then aborts.
 */
#include "platform/engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace cp {

void AssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "carpark: internal error: %s:%d: CP_ASSERT(%s) failed\n", file, line, condition);
    // abort() need not flush streams, so push the message out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace cp
