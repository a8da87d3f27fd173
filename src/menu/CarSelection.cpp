/*
 * Shows one child of the carousel object at a time and steps through the children in a ring. Start
 * takes the stored choice, the toggles change only Index, and ConfirmButton alone stores it, so
 * browsing without confirming keeps the earlier car. Confirming also sets SelS to 1, which the
 * garage panel answers with an engine sound.
 */
#include "menu/CarSelection.h"

#include <string>

#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void CarSelection::Start() {
    Index = prefs().GetInt(keys::Character, 0);
    characterList.clear();
    for (cp::Transform* child : transform().children()) characterList.push_back(&child->gameObject());
    const int count = static_cast<int>(characterList.size());
    if (count > 0 && (Index < 0 || Index >= count)) {
        // A stored car this scene does not have: show the car every player owns rather than none,
        // so a level always has a car to drive. The store keeps its value.
        log().ErrorOnce("CarSelection.Index",
                        "CarSelection: selected car " + std::to_string(Index) + " is not in this scene; showing car 0");
        Index = 0;
    }
    // Every child is switched off first, whatever state the scene gave it. With no children,
    // neither this loop nor the Show call after it does anything.
    for (int i = 0; i < count; ++i) Show(i, false);
    Show(Index, true);
    car = Index;
    prefs().SetInt(keys::SelS, 0);
}

void CarSelection::Update() {
    car = Index;
    // Added to the stored total, not to the field, so the time carries on from one scene to the
    // next.
    gametime = prefs().GetFloat(keys::Ingametime) + time().deltaTime();
    prefs().SetFloat(keys::Ingametime, gametime);
}

void CarSelection::Show(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(characterList.size())) return;
    if (auto* o = characterList[static_cast<size_t>(index)]) o->SetActive(on);
}

void CarSelection::PlayClick() {
    if (click) PlayFromStart(click->Click);
}

void CarSelection::ToggleLeft() {
    PlayClick();
    const int count = static_cast<int>(characterList.size());
    if (count == 0) return;
    Show(Index, false);
    Index = Index - 1;
    // Left of car 0 comes the last car: with 13 children, index 12.
    if (Index < 0) Index = count - 1;
    Show(Index, true);
}

void CarSelection::ToggleRight() {
    PlayClick();
    const int count = static_cast<int>(characterList.size());
    if (count == 0) return;
    Show(Index, false);
    Index = Index + 1;
    if (Index >= count) Index = 0;
    Show(Index, true);
}

void CarSelection::ConfirmButton() {
    PlayClick();
    prefs().SetInt(keys::Character, Index);
    prefs().SetInt(keys::SelS, 1);
}

}  // namespace carpark
