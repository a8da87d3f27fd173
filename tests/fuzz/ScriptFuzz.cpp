// Any text as a `--script` file: the parser never crashes, a refusal names a line that exists,
// and what it accepts is bounded and typed by the key registry.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"
#include "core/Keys.h"

namespace keys = carpark::keys;

namespace {

// Ends the run through abort, which libFuzzer reports as a crash and saves the input for; a plain
// return would let the finding pass as a good run.
[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "script: %s\n", why);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // One more than the newlines, so empty text has one line and "a\nb\n" has three. An error
    // reported just past a final newline is still within bounds.
    long lines = 1;
    for (char ch : text) lines += ch == '\n';

    carpark::ScriptParseResult r = carpark::ParseScript(text, keys::kRegistry);
    if (!r.ok()) {
        if (r.errorLine < 1 || r.errorLine > lines) Fail("an error names a line that is not there");
        if (!r.actions.empty()) Fail("a refused script kept actions");
        return 0;
    }
    if (r.errorLine != 0) Fail("an accepted script names an error line");
    int last = 0;
    for (const auto& a : r.actions) {
        if (a.line <= last || a.line > lines) Fail("actions out of line order");
        last = a.line;
        switch (a.op) {
            case carpark::ScriptOp::WaitSeconds:
                // NaN compares false with both bounds and would slip through the range test, so
                // finiteness is asked first.
                if (!std::isfinite(a.seconds) || a.seconds < 0 || a.seconds > carpark::kMaxWaitSeconds)
                    Fail("a wait beyond its bounds");
                break;
            case carpark::ScriptOp::WaitFrames:
                if (a.count < 0 || a.count > carpark::kMaxWaitFrames) Fail("a frame wait beyond its bounds");
                break;
            case carpark::ScriptOp::WaitSteps:
                if (a.count < 0 || a.count > carpark::kMaxWaitSteps) Fail("a step wait beyond its bounds");
                break;
            case carpark::ScriptOp::Axis:
            case carpark::ScriptOp::Tilt:
                if (!std::isfinite(a.number)) Fail("an axis or tilt that is not finite");
                break;
            case carpark::ScriptOp::Set:
            case carpark::ScriptOp::Expect: {
                bool known = false;
                // The name must match a registry entry exactly, and the parsed value must already
                // carry that entry's type.
                for (const auto& d : keys::kRegistry)
                    if (d.name == a.name) {
                        known = true;
                        if (d.type != a.value.type) Fail("a value typed unlike its key");
                    }
                if (!known) Fail("a set or expect of a key the game does not know");
                if (a.value.type == cp::PrefType::Float && !std::isfinite(a.value.f)) Fail("a float that is not finite");
                break;
            }
            // Ops without a case here are held to the line order alone.
            default: break;
        }
    }
    return 0;
}
