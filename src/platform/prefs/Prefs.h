#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cp {

class Log;
class DataDirLock;

enum class PrefType : uint8_t { Int, Float, Text };
std::string_view PrefTypeName(PrefType t);

/// One registered key: its exact name and its one type.
struct KeyDef {
    std::string_view name;
    PrefType type;
};

// Typed handles of registered keys: `slot` is the key's index in the registry the store was made
// with, so a read is an array access (no hashing, no allocation).
struct IntKey {
    uint16_t slot;
    std::string_view name;
};
struct FloatKey {
    uint16_t slot;
    std::string_view name;
};
struct TextKey {
    uint16_t slot;
    std::string_view name;
};

/// A stored value, as the durable layer sees it.
struct PrefValue {
    PrefType type = PrefType::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

using PrefRows = std::vector<std::pair<std::string, PrefValue>>;

/// The durable layer under the store (a SQLite file, or nothing).
///
/// LoadAll runs on the thread that attaches the backend, once; Commit and the destructor run on
/// the store's writer thread, never two calls at once.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    /// Every stored row; called once when the store opens.
    virtual PrefRows LoadAll() = 0;
    /// Writes the rows in one transaction, in order (a later row of a key wins); false when it
    /// could not, and then nothing of them was written.
    virtual bool Commit(const PrefRows& rows) = 0;
    /// True for a backend whose Commit only queues the transaction with a store that writes it
    /// behind by itself (the browser's): it is then called on the game thread and no writer thread
    /// is started (a page has none to spare).
    virtual bool queuesCommits() const { return false; }
    /// Why the last commit failed, short enough to show the player.
    virtual std::string failure() const { return "the save file can't be written"; }
};

/// The player-state store: int32, float and text values by key, answered from memory.
///
/// Writes mark keys dirty; the dirty set is handed to a writer thread (when a backend is
/// attached) which commits it in one transaction. Hand-over happens at frame ends on a short
/// schedule, at every scene change and at quit, so writes made by one operation always land
/// together. No call touches the disk on the calling thread.
class Prefs {
public:
    /// `registry`: the game's keys; a key's slot is its index here. The span must outlive the store.
    /// A typed key whose slot lies beyond the registry (a store made without it) is kept by name.
    explicit Prefs(std::span<const KeyDef> registry = {});
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // ---- the game's contract ----
    int32_t GetInt(IntKey k) const;
    /// `def` when the key has never been written.
    int32_t GetInt(IntKey k, int32_t def) const;
    void SetInt(IntKey k, int32_t v);
    float GetFloat(FloatKey k) const;
    float GetFloat(FloatKey k, float def) const;
    void SetFloat(FloatKey k, float v);
    const std::string& GetString(TextKey k) const;
    void SetString(TextKey k, std::string_view v);

    // ---- by name (command line, tests); unknown names live in a side map ----
    /// The registered key of this name (its type is the only one it is ever written with);
    /// nullopt for a name the game does not know.
    std::optional<KeyDef> Lookup(std::string_view name) const;
    std::span<const KeyDef> registry() const { return registry_; }
    bool HasKey(std::string_view name) const;
    /// Reads of a registered key of another type give `def` (or "").
    int32_t GetInt(std::string_view name, int32_t def = 0) const;
    float GetFloat(std::string_view name, float def = 0.0f) const;
    std::string GetString(std::string_view name) const;
    /// Writes by name. A registered key keeps its one type: a write of another type changes
    /// nothing and returns false. An unknown name is kept, with the type written, in the side map.
    bool SetInt(std::string_view name, int32_t v);
    bool SetFloat(std::string_view name, float v);
    bool SetString(std::string_view name, std::string_view v);
    /// The stored value of any key, if it has one.
    std::optional<PrefValue> Get(std::string_view name) const;
    /// Names of the stored keys the registry does not know, sorted.
    std::vector<std::string> UnregisteredNames() const;

