// What the main menu's builders share: placements and colours, the page maker, and the builder of
// each part of the menu, one file a part (garage, pages, level pages), put together by BuildMenuScene.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "scenes/Palette.h"
#include "scenes/UiKit.h"

namespace carpark {

class AdRewardManager;
class Audio_Click;
class AudioEngineStart;
class CarSelection;
class CarStats;
class LeaderboardPanel;
class Settings;

namespace menukit {

using uikit::MakeButton;
using uikit::MakeCanvas;
using uikit::MakeImage;
using uikit::MakeNode;
using uikit::MakeText;
using uikit::Pin;

inline constexpr cp::Color kPageColor = palette::kPanel;
/// The top bar (coins, free coins) stays over the pages but under the dialogs, which dim it and
/// take its touches.
inline constexpr int kTopBarOrder = 30;
/// Characters typing can put on a plate: what fits the car's plate at its letter size (a plate
/// the player already has may be longer; the store keeps it as it is).
inline constexpr int kPlateCharacters = 9;
/// The way back of every page, in its top left corner.
inline const uikit::Placement kBackButton = Pin(uikit::kTopLeft, {40, 30, 132, 132});
inline constexpr cp::Color kCardColor = palette::kCard;
inline constexpr cp::Color kAccent = palette::kBlue;
using palette::kGo;
using palette::kMuted;
using palette::kStar;
using palette::kWarm;

inline cp::Canvas* CanvasOf(cp::GameObject& o) { return o.GetComponent<cp::Canvas>(); }
inline cp::Image* ImageOf(cp::Button& b) { return b.gameObject().GetComponent<cp::Image>(); }

/// A page: a full-screen canvas with a backdrop and a title, hidden until a button opens it.
cp::GameObject& MakePage(cp::Scene& scene, const std::string& name, int order, const std::string& title,
                         bool startShown = false);

inline void AddTo(std::vector<cp::Canvas*>& panels, cp::GameObject& page) { panels.push_back(CanvasOf(page)); }

struct MenuSounds {
    Audio_Click* click = nullptr;
    std::array<AudioEngineStart*, 7> engineStarts{};
};

struct Garage {
    CarStats* stats = nullptr;
    cp::GameObject* touchArea = nullptr;
    cp::Image* backImage = nullptr;
};

/// The showroom: the thirteen display cars on the stage's turntable.
CarSelection& BuildShowroom(cp::Scene& scene, Audio_Click* click);
Garage BuildGarageUi(cp::Scene& scene, Settings& s, CarSelection& carousel, const MenuSounds& sounds);
MenuSounds BuildSounds(cp::Scene& scene);
void BuildTopBar(cp::Scene& scene, Settings& s, AdRewardManager& ads);
LeaderboardPanel& BuildLeaderboardPanel(cp::Scene& scene);
void BuildMainPage(cp::Scene& scene, Settings& s);
void BuildSettingsPage(cp::Scene& scene, Settings& s);
void BuildInfoPages(cp::Scene& scene, Settings& s);
void BuildLevelPages(cp::Scene& scene, Settings& s);

}  // namespace menukit
}  // namespace carpark
