/*
 * Answers typed reads and writes from an array of slots in registry order, and keeps names outside
 * the registry in a hash map. A write that changes a value marks its key dirty once; a hand-over
 * later turns the marks into one batch of rows for the writer. Attach loads the stored rows before
 * it creates the writer, and a loaded row does not replace a key that is still dirty. A sandbox
 * blocks hand-overs and, when it ends, puts the values back from a snapshot. Values and marks are
 * used without a lock, so calls that touch them must not overlap.
 */
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/PrefsWriter.h"

namespace cp {

namespace {
// GetString returns a reference, so its fallback has to be a string that outlives the call.
const std::string kEmpty;
}

std::string_view PrefTypeName(PrefType t) {
    switch (t) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::Text: return "text";
    }
    return "?";
}

// The dirty flag lets a slot into dirtySlots_ only once, so this reserve covers the longest the
// list can get and marking a slot does not allocate.
Prefs::Prefs(std::span<const KeyDef> registry) : registry_(registry), slots_(registry.size()) {
    dirtySlots_.reserve(registry.size());
}

Prefs::~Prefs() {
    // Hands over what is still dirty while the members are alive. Inside a sandbox nothing is
    // handed over, so its writes go with the store.
    if (writer_) FlushAndWait();
}

// Typed reads are an index into the slots; the bounds test only fails for a store made without
// the registry, which then answers from the side map by name.
int32_t Prefs::GetInt(IntKey k) const { return GetInt(k, 0); }
int32_t Prefs::GetInt(IntKey k, int32_t def) const {
    if (k.slot < slots_.size()) [[likely]] {
        const Slot& s = slots_[k.slot];
        return s.present ? s.i : def;
    }
    const PrefValue* v = Extra(k.name, PrefType::Int);
    return v ? v->i : def;
}
float Prefs::GetFloat(FloatKey k) const { return GetFloat(k, 0.0f); }
float Prefs::GetFloat(FloatKey k, float def) const {
    if (k.slot < slots_.size()) [[likely]] {
        const Slot& s = slots_[k.slot];
        return s.present ? s.f : def;
    }
    const PrefValue* v = Extra(k.name, PrefType::Float);
    return v ? v->f : def;
}
const std::string& Prefs::GetString(TextKey k) const {
    // No test of present is needed: the text of a slot without a value is empty. The reference
    // points into the slot, so a later SetString of the same key changes what the caller sees.
    if (k.slot < slots_.size()) [[likely]]
        return slots_[k.slot].s;
    const PrefValue* v = Extra(k.name, PrefType::Text);
    return v ? v->s : kEmpty;
}

void Prefs::SetInt(IntKey k, int32_t v) {
    if (k.slot >= slots_.size()) [[unlikely]]
        return SetExtra(k.name, PrefValue{PrefType::Int, v, 0.0f, {}});
    Slot& s = slots_[k.slot];
    // Testing present as well lets the first write of 0 count: the slot already holds 0, but the
    // key has no value yet.
    if (s.present && s.i == v) return;
    s.i = v;
    s.present = true;
    MarkDirty(k.slot);
}
void Prefs::SetFloat(FloatKey k, float v) {
    if (k.slot >= slots_.size()) [[unlikely]]
        return SetExtra(k.name, PrefValue{PrefType::Float, 0, v, {}});
    Slot& s = slots_[k.slot];
    // Bitwise compare: -0.0 and NaN are stored as written.
    if (s.present && std::bit_cast<uint32_t>(s.f) == std::bit_cast<uint32_t>(v)) return;
    s.f = v;
    s.present = true;
    MarkDirty(k.slot);
}
void Prefs::SetString(TextKey k, std::string_view v) {
    if (k.slot >= slots_.size()) [[unlikely]]
        return SetExtra(k.name, PrefValue{PrefType::Text, 0, 0.0f, std::string(v)});
    Slot& s = slots_[k.slot];
    if (s.present && s.s == v) return;
    s.s.assign(v);
    s.present = true;
    MarkDirty(k.slot);
}

