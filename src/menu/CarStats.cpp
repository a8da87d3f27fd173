/*
 * Drives the garage panel from stored values. Each frame Update takes the shown car from the
 * carousel, writes its catalogue figures and tank level, and picks the select, price or unlock
 * button from the car's buy key. The button handlers change the store or open and close dialogs,
 * and leave figures and buttons to the next Update. Start has to run first, because it finds the
 * texts without which Update stops early. Opening the refuel or no-coins dialog switches the touch
 * area off, and the ways out switch it on again.
 */
#include "menu/CarStats.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/CarTable.h"
#include "core/ConfigKeys.h"
#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "core/UiGroups.h"
#include "menu/CarSelection.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Browser.h"
#include "platform/ui/Animator.h"
#include "platform/ui/InputField.h"

namespace carpark {

using ui::Activate;
using ui::Enable;
using ui::FindText;
using ui::SetText;
using ui::Show;

namespace {}  // namespace

CarStats::CarStats() : SetPlate(2, nullptr) {}

void CarStats::Start() {
    if (CustomPlateSet) CustomPlateSet->SetText(prefs().GetString(keys::CustomPlate));
    // The plate editor starts closed, so the object that belongs to its open state is hidden.
    if (SetPlate.size() > 1) Activate(SetPlate[1], false);
    Power = FindText(scene(), "Power");
    Torque = FindText(scene(), "Torque");
    Weight = FindText(scene(), "Weight");
    Fuel = FindText(scene(), "Fuel");
    FuelLevel = FindText(scene(), "LevelFuel");
    CoinsText = FindText(scene(), "CostText");
    if (cp::GameObject* name = scene().Find("CarName")) CarName = name->GetComponent<cp::Text>();
    // A NewC value of 0 means this car's tank has not been set up yet. The first start fills it
    // and sets the mark; later starts leave the tank alone, so used fuel is not given back.
    for (size_t n = 0; n < keys::NewC.size(); ++n) {
        if (prefs().GetInt(keys::NewC[n]) == 0) {
            prefs().SetInt(keys::NewC[n], 1);
            prefs().SetFloat(keys::Fuelammount[n], kFullTank);
        }
    }
}

int CarStats::ShownCar() {
    if (!Cs) {
        log().ErrorOnce("CarStats.Cs", "CarStats: no carousel wired to the garage panel");
        return -1;
    }
    // The carousel's range comes from its child count, not from the catalogue, so the index is
    // checked here before callers use it in kCars.
    if (Cs->car < 0 || Cs->car >= kCarCount) {
        log().ErrorOnce("CarStats.car", "CarStats: the carousel shows a car outside the catalogue");
        return -1;
    }
    return Cs->car;
}

// Sound numbers count from 1: 3 gives a3, and a number outside 1..7 gives null, which the caller
// takes as no sound.
AudioEngineStart* CarStats::Sound(int n) const {
    AudioEngineStart* all[7] = {a1, a2, a3, a4, a5, a6, a7};
    return (n >= 1 && n <= 7) ? all[n - 1] : nullptr;
}

void CarStats::Update() {
    const int idx = ShownCar();
    if (idx < 0) return;
    if (!Power || !Torque || !Weight || !Fuel || !FuelLevel || !CoinsText) {
        log().ErrorOnce("CarStats.texts",
                        "CarStats: a figure text is missing (Power, Torque, Weight, Fuel, LevelFuel, CostText)");
        return;
    }
    const CarFigures& row = kCars[static_cast<size_t>(idx)].figures;
    auto& p = prefs();
    SetText(Power, row.power);
    SetText(Torque, row.torque);
    SetText(Fuel, row.consumption);
    // A stored unit other than 0 or 1 leaves the weight text as it was.
    switch (p.GetInt(keys::Speedmeasure)) {
        case 0: SetText(Weight, row.weightKg); break;
        case 1: SetText(Weight, row.weightLb); break;
        default: break;
    }
    const float tank = p.GetFloat(TankKeyOf(idx));
    char buf[48] = "FUEL LEVEL : ";
    // sizeof counts the closing zero, so one is taken off and the digits start right after the
    // space.
    constexpr size_t kPrefix = sizeof("FUEL LEVEL : ") - 1;
    // The end bound keeps one byte free for the percent sign. A tank of 62.6 reads "FUEL LEVEL :
    // 63%"; a value that is not finite is shown as 0, because lround has no meaningful result for
    // it.
    char* at = std::to_chars(buf + kPrefix, buf + sizeof buf - 1, std::isfinite(tank) ? std::lround(tank) : 0L).ptr;
    *at++ = '%';
    SetText(FuelLevel, std::string_view(buf, static_cast<size_t>(at - buf)));
    if (CarName) SetText(CarName, row.name);
    // A tank that reads full has nothing to sell.
    Activate(RefuelOpen, !(tank >= kFullTank - 0.5f));

    // Car 0 can be selected without a look at the store, which is why it needs no buy key here.
    if (idx == 0) {
        Activate(SelectButton, true);
        Activate(CostButton, false);
    } else if (idx == kSocialUnlockCar) {
        // This car is unlocked through a social page, so while it is locked Insta takes the place
        // of the price button.
        switch (p.GetInt(*kCars[static_cast<size_t>(idx)].buyKey)) {
            case 0:
                Activate(SelectButton, false);
                Activate(Insta, true);
                Activate(CostButton, false);
                break;
            case 1:
                Activate(SelectButton, true);
                Activate(CostButton, false);
                Activate(Insta, false);
                break;
            default: break;
        }
    } else {
        // The buy key is dereferenced without a test, so every catalogue car that reaches this
        // branch must have one.
        switch (p.GetInt(*kCars[static_cast<size_t>(idx)].buyKey)) {
            case 0:
                Activate(SelectButton, false);
                Activate(CostButton, true);
                SetText(CoinsText, row.priceText);
                break;
            case 1:
                Activate(SelectButton, true);
                Activate(CostButton, false);
                break;
            default: break;
        }
    }
    // The unlock branch is the only place that shows Insta, so it has to be hidden here once the
    // carousel moves on to another car.
    if (idx != kSocialUnlockCar) Activate(Insta, false);

    // ConfirmButton sets SelS to 1. Putting it back to 0 makes the engine start play once per
    // confirmation, not in every frame.
    if (p.GetInt(keys::SelS) == 1) {
        if (auto* s = Sound(row.sound)) PlayFromStart(s->sound);
        p.SetInt(keys::SelS, 0);
    }
}

// Sells the shown car for coins; a car without a price or a buy key is not for sale this way. For
// example, 500 coins and a price of 300 leave 200 and set the buy key to 1, after which Update
// swaps the price button for the select button.
void CarStats::BuyCar() {
    const int idx = ShownCar();
    if (idx < 0) return;
    const CarFigures& row = kCars[static_cast<size_t>(idx)].figures;
    const auto& buyKey = kCars[static_cast<size_t>(idx)].buyKey;
    if (!row.price || !buyKey) return;
    auto& p = prefs();
    // An owned car's price button is hidden; never take coins for it twice.
    if (p.GetInt(*buyKey) == 1) return;
    const int coins = p.GetInt(keys::Coins);
    // A balance equal to the price is enough and leaves 0 coins.
    if (coins >= *row.price) {
        p.SetInt(keys::Coins, coins - *row.price);
        p.SetInt(*buyKey, 1);
    } else {
        Activate(TouchSensor, false);
        Show(NoCoins, true);
    }
}

// Both social buttons end here and unlock the same car; only the page differs. The unlock is
// stored right after the page is requested, without waiting for a result.
void CarStats::SocialUnlock(bool instagram) {
    engine().browser().OpenURL(config::Value(engine().config(), instagram ? config::kInstagramUrl : config::kFacebookUrl));
    prefs().SetInt(*kCars[kSocialUnlockCar].buyKey, 1);
}

void CarStats::InstaBuy() { SocialUnlock(true); }
void CarStats::FbBuy() { SocialUnlock(false); }

// Disables Back together with the touch area while the dialog is up; LikeRefillClose and a
// completed Refill bring both back.
void CarStats::LikeRefill() {
    Activate(TouchSensor, false);
    Enable(Back, false);
    Show(RefillCanvas, true);
}

void CarStats::LikeRefillClose() {
    Activate(TouchSensor, true);
    Show(RefillCanvas, false);
    Enable(Back, true);
}

// Fills the shown car's tank at a flat price: from 5 or from 90 it goes to 100 for the same 20
// coins. The balance is tested first, and a shortage returns with the refuel dialog still open
// beneath the NotEn panel's own close step.
void CarStats::Refill() {
    auto& p = prefs();
    const int coins = p.GetInt(keys::Coins);
    if (coins < kRefillPrice) {
        Show(NotEn, true);
        return;
    }
    const int idx = ShownCar();
    if (idx < 0) return;
    if (p.GetInt(keys::Fref) == 0) p.SetInt(keys::Fref, 1);
    const cp::FloatKey tank = TankKeyOf(idx);
    // A tank that is already full costs nothing, but the dialog still closes below.
    if (p.GetFloat(tank) < kFullTank) {
        p.SetInt(keys::Coins, coins - kRefillPrice);
        p.SetFloat(tank, kFullTank);
    }
    Enable(Back, true);
    Show(RefillCanvas, false);
    // Like the dialog's other exits, give the showroom its touch area back.
    Activate(TouchSensor, true);
}

void CarStats::CloseNotEnough() {
    Activate(TouchSensor, true);
    Show(NotEn, false);
}

void CarStats::CloseNoCoins() {
    Activate(TouchSensor, true);
    Show(NoCoins, false);
}

void CarStats::InputOn() {
    if (!InputFAnim || !CustomPlateSet) {
        log().ErrorOnce("CarStats.plate", "CarStats: the plate editor or its animation is missing");
        return;
    }
    // The animator's "On" flag is the only record of whether the editor is open, so it is read
    // before it is flipped. Closing stores the typed text; opening loads the field from the store
    // again.
    const bool wasOpen = InputFAnim->GetBool("On");
    InputFAnim->SetBool("On", !wasOpen);
    cp::GameObject* closed = SetPlate.size() > 0 ? SetPlate[0] : nullptr;
    cp::GameObject* open = SetPlate.size() > 1 ? SetPlate[1] : nullptr;
    if (wasOpen) {
        prefs().SetString(keys::CustomPlate, CustomPlateSet->text);
        Activate(closed, true);
        Activate(open, false);
    } else {
        CustomPlateSet->SetText(prefs().GetString(keys::CustomPlate));
        Activate(open, true);
        Activate(closed, false);
    }
}

}  // namespace carpark
