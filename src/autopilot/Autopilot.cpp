/*
 * Drives the player's car by working the game's own controls, one decision per fixed step.
 * FixedUpdate finds the car, picks a target, plans a route, then asks the follower for a command
 * that Apply turns into steering, pedal and selector input. Clearing haveRoute_ is the signal for
 * a new plan on a later step. attempts_ links the parts: failures raise it, MakePlan changes its
 * request by it, and FixedUpdate gives up past six. FindCar has to come first, because State,
 * Obstacles and MakePlan use the pointers and measurements it stores.
 */
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "core/Keys.h"
#include "core/Levels.h"
#include "core/UiNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/BigCityLevels.h"
#include "play/CheckpointLevel.h"
#include "play/Parkingspot.h"
#include "vehicle/CarController.h"
#include "vehicle/GasRefill.h"

namespace carpark {

namespace ap = autopilot;

namespace {
constexpr float kPi = 3.14159265f;
// Compared with CurrF in ChooseTarget, on the same scale where FixedUpdate counts refuelling as
// done at 99.
constexpr float kLowFuel = 12.0f;

// Planning is done in the ground plane, so height is dropped here and world z becomes the second
// coordinate.
ap::P2 Flat(cp::Vec3 v) { return {v.x, v.z}; }
// Radians from +z towards +x, which is why x comes first in atan2: forward (1, 0, 0) gives pi/2
// and (0, 0, 1) gives 0.
float HeadingOf(cp::Vec3 forward) { return std::atan2(forward.x, forward.z); }
}  // namespace

std::string AutopilotResult::Line() const {
    char buf[256];
    // snprintf cuts the text at the buffer size and still terminates it. %g drops trailing zeros,
    // so health 100 prints as 100 and 87.5 as 87.5.
    std::snprintf(buf, sizeof buf, "result: level=%d car=%d parked=%d/%d time_left=%d health=%g stars=%d xp=%d", level, car,
                  parked, bays, timeLeft, static_cast<double>(health), stars, xp);
    return buf;
}

bool Autopilot::FindCar() {
    cp::GameObject* c = scene().FindWithTag("Player");
    if (!c) return false;
    // The measuring below is done once per car object; a different object tagged Player is
    // measured afresh.
    if (c == car_) return true;
    car_ = c;
    body_ = c->GetComponentInParent<cp::Rigidbody>();
    if (!body_) body_ = c->GetComponentInChildren<cp::Rigidbody>();
    auto wheels = c->GetComponentsInChildren<cp::WheelCollider>();
    if (!body_ || wheels.size() < 4) return false;
    cp::Transform& t = c->transform();
    float zmean = 0;
    std::vector<cp::Vec3> local;
    for (auto* w : wheels) {
        local.push_back(t.InverseTransformPoint(w->transform().position()));
        zmean += local.back().z;
    }
    // Wheels are told apart by position, not by name: those ahead of the mean z are front, the
    // rest rear. With wheels at z 1.3, 1.3, -1.2 and -1.2 the mean is 0.05, so front becomes 1.3,
    // rear -1.2 and the wheelbase 2.5.
    zmean /= static_cast<float>(local.size());
    float front = 0, rear = 0;
    int nf = 0, nr = 0;
    groundY_ = t.position().y;
    for (size_t i = 0; i < local.size(); ++i) {
        if (local[i].z > zmean) front += local[i].z, ++nf;
        else rear += local[i].z, ++nr;
        // A first estimate of the ground from the lowest reach of the wheels, for use until
        // Obstacles gets real contact points.
        groundY_ =
            std::min(groundY_, wheels[i]->transform().position().y - wheels[i]->radius - wheels[i]->suspensionDistance);
    }
    front /= static_cast<float>(std::max(1, nf));
    rear /= static_cast<float>(std::max(1, nr));
    // The body's footprint from its solid box colliders.
    float minx = 1e9f, maxx = -1e9f, minz = 1e9f, maxz = -1e9f;
    for (auto* b : c->GetComponentsInChildren<cp::BoxCollider>()) {
        if (b->isTrigger) continue;
        const cp::Vec3 centre = b->center, size = b->size;
        // The bits of k choose the corner: 1 for x, 2 for y, 4 for z, so k = 5 is +x, -y, +z. All
        // eight are needed because a child box may be turned relative to the car.
        for (int k = 0; k < 8; ++k) {
            cp::Vec3 corner{centre.x + ((k & 1) ? 0.5f : -0.5f) * size.x, centre.y + ((k & 2) ? 0.5f : -0.5f) * size.y,
                            centre.z + ((k & 4) ? 0.5f : -0.5f) * size.z};
            cp::Vec3 l = t.InverseTransformPoint(b->transform().TransformPoint(corner));
            minx = std::min(minx, l.x), maxx = std::max(maxx, l.x);
            minz = std::min(minz, l.z), maxz = std::max(maxz, l.z);
        }
    }
    // With no solid box the limits are still inverted, and a default body is assumed: 1.8 wide and
    // reaching 1 past each axle. For axles at 1.3 and -1.2 that gives a length of 4.5 and a rear
    // overhang of 1.0.
    if (minx > maxx) minx = -0.9f, maxx = 0.9f, minz = rear - 1.0f, maxz = front + 1.0f;
    shape_.length = maxz - minz;
    shape_.width = maxx - minx;
    shape_.rearOverhang = rear - minz;
    shape_.wheelbase = std::max(1.0f, front - rear);
    if (auto* cc = c->GetComponent<CarController>()) shape_.maxSteerDeg = std::max(5.0f, cc->m_MaximumSteerAngle);
    // rear is measured along the nose from the car's origin, so an axle at -1.2 gives 1.2 to step
    // back in State.
    axleBack_ = -rear;
    return true;
}

ap::CarState Autopilot::State() const {
    cp::Transform& t = car_->transform();
    cp::Vec3 f = t.forward();
    ap::CarState s;
    s.rearAxle.heading = HeadingOf(f);
    // Plans start from and aim at the rear axle, not the object's origin, so the position is
    // shifted back along the heading.
    s.rearAxle.p = Flat(t.position()) - ap::Dir(s.rearAxle.heading) * axleBack_;
    // Signed speed along the nose: negative while the car rolls backwards, and sideways sliding
    // adds nothing.
    s.speed = cp::Dot(body_->velocity(), f);
    return s;
}

std::vector<ap::Box2> Autopilot::Obstacles() {
    // The ground under the wheels, for telling scenery in the way from the floor and roofs.
    float sum = 0;
    int n = 0;
    for (auto* w : car_->GetComponentsInChildren<cp::WheelCollider>()) {
        cp::WheelHit hit;
        if (w->GetGroundHit(hit)) sum += hit.point.y, ++n;
    }
    // With no wheel touching, the previous height stays in use rather than falling to zero.
    if (n > 0) groundY_ = sum / static_cast<float>(n);
    std::vector<ap::Box2> out;
    for (auto* b : scene().FindObjectsOfType<cp::BoxCollider>()) {
        // Triggers do not block a car, and the car's own boxes would put an obstacle on top of the
        // start position.
        if (b->isTrigger || b->gameObject().transform().IsChildOf(car_->transform())) continue;
        cp::Transform& t = b->transform();
        cp::Vec3 scale = t.lossyScale();
        const cp::Vec3 size = b->size;
        cp::Vec3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                      std::fabs(size.z * scale.z) * 0.5f};
        cp::Vec3 c = t.TransformPoint(b->center);
        // World vertical extent of the box: ground slabs and roofs are not in the way.
        cp::Vec3 up = t.up(), r = t.right(), fw = t.forward();
        // Projects the three half sizes onto the world's vertical, so a tilted box still gets its
        // true top and bottom.
        float ext = std::fabs(up.y) * half.y + std::fabs(r.y) * half.x + std::fabs(fw.y) * half.z;
        // With the ground at 0, a kerb with its top at 0.15 is kept, a slab with its top at 0.05
        // is dropped, and so is a roof whose underside is at 2.5.
        if (c.y + ext < groundY_ + 0.08f || c.y - ext > groundY_ + 2.0f) continue;
        ap::Box2 box;
        box.center = Flat(c);
        box.heading = HeadingOf(fw);
        box.halfWidth = half.x;
        box.halfLength = half.z;
        out.push_back(box);
    }
    return out;
}

