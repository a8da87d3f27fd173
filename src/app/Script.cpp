/*
 * Reads scripts into lists of actions and holds the text forms of store values that the prefs
 * command shares. ParseScript cuts the text into lines, Words cuts a line into words, and
 * LineReader picks a reader by the first word, which checks the arguments and fills one action.
 * The first bad line ends the parse: its reason travels back through why, gains the line's text in
 * ParseScript, and the path and line number in ReadScriptFile.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/KeyRanges.h"
#include "core/Keys.h"
#include "platform/engine/RegularFile.h"

namespace carpark {

namespace {

constexpr size_t kShownLineLength = 160;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

/// The line for a message: control bytes made visible, very long lines cut.
std::string Shown(std::string_view line) {
    std::string out;
    // The length is checked before each byte and counts escapes as written, so the text may run up
    // to three characters past the limit before the dots: 159 plus a four-character escape is 163.
    for (char c : line) {
        if (out.size() >= kShownLineLength) {
            out += "...";
            break;
        }
        AppendVisible(out, c);
    }
    return out;
}

/// Splits a line into words; false with a reason on an unterminated quote.
bool Words(std::string_view line, std::vector<std::string>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // A # starts a comment only where a word could begin: a#b is one word, while a #b is the
        // word a and a comment.
        if (i >= line.size() || line[i] == '#') return true;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                w += c;
            }
            if (!closed) {
                why = "a quoted word has no closing quote";
                return false;
            }
            // Keeps "a"b from turning into two words. A comment may follow the quote directly.
            if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
                why = "a quoted word must be followed by a blank";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return true;
}

// The number must reach the end of the word, so 12x fails, as does 1.5 for an integer. from_chars
// takes no leading blank or plus sign, and a number too large for T fails through ec.
template <class T>
bool Whole(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// from_chars reads inf and nan as numbers, so it is the finite test that turns them away.
bool Real(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::string FormatFloat(float f) {
    char buf[64];
    // to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no ending
    // null; the string takes its length from p.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return "?";
    return std::string(buf, p);
}

std::string FormatValue(const cp::PrefValue& v) {
    switch (v.type) {
        case cp::PrefType::Int: return std::to_string(v.i);
        case cp::PrefType::Float: return FormatFloat(v.f);
        case cp::PrefType::Text: return v.s;
    }
    return {};
}

bool ParseValue(cp::PrefType type, std::string_view word, cp::PrefValue& out, std::string& why) {
    // Cleared first, so after a failure out holds the type and otherwise default values.
    out = cp::PrefValue{};
    out.type = type;
    switch (type) {
        case cp::PrefType::Int: {
            int32_t n = 0;
            if (!Whole(word, n)) {
                why = "needs a whole number from -2147483648 to 2147483647";
                return false;
            }
            out.i = n;
            return true;
        }
        case cp::PrefType::Float: {
            // Read straight as a float, not through Real, so that 1e39, which fits a double but
            // not a float, fails here as out of range.
            float f = 0.0f;
            auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), f);
            if (word.empty() || ec != std::errc() || p != word.data() + word.size() || !std::isfinite(f)) {
                why = "needs a finite number (a float)";
                return false;
            }
            out.f = f;
            return true;
        }
        case cp::PrefType::Text: out.s.assign(word); return true;
    }
    why = "has an unknown type";
    return false;
}

namespace {

/// One line's words read into an action; each verb has its reader. A reader that returns false
/// has said why in `why`.
struct LineReader {
    // References to ParseScript's locals: the reader fills the action in place and must not
    // outlive them.
    const std::vector<std::string>& w;
    std::span<const cp::KeyDef> registry;
    ScriptAction& a;
    std::string why;

    const std::string& verb() const { return w[0]; }

    // The verb is not counted in n: press OK has one argument. ParseScript skips lines without
    // words, so w holds at least the verb and the subtraction cannot wrap. Readers other than Wait
    // call this before they touch w[1] or w[2].
    bool Args(size_t n, const char* form) {
        if (w.size() - 1 == n) return true;
        why = verb() + (w.size() - 1 < n ? " is missing an argument" : " has too many arguments") + " (" + form + ")";
        return false;
    }
    bool Name(const std::string& s, const char* what) {
        if (!s.empty()) return true;
        why = verb() + " needs " + what + ", not an empty word";
        return false;
    }
    bool Fail(std::string reason) {
        why = std::move(reason);
        return false;
    }

    bool Wait() {
        // "1.5s" and "1.5 s" are the same; frames and steps need their unit word.
        std::string amount, unit;
        // The one-word form is for seconds: 1.5s splits into 1.5 and s. A lone s has no amount, so
        // it does not match and gets the general message.
        if (w.size() == 2 && w[1].size() > 1 && w[1].back() == 's') {
            amount = w[1].substr(0, w[1].size() - 1);
            unit = "s";
        } else if (w.size() == 3) {
            amount = w[1];
            unit = w[2];
        } else {
            return Fail("wait needs an amount and a unit (wait 1.5s, wait 30 frames, wait 10 steps)");
        }
        if (unit == "s") {
            double sec = 0;
            if (!Real(amount, sec) || sec < 0 || sec > kMaxWaitSeconds)
                return Fail("wait needs seconds from 0 to 3600, not '" + Shown(amount) + "'");
            a.op = ScriptOp::WaitSeconds;
            a.seconds = sec;
            return true;
        }
        if (unit == "frames" || unit == "frame" || unit == "steps" || unit == "step") {
            bool frames = unit[0] == 'f';
            long n = 0;
            long max = frames ? kMaxWaitFrames : kMaxWaitSteps;
            if (!Whole(amount, n) || n < 0 || n > max)
                return Fail("wait needs a whole number of " + unit + " from 0 to " + std::to_string(max) + ", not '" +
                            Shown(amount) + "'");
            a.op = frames ? ScriptOp::WaitFrames : ScriptOp::WaitSteps;
            a.count = n;
            return true;
        }
        return Fail("wait has an unknown unit '" + Shown(unit) + "' (s, frames or steps)");
    }

    /// press, down, up, expect-shown, expect-hidden: one object name.
    bool OnObject(ScriptOp op) {
        if (!Args(1, "one object name") || !Name(w[1], "an object name")) return false;
        a.op = op;
        a.name = w[1];
        return true;
    }

    bool Axis() {
        double v = 0;
        if (!Args(2, "axis NAME VALUE") || !Name(w[1], "an axis name")) return false;
        // Bounded as a double before it is narrowed, so the cast to float cannot overflow.
        if (!Real(w[2], v) || std::fabs(v) > 1e6) return Fail("axis needs a number, not '" + Shown(w[2]) + "'");
        a.op = ScriptOp::Axis;
        a.name = w[1];
        a.number = static_cast<float>(v);
        return true;
    }

    bool Key() {
        if (!Args(2, "key NAME down|up")) return false;
        a.key = cp::KeyFromName(w[1]);
        if (a.key == cp::Key::None) return Fail("key has an unknown key name '" + Shown(w[1]) + "'");
        if (w[2] != "down" && w[2] != "up") return Fail("key needs down or up, not '" + Shown(w[2]) + "'");
        a.op = ScriptOp::Key;
        a.down = w[2] == "down";
        return true;
    }

    bool Tilt() {
        double v = 0;
        if (!Args(1, "tilt X")) return false;
        if (!Real(w[1], v) || std::fabs(v) > 1e6) return Fail("tilt needs a number, not '" + Shown(w[1]) + "'");
        a.op = ScriptOp::Tilt;
        a.number = static_cast<float>(v);
        return true;
    }

    /// set and expect: a key of the registry and a value of its type.
    bool OnKey(ScriptOp op) {
        if (!Args(2, "KEY VALUE; quote text with blanks")) return false;
        const cp::KeyDef* def = nullptr;
        for (const auto& d : registry)
            if (d.name == w[1]) def = &d;
        if (!def) return Fail(verb() + " names an unknown key '" + Shown(w[1]) + "'");
        // ParseValue leaves only the second half of a sentence in why, starting with needs; the
        // key and its type are put in front. The message is built in full before Fail replaces
        // why, so the old text can be part of it.
        if (!ParseValue(def->type, w[2], a.value, why))
            return Fail(w[1] + " is " + std::string(cp::PrefTypeName(def->type)) + " and " + why + ", not '" + Shown(w[2]) +
                        "'");
        // Only set is held to the range. expect is still held to the key's type, but may name a
        // number outside the range.
        if (const IntRange* range = IntRangeOf(def->name); op == ScriptOp::Set && range && !range->Holds(a.value.i))
            return Fail(w[1] + " is " + range->Text() + ", not '" + Shown(w[2]) + "'");
        a.op = op;
        a.name = w[1];
        return true;
    }

    bool ExpectText() {
        if (!Args(2, "expect-text NAME TEXT; quote text with blanks") || !Name(w[1], "an object name")) return false;
        a.op = ScriptOp::ExpectText;
        a.name = w[1];
        a.text = w[2];
        return true;
    }

    bool Read() {
        const std::string& v = verb();
        if (v == "wait") return Wait();
        if (v == "press") return OnObject(ScriptOp::Press);
        if (v == "down") return OnObject(ScriptOp::Down);
        if (v == "up") return OnObject(ScriptOp::Up);
        if (v == "expect-shown") return OnObject(ScriptOp::ExpectShown);
        if (v == "expect-hidden") return OnObject(ScriptOp::ExpectHidden);
        if (v == "axis") return Axis();
        if (v == "key") return Key();
        if (v == "tilt") return Tilt();
        if (v == "set") return OnKey(ScriptOp::Set);
        if (v == "expect") return OnKey(ScriptOp::Expect);
        if (v == "expect-text") return ExpectText();
        return Fail("unknown action '" + Shown(v) + "'");
    }
};

/// The line as an action's source: made visible, without surrounding blanks.
std::string SourceOf(std::string_view line) {
    std::string out = Shown(line);
    while (!out.empty() && IsBlank(out.front())) out.erase(out.begin());
    while (!out.empty() && IsBlank(out.back())) out.pop_back();
    return out;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text, std::span<const cp::KeyDef> registry) {
    ScriptParseResult r;
    int lineNo = 0;
    size_t pos = 0;
    // For a, line feed, b, a text of size 3, the first turn sets pos to 2; the second finds no
    // line feed and sets it to 4, which ends the loop. A text that ends in a line feed gives one
    // more, empty line, which adds no action.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;

        // Drops the actions already read, so a failed parse never hands back part of a script.
        auto fail = [&](const std::string& why) {
            r.errorLine = lineNo;
            r.error = why + ": " + Shown(line);
            r.actions.clear();
            return r;
        };
        std::vector<std::string> w;
        std::string why;
        if (!Words(line, w, why)) return fail(why);
        // Blank and comment lines give no action but have been counted, so the line numbers still
        // match the file.
        if (w.empty()) continue;

        ScriptAction a;
        a.line = lineNo;
        a.source = SourceOf(line);
        LineReader reader{w, registry, a, {}};
        if (!reader.Read()) return fail(reader.why);
        r.actions.push_back(std::move(a));
    }
    return r;
}

void AppendVisible(std::string& out, char c) {
    // Unsigned, so that bytes of 0x80 and up pass through and UTF-8 text stays readable. A line
    // feed, 0x0a, splits into the digits 0 and 10 and becomes \x0a.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
        static const char* hex = "0123456789abcdef";
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 15];
    } else {
        out += c;
    }
}

bool ReadScriptFile(const std::string& path, std::vector<ScriptAction>& actions, std::string& error) {
    const cp::FileText file = cp::ReadRegularFile(path, kMaxScriptBytes);
    if (!file.ok()) {
        error = "cannot read the script " + path + ": " + file.error;
        return false;
    }
    ScriptParseResult parsed = ParseScript(file.text, keys::kRegistry);
    if (!parsed.ok()) {
        error = path + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error;
        return false;
    }
    // Assigned only on success; after a failure the caller's actions are as they were.
    actions = std::move(parsed.actions);
    return true;
}

}  // namespace carpark
