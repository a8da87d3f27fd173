/*
 * Turns the command line into one run of the program and its exit code: a parse error comes first,
 * then help, then a named command, then the headless run, and the window opens only when none of
 * these applies.
 */
#include "app/App.h"

#include <iostream>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"

namespace carpark {

int RunApp(const std::vector<std::string>& args) { return RunApp(args, std::cout, std::cerr); }

// Text goes to the streams passed in, so a caller can capture it; the windowed run gets neither.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        err << "carpark: " << parsed.error << "\n";
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        out << UsageText();
        return 0;
    }
    if (!o.command.empty()) {
        const std::string& c = o.command[0];
        if (c == "prefs") return RunPrefsCommand(o, out, err);
        if (c == "leaderboard") {
            // The first element is the command's own name, so a second one is a stray argument.
            if (o.command.size() > 1) {
                err << "carpark: leaderboard takes no arguments, not '" << o.command[1] << "'\n";
                return 2;
            }
            return RunLeaderboardCommand(o, out, err);
        }
        err << "carpark: unknown command '" << c << "' (see carpark --help)\n";
        return 2;
    }
    if (o.headless) return RunHeadless(o, out, err);
    // The window front end reports a missing display itself (exit 2); its code is ours.
    return RunWindowed(o);
}

}  // namespace carpark