std::string Autopilot::TargetName() const {
    if (target_ == Target::Checkpoint) return "checkpoint " + std::to_string(checkpointIndex_);
    if (target_ == Target::Fuel) return "fuel station";
    if (targetObject_) return "bay " + targetObject_->name();
    return "nothing";
}

// Tries fuel, then the current route checkpoint, then the nearest open bay, and returns at the
// first that applies. The target is cleared first, so a false return leaves Target::None and
// FixedUpdate asks again on its next step.
bool Autopilot::ChooseTarget() {
    cp::Prefs& p = prefs();
    ap::CarState s = State();
    targetObject_ = nullptr;
    target_ = Target::None;
    // Fuel first when the tank runs low and the scene has a station.
    if (p.GetFloat(keys::CurrF) < kLowFuel) {
        // The first station the scene returns is taken, without comparing distances.
        for (auto* g : scene().FindObjectsOfType<GasRefill>()) {
            targetObject_ = &g->gameObject();
            target_ = Target::Fuel;
            return true;
        }
    }
    const int level = p.GetInt(keys::Level);
    if (p.GetInt(keys::Joyride) == 0 && RouteStretchEnd(level) > 0) {
        int cpIndex = p.GetInt(keys::BigCityCheckpoint);
        if (cpIndex < RouteStretchEnd(level)) {
            // By index: the route shows the new checkpoint only at its next step.
            for (auto* city : scene().FindObjectsOfType<BigCityLevels>()) {
                // An index outside this route's list ends the search, and the choice falls through
                // to the bays.
                if (cpIndex < 0 || cpIndex >= static_cast<int>(city->Checkpoints.size())) break;
                if (cp::GameObject* o = city->Checkpoints[static_cast<size_t>(cpIndex)]) {
                    targetObject_ = o;
                    target_ = Target::Checkpoint;
                    checkpointIndex_ = cpIndex;
                    return true;
                }
            }
        }
    }
    float best = 1e9f;
    for (auto* bay : scene().FindObjectsOfType<Parkingspot>()) {
        // MakePlan reads the positions of all four corner sensors, so a bay lacking one must not
        // be chosen.
        if (bay->Parked != 0 || !bay->b1 || !bay->b2 || !bay->b3 || !bay->b4) continue;
        // Straight-line distance from the rear axle; the driving distance is not known until a
        // plan is made.
        float d = ap::Len(Flat(bay->transform().position()) - s.rearAxle.p);
        if (d < best) {
            best = d;
            targetObject_ = &bay->gameObject();
            target_ = Target::Bay;
        }
    }
    return target_ != Target::None;
}

