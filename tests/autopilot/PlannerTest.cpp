#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/Follower.h"
#include "autopilot/Planner.h"

namespace ap = carpark::autopilot;

namespace {

constexpr float kPi = 3.14159265f;

/// A car-like body for checking plans: bicycle model on the rear axle, on/off pedals, steering
/// that takes time to turn.
struct KinematicCar {
    ap::CarShape shape;
    ap::Pose pose;
    float speed = 0;
    float wheel = 0;  // radians
    int selector = 1;
    void Step(const ap::Command& c, float dt) {
        selector = c.direction;
        float maxSteer = shape.maxSteerDeg * kPi / 180.0f;
        float want = c.steer * maxSteer;
        float rate = 2.5f * dt;
        wheel += std::clamp(want - wheel, -rate, rate);
        if (c.brake) {
            float dv = 7.0f * dt;
            speed = std::fabs(speed) <= dv ? 0.0f : speed - std::copysign(dv, speed);
        } else if (c.throttle) {
            speed += 3.0f * dt * static_cast<float>(selector);
        } else {
            float dv = 0.4f * dt;
            speed = std::fabs(speed) <= dv ? 0.0f : speed - std::copysign(dv, speed);
        }
        pose.heading = ap::WrapPi(pose.heading + speed * std::tan(wheel) / shape.wheelbase * dt);
        pose.p = pose.p + ap::Dir(pose.heading) * (speed * dt);
    }
};

/// Rear-axle pose that puts the body's centre on `centre`, facing `heading`.
ap::Pose AxleFor(const ap::CarShape& c, ap::P2 centre, float heading) {
    float fromRear = c.length * 0.5f - c.rearOverhang;
    return {centre - ap::Dir(heading) * fromRear, heading};
}

ap::Box2 ParkedCar(ap::P2 c, float heading) { return {c, 0.95f, 2.3f, heading}; }

struct Outcome {
    bool planned = false;
    bool finished = false;
    bool touched = false;
    ap::Pose end;
    std::string why;
};

Outcome Drive(const ap::PlanRequest& req, float seconds = 120.0f) {
    Outcome o;
    ap::PlanResult plan = ap::Plan(req);
    o.planned = plan.found;
    o.why = plan.why;
    if (!plan.found) return o;
    KinematicCar car{req.car, req.start};
    ap::Follower f;
    f.SetPath(plan.path, req.car);
    ap::PlanRequest tight = req;
    tight.clearance = 0.02f;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f) && !f.finished(); ++i) {
        car.Step(f.Step({car.pose, car.speed}), 0.02f);
        if (i % 10 == 0 && !ap::PoseIsFree(tight, car.pose)) o.touched = true;
    }
    o.finished = f.finished();
    o.end = car.pose;
    return o;
}

float BodyOffset(const ap::CarShape& c, const ap::Pose& axle, ap::P2 centre) {
    ap::P2 body = axle.p + ap::Dir(axle.heading) * (c.length * 0.5f - c.rearOverhang);
    return ap::Len(body - centre);
}

TEST(PlannerTest, BacksIntoABayBetweenParkedCarsAndEndsInside) {
    ap::PlanRequest r;
    r.boundsMin = {-20, -15};
    r.boundsMax = {20, 25};
    // A row of bays 2.7 m wide along x at z = 0..5.5, facing +z; the aisle above.
    ap::P2 bay{0, 2.75f};
    r.obstacles = {ParkedCar({-2.7f, 2.75f}, 0), ParkedCar({2.7f, 2.75f}, 0), {{0, -0.5f}, 12, 0.3f, 0}};
    r.start = AxleFor(r.car, {-8, 10}, kPi / 2);  // in the aisle, facing +x
    ap::Goal g;
    g.pose = AxleFor(r.car, bay, 0);
    r.goals = {g};
    Outcome o = Drive(r);
    ASSERT_TRUE(o.planned) << o.why;
    EXPECT_TRUE(o.finished);
    EXPECT_FALSE(o.touched);
    EXPECT_LT(BodyOffset(r.car, o.end, bay), 0.5f);
    float h = std::fabs(ap::WrapPi(o.end.heading));
    EXPECT_LT(std::min(h, kPi - h), 0.15f);
}

