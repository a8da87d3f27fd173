// `carpark prefs set KEY VALUE` with any key and value text: the command line and the value
// reader never crash, a value they accept has the key's type and reads back from its own text,
// and the store keeps it as given.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "core/Keys.h"
#include "platform/prefs/Prefs.h"

namespace keys = carpark::keys;

namespace {

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "prefs set: %s\n", why);
    abort();
}

bool Same(const cp::PrefValue& a, const cp::PrefValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case cp::PrefType::Int: return a.i == b.i;
        case cp::PrefType::Float: return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
        case cp::PrefType::Text: return a.s == b.s;
    }
    return false;
}

}  // namespace

// The input is the key, a NUL, then the value (no NUL: all of it is the value of a key picked by
// the first byte, so the fuzzer reaches every type without guessing names).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    std::string key, value;
    if (auto nul = in.find('\0'); nul != std::string::npos) {
        key = in.substr(0, nul);
        value = in.substr(nul + 1);
    } else if (!in.empty()) {
        key = std::string(keys::kRegistry[static_cast<unsigned char>(in[0]) % keys::kRegistry.size()].name);
        value = in.substr(1);
    }

    carpark::ParseResult parsed = carpark::ParseOptions({"prefs", "set", key, value});
    if (!parsed.error.empty()) return 0;
    const auto& c = parsed.options.command;
    if (c.size() != 4 || c[0] != "prefs" || c[1] != "set") return 0;

    cp::Prefs store(keys::kRegistry);
    auto def = store.Lookup(c[2]);
    if (!def) return 0;
    cp::PrefValue v;
    std::string why;
    if (!carpark::ParseValue(def->type, c[3], v, why)) {
        if (why.empty()) Fail("a refused value gave no reason");
        return 0;
    }
    if (v.type != def->type) Fail("an accepted value has another type than its key");
    if (v.type == cp::PrefType::Float && !std::isfinite(v.f)) Fail("a float key took a value that is not finite");
    if (v.type == cp::PrefType::Text && v.s != c[3]) Fail("a text value was changed");

    // What `prefs list` and `prefs get` print reads back to the same value.
    cp::PrefValue again;
    if (!carpark::ParseValue(def->type, carpark::FormatValue(v), again, why) || !Same(v, again))
        Fail("a value does not read back from its printed form");

    bool stored = false;
    switch (def->type) {
        case cp::PrefType::Int: stored = store.SetInt(def->name, v.i); break;
        case cp::PrefType::Float: stored = store.SetFloat(def->name, v.f); break;
        case cp::PrefType::Text: stored = store.SetString(def->name, v.s); break;
    }
    auto back = store.Get(def->name);
    if (!stored || !back || !Same(*back, v)) Fail("the store did not keep the value as given");
    return 0;
}