bool Autopilot::MakePlan() {
    ap::PlanRequest r;
    r.car = shape_;
    r.start = State().rearAxle;
    r.obstacles = Obstacles();
    ap::Goal g;
    // Distance from the rear axle forward to the middle of the body. A length of 4.5 with a rear
    // overhang of 1.0 gives 1.25.
    float fromRear = shape_.length * 0.5f - shape_.rearOverhang;
    if (target_ == Target::Bay) {
        auto* bay = targetObject_->GetComponent<Parkingspot>();
        ap::P2 c[4] = {Flat(bay->b1->transform().position()), Flat(bay->b2->transform().position()),
                       Flat(bay->b3->transform().position()), Flat(bay->b4->transform().position())};
        ap::P2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
        ap::P2 axis{0, 1};
        // Sort the six pair lengths: the two shortest are the bay ends, the middle two its sides.
        struct PairLen {
            float l;
            ap::P2 d;
        };
        std::vector<PairLen> pairs;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) pairs.push_back({ap::Len(c[j] - c[i]), c[j] - c[i]});
        std::sort(pairs.begin(), pairs.end(), [](const PairLen& a, const PairLen& b) { return a.l < b.l; });
        // For corners 2 by 5 the sorted lengths are 2, 2, 5, 5, 5.39, 5.39, so index 2 is a long
        // side whatever order the sensors come in. Its direction may point either way along the
        // bay. The lower limit avoids a division by zero when corners coincide.
        axis = pairs[2].d * (1.0f / std::max(1e-3f, pairs[2].l));
        float bayLen = pairs[2].l, bayWidth = pairs[0].l;
        if (std::getenv("CARPARK_AUTOPILOT_TRACE"))
            std::fprintf(stderr, "bay %s corners (%.2f,%.2f) (%.2f,%.2f) (%.2f,%.2f) (%.2f,%.2f) length %.2f width %.2f\n",
                         targetObject_->name().c_str(), double(c[0].x), double(c[0].z), double(c[1].x), double(c[1].z),
                         double(c[2].x), double(c[2].z), double(c[3].x), double(c[3].z), double(bayLen), double(bayWidth));
        float heading = std::atan2(axis.x, axis.z);
        g.pose.heading = heading;
        g.pose.p = centre - ap::Dir(heading) * fromRear;
        // Nose in or tail in: each way has its own rear-axle point.
        g.eitherWay = false;
        // Tighter on later tries: the first arrival may miss a corner by a little.
        // How far the body may sit off the bay's centre and still cover all four sensors.
        float sensorAcross = 0.1f, sensorAlong = 0.1f;
        if (auto* box = bay->b1->gameObject().GetComponent<cp::BoxCollider>()) {
            cp::Vec3 s = box->size() * 0.5f;
            // The larger horizontal half size is taken, so the sensor is allowed for at its wider
            // side.
            sensorAcross = std::max(s.x, s.z);
            sensorAlong = sensorAcross;
        }
        // How far the body reaches past the outer edge of the sensors on each side. A car 1.8 wide
        // over sensors 1.2 apart with half size 0.1 has 0.9 - 0.7 = 0.2.
        float slackAcross = shape_.width * 0.5f - (bayWidth * 0.5f + sensorAcross);
        float slackAlong = shape_.length * 0.5f - (bayLen * 0.5f + sensorAlong);
        float shrink = attempts_ >= 2 ? 0.5f : 1.0f;
        // Half the slack is given to the planner, within fixed limits so that negative slack still
        // leaves a goal that can be hit. A sideways slack of 0.2 gives 0.1, and 0.05 from the
        // third attempt on.
        g.alongTolerance = std::clamp(slackAlong * 0.5f, 0.1f, 0.6f) * shrink;
        g.lateralTolerance = std::clamp(slackAcross * 0.5f, 0.06f, 0.3f) * shrink;
        g.headingTolerance = 0.05f * shrink;
        follower_.stopAtEnd = true;
    } else {
        cp::Vec3 pos = targetObject_->transform().position();
        g.pose.p = Flat(pos);
        // Stations and checkpoints are points to reach, so the heading is left free. Only fuel
        // needs a stop, since the refill button is pressed there; a checkpoint is driven through.
        g.anyHeading = true;
        g.alongTolerance = g.lateralTolerance = target_ == Target::Fuel ? 0.8f : 1.5f;
        follower_.stopAtEnd = target_ == Target::Fuel;
    }
    r.goals = {g};
    if (target_ == Target::Bay) {
        ap::Goal back = g;
        ap::P2 centre = g.pose.p + ap::Dir(g.pose.heading) * fromRear;
        // The same body position with the nose turned round. The axle point has to move too: with
        // the centre at z = 10, heading 0 and fromRear 1.25, it is 8.75 one way and 11.25 the
        // other.
        back.pose.heading = ap::WrapPi(g.pose.heading + kPi);
        back.pose.p = centre - ap::Dir(back.pose.heading) * fromRear;
        r.goals.push_back(back);
    }
    // A small search area first; on a retry the whole scene (the way round may be far).
    float margin = attempts_ == 0 ? 10.0f : 60.0f;
    r.boundsMin = {std::min(r.start.p.x, g.pose.p.x) - margin, std::min(r.start.p.z, g.pose.p.z) - margin};
    r.boundsMax = {std::max(r.start.p.x, g.pose.p.x) + margin, std::max(r.start.p.z, g.pose.p.z) + margin};
    if (attempts_ >= 1) {
        for (const auto& o : r.obstacles) {
            // The larger half size covers the box at either quarter turn, and 5 more leaves room
            // to drive round it.
            float e = std::max(o.halfWidth, o.halfLength);
            if (e > 150.0f) continue;  // the floor of the city, say
            r.boundsMin = {std::min(r.boundsMin.x, o.center.x - e - 5), std::min(r.boundsMin.z, o.center.z - e - 5)};
            r.boundsMax = {std::max(r.boundsMax.x, o.center.x + e + 5), std::max(r.boundsMax.z, o.center.z + e + 5)};
        }
    }
    // From the fourth attempt the gap kept to obstacles is halved, which can open passages refused
    // before.
    r.clearance = attempts_ >= 3 ? 0.15f : 0.3f;
    if (std::getenv("CARPARK_AUTOPILOT_TRACE")) {
        std::fprintf(
            stderr,
            "plan to %s: start (%.1f, %.1f, %.2f) goal (%.1f, %.1f, %.2f) car %.1fx%.1f wb %.2f R %.1f, %zu obstacles\n",
            TargetName().c_str(), double(r.start.p.x), double(r.start.p.z), double(r.start.heading), double(g.pose.p.x),
            double(g.pose.p.z), double(g.pose.heading), double(shape_.length), double(shape_.width),
            double(shape_.wheelbase), double(shape_.TurnRadius()), r.obstacles.size());
        // A value starting with 2 also lists every obstacle box.
        if (std::getenv("CARPARK_AUTOPILOT_TRACE")[0] == '2')
            for (auto& o : r.obstacles)
                std::fprintf(stderr, "  box (%.1f, %.1f) half %.1f x %.1f heading %.2f\n", double(o.center.x),
                             double(o.center.z), double(o.halfWidth), double(o.halfLength), double(o.heading));
    }
    ap::PlanResult plan = ap::Plan(r);
    // Counted before the result is known, so failed plans are included.
    ++replans;
    if (!plan.found) {
        status = "no path to " + TargetName() + ": " + plan.why;
        return false;
    }
    follower_.SetPath(plan.path, shape_);
    haveRoute_ = true;
    progressClock_ = 0;
    // A huge starting value makes the first step on the new route count as progress.
    bestRemaining_ = 1e9f;
    status = "driving to " + TargetName();
    return true;
}

