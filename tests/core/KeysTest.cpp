// The registry of player keys: the game's persisted format, checked against the key table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/CarTable.h"
#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"
#include "support/TempDir.h"

namespace {

using cp::PrefType;
namespace keys = carpark::keys;

// Written out from the key table by hand, not derived from the registry.
const std::map<std::string, PrefType>& SingleKeys() {
    // Built on the first call and returned by const reference, so a test that wants to add names
    // has to copy the map first, as HoldsExactlyTheKeysOfTheTableWithTheirTypes does.
    static const std::map<std::string, PrefType> k = {
        {"Coins", PrefType::Int},        {"Character", PrefType::Int},    {"SelS", PrefType::Int},
        {"Car", PrefType::Int},          {"Fref", PrefType::Int},         {"CustomPlate", PrefType::Text},
        {"Level", PrefType::Int},        {"Joyride", PrefType::Int},      {"BigCityCheckpoint", PrefType::Int},
        {"Instructions", PrefType::Int}, {"Parktimes", PrefType::Int},    {"CurrXP", PrefType::Int},
        {"CurrXPbar", PrefType::Float},  {"TotalXP", PrefType::Int},      {"TotalXPbar", PrefType::Float},
        {"PLevel", PrefType::Int},       {"Song", PrefType::Int},         {"Vibration", PrefType::Int},
        {"Qlevel", PrefType::Int},       {"Steeringmode", PrefType::Int}, {"Speedmeasure", PrefType::Int},
        {"IgGet", PrefType::Int},        {"RateGet", PrefType::Int},      {"Ad3500", PrefType::Int},
        {"RewAD", PrefType::Int},        {"Rad", PrefType::Float},        {"RadDone", PrefType::Int},
        {"AskEnjoy", PrefType::Int},     {"Enjoy", PrefType::Int},        {"Parkleft", PrefType::Int},
        {"NextP", PrefType::Int},        {"Tleft", PrefType::Int},        {"Lost", PrefType::Int},
        {"Next", PrefType::Int},         {"Health", PrefType::Float},     {"CurrF", PrefType::Float},
        {"Refill", PrefType::Int},       {"Acc", PrefType::Int},          {"Drivesel", PrefType::Int},
        {"Touch", PrefType::Int},        {"Ingametime", PrefType::Float},
    };
    return k;
}

// Options added to the settings page and the camera's views; each is new, so none can clash with
// a stored file.
const std::map<std::string, PrefType>& OptionKeys() {
    static const std::map<std::string, PrefType> k = {
        {"Sensors", PrefType::Int},        {"MusicVolume", PrefType::Float}, {"EffectsVolume", PrefType::Float},
        {"CameraView", PrefType::Int},     {"RearView", PrefType::Int},      {"TopView", PrefType::Int},
        {"ControlLayout", PrefType::Text},
    };
    return k;
}

// A run of numbered keys sharing one type. Both first and last belong to the run, and Name puts
// the number between stem and suffix: stem "C", suffix "buy" and number 2 give "C2buy".
struct Family {
    std::string stem, suffix;
    int first, last;
    PrefType type;
    std::string Name(int n) const { return stem + std::to_string(n) + suffix; }
};
// The ranges hold 12, 13, 13, 16 and 8 names, which is the 62 the registry test expects. The
// "C…buy" run starts at 2 because the car at carousel index 0 has no buy key.
const Family kFamilies[] = {
    {"C", "buy", 2, 13, PrefType::Int},   {"NewC", "", 1, 13, PrefType::Int}, {"Fuelammount", "", 1, 13, PrefType::Float},
    {"L", "Stars", 1, 16, PrefType::Int}, {"Goal", "", 1, 8, PrefType::Int},
};

// Builds the full expected name-to-type map, then compares it with the registry in both
// directions: a registered key must be expected, and an expected key must be registered. A new key
// therefore has to be added to the registry and to the tables above, with the counts here
// adjusted.
TEST(KeyRegistry, HoldsExactlyTheKeysOfTheTableWithTheirTypes) {
    std::map<std::string, PrefType> expected = SingleKeys();
    ASSERT_EQ(expected.size(), 41u);
    // The emplace fails if an option reuses the name of a single key, which would put two settings
    // on one stored entry.
    for (const auto& [name, type] : OptionKeys()) EXPECT_TRUE(expected.emplace(name, type).second) << name;
    size_t familyKeys = 0;
    for (const Family& f : kFamilies)
        for (int n = f.first; n <= f.last; ++n, ++familyKeys) expected.emplace(f.Name(n), f.type);
    EXPECT_EQ(familyKeys, 62u);
    EXPECT_EQ(static_cast<size_t>(keys::kFamilyKeyCount), familyKeys);

    // 41 single keys and 62 family keys make 103, and the options come on top. With the 7 options
    // listed above the registry must hold 110 entries.
    ASSERT_EQ(keys::kRegistry.size(), 103u + OptionKeys().size());
    ASSERT_EQ(static_cast<size_t>(keys::kKeyCount), keys::kRegistry.size());
    std::set<std::string> seen;
    for (const cp::KeyDef& d : keys::kRegistry) {
        std::string name(d.name);
        EXPECT_TRUE(seen.insert(name).second) << "registered twice: " << name;
        auto it = expected.find(name);
        // An unknown name is reported and skipped, because the iterator has no type to compare.
        // The loop goes on, so one run lists every stray key.
        if (it == expected.end()) {
            ADD_FAILURE() << "not in the key table: " << name;
            continue;
        }
        EXPECT_EQ(d.type, it->second) << name << " is registered as " << cp::PrefTypeName(d.type);
    }
    for (auto& [name, type] : expected) EXPECT_TRUE(seen.count(name)) << "missing from the registry: " << name;
}

// A typed constant names its slot; a slot pointing at another key would read and write the wrong
// entry everywhere in the game.
template <class Key>
void ExpectSlot(const Key& k, PrefType type) {
    // The bound is asserted first because the next lines index the registry with the slot. A
    // failed ASSERT leaves only this helper, so the caller still checks its remaining keys.
    ASSERT_LT(k.slot, keys::kRegistry.size()) << k.name;
    EXPECT_EQ(keys::kRegistry[k.slot].name, k.name);
    EXPECT_EQ(keys::kRegistry[k.slot].type, type) << k.name;
}

TEST(KeyRegistry, TypedConstantsPointAtTheirOwnSlot) {
    using namespace keys;
    // A braced list in a range-for needs elements of a single type, so a constant declared with
    // another key type would not compile here. The run-time check then covers what the compiler
    // can't see: the slot number and the type registered at that slot.
    for (auto k : {Coins,     Character, SelS,    Car,    Fref,    Level,     Joyride, BigCityCheckpoint, Instructions,
                   Parktimes, CurrXP,    TotalXP, PLevel, Song,    Vibration, Qlevel,  Steeringmode,      Speedmeasure,
                   IgGet,     RateGet,   Ad3500,  RewAD,  RadDone, AskEnjoy,  Enjoy,   Parkleft,          NextP,
                   Tleft,     Lost,      Next,    Refill, Acc,     Drivesel,  Touch})
        ExpectSlot(k, PrefType::Int);
    for (auto k : {CurrXPbar, TotalXPbar, Rad, Health, CurrF, Ingametime}) ExpectSlot(k, PrefType::Float);
    ExpectSlot(Sensors, PrefType::Int);
    for (auto k : {MusicVolume, EffectsVolume}) ExpectSlot(k, PrefType::Float);
    for (auto k : {CameraView, RearView, TopView}) ExpectSlot(k, PrefType::Int);
    ExpectSlot(CustomPlate, PrefType::Text);
    ExpectSlot(ControlLayout, PrefType::Text);

    // Family arrays are indexed by the family's own number.
    for (size_t i = 0; i < CBuy.size(); ++i) {
        ExpectSlot(CBuy[i], PrefType::Int);
        // The array starts at 0 but the names start at 2, so CBuy[0] must be "C2buy" and the car
        // at carousel index c has its key at CBuy[c - 1].
        EXPECT_EQ(CBuy[i].name, "C" + std::to_string(i + 2) + "buy");
    }
    // Both families are numbered 1 to 13 by fuel number, so element i carries number i + 1 in
    // each. Fuel number 5 is found at index 4.
    for (size_t i = 0; i < 13; ++i) {
        ExpectSlot(NewC[i], PrefType::Int);
        EXPECT_EQ(NewC[i].name, "NewC" + std::to_string(i + 1));
        ExpectSlot(Fuelammount[i], PrefType::Float);
        EXPECT_EQ(Fuelammount[i].name, "Fuelammount" + std::to_string(i + 1));
    }
    for (size_t i = 0; i < LStars.size(); ++i) {
        ExpectSlot(LStars[i], PrefType::Int);
        EXPECT_EQ(LStars[i].name, "L" + std::to_string(i + 1) + "Stars");
    }
    for (size_t i = 0; i < Goal.size(); ++i) {
        ExpectSlot(Goal[i], PrefType::Int);
        EXPECT_EQ(Goal[i].name, "Goal" + std::to_string(i + 1));
    }
}

// Two numberings meet here. Buy keys follow the carousel position, while the tank and first-fill
// keys follow the car's fuel number, which is a different permutation of 1 to 13. Mixing them up
// would fill or empty another car's tank.
TEST(KeyRegistry, CarNumberingFollowsTheCarTable) {
    // carousel index -> fuel number, from the car table
    const int fuel[13] = {5, 6, 10, 7, 1, 3, 8, 9, 12, 13, 11, 2, 4};
    for (int c = 0; c < carpark::kCarCount; ++c) {
        const auto& car = carpark::kCars[static_cast<size_t>(c)];
        EXPECT_EQ(car.carouselIndex, c);
        EXPECT_EQ(car.fuelNumber, fuel[c]) << "carousel index " << c;
        EXPECT_EQ(carpark::TankKeyOf(c).name, "Fuelammount" + std::to_string(fuel[c]));
        EXPECT_EQ(carpark::FirstFillKeyOf(c).name, "NewC" + std::to_string(fuel[c]));
        // The first car has no buy key. From there on the number is the carousel index plus one,
        // so index 1 uses "C2buy" and index 12 uses "C13buy".
        if (c == 0) {
            EXPECT_FALSE(car.buyKey.has_value());
        } else {
            ASSERT_TRUE(car.buyKey.has_value());
            EXPECT_EQ(car.buyKey->name, "C" + std::to_string(c + 1) + "buy");
        }
    }
    // Two pairs spelled out as literals, independent of the array above: carousel index 4 has fuel
    // number 1, and index 0 has fuel number 5.
    EXPECT_EQ(carpark::TankKeyOf(4).name, "Fuelammount1");
    EXPECT_EQ(carpark::TankKeyOf(0).name, "Fuelammount5");
}

// Opens a store on a new directory and reads the whole registry through it. A missing key has to
// look missing to HasKey and Get, yet read as 0, 0.0 or empty text through the typed getters,
// without a single log line on opening.
TEST(FreshStore, EveryKeyReadsItsMissingDefault) {
    TempDir dir;
    cp::Log log;
    log.SetEcho(false);
    auto store = cp::OpenStore(keys::kRegistry, dir.path(), log);
    ASSERT_TRUE(store.durable);
    EXPECT_TRUE(log.lines().empty());
    cp::Prefs& p = *store.prefs;
    for (size_t i = 0; i < keys::kRegistry.size(); ++i) {
        const cp::KeyDef& d = keys::kRegistry[i];
        // A typed key carries its slot as well as its name, and the slot is the position in the
        // registry. That lets the loop build keys by hand instead of naming each constant.
        const auto slot = static_cast<uint16_t>(i);
        SCOPED_TRACE(std::string(d.name));
        EXPECT_FALSE(p.HasKey(d.name));
        EXPECT_FALSE(p.Get(d.name).has_value());
        switch (d.type) {
            case PrefType::Int: EXPECT_EQ(p.GetInt(cp::IntKey{slot, d.name}), 0); break;
            case PrefType::Float: EXPECT_EQ(p.GetFloat(cp::FloatKey{slot, d.name}), 0.0f); break;
            case PrefType::Text: EXPECT_EQ(p.GetString(cp::TextKey{slot, d.name}), ""); break;
        }
    }
}

// Separates a missing value from a stored 0. A reader may pass 1 as its own default, and that must
// apply only until something is written.
TEST(FreshStore, ParkleftTakesTheReadersDefaultOnlyWhileMissing) {
    TempDir dir;
    cp::Log log;
    log.SetEcho(false);
    auto store = cp::OpenStore(keys::kRegistry, dir.path(), log);
    cp::Prefs& p = *store.prefs;
    EXPECT_EQ(p.GetInt(keys::Parkleft, 1), 1);
    // Still 0 after the read above, so passing a default neither stores it nor changes what later
    // readers get.
    EXPECT_EQ(p.GetInt(keys::Parkleft), 0);
    p.SetInt(keys::Parkleft, 0);
    EXPECT_EQ(p.GetInt(keys::Parkleft, 1), 0);

    // A written 0 stays a written 0 after a restart: the level counts as complete.
    store.prefs.reset();
    // The first store has been released by now, so this one has to get the 0 from the directory
    // and not from memory. If zeros were left out when saving, the read would fall back to 1.
    auto again = cp::OpenStore(keys::kRegistry, dir.path(), log);
    EXPECT_EQ(again.prefs->GetInt(keys::Parkleft, 1), 0);
}

}  // namespace