TEST(PlannerTest, ParallelParksBetweenTwoCarsAtTheKerb) {
    ap::PlanRequest r;
    r.boundsMin = {-25, -5};
    r.boundsMax = {25, 15};
    // Kerb along x at z = 0, cars parked along it facing +x.
    ap::P2 gap{0, 1.2f};
    r.obstacles = {{{0, -0.3f}, 30, 0.3f, 0}, ParkedCar({-6.3f, 1.2f}, kPi / 2), ParkedCar({6.3f, 1.2f}, kPi / 2)};
    r.start = AxleFor(r.car, {-10, 5}, kPi / 2);
    ap::Goal g;
    g.pose = AxleFor(r.car, gap, kPi / 2);
    g.alongTolerance = 0.5f;
    g.lateralTolerance = 0.25f;
    g.headingTolerance = 0.1f;
    r.goals = {g};
    Outcome o = Drive(r);
    ASSERT_TRUE(o.planned) << o.why;
    EXPECT_TRUE(o.finished);
    EXPECT_FALSE(o.touched);
    EXPECT_LT(BodyOffset(r.car, o.end, gap), 0.7f);
}

TEST(PlannerTest, ReachesACheckpointAroundABlockAndRefusesAGoalInsideWalls) {
    ap::PlanRequest r;
    r.boundsMin = {-40, -40};
    r.boundsMax = {40, 40};
    r.obstacles = {{{0, 0}, 12, 12, 0}};  // a city block in the way
    r.start = AxleFor(r.car, {0, -20}, 0);
    ap::Goal g;
    g.pose = {{0, 20}, 0};
    g.anyHeading = true;
    g.alongTolerance = g.lateralTolerance = 2.0f;
    r.goals = {g};
    Outcome o = Drive(r);
    ASSERT_TRUE(o.planned) << o.why;
    EXPECT_TRUE(o.finished);
    EXPECT_FALSE(o.touched);
    EXPECT_LT(ap::Len(o.end.p - g.pose.p), 3.0f);

    // The same goal walled in on all sides.
    r.obstacles = {{{0, 25}, 6, 0.3f, 0}, {{0, 15}, 6, 0.3f, 0}, {{-6, 20}, 0.3f, 5, 0}, {{6, 20}, 0.3f, 5, 0}};
    ap::PlanResult none = ap::Plan(r);
    EXPECT_FALSE(none.found);
    EXPECT_FALSE(none.why.empty());
}

TEST(PlannerTest, ATurnedObstacleBlocksToItsEdgesAndNoFurther) {
    const ap::CarShape car;
    for (float heading : {0.0f, 1e-5f, 0.3f, kPi / 4, 1.2f, kPi / 2 - 1e-5f, 2.5f, -2.0f}) {
        SCOPED_TRACE(heading);
        ap::PlanRequest r;
        r.boundsMin = {-20, -20};
        r.boundsMax = {20, 20};
        r.clearance = 0;
        const ap::P2 along = ap::Dir(heading), side = ap::Side(heading);

        // A wall a tenth of a metre thick covers only a thin line of grid cells, so any run of
        // the line left out would let the car through it.
        r.obstacles = {{{1.3f, -0.7f}, 0.05f, 4.0f, heading}};
        auto across = [&](float slide) { return AxleFor(car, r.obstacles[0].center + along * slide, heading + kPi / 2); };
        for (float slide = -3.9f; slide <= 3.9f; slide += 0.35f) EXPECT_FALSE(ap::PoseIsFree(r, across(slide))) << slide;
        const float clear = 4.0f + car.width * 0.5f + 0.5f;
        EXPECT_TRUE(ap::PoseIsFree(r, across(clear)));
        EXPECT_TRUE(ap::PoseIsFree(r, across(-clear)));

        // A block with the car's corner a little into each of its corners, then a little off.
        r.obstacles = {{{-2.1f, 0.6f}, 3.0f, 3.0f, heading}};
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                auto corner = [&](float gap) {
                    ap::P2 centre = r.obstacles[0].center + side * (sx * (3.0f + car.width * 0.5f + gap)) +
                                    along * (sz * (3.0f + car.length * 0.5f + gap));
                    return AxleFor(car, centre, heading);
                };
                EXPECT_FALSE(ap::PoseIsFree(r, corner(-0.4f))) << sx << " " << sz;
                EXPECT_TRUE(ap::PoseIsFree(r, corner(0.4f))) << sx << " " << sz;
            }
    }
}

}  // namespace