// Looks a control up by name through a cache of raw pointers. The cache is emptied when the object
// count or the newest sequence number changes. An entry keeps the name pointer itself, not a copy
// of the text, so callers must pass strings that outlive the autopilot, such as the constants in
// names.
cp::GameObject* Autopilot::Control(const char* name, bool activeOnly) {
    const auto& all = scene().objects();
    const uint32_t newest = all.empty() ? 0 : all.back()->sequence();
    if (all.size() != controlsCount_ || newest != controlsNewest_) {
        controls_.clear();
        controlsCount_ = all.size();
        controlsNewest_ = newest;
    }
    auto known = std::find_if(controls_.begin(), controls_.end(),
                              [&](const NamedObjects& n) { return std::string_view(n.name) == name; });
    if (known == controls_.end()) {
        NamedObjects found{name, {}};
        for (const auto& o : all)
            if (o->name() == name) found.objects.push_back(o.get());
        // A name with no objects is stored as well, so a missing control does not cause a scan on
        // every call.
        known = controls_.insert(controls_.end(), std::move(found));
    }
    // As Scene::Find and FindIncludingInactive answer: the first of the name still standing.
    for (cp::GameObject* o : known->objects)
        if (!o->destroyed() && o->name() == name && (!activeOnly || o->activeInHierarchy())) return o;
    return nullptr;
}

