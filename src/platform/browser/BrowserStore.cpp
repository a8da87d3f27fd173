// The store's durable layer in the browser: the page's IndexedDB database, through web/store.js,
// which reads it whole before the game starts and writes each hand-over behind in one transaction.
// Stands in for the SQLite file behind the same opening call (platform/prefs/PrefsFile.h).
#include <emscripten/emscripten.h>

#include <vector>

#include "platform/browser/StoreRows.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"

namespace cp {

namespace {

// 0 read, 1 damaged and set aside (a fresh store), 2 cannot be used, 3 the page has no store,
// 4 another page of the game holds it.
EM_JS(int, js_store_status, (), {
    if (typeof carparkStore == "undefined") return 3;
    var codes = {ok : 0, fresh : 1, unavailable : 2, held : 4};
    var code = codes[carparkStore.status];
    return typeof code == "number" ? code : 2;
});
// What store.js says about it (why it could not be read, where it was set aside).
EM_JS(void, js_store_note, (char* out, int capacity), { stringToUTF8(carparkStore.note || "", out, capacity); });
EM_JS(int, js_store_rows_size, (), { return carparkStore.loaded.length; });
EM_JS(void, js_store_rows_take, (uint8_t * out), {
    HEAPU8.set(carparkStore.loaded, out);
    carparkStore.loaded = new Uint8Array(0);
});
// 1 while writes go through; 0 after a transaction failed, until one succeeds again.
EM_JS(int, js_store_commit, (const uint8_t* bytes, int size),
      { return carparkStore.commit(HEAPU8.slice(bytes, bytes + size)); });

class IndexedDbBackend final : public PrefsBackend {
public:
    PrefRows LoadAll() override {
        std::vector<uint8_t> bytes(static_cast<size_t>(js_store_rows_size()));
        if (!bytes.empty()) js_store_rows_take(bytes.data());
        return browser::DecodeRows(bytes).rows;
    }
    bool Commit(const PrefRows& rows) override {
        std::vector<uint8_t> bytes = browser::EncodeRows(rows);
        return js_store_commit(bytes.data(), static_cast<int>(bytes.size())) != 0;
    }
    bool queuesCommits() const override { return true; }
};

std::string Note() {
    char buf[512];
    js_store_note(buf, sizeof buf);
    return buf;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    // The page's own files (the configuration, the local leaderboard) live in its memory.
    return "/carpark";
}

StoreOpenResult OpenStore(std::span<const KeyDef> registry, const std::filesystem::path&, Log& log) {
    StoreOpenResult out;
    out.prefs = std::make_unique<Prefs>(registry);
    // As on the desktop: one log line, and the player is told progress is not being saved.
    auto memoryOnly = [&](std::string problem, const std::string& line) {
        log.Error(line + "; progress is kept in memory for this session only");
        out.problem = std::move(problem);
        out.prefs->SetMemoryOnly(out.problem);
        return std::move(out);
    };
    switch (js_store_status()) {
        case 1: log.Error("the preference store " + Note() + " and a fresh store was started"); [[fallthrough]];
        case 0:
            out.prefs->Attach(std::make_unique<IndexedDbBackend>(), &log);
            out.durable = true;
            return out;
        case 2: return memoryOnly("the save data can't be opened", "the preference store cannot be opened (" + Note() + ")");
        case 4: return memoryOnly("the game is open in another tab", "the preference store: " + Note());
        default: return memoryOnly("there is no save data", "the page has no preference store");
    }
}

}  // namespace cp