// Records only that the slot changed, not the value. Writing slot 3 as 10 and then 20 leaves one
// entry, and TakeDirty reads 20 from the slot.
void Prefs::MarkDirty(uint16_t slot) {
    Slot& s = slots_[slot];
    if (s.dirty) return;
    s.dirty = true;
    dirtySlots_.push_back(slot);
}

// Side map entries carry no dirty flag, so the list itself is searched to keep each name in it
// once.
void Prefs::MarkDirtyName(std::string_view name) {
    if (std::find(dirtyExtra_.begin(), dirtyExtra_.end(), name) == dirtyExtra_.end()) dirtyExtra_.emplace_back(name);
}

// Scans the registry from the front, so the cost grows with its size and the first of two equal
// names wins. Typed keys carry their slot and skip this.
std::optional<uint16_t> Prefs::SlotOf(std::string_view name) const {
    for (size_t i = 0; i < registry_.size(); ++i)
        if (registry_[i].name == name) return static_cast<uint16_t>(i);
    return std::nullopt;
}

// Gives null both for an unknown name and for a value of another type, so callers fall back to
// their default in either case.
const PrefValue* Prefs::Extra(std::string_view name, PrefType type) const {
    auto it = extra_.find(name);
    return it != extra_.end() && it->second.type == type ? &it->second : nullptr;
}

void Prefs::SetExtra(std::string_view name, PrefValue v) {
    auto it = extra_.find(name);
    if (it == extra_.end()) {
        extra_.emplace(std::string(name), std::move(v));
    } else {
        // The type is compared too, because an unregistered name may change its type. Floats are
        // compared by bits, so a NaN written again counts as unchanged.
        const PrefValue& old = it->second;
        if (old.type == v.type && old.i == v.i && std::bit_cast<uint32_t>(old.f) == std::bit_cast<uint32_t>(v.f) &&
            old.s == v.s)
            return;
        it->second = std::move(v);
    }
    MarkDirtyName(name);
}

std::optional<KeyDef> Prefs::Lookup(std::string_view name) const {
    if (auto s = SlotOf(name)) return registry_[*s];
    return std::nullopt;
}

bool Prefs::HasKey(std::string_view name) const {
    if (auto s = SlotOf(name)) return slots_[*s].present;
    return extra_.find(name) != extra_.end();
}