bool Autopilot::Shown(const char* name) {
    cp::GameObject* o = Control(name, true);
    return o && cp::UiSystem::IsShown(*o);
}

void Autopilot::Press(const char* name) {
    if (cp::GameObject* o = Control(name, true)) scene().System<cp::UiSystem>().Press(*o);
}

bool Autopilot::Down(const char* name) {
    cp::GameObject* o = Control(name, true);
    // The result tells Apply whether the press was taken; if not, the held flag stays false and
    // the press is tried again next step.
    return o && scene().System<cp::UiSystem>().Down(*o);
}

void Autopilot::Up(const char* name) {
    // Inactive objects are accepted here, so a pedal hidden while held can still be released.
    if (cp::GameObject* o = Control(name, false)) scene().System<cp::UiSystem>().Up(*o);
}

void Autopilot::Steer(float value) { input().SetVirtualAxis("Horizontal", std::clamp(value, -1.0f, 1.0f)); }

// Turns one command into input changes. The held flags remember what is pressed, so Down and Up
// are sent on a change and not on every step, and one pedal is released before the other goes
// down.
void Autopilot::Apply(const ap::Command& c) {
    Steer(c.steer);
    int sel = prefs().GetInt(keys::Drivesel);
    if (c.direction != sel) {
        // The accelerator samples the selector only when pressed: let go, switch, press again.
        if (gasHeld_) Up(names::GasPedal), gasHeld_ = false;
        if (brakeHeld_) Up(names::BrakePedal), brakeHeld_ = false;
        if (selectorWait_ <= 0) {
            Press(c.direction > 0 ? names::DriveButton : names::ReverseButton);
            // Gives the selector time to act before it is pressed again. The count drops to 2 in
            // this same step, then to 1 and 0, so a selector that has not changed is pressed every
            // third step.
            selectorWait_ = 3;
        }
        --selectorWait_;
        return;
    }
    // Brake wins when a command asks for both; with neither, both pedals are let go and the car
    // coasts.
    if (c.brake) {
        if (gasHeld_) Up(names::GasPedal), gasHeld_ = false;
        if (!brakeHeld_) brakeHeld_ = Down(names::BrakePedal);
    } else if (c.throttle) {
        if (brakeHeld_) Up(names::BrakePedal), brakeHeld_ = false;
        if (!gasHeld_) gasHeld_ = Down(names::GasPedal);
    } else {
        if (gasHeld_) Up(names::GasPedal), gasHeld_ = false;
        if (brakeHeld_) Up(names::BrakePedal), brakeHeld_ = false;
    }
}

