// Until the window front end lands: say so and point at --headless.
#include <cstdio>

#include "app/HeadlessRun.h"

namespace carpark {

int RunWindowed(const Options&) {
    std::fprintf(stderr, "carpark: no window front end in this build; run with --headless\n");
    return 2;
}

}  // namespace carpark
