#pragma once
// The autopilot: drives a level through the player's own controls — the engine-start button,
// the accelerator and brake pedals, the drive/reverse selector and the steering — as touches
// would. It reads the scene for the open bay or the current checkpoint, plans a path for the
// car's real turning circle around walls, kerbs and parked vehicles, follows it, and stops with
// the car inside the four corner sensors. It refuels at a station when the tank runs low.
#include <string>
#include <vector>

#include "autopilot/Follower.h"
#include "autopilot/Planner.h"
#include "platform/engine/Component.h"

namespace cp {
class GameObject;
class Rigidbody;
}  // namespace cp

namespace carpark {

class Parkingspot;

class Autopilot : public cp::Component {
public:
    Autopilot() { SetExecutionOrder(-50); }  // its controls reach the car before the car's step

    void FixedUpdate() override;
    /// Dismisses the first level's tutorial, which holds the game frozen (no fixed steps run).
    void Update() override;

    /// What it is doing, and where it got stuck (for the result table).
    std::string status;
    std::string stuckAt;
    int replans = 0;
    bool gaveUp = false;

private:
    enum class Target { None, Bay, Checkpoint, Fuel };
    bool FindCar();
    autopilot::CarState State() const;
    bool ChooseTarget();
    bool MakePlan();
    void Apply(const autopilot::Command& c);
    void Press(const char* name);
    bool Down(const char* name);
    void Up(const char* name);
    bool Shown(const char* name);
    cp::GameObject* Control(const char* name, bool activeOnly);
    void Steer(float value);
    std::vector<autopilot::Box2> Obstacles();
    std::string TargetName() const;

    cp::GameObject* car_ = nullptr;
    cp::Rigidbody* body_ = nullptr;
    autopilot::CarShape shape_;
    float axleBack_ = 0;  // metres from the car's origin back to its rear axle, along its nose
    float groundY_ = 0;
    Target target_ = Target::None;
    cp::GameObject* targetObject_ = nullptr;
    int checkpointIndex_ = -1;
    autopilot::Follower follower_;
    bool haveRoute_ = false;
    bool gasHeld_ = false;
    bool brakeHeld_ = false;
    int selectorWait_ = 0;
    int settle_ = 0;
    bool pressedStart_ = false;
    int nextStartLook_ = 0;  // fixed steps until the start button is looked for again
    int refuelWait_ = 0;
    float progressClock_ = 0;
    float bestRemaining_ = 1e9f;
    int attempts_ = 0;
    // The on-screen controls by name, every object of each name in scene order, gathered again
    // when the scene's objects change (counted, and the newest one's sequence number): a scan of
    // the whole scene for one button every step was a twentieth of an autopilot run.
    struct NamedObjects {
        const char* name;
        std::vector<cp::GameObject*> objects;
    };
    std::vector<NamedObjects> controls_;
    size_t controlsCount_ = 0;
    uint32_t controlsNewest_ = 0;
};

/// Result of a whole level driven by the autopilot.
struct AutopilotResult {
    int level = 0;
    int car = 0;
    int parked = 0;
    int bays = 0;
    int timeLeft = 0;
    float health = 0;
    int stars = 0;
    int xp = 0;
    bool completed = false;
    bool lost = false;
    std::string stuckAt;
    double gameSeconds = 0;
    /// `result: level=N car=C parked=X/Y time_left=T health=H stars=S xp=XP`
    std::string Line() const;
};

}  // namespace carpark