void Autopilot::Update() {
    if (time().timeScale != 0.0f) return;
    for (const char* name : {names::TutorialCloseButton, names::STartOKButton, names::InstructionsOKButton})
        if (Shown(name)) {
            Press(name);
            // One button per frame; if another is still showing, the next frame deals with it.
            return;
        }
}

void Autopilot::FixedUpdate() {
    if (gaveUp) return;
    if (!FindCar()) {
        status = "no car";
        return;
    }
    // The start button stays until the engine runs; once it has gone, a look twice a second will do.
    if (nextStartLook_ <= 0) {
        if (Shown(names::StartEngineButton)) {
            Press(names::StartEngineButton);
            pressedStart_ = true;
            // Five fixed steps pass after the button has gone before any driving starts. If it is
            // still showing on the next step, it is pressed again and the count restarts.
            settle_ = 5;
            return;
        }
        nextStartLook_ = pressedStart_ ? 25 : 0;
    }
    --nextStartLook_;
    if (settle_ > 0) {
        --settle_;
        return;
    }
    float dt = time().fixedDeltaTime();
    // A target reached or changed under us: the route goes on from where the car is.
    bool targetDone = false;
    if (target_ == Target::Bay && targetObject_) {
        auto* bay = targetObject_->GetComponent<Parkingspot>();
        // A bay also counts as done when its object is switched off, so the car does not keep
        // driving to it.
        targetDone = !bay || bay->Parked != 0 || !targetObject_->activeInHierarchy();
    } else if (target_ == Target::Checkpoint) {
        targetDone = prefs().GetInt(keys::BigCityCheckpoint) != checkpointIndex_;
    } else if (target_ == Target::Fuel) {
        // Both conditions are needed: a full tank while Refill is still set keeps the car at the
        // station.
        targetDone = prefs().GetFloat(keys::CurrF) >= 99.0f && prefs().GetInt(keys::Refill) == 0;
    } else {
        targetDone = true;
    }
    if (targetDone) {
        haveRoute_ = false;
        // Each new target starts with a full set of attempts and the first, loosest settings.
        attempts_ = 0;
        if (!ChooseTarget()) {
            // Taking the direction from the selector avoids a change of gear just to stand still.
            Apply({0, false, true, prefs().GetInt(keys::Drivesel) < 0 ? -1 : 1});
            status = "nothing left to do";
            return;
        }
    }
    if (!haveRoute_) {
        if (!MakePlan()) {
            // The seventh failure for one target ends the run. Missed bays and stalls raise the
            // same counter, so the limit covers all three together.
            if (++attempts_ > 6) {
                gaveUp = true;
                stuckAt = TargetName() + " (" + status + ")";
            }
            Apply({0, false, true, prefs().GetInt(keys::Drivesel) < 0 ? -1 : 1});
            return;
        }
    }

    ap::Command cmd = follower_.Step(State());
    if (follower_.finished()) {
        if (target_ == Target::Fuel) {
            cmd = {0, false, true, cmd.direction};
            if (Shown(names::RefillButton) && prefs().GetInt(keys::Refill) == 0 && refuelWait_ <= 0) {
                Press(names::RefillButton);
                // Leaves 25 steps between presses, giving Refill time to change before the button
                // is tried again.
                refuelWait_ = 25;
            }
            --refuelWait_;
        } else if (target_ == Target::Bay) {
            // Stopped at the goal; the bay checks its corners on the next steps.
            cmd = {0, false, true, cmd.direction};
            progressClock_ += dt;
            // The progress clock also times the wait in the bay. If Parked is set, the target
            // check above moves on first; otherwise the route is dropped and the next plan uses
            // the raised attempts_, with tighter tolerances from the third.
            if (progressClock_ > 1.0f) {
                ++attempts_;
                haveRoute_ = false;
                if (attempts_ > 6) {
                    gaveUp = true;
                    stuckAt = TargetName();
                }
            }
        } else {
            haveRoute_ = false;  // drove through the point without the trigger firing: try again
        }
        Apply(cmd);
        return;
    }
    // Progress watch: no metre gained in five seconds means the car is stuck on something.
    progressClock_ += dt;
    // Only a gain of more than 0.5 restarts the clock, so small back-and-forth movement does not
    // hide a stall: from a best of 12.0, remaining has to fall below 11.5.
    if (follower_.remaining() < bestRemaining_ - 0.5f) {
        bestRemaining_ = follower_.remaining();
        progressClock_ = 0;
    }
    if (progressClock_ > 5.0f) {
        ++attempts_;
        haveRoute_ = false;
        if (attempts_ > 6) {
            gaveUp = true;
            stuckAt = TargetName();
        }
    }
    Apply(cmd);
}

}  // namespace carpark
