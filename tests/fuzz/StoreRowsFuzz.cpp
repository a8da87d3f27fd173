// Rows of any shape in a store the game made: keys known and unknown, every type name, values of
// the wrong storage class, huge texts and blobs, NaN, infinities and ints beyond range. Opening
// never crashes and gives a durable store; every registered key holds its own type, floats are
// finite, well-formed rows read back exactly, ranged ints are in range once a game starts, and a
// value written after opening survives a reopen.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "ScratchDir.h"
#include "core/KeyRanges.h"
#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"

namespace fs = std::filesystem;
namespace keys = carpark::keys;

namespace {

// Borrowed pointer to the run's local log, so Fail can print what the store reported. It is set
// once the log exists and cleared before the normal return, because the log dies with the call.
cp::Log* current = nullptr;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "store rows: %s\n", why.c_str());
    if (current)
        for (const auto& l : current->lines()) std::fprintf(stderr, "  log: %s\n", l.text.c_str());
    abort();
}

/// What a row should read back as, when it is one the store must take.
struct Expected {
    // Tells which one of the fields below counts; the other two keep their defaults and are not
    // compared.
    cp::PrefType type = cp::PrefType::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

/// Binds one value column from the input: any storage class, odd numbers included.
void BindAny(FuzzedDataProvider& in, sqlite3_stmt* st, int col) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: sqlite3_bind_null(st, col); break;
        case 1: sqlite3_bind_int64(st, col, in.ConsumeIntegral<int64_t>()); break;
        case 2: sqlite3_bind_int64(st, col, in.ConsumeIntegralInRange<int64_t>(-40, 40)); break;
        case 3: sqlite3_bind_double(st, col, in.ConsumeFloatingPoint<double>()); break;
        case 4: {
            // 3.5e38 is finite as a double but past the largest float (about 3.4e38), so narrowing
            // it cannot give a finite float; 1e-320 is too small for a float and narrows to zero.
            // SQLite itself turns a bound NaN into NULL.
            static const double odd[] = {NAN, INFINITY, -INFINITY, 3.5e38, -3.5e38, 1e-320, -0.0, 1e300};
            sqlite3_bind_double(st, col, odd[in.ConsumeIntegralInRange<size_t>(0, std::size(odd) - 1)]);
            break;
        }
        case 5: {
            const std::string t = in.ConsumeRandomLengthString(64);
            // The string is gone before the caller steps the statement, so SQLite must take its
            // own copy. The explicit length keeps NUL bytes inside the text.
            sqlite3_bind_text(st, col, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case 6: {
            const std::string b = in.ConsumeRandomLengthString(64);
            sqlite3_bind_blob(st, col, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_zeroblob(st, col, in.ConsumeIntegralInRange(0, 1 << 16)); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const fs::path& dir = fuzzing::ScratchDir("carpark-fuzz-rows");
    fuzzing::Empty(dir);
    cp::Log log;
    log.SetEcho(false);
    current = &log;
    {
        // A store as the game leaves it.
        auto made = cp::OpenStore(keys::kRegistry, dir, log);
        if (!made.durable) Fail("a fresh store was not durable");
        // The store is closed at the end of this block, before the raw connection below opens the
        // same file.
        made.prefs->SetInt(keys::Coins, 10);
    }

    std::map<std::string, Expected> expected;
    {
        sqlite3* db = nullptr;
        if (sqlite3_open((dir / "prefs.sqlite").c_str(), &db) != SQLITE_OK) Fail("cannot open the made store");
        sqlite3_stmt* st = nullptr;
        // The columns are the key, the type's name, then one value column each for int, float and
        // text. OR REPLACE lets a later row take the place of an earlier one, which the map of
        // expectations has to mirror.
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
        static const char* const kTypes[] = {"int", "float", "text", "INT", "bool", "", "floa"};
        // Once the input is used up the provider hands out fixed values, so going on would only
        // repeat one and the same row.
        for (int n = in.ConsumeIntegralInRange(0, 24); n > 0 && in.remaining_bytes() > 0; --n) {
            const bool known = in.ConsumeBool();
            const auto& def = keys::kRegistry[in.ConsumeIntegralInRange<size_t>(0, keys::kRegistry.size() - 1)];
            const std::string key = known ? std::string(def.name) : in.ConsumeRandomLengthString(24);
            // An unknown key is not asked further: the store owes a value only for keys in the
            // registry.
            const bool wellFormed = known && in.ConsumeBool();
            if (wellFormed) {
                // A row as the store writes it, with a value of the fuzzer's choosing.
                Expected x;
                x.type = def.type;
                const std::string_view type = cp::PrefTypeName(def.type);
                sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                // With SQLITE_STATIC SQLite keeps the pointer instead of copying, so the
                // characters of the type name have to outlive the step below.
                sqlite3_bind_text(st, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
                // All three value columns start as NULL and the switch fills the one that belongs
                // to the type: 3 for int, 4 for float, 5 for text.
                for (int c = 3; c <= 5; ++c) sqlite3_bind_null(st, c);
                switch (def.type) {
                    case cp::PrefType::Int:
                        x.i = in.ConsumeIntegral<int32_t>();
                        sqlite3_bind_int64(st, 3, x.i);
                        break;
                    case cp::PrefType::Float:
                        // The bounds stay inside the float range, so the value is finite, and
                        // widening a float to double is exact. That is why the check after loading
                        // can ask for equality without a tolerance.
                        x.f = in.ConsumeFloatingPointInRange<float>(-3e38f, 3e38f);
                        sqlite3_bind_double(st, 4, x.f);
                        break;
                    case cp::PrefType::Text:
                        x.s = in.ConsumeRandomLengthString(in.ConsumeBool() ? 16 : 70000);
                        sqlite3_bind_text(st, 5, x.s.data(), static_cast<int>(x.s.size()), SQLITE_TRANSIENT);
                        break;
                }
                // Assigning, not inserting: a second well-formed row for the key replaces the
                // first one's expectation as it replaces the row.
                expected[key] = x;
            } else {
                const std::string type = in.ConsumeBool()
                                             ? kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)]
                                             : in.ConsumeRandomLengthString(8);
                // To SQLite a blob does not equal a text with the same bytes, so a blob key is
                // another key even when it spells a registered name.
                if (in.ConsumeBool()) sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                else sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
                for (int c = 3; c <= 5; ++c) BindAny(in, st, c);
                // This row may have replaced a well-formed one, so nothing exact can be asked of
                // the key any more; the general type and finiteness checks still cover it.
                expected.erase(key);
            }
            sqlite3_step(st);
            // A stepped statement cannot be bound again until it is reset, and a reset keeps the
            // old bindings, so both calls are needed before the next row.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        // sqlite3_close refuses while a statement is still open, which would leave this connection
        // on the file beside the store opened next.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    {
        cp::StoreOpenResult r = cp::OpenStore(keys::kRegistry, dir, log);
        if (!r.durable) Fail("a store of the game's own table was not durable");
        cp::Prefs& p = *r.prefs;
        for (const auto& d : keys::kRegistry) {
            auto v = p.Get(d.name);
            // No value is an allowed outcome here, since a malformed row may be dropped; what does
            // load must have the right type.
            if (!v) continue;
            if (v->type != d.type) Fail("key " + std::string(d.name) + " holds another type than its own");
            if (d.type == cp::PrefType::Float && !std::isfinite(v->f))
                Fail("key " + std::string(d.name) + " loaded a non-finite float");
        }
        // Compared before ResetOutOfRange and the writes below, which may change these keys: an
        // int row of any size must first load exactly as stored.
        for (const auto& [key, x] : expected) {
            auto v = p.Get(key);
            if (!v) Fail("the well-formed row of " + key + " was not loaded");
            // The loop above has already proved the type, so only the matching field is compared.
            const bool same = x.type == cp::PrefType::Int     ? v->i == x.i
                              : x.type == cp::PrefType::Float ? v->f == x.f
                                                              : v->s == x.s;
            if (!same) Fail("the row of " + key + " read back as another value");
        }
        carpark::ResetOutOfRange(p, log);
        for (const auto& range : carpark::kIntRanges)
            if (!range.Holds(p.GetInt(range.key)))
                Fail(std::string(range.key.name) + " is out of its range after the start");
        p.SetInt(keys::Coins, 4321);
        p.SetString(keys::CustomPlate, "ROWS 1");
        p.FlushAndWait();
        // Asked after the flush, so a failure while writing out counts as well as one at opening.
        if (!p.durable()) Fail("a write after opening failed");
    }
    cp::StoreOpenResult again = cp::OpenStore(keys::kRegistry, dir, log);
    if (!again.durable) Fail("the reopened store was not durable");
    if (again.prefs->GetInt(keys::Coins) != 4321 || again.prefs->GetString(keys::CustomPlate) != "ROWS 1")
        Fail("a value written after opening was lost");
    current = nullptr;
    return 0;
}
