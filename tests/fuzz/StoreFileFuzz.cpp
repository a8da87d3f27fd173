// Any bytes as the store file: opening never crashes, always gives a durable store, keeps a file
// it could not read aside byte for byte, and a value written after opening survives a reopen.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "ScratchDir.h"
#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"

namespace fs = std::filesystem;
namespace keys = carpark::keys;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

cp::Log* current = nullptr;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "store file: %s\n", why);
    if (current)
        for (const auto& l : current->lines()) std::fprintf(stderr, "  log: %s\n", l.text.c_str());
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = fuzzing::ScratchDir("carpark-fuzz-store");
    fuzzing::Empty(dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(dir / "prefs.sqlite", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    cp::Log log;
    log.SetEcho(false);
    current = &log;
    {
        cp::StoreOpenResult r = cp::OpenStore(keys::kRegistry, dir, log);
        if (!r.prefs) Fail("no store");
        if (!r.durable) Fail("a writable directory gave a memory-only store");
        // Every registered key reads back with its registered type, whatever the file held.
        for (const auto& d : keys::kRegistry) {
            auto v = r.prefs->Get(d.name);
            if (v && v->type != d.type) Fail("a key holds another type than its registered one");
        }
        // A file set aside must be the original, untouched. Only the main file counts: the input
        // had no companions, and the scratch ones SQLite makes while looking (an empty log and its
        // index) are removed, not kept as if they had been found.
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("prefs.sqlite.corrupt-", 0) != 0) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
                Fail("a companion SQLite made while looking was set aside with the file");
            ++aside;
            if (Read(e.path()) != bytes) Fail("the file set aside differs from the one found");
        }
        if (aside > 1) Fail("one bad file was set aside more than once");
        r.prefs->SetInt(keys::Coins, 4321);
        r.prefs->SetString(keys::CustomPlate, "FUZZ 1");
        r.prefs->FlushAndWait();
    }
    {
        cp::StoreOpenResult r = cp::OpenStore(keys::kRegistry, dir, log);
        if (!r.durable) Fail("reopen gave a memory-only store");
        if (r.prefs->GetInt(keys::Coins) != 4321 || r.prefs->GetString(keys::CustomPlate) != "FUZZ 1")
            Fail("a value written after opening was lost");
    }
    return 0;
}
