#include "app/App.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/HeadlessRun.h"
#include "app/Options.h"

namespace carpark {

int RunApp(const std::vector<std::string>& args) {
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "carpark: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (!o.command.empty()) {
        std::fprintf(stderr, "carpark: unknown command '%s' (see carpark --help)\n", o.command[0].c_str());
        return 2;
    }
    if (o.headless) return RunHeadless(o);
    return RunWindowed(o);
}

}  // namespace carpark
