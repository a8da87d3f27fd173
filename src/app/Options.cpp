#include "app/Options.h"

#include <charconv>

namespace carpark {

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
    return R"(usage: carpark [options]                 play in a window, from the main menu
       carpark --headless --scene N [...]   run a scene without a window
       carpark prefs list | get KEY | set KEY VALUE
       carpark leaderboard                  print the local leaderboard

options:
  --headless           no window, no sound; frames run as fast as they can (1/60 s each)
  --scene N            open the scene with build index N (0 is the main menu)
  --level N            open the scene of level N (0..16) as the menu would
  --joyride K          with --level: free drive, joyride choice K (1..3)
  --car C              drive the car at carousel index C (0..12)
  --frames F           stop after F frames (headless default: 600)
  --seed S             random seed (default 1)
  --data-dir DIR       keep the store in DIR instead of $XDG_DATA_HOME/carpark
  --script FILE        play a text file of timed actions
  --dump               after the last frame, print the object tree
  --autopilot          let the autopilot drive the level
  --screenshot FILE    render frames (window build) and write a PNG
  --fullscreen         start in full screen
  --help               this text
)";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto need = [&](size_t& i, const std::string& name) -> const std::string* {
        if (i + 1 >= args.size()) {
            r.error = "option " + name + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    auto intOpt = [&](size_t& i, const std::string& name, auto& slot) {
        const std::string* v = need(i, name);
        if (!v) return false;
        long long n = 0;
        if (!ParseNumber(*v, n) || n < -2147483648LL || n > 2147483647LL) {
            r.error = "option " + name + " needs a whole number, not '" + *v + "'";
            return false;
        }
        slot = static_cast<std::remove_reference_t<decltype(*slot)>>(n);
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--dump") o.dump = true;
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--scene") { if (!intOpt(i, a, o.scene)) return r; }
        else if (a == "--level") { if (!intOpt(i, a, o.level)) return r; }
        else if (a == "--joyride") { if (!intOpt(i, a, o.joyride)) return r; }
        else if (a == "--car") { if (!intOpt(i, a, o.car)) return r; }
        else if (a == "--frames") {
            const std::string* v = need(i, a);
            long n = 0;
            if (!v) return r;
            if (!ParseNumber(*v, n) || n < 0) {
                r.error = "option --frames needs a whole number of 0 or more, not '" + *v + "'";
                return r;
            }
            o.frames = n;
        } else if (a == "--seed") {
            const std::string* v = need(i, a);
            if (!v) return r;
            if (!ParseNumber(*v, o.seed)) {
                r.error = "option --seed needs a whole number, not '" + *v + "'";
                return r;
            }
        } else if (a == "--data-dir") {
            const std::string* v = need(i, a);
            if (!v) return r;
            o.dataDir = *v;
        } else if (a == "--script") {
            const std::string* v = need(i, a);
            if (!v) return r;
            o.script = *v;
        } else if (a == "--screenshot") {
            const std::string* v = need(i, a);
            if (!v) return r;
            o.screenshot = *v;
        } else if (a.size() > 1 && a[0] == '-' && !(a.size() > 1 && (std::isdigit(static_cast<unsigned char>(a[1])) != 0))) {
            r.error = "unknown option '" + a + "' (see carpark --help)";
            return r;
        } else {
            o.command.push_back(a);
        }
    }
    return r;
}

}  // namespace carpark
