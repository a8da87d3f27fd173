#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cstring>

#include "platform/prefs/PrefsWriter.h"

namespace cp {

namespace {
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

Prefs::Prefs(std::span<const KeyDef> registry) : registry_(registry), slots_(registry.size()) {
    dirtySlots_.reserve(registry.size());
}

Prefs::~Prefs() {
    if (writer_) FlushAndWait();
}

int32_t Prefs::GetInt(IntKey k) const { return slots_[k.slot].i; }
int32_t Prefs::GetInt(IntKey k, int32_t def) const {
    const Slot& s = slots_[k.slot];
    return s.present ? s.i : def;
}
float Prefs::GetFloat(FloatKey k) const { return slots_[k.slot].f; }
float Prefs::GetFloat(FloatKey k, float def) const {
    const Slot& s = slots_[k.slot];
    return s.present ? s.f : def;
}
const std::string& Prefs::GetString(TextKey k) const { return slots_[k.slot].s; }

void Prefs::SetInt(IntKey k, int32_t v) {
    Slot& s = slots_[k.slot];
    if (s.present && s.i == v) return;
    s.i = v;
    s.present = true;
    MarkDirty(k.slot);
}
void Prefs::SetFloat(FloatKey k, float v) {
    Slot& s = slots_[k.slot];
    // Bitwise compare: -0.0 and NaN are stored as written.
    if (s.present && std::memcmp(&s.f, &v, sizeof v) == 0) return;
    s.f = v;
    s.present = true;
    MarkDirty(k.slot);
}
void Prefs::SetString(TextKey k, std::string_view v) {
    Slot& s = slots_[k.slot];
    if (s.present && s.s == v) return;
    s.s.assign(v);
    s.present = true;
    MarkDirty(k.slot);
}

void Prefs::MarkDirty(uint16_t slot) {
    Slot& s = slots_[slot];
    if (s.dirty) return;
    s.dirty = true;
    dirtySlots_.push_back(slot);
}

void Prefs::MarkDirtyName(const std::string& name) {
    if (std::find(dirtyExtra_.begin(), dirtyExtra_.end(), name) == dirtyExtra_.end()) dirtyExtra_.push_back(name);
}

std::optional<KeyDef> Prefs::Lookup(std::string_view name) const {
    for (auto& d : registry_)
        if (d.name == name) return d;
    return std::nullopt;
}

static std::optional<uint16_t> SlotOf(std::span<const KeyDef> reg, std::string_view name) {
    for (size_t i = 0; i < reg.size(); ++i)
        if (reg[i].name == name) return static_cast<uint16_t>(i);
    return std::nullopt;
}

bool Prefs::HasKey(std::string_view name) const {
    if (auto s = SlotOf(registry_, name)) return slots_[*s].present;
    return extra_.count(std::string(name)) > 0;
}

std::optional<PrefValue> Prefs::Get(std::string_view name) const {
    if (auto s = SlotOf(registry_, name)) {
        const Slot& sl = slots_[*s];
        if (!sl.present) return std::nullopt;
        return PrefValue{registry_[*s].type, sl.i, sl.f, sl.s};
    }
    auto it = extra_.find(std::string(name));
    if (it == extra_.end()) return std::nullopt;
    return it->second;
}

int32_t Prefs::GetInt(std::string_view name, int32_t def) const {
    if (auto s = SlotOf(registry_, name)) return GetInt(IntKey{*s, name}, def);
    auto it = extra_.find(std::string(name));
    return it != extra_.end() && it->second.type == PrefType::Int ? it->second.i : def;
}
void Prefs::SetInt(std::string_view name, int32_t v) {
    if (auto s = SlotOf(registry_, name)) return SetInt(IntKey{*s, name}, v);
    auto& e = extra_[std::string(name)];
    e = PrefValue{PrefType::Int, v, 0.0f, {}};
    MarkDirtyName(std::string(name));
}
float Prefs::GetFloat(std::string_view name, float def) const {
    if (auto s = SlotOf(registry_, name)) return GetFloat(FloatKey{*s, name}, def);
    auto it = extra_.find(std::string(name));
    return it != extra_.end() && it->second.type == PrefType::Float ? it->second.f : def;
}
void Prefs::SetFloat(std::string_view name, float v) {
    if (auto s = SlotOf(registry_, name)) return SetFloat(FloatKey{*s, name}, v);
    extra_[std::string(name)] = PrefValue{PrefType::Float, 0, v, {}};
    MarkDirtyName(std::string(name));
}
std::string Prefs::GetString(std::string_view name) const {
    if (auto s = SlotOf(registry_, name)) return GetString(TextKey{*s, name});
    auto it = extra_.find(std::string(name));
    return it != extra_.end() && it->second.type == PrefType::Text ? it->second.s : std::string();
}
void Prefs::SetString(std::string_view name, std::string_view v) {
    if (auto s = SlotOf(registry_, name)) return SetString(TextKey{*s, name}, v);
    extra_[std::string(name)] = PrefValue{PrefType::Text, 0, 0.0f, std::string(v)};
    MarkDirtyName(std::string(name));
}

size_t Prefs::dirtyCount() const { return dirtySlots_.size() + dirtyExtra_.size(); }

std::vector<std::pair<std::string, PrefValue>> Prefs::TakeDirty() {
    std::vector<std::pair<std::string, PrefValue>> rows;
    rows.reserve(dirtyCount());
    for (uint16_t slot : dirtySlots_) {
        Slot& s = slots_[slot];
        s.dirty = false;
        rows.emplace_back(std::string(registry_[slot].name), PrefValue{registry_[slot].type, s.i, s.f, s.s});
    }
    dirtySlots_.clear();
    for (auto& name : dirtyExtra_) {
        auto it = extra_.find(name);
        if (it != extra_.end()) rows.emplace_back(name, it->second);
    }
    dirtyExtra_.clear();
    return rows;
}

void Prefs::Attach(std::unique_ptr<PrefsBackend> backend, Log* log) {
    if (!backend) return;
    for (auto& [name, value] : backend->LoadAll()) {
        if (auto s = SlotOf(registry_, name)) {
            // A stored row of the wrong type is ignored: the key keeps its missing default.
            if (registry_[*s].type != value.type) continue;
            Slot& sl = slots_[*s];
            sl.present = true;
            sl.i = value.i;
            sl.f = value.f;
            sl.s = value.s;
        } else {
            extra_[name] = value;
        }
    }
    writer_ = std::make_unique<Writer>(std::move(backend), log);
}

bool Prefs::durable() const { return writer_ && writer_->healthy(); }

void Prefs::Tick(double now) {
    if (now - lastHandOver_ < kHandOverInterval) return;
    lastHandOver_ = now;
    Flush();
}

void Prefs::Flush() {
    if (!writer_) {
        // Memory only: nothing to hand over, but the dirty marks must not grow without bound.
        for (uint16_t slot : dirtySlots_) slots_[slot].dirty = false;
        dirtySlots_.clear();
        dirtyExtra_.clear();
        return;
    }
    if (dirtyCount() == 0) return;
    writer_->Submit(TakeDirty());
}

void Prefs::FlushAndWait() {
    Flush();
    if (writer_) writer_->WaitIdle();
}

}  // namespace cp