    // ---- durability ----
    /// Loads the backend's rows and starts the writer thread. Rows of a failed commit go again on
    /// their own after `firstRetry` (doubling to 8 s), or with the next hand-over.
    void Attach(std::unique_ptr<PrefsBackend> backend, Log* log,
                std::chrono::milliseconds firstRetry = std::chrono::milliseconds(500));
    /// Takes stored rows into memory without a writer: a store that can be read but not written.
    /// A row of a registered key with another type is ignored (the key keeps its default); a key
    /// written before the rows arrive keeps the written value.
    void Load(const PrefRows& rows);
    bool durable() const;
    /// Called by the engine at the end of every frame with the real time in seconds: hands the
    /// dirty keys to the writer when the last hand-over is `interval` old.
    void Tick(double nowSeconds);
    /// Hands the dirty keys to the writer now (scene change).
    void Flush();
    /// Flush and wait until the writer has committed (quit, tests).
    void FlushAndWait();
    /// Number of keys written since the last hand-over.
    size_t dirtyCount() const;
    static constexpr double kHandOverInterval = 0.5;  // seconds: a crash loses at most ~1 s

    /// A key written every frame ("Ingametime") is handed over at most every `kSlowInterval`
    /// seconds of Tick, and at every Flush (scene change, quit): one such key must not keep the
    /// disk busy on its own. Unknown names are ignored.
    void SetSlow(std::string_view name);
    static constexpr double kSlowInterval = 5.0;  // seconds

    /// Keeps the data directory's lock for as long as the store lives; it goes after the last
    /// commit.
    void HoldLock(std::unique_ptr<DataDirLock> lock);

    // ---- a copy of the player's state to play on ----
    /// Every value in memory, registered or not.
    struct Snapshot;
    std::shared_ptr<const Snapshot> TakeSnapshot() const;
    /// Puts the values of a snapshot back in memory (keys written since it was taken go back to
    /// it, names it did not know are dropped); changed keys are written as any write is.
    void Restore(const Snapshot& snapshot);
    /// From here every write stays in memory and EndSandbox takes all of them back, and nothing is
    /// handed to the writer meanwhile: a replay plays on the player's state without changing it.
    /// Writes made before are handed over first.
    void BeginSandbox();
    void EndSandbox();
    bool sandboxed() const { return sandbox_ != nullptr; }

    // ---- is progress being saved ----
    /// Marks a store that has no file to write: why, in a few words for the player.
    void SetMemoryOnly(std::string reason);
    /// Why progress is not being saved right now (no file, or the last commit failed); empty
    /// while it is, and for a store that was never meant to have a file (tests).
    std::string saveProblem() const;
    /// Changes whenever saveProblem() may have changed; cheap enough to read every frame.
    uint32_t saveStateVersion() const { return saveVersion_.load(std::memory_order_acquire); }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct Slot {
        bool present = false;
        bool dirty = false;
        bool slow = false;
        int32_t i = 0;
        float f = 0.0f;
        std::string s;
    };
    void MarkDirty(uint16_t slot);
    void MarkDirtyName(std::string_view name);
    std::optional<uint16_t> SlotOf(std::string_view name) const;
    const PrefValue* Extra(std::string_view name, PrefType type) const;
    void SetExtra(std::string_view name, PrefValue v);
    /// The dirty rows to hand over; slow keys stay dirty unless `withSlow`.
    PrefRows TakeDirty(bool withSlow);
    void HandOver(bool withSlow);

    std::span<const KeyDef> registry_;
    std::vector<Slot> slots_;
    std::vector<uint16_t> dirtySlots_;
    std::unordered_map<std::string, PrefValue, NameHash, std::equal_to<>> extra_;
    std::vector<std::string> dirtyExtra_;
    double lastHandOver_ = 0.0;
    double lastSlowHandOver_ = 0.0;
    std::string memoryOnly_;
    std::atomic<uint32_t> saveVersion_{0};

    std::shared_ptr<const Snapshot> sandbox_;  // the state to return to, while sandboxed
    std::unique_ptr<DataDirLock> lock_;        // declared before the writer: let go after it closes
    class Writer;
    std::unique_ptr<Writer> writer_;
};

}  // namespace cp
