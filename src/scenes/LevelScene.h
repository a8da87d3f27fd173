#pragma once
// What every level scene shares: the selectable cars and the driving screen, the countdown, the
// failed, complete and pause panels, the rating prompt, the bays and the free-drive switch.
//
// Objects that scripts press or look up by name (every name is unique in a level scene):
//
// | Object                  | What it is / what pressing it calls                                  |
// |-------------------------|----------------------------------------------------------------------|
// | "PauseButton"           | PauseScript.PauseOn                                                  |
// | "ResetCarButton"        | resetCar.ResCar                                                      |
// | "CameraButton"          | CameraViews.Next of the driven car (its caption names the view)      |
// | "CountdownText"         | the countdown read-out (Timer.countdownText)                         |
// | "ResumeButton"          | PauseScript.PauseOff                                                 |
// | "PauseReplayButton"     | RestartCurrentScene.ReplayScene                                      |
// | "PauseMenuButton"       | PauseScript.Menu, then LoadScreen.LoadLevel(menu)                    |
// | "Parkings(how many)"    | lifetime bays read-out on the pause panel (ParkingTimes)             |
// | "FailedReplayButton"    | RestartCurrentScene.ReplayScene                                      |
// | "FailedMenuButton"      | LevelFailed.MenuButton, then LoadScreen.LoadLevel(menu)              |
// | "NextLevelButton"       | LevelPassed.NextLevel(own index); into the next scene when the next  |
// |                         | level lives elsewhere; absent after the last level                   |
// | "PassedReplayButton"    | RestartCurrentScene.ReplayScene                                      |
// | "PassedMenuButton"      | LevelPassed.MenuButton, then LoadScreen.LoadLevel(menu)              |
// | "Star1" "Star2" "Star3" | stars of the complete panel (LevelPassed)                            |
// | "TotalXP" "TotalStars"  | texts of the complete panel (LevelPassed)                            |
// | "EnjoyPanel"            | the rating prompt (LevelPassed.Enjoy)                                |
// | "YesRateButton"         | LevelPassed.YesRate                                                  |
// | "NotYetButton"          | LevelPassed.NotYet                                                   |
// | "DontAskButton"         | LevelPassed.DontAsk                                                  |
// | "Tutorial"              | tutorial overlay of level 0 (car park only)                          |
// | "TutorialNext1Button".. | Tutorial.Next1 .. Next4 (pages 1 to 4)                               |
// | "TutorialNext4Button"   |                                                                      |
// | "STartOKButton"         | Tutorial.STartOK (page 5)                                            |
// | "TutorialCloseButton"   | Tutorial.Close                                                       |
// | "InstructionsBlock"     | instruction panel of city level 10                                   |
// | "InstructionsOKButton"  | InstructionsCheckpoints.OK                                           |
// | "DontShowAgainButton"   | InstructionsCheckpoints.DontShowAgain                                |
// | "P1" ... "P36"          | bays of the car park ("P1".."P8" in the lot, "CityBay10".."16")      |
// | "Checkpoint0" ..        | city route checkpoints in route order                                |
// | "PlayerCars"            | holder of the thirteen drivable cars (CarSelection)                  |
// | "LoadText"              | loading percentage (LoadScreen)                                      |
// The driving screen adds its own ("StartEngineButton", "GasPedal", "BrakePedal", "DriveButton",
// "ReverseButton", "RefillButton", "Star11", "Star22", "Star33", "XPtxt", "Speedometer", ...).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "scenes/LevelLayouts.h"
#include "scenes/Scenery.h"

namespace cp {
class Scene;
class GameObject;
class Image;
class Text;
}  // namespace cp

namespace carpark {

class CarUserControl;
class CameraTouch;
class CameraViews;
class LevelPassed;
class LevelFailed;
class Timer;
class PauseScript;
class RestartCurrentScene;
class Parkingspot;
class JoyRide;
class LoadScreen;

/// Hides, once every bay has started, the bays that cannot end the current level: in the city
/// only the current level's final bay stays live.
class LevelBays : public cp::Component {
public:
    /// Bay objects and the level each one ends.
    std::vector<std::pair<cp::GameObject*, int>> bays;
    LevelBays() { SetExecutionOrder(kExecutionOrder); }
    /// After the bays' own start-up, which must run for every bay at level load.
    static constexpr int kExecutionOrder = 5000;
    void Start() override;
};

namespace levelscene {

struct Options {
    int sceneIndex = 0;  ///< build index of the scene being built
    layout::Pose spawn;  ///< where the selected car stands
    /// Free drive: the scene is a joyride one (the panels and the bays are hidden by JoyRide).
    bool joyrideScene = false;
};

/// What the shared part made; the scene-specific builder adds its bays, checkpoints and scripts.
struct Rig {
    cp::Scene* scene = nullptr;
    int level = 0;         ///< "Level" when the scene was built
    bool joyride = false;  ///< "Joyride" was 1 when the scene was built
    std::shared_ptr<scenery::Palette> palette;
    cp::GameObject* world = nullptr;           ///< static scenery
    cp::GameObject* spots = nullptr;           ///< bays (JoyRide `Spots`)
    cp::GameObject* levelObjects = nullptr;    ///< checkpoints and level-only objects (JoyRide `Levels`)
    cp::GameObject* parkedVehicles = nullptr;  ///< JoyRide `Cars`
    cp::GameObject* failedPanel = nullptr;
    cp::GameObject* passedPanel = nullptr;
    cp::GameObject* logic = nullptr;  ///< holds the level's script components
    cp::GameObject* carHolder = nullptr;
    std::vector<cp::GameObject*> cars;  ///< by carousel index
    std::vector<CarUserControl*> controls;
    std::vector<CameraTouch*> orbits;      ///< the cars' touch orbits, by carousel index
    std::vector<CameraViews*> views;       ///< the cars' camera views, by carousel index
    std::vector<cp::Image*> refillButton;  ///< the driving screen's refill button images
    LoadScreen* loader = nullptr;
};

/// Builds the shared part of a level scene and returns it for the rest of the builder.
Rig BuildCommon(cp::Scene& scene, const Options& options);

/// A bay with its four corner sensors, guide arrow, marker, gate and coin sound, tagged
/// "Parkingspot". The painted lines are scenery (see PaintBay), so they stay when a bay is hidden.
Parkingspot& MakeBay(Rig& rig, cp::GameObject* parent, std::string name, const layout::Pose& pose, layout::BayKind kind);
/// The painted lines of a bay.
void PaintBay(Rig& rig, cp::GameObject* parent, const std::string& name, const layout::Pose& pose, layout::BayKind kind);

/// Scenery of a table: walls, kerbs and pillars ("Wall"), parked vehicles, the filling station.
void BuildBlocks(Rig& rig, cp::GameObject* parent, const std::string& prefix, std::span<const layout::BoxDef> boxes,
                 const std::shared_ptr<cp::Material>& mat);
void BuildParkedVehicles(Rig& rig, std::span<const layout::PropCarDef> props);
void BuildFuelStation(Rig& rig, const layout::FuelStationDef& def);

/// The JoyRide switch over the rig's five groups.
JoyRide& AddJoyRide(Rig& rig);

/// Adds a caption to a panel image that is shown exactly when the image is.
cp::Text& PanelText(Rig& rig, cp::Image& owner, const std::string& name, cp::Vec2 pos, cp::Vec2 size,
                    const std::string& text, float fontSize);

}  // namespace levelscene
}  // namespace carpark
