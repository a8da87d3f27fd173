/*
 * Turns the words of a command line into Options, or into one error message. OptionReader goes
 * through the words once, left to right, and stops at the first bad one; each word is a command
 * word, a flag or an option with a value, and a value may use up the next word. ParseOptions then
 * refuses combinations that contradict each other, which can be judged only when the whole line
 * has been read. ScreenOf is called later, by the front ends, to fill in default sizes and work
 * out the density.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace carpark {

namespace {

// The whole word must be the number: "12x", " 12" and "+5" fail, and so does a value too large for
// T. For floats from_chars also reads "inf" and "nan", so callers must check the range. `out` may
// be changed even when the result is false, as "12x" leaves 12 there.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

/// A word that starts with a dash but is a negative number is a value, not an option.
bool LooksLikeOption(const std::string& a) {
    // "-5" and "-.5" are values and a lone "-" is a plain word, while "-x" and "--" count as
    // options. The cast is needed because isdigit is undefined for negative char values.
    return a.size() > 1 && a[0] == '-' && std::isdigit(static_cast<unsigned char>(a[1])) == 0 && a[1] != '.';
}

/// Our own options, with or without `=value`: never taken as the value of `prefs set`.
bool IsKnownOption(const std::string& a) {
    // Keep in step with the names handled in Word and Valued: a name absent here is stored as text
    // after `prefs set KEY`.
    static const char* const kNames[] = {"--help",      "-h",      "--headless", "--fullscreen", "--dump",
                                         "--autopilot", "--scene", "--level",    "--joyride",    "--car",
                                         "--frames",    "--seed",  "--data-dir", "--script",     "--screenshot",
                                         "--screen",    "--dpi",   "--diagonal", "--safe-area",  "--"};
    // Cuts "--dump=x" to "--dump"; a word with a single dash is compared whole.
    std::string name = a.substr(0, a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos);
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

/// "WxH" with both sides 1..16384.
bool ParseSize(const std::string& v, int& w, int& h) {
    // Splits at the first x: "2400x1080" gives 2400 and 1080, while "2400x1080x2" fails because
    // "1080x2" is not a number.
    size_t x = v.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseNumber(v.substr(0, x), w) && ParseNumber(v.substr(x + 1), h) && w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

/// A number above 0 and up to `hi`.
bool ParsePositive(const std::string& v, float& out, float hi) { return ParseNumber(v, out) && out > 0.0f && out <= hi; }

/// "L,T,R,B": four pixel counts of 0 or more.
bool ParseInsets(const std::string& v, std::array<float, 4>& out) {
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        size_t comma = v.find(',', start);
        // The first three parts must end in a comma and the fourth must not. "100,0,0" fails at
        // the third part and "1,2,3,4,5" at the fourth.
        if ((comma == std::string::npos) != (i == 3)) return false;
        std::string part = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Written as "not 0 or more" so that "nan", which compares false with everything, is
        // refused too.
        if (!ParseNumber(part, out[i]) || !(out[i] >= 0.0f) || out[i] > 16384.0f) return false;
        // After the last part `comma` is npos and the sum wraps to 0, which is harmless because
        // the loop ends there.
        start = comma + 1;
    }
    return true;
}

// Bounds are inclusive, and wider than int so that a number can be compared before it is narrowed.
struct IntRange {
    long long lo, hi;
    const char* what;  // "a level number 0 to 16"
};

}  // namespace

// The ranges quoted here are enforced in Valued, so change both together. The raw string ends at
// the first closing parenthesis followed directly by a double quote; the text must not contain
// that pair.
std::string UsageText() {
    return R"(usage: carpark [options]                   play in a window, from the main menu
       carpark --headless --scene N [...]     run a scene without a window
       carpark --headless --level N [...]     run a level as the menu opens it
       carpark prefs list | get KEY | set KEY VALUE
       carpark leaderboard                    print the leaderboard (online when scores.url is set)

options (anywhere on the line; --name=value works too):
  --headless           no window, no sound; frames run as fast as they can (1/60 s each)
  --scene N            open the scene with build index N (0 is the main menu)
  --level N            open the scene of level N (0..16) as the menu would ("Joyride" 0)
  --joyride K          free drive, joyride choice K (1..3): "Joyride" 1, "Level" as stored or given
  --car C              select the car at carousel index C (0..12) first ("Character")
  --frames F           run F frames (headless default: 600, or 0 after a script)
  --seed S             random seed (default 1); the same seed gives the same run
  --data-dir DIR       keep the store in DIR instead of $XDG_DATA_HOME/carpark
  --script FILE        play a text file of timed actions (headless)
  --dump               after the last frame, print the object tree
  --autopilot          let the autopilot drive the level
  --screenshot FILE    render frames (window build) and write a PNG
  --fullscreen         start in full screen
  --screen WxH         the screen's size in pixels (headless) or the window's (e.g. 2400x1080)
  --dpi N              the screen's density in pixels per inch (e.g. 405 for a 6.5-inch phone)
  --diagonal INCHES    the same, from the diagonal of the --screen size (e.g. 6.5)
  --safe-area L,T,R,B  pixels along each edge that controls keep clear of (a notch: 100,0,0,0)
  --help               this text

exit codes: 0 done, 1 a script expectation or step failed, 2 a bad command line,
            script or value (nothing ran or was written)
)";
}

namespace {

/// Walks the words of a command line; one method per kind of option value, each of which sets
/// `r.error` and returns false when the value is missing or bad.
class OptionReader {
public:
    // Keeps references to the arguments and the result, so both must outlive the reader.
    OptionReader(const std::vector<std::string>& args, ParseResult& r) : args_(args), r_(r), o_(r.options) {}

    /// False once an error is set.
    bool Run() {
        // Need also advances `i_` when it takes the next word as a value, so the loop goes on
        // after that value.
        for (; i_ < args_.size(); ++i_)
            if (!Word(args_[i_])) return false;
        return true;
    }

private:
    bool Word(const std::string& word) {
        // True when the next word is the VALUE of `prefs set KEY VALUE`. There "--foo" is stored
        // as text, "--dump" still works as the option, and `-- --dump` stores "--dump".
        bool valueOfSet = o_.command.size() == 3 && o_.command[0] == "prefs" && o_.command[1] == "set";
        // Text that starts with a dash is a value; text that is one of our options needs `--` first.
        if (ended_ || (valueOfSet && !IsKnownOption(word)) || !LooksLikeOption(word)) {
            o_.command.push_back(word);
            return true;
        }
        if (word == "--") {
            ended_ = true;
            return true;
        }
        std::string a = word;
        // Otherwise the value of an earlier `--name=value` would be taken for this option.
        inlineValue_.reset();
        // Only the first `=` splits, so `--data-dir=a=b` means the directory "a=b". `--seed=`
        // gives an empty value, which is not the same as none.
        if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            a = word.substr(0, eq);
            inlineValue_ = word.substr(eq + 1);
        }
        // Points at the switch to turn on; null means the word is an option with a value or
        // unknown, which Valued sorts out.
        bool* flag = a == "--help" || a == "-h" ? &o_.help
                     : a == "--headless"        ? &o_.headless
                     : a == "--fullscreen"      ? &o_.fullscreen
                     : a == "--dump"            ? &o_.dump
                     : a == "--autopilot"       ? &o_.autopilot
                                                : nullptr;
        if (flag) {
            if (inlineValue_) return Fail("option " + a + " takes no value");
            *flag = true;
            return true;
        }
        return Valued(a);
    }

    bool Valued(const std::string& a) {
        if (a == "--scene") return Int(a, o_.scene, {0, INT_MAX, "a build index of 0 or more"});
        if (a == "--level") return Int(a, o_.level, {0, 16, "a level number 0 to 16"});
        if (a == "--joyride") return Int(a, o_.joyride, {1, 3, "a joyride choice 1 to 3"});
        if (a == "--car") return Int(a, o_.car, {0, 12, "a carousel index 0 to 12"});
        if (a == "--frames" || a == "--seed") return Count(a);
        if (a == "--screen") return Screen(a);
        if (a == "--dpi" || a == "--diagonal") return Density(a);
        if (a == "--safe-area") return SafeArea(a);
        if (a == "--data-dir" || a == "--script" || a == "--screenshot") return Path(a);
        return Fail("unknown option '" + a + "' (see carpark --help)");
    }

    bool Fail(std::string error) {
        r_.error = std::move(error);
        return false;
    }

    // Gives the inline value or else the next word, or null with the error set. The pointer is
    // good until the next option resets `inlineValue_`. An inline value is not checked for a dash,
    // so `--script=--dump` does name a file "--dump", and `--scene -1` gets through to be refused
    // by the range check.
    const std::string* Need(const std::string& name) {
        if (inlineValue_) return &*inlineValue_;
        // `--script --dump` is a forgotten value, not a file named "--dump".
        if (i_ + 1 >= args_.size() || LooksLikeOption(args_[i_ + 1])) {
            Fail("option " + name + " needs a value");
            return nullptr;
        }
        return &args_[++i_];
    }

    bool Int(const std::string& name, std::optional<int>& slot, IntRange range) {
        const std::string* v = Need(name);
        if (!v) return false;
        long long n = 0;
        // Parsed as long long, so 99999999999 is read and then refused by the range instead of
        // being cut down; the cast below cannot overflow, as no range here goes beyond INT_MAX.
        if (!ParseNumber(*v, n) || n < range.lo || n > range.hi)
            return Fail("option " + name + " needs " + range.what + ", not '" + *v + "'");
        // An option given twice keeps the last value.
        slot = static_cast<int>(n);
        return true;
    }

    bool Count(const std::string& a) {
        const std::string* v = Need(a);
        if (!v) return false;
        bool ok = false;
        if (a == "--frames") {
            long n = 0;
            ok = ParseNumber(*v, n) && n >= 0;
            if (ok) o_.frames = n;
        } else {
            // Read straight into its field; a bad word may change it, but then the error is set as
            // well.
            ok = ParseNumber(*v, o_.seed);
        }
        return ok || Fail("option " + a + " needs a whole number of 0 or more, not '" + *v + "'");
    }

    bool Screen(const std::string& a) {
        const std::string* v = Need(a);
        if (!v) return false;
        int w = 0, h = 0;
        if (!ParseSize(*v, w, h))
            return Fail("option --screen needs a size WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + *v + "'");
        o_.screenWidth = w;
        o_.screenHeight = h;
        return true;
    }

    bool Density(const std::string& a) {
        const std::string* v = Need(a);
        if (!v) return false;
        const bool dpi = a == "--dpi";
        // The limits are 4000 pixels per inch and 200 inches. Since 0 is refused, ParseOptions and
        // ScreenOf can take a value above 0 to mean that the option was given.
        if (ParsePositive(*v, dpi ? o_.dpi : o_.diagonal, dpi ? 4000.0f : 200.0f)) return true;
        return Fail(dpi ? "option --dpi needs pixels per inch above 0, not '" + *v + "'"
                        : "option --diagonal needs the screen's diagonal in inches above 0, not '" + *v + "'");
    }

    bool SafeArea(const std::string& a) {
        const std::string* v = Need(a);
        if (!v) return false;
        std::array<float, 4> insets{};
        if (!ParseInsets(*v, insets))
            return Fail("option --safe-area needs four pixel counts LEFT,TOP,RIGHT,BOTTOM, not '" + *v + "'");
        o_.safeArea = insets;
        return true;
    }

    bool Path(const std::string& a) {
        const std::string* v = Need(a);
        if (!v) return false;
        // Reached by `--script=` or a quoted empty word. An empty path stands for "not given"
        // elsewhere, so storing one would silently drop the option.
        if (v->empty()) return Fail("option " + a + " needs a path, not an empty word");
        (a == "--data-dir" ? o_.dataDir : a == "--script" ? o_.script : o_.screenshot) = *v;
        return true;
    }

    const std::vector<std::string>& args_;
    ParseResult& r_;
    Options& o_;
    // The word being read, or the value just taken by Need.
    size_t i_ = 0;
    bool ended_ = false;                      // after `--` every word is a command word
    std::optional<std::string> inlineValue_;  // the value of a `--name=value`
};

}  // namespace

// On an error the options may be half filled, so look at `error` before using them.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    if (!OptionReader(args, r).Run()) return r;
    const Options& o = r.options;
    if (o.dpi > 0 && o.diagonal > 0) {
        r.error = "--dpi and --diagonal both give the density: use one";
        return r;
    }
    // `--level` with `--joyride` is allowed: the joyride choice picks the scene and the level is
    // stored beside it.
    if (o.scene && (o.level || o.joyride)) {
        r.error = "--scene opens a scene by build index; it cannot be combined with --level or --joyride";
        return r;
    }
    return r;
}

ScreenOptions ScreenOf(const Options& o, int defaultWidth, int defaultHeight) {
    ScreenOptions s{o.screenWidth.value_or(defaultWidth), o.screenHeight.value_or(defaultHeight), o.dpi,
                    o.safeArea.value_or(std::array<float, 4>{})};
    // Pixels along the diagonal divided by its inches: 2400x1080 at 6.5 inches is about 2632 /
    // 6.5, or 405. Without `--screen` the default size is used. When neither density option is
    // given, `dpi` keeps the value from the options.
    if (o.diagonal > 0) s.dpi = std::hypot(static_cast<float>(s.width), static_cast<float>(s.height)) / o.diagonal;
    return s;
}

}  // namespace carpark