std::optional<PrefValue> Prefs::Get(std::string_view name) const {
    if (auto s = SlotOf(name)) {
        const Slot& sl = slots_[*s];
        if (!sl.present) return std::nullopt;
        return PrefValue{registry_[*s].type, sl.i, sl.f, sl.s};
    }
    auto it = extra_.find(name);
    if (it == extra_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Prefs::UnregisteredNames() const {
    std::vector<std::string> names;
    names.reserve(extra_.size());
    for (auto& [name, value] : extra_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

int32_t Prefs::GetInt(std::string_view name, int32_t def) const {
    // A registered name never falls through to the side map: with another type the answer is the
    // default.
    if (auto s = SlotOf(name)) return registry_[*s].type == PrefType::Int ? GetInt(IntKey{*s, name}, def) : def;
    const PrefValue* v = Extra(name, PrefType::Int);
    return v ? v->i : def;
}
float Prefs::GetFloat(std::string_view name, float def) const {
    if (auto s = SlotOf(name)) return registry_[*s].type == PrefType::Float ? GetFloat(FloatKey{*s, name}, def) : def;
    const PrefValue* v = Extra(name, PrefType::Float);
    return v ? v->f : def;
}
std::string Prefs::GetString(std::string_view name) const {
    if (auto s = SlotOf(name)) return registry_[*s].type == PrefType::Text ? GetString(TextKey{*s, name}) : std::string();
    const PrefValue* v = Extra(name, PrefType::Text);
    return v ? v->s : std::string();
}

bool Prefs::SetInt(std::string_view name, int32_t v) {
    if (auto s = SlotOf(name)) {
        if (registry_[*s].type != PrefType::Int) return false;
        // Goes through the typed overload, so both ways of writing share the comparison and the
        // dirty mark.
        SetInt(IntKey{*s, name}, v);
        return true;
    }
    SetExtra(name, PrefValue{PrefType::Int, v, 0.0f, {}});
    return true;
}
bool Prefs::SetFloat(std::string_view name, float v) {
    if (auto s = SlotOf(name)) {
        if (registry_[*s].type != PrefType::Float) return false;
        SetFloat(FloatKey{*s, name}, v);
        return true;
    }
    SetExtra(name, PrefValue{PrefType::Float, 0, v, {}});
    return true;
}
bool Prefs::SetString(std::string_view name, std::string_view v) {
    if (auto s = SlotOf(name)) {
        if (registry_[*s].type != PrefType::Text) return false;
        SetString(TextKey{*s, name}, v);
        return true;
    }
    SetExtra(name, PrefValue{PrefType::Text, 0, 0.0f, std::string(v)});
    return true;
}

size_t Prefs::dirtyCount() const { return dirtySlots_.size() + dirtyExtra_.size(); }

// Slow slots that stay behind are packed to the front of the same list. With dirty slots 2, 5 and
// 7, where 5 is slow and withSlow is false, 5 moves to index 0, the list shrinks to one entry, and
// rows are made for 2 and 7. The write position cannot pass the read position, so no unread entry
// is lost.
PrefRows Prefs::TakeDirty(bool withSlow) {
    PrefRows rows;
    rows.reserve(dirtyCount());
    size_t kept = 0;
    for (uint16_t slot : dirtySlots_) {
        Slot& s = slots_[slot];
        if (s.slow && !withSlow) {
            dirtySlots_[kept++] = slot;
            continue;
        }
        s.dirty = false;
        rows.emplace_back(std::string(registry_[slot].name), PrefValue{registry_[slot].type, s.i, s.f, s.s});
    }
    dirtySlots_.resize(kept);
    for (auto& name : dirtyExtra_) {
        auto it = extra_.find(name);
        // Restore may have dropped the name after it was marked; it then has no value and gives no
        // row.
        if (it != extra_.end()) rows.emplace_back(name, it->second);
    }
    dirtyExtra_.clear();
    return rows;
}

// Loaded values are not marked dirty, so they are not sent back to the backend they came from.
void Prefs::Load(const PrefRows& rows) {
    for (auto& [name, value] : rows) {
        if (auto s = SlotOf(name)) {
            // A stored row of the wrong type is ignored: the key keeps its missing default.
            if (registry_[*s].type != value.type) continue;
            Slot& sl = slots_[*s];
            // A dirty slot holds a newer write that has not been handed over; the stored row must
            // not undo it.
            if (sl.dirty) continue;
            sl.present = true;
            sl.i = value.i;
            sl.f = value.f;
            sl.s = value.s;
        } else if (std::find(dirtyExtra_.begin(), dirtyExtra_.end(), name) == dirtyExtra_.end()) {
            extra_[name] = value;
        }
    }
}

void Prefs::Attach(std::unique_ptr<PrefsBackend> backend, Log* log, std::chrono::milliseconds firstRetry) {
    if (!backend) return;
    // An earlier writer has to finish first, so that its rows are committed before the new backend
    // reads what is stored.
    if (writer_) FlushAndWait();
    // Keys still dirty here keep their values and marks, and reach the new writer with the next
    // hand-over.
    Load(backend->LoadAll());
    writer_ = std::make_unique<Writer>(std::move(backend), log, saveVersion_, firstRetry);
}

bool Prefs::durable() const { return writer_ && writer_->healthy(); }

void Prefs::SetSlow(std::string_view name) {
    if (auto s = SlotOf(name)) slots_[*s].slow = true;
}

void Prefs::HoldLock(std::unique_ptr<DataDirLock> lock) { lock_ = std::move(lock); }

void Prefs::SetMemoryOnly(std::string reason) {
    memoryOnly_ = std::move(reason);
    // The reason is set before the version moves, so a caller that sees the new version finds the
    // new reason.
    saveVersion_.fetch_add(1, std::memory_order_release);
}

std::string Prefs::saveProblem() const {
    if (writer_) return writer_->problem();
    return memoryOnly_;
}

void Prefs::Tick(double now) {
    // A clock that starts again (the store moved to a new engine) must not stall the schedule.
    if (now < lastHandOver_) lastHandOver_ = now;
    if (now < lastSlowHandOver_) lastSlowHandOver_ = now;
    // If the last hand-over was at 10.0 and the last slow one at 8.0, a Tick at 10.4 does nothing,
    // one at 10.5 hands over all but the slow keys, and the first hand-over at 13.0 or later takes
    // those too.
    if (now - lastHandOver_ < kHandOverInterval) return;
    lastHandOver_ = now;
    const bool withSlow = now - lastSlowHandOver_ >= kSlowInterval;
    if (withSlow) lastSlowHandOver_ = now;
    HandOver(withSlow);
}

// Leaves the clocks of Tick alone, so a scheduled hand-over may follow right after.
void Prefs::Flush() { HandOver(true); }

// Holds full copies, dirty and slow flags included, but Restore uses only the values and whether
// they were present.
struct Prefs::Snapshot {
    std::vector<Slot> slots;
    std::unordered_map<std::string, PrefValue, NameHash, std::equal_to<>> extra;
};

std::shared_ptr<const Prefs::Snapshot> Prefs::TakeSnapshot() const {
    auto snap = std::make_shared<Snapshot>();
    snap->slots = slots_;
    snap->extra = extra_;
    return snap;
}

void Prefs::Restore(const Snapshot& snapshot) {
    // Both bounds count: a snapshot from a store with another registry size is applied only as far
    // as both reach.
    for (size_t i = 0; i < slots_.size() && i < snapshot.slots.size(); ++i) {
        Slot& s = slots_[i];
        const Slot& was = snapshot.slots[i];
        if (s.present == was.present && s.i == was.i && std::bit_cast<uint32_t>(s.f) == std::bit_cast<uint32_t>(was.f) &&
            s.s == was.s)
            continue;
        s.present = was.present;
        s.i = was.i;
        s.f = was.f;
        s.s = was.s;
        MarkDirty(static_cast<uint16_t>(i));
    }
    // Names the snapshot lacks go first; SetExtra then marks only those that are new or differ.
    std::erase_if(extra_, [&](const auto& kv) { return !snapshot.extra.contains(kv.first); });
    for (const auto& [name, value] : snapshot.extra) SetExtra(name, value);
}

void Prefs::BeginSandbox() {
    if (sandbox_) return;
    // Must come before sandbox_ is set: from then on HandOver returns early, and EndSandbox
    // discards all marks, so a key left dirty here would not reach the writer. Slow keys are
    // included for the same reason.
    HandOver(true);
    sandbox_ = TakeSnapshot();
}

void Prefs::EndSandbox() {
    if (!sandbox_) return;
    // Moving the pointer out ends the sandbox and keeps the snapshot alive while Restore reads it.
    auto back = std::move(sandbox_);
    Restore(*back);
    // Every mark now belongs to the sandbox: the store on disk already holds the state it went back to.
    for (uint16_t slot : dirtySlots_) slots_[slot].dirty = false;
    dirtySlots_.clear();
    dirtyExtra_.clear();
}

void Prefs::HandOver(bool withSlow) {
    if (sandbox_) return;
    if (!writer_) {
        // Memory only: nothing to hand over, but the dirty marks must not grow without bound.
        for (uint16_t slot : dirtySlots_) slots_[slot].dirty = false;
        dirtySlots_.clear();
        dirtyExtra_.clear();
        return;
    }
    if (dirtyCount() == 0) return;
    PrefRows rows = TakeDirty(withSlow);
    // The batch is empty when only slow keys were dirty and it was not their turn.
    if (!rows.empty()) writer_->Submit(std::move(rows));
}

void Prefs::FlushAndWait() {
    Flush();
    if (writer_) writer_->WaitIdle();
}

}  // namespace cp
