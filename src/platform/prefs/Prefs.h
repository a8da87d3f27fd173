#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cp {

class Log;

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

/// The durable layer under the store (a SQLite file, or nothing).
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    /// Every stored row; called once when the store opens.
    virtual std::vector<std::pair<std::string, PrefValue>> LoadAll() = 0;
    /// Writes the rows in one transaction; false when it could not.
    virtual bool Commit(const std::vector<std::pair<std::string, PrefValue>>& rows) = 0;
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
    std::optional<KeyDef> Lookup(std::string_view name) const;
    std::span<const KeyDef> registry() const { return registry_; }
    bool HasKey(std::string_view name) const;
    int32_t GetInt(std::string_view name, int32_t def = 0) const;
    void SetInt(std::string_view name, int32_t v);
    float GetFloat(std::string_view name, float def = 0.0f) const;
    void SetFloat(std::string_view name, float v);
    std::string GetString(std::string_view name) const;
    void SetString(std::string_view name, std::string_view v);
    /// The stored value of any key, if it has one.
    std::optional<PrefValue> Get(std::string_view name) const;

    // ---- durability ----
    /// Loads the backend's rows and starts the writer thread.
    void Attach(std::unique_ptr<PrefsBackend> backend, Log* log);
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

private:
    struct Slot {
        bool present = false;
        bool dirty = false;
        int32_t i = 0;
        float f = 0.0f;
        std::string s;
    };
    void MarkDirty(uint16_t slot);
    void MarkDirtyName(const std::string& name);
    std::vector<std::pair<std::string, PrefValue>> TakeDirty();

    std::span<const KeyDef> registry_;
    std::vector<Slot> slots_;
    std::vector<uint16_t> dirtySlots_;
    std::unordered_map<std::string, PrefValue> extra_;
    std::vector<std::string> dirtyExtra_;
    double lastHandOver_ = 0.0;

    class Writer;
    std::unique_ptr<Writer> writer_;
};

}  // namespace cp
