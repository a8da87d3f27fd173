// Trigger enter/stay/exit and collision-enter reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

using namespace cp;
using namespace phys_test;

namespace {

// Runs small physics scenes and checks which contact reports reach a component, how often and in
// which step. The scene is built in a lambda given to EngineFixture, which stores raw pointers to
// the parts a test needs; at least one frame runs before those pointers are used. Reports land in
// a Recorder as Event entries in order of arrival, or in one test in a Corner, and the assertions
// read them once the steps are done. The collision tests also read the stored Collision data, seen
// from both sides of a contact.
struct Event {
    std::string kind;
    std::string other;
    long step;
};

// Writes down every report it gets, with the physics step it came in.
class Recorder : public Component {
public:
    std::vector<Event> events;
    std::vector<Collision> collisions;
    // Read at the moment of the report, so reports of one step share a number and a missed step
    // shows up as a jump.
    long Step() { return PhysicsOf(scene()).steps(); }
    void OnTriggerEnter(Collider& c) override { events.push_back({"enter", c.gameObject().name(), Step()}); }
    void OnTriggerStay(Collider& c) override { events.push_back({"stay", c.gameObject().name(), Step()}); }
    void OnTriggerExit(Collider& c) override { events.push_back({"exit", c.gameObject().name(), Step()}); }
    void OnCollisionEnter(const Collision& c) override {
        // The game object is a pointer here, and a null one is recorded under an empty name.
        events.push_back({"hit", c.gameObject ? c.gameObject->name() : "", Step()});
        // Copied, since c is only lent for the call. Hits and collisions grow together, so the
        // first hit belongs to collisions.front().
        collisions.push_back(c);
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind;
        return n;
    }
};

// One physics step per frame.
void Steps(EngineFixture& f, int n) { f.Frames(n, 0.02f); }

struct TriggerWorld {
    Recorder* sensor = nullptr;
    Rigidbody* ball = nullptr;
    std::unique_ptr<EngineFixture> f;
    // A 2 m trigger cube at the origin and a ball gliding through it along X at 2 m/s.
    TriggerWorld() {
        // The lambda writes sensor and ball through this, so the object must stay at its address
        // until the scene has been built.
        f = std::make_unique<EngineFixture>([this](Scene& s) {
            auto& t = s.CreateObject("Sensor");
            auto& box = t.AddComponent<BoxCollider>();
            box.size = {2, 2, 2};
            box.isTrigger = true;
            sensor = &t.AddComponent<Recorder>();
            auto& b = s.CreateObject("Ball");
            b.transform().SetPosition({-3, 0, 0});
            ball = &b.AddComponent<Rigidbody>();
            ball->useGravity = false;
            b.AddComponent<SphereCollider>().radius = 0.25f;
        });
        Steps(*f, 1);
        // Set off only now, from rest at x = -3. Overlap begins at x = -1.25 (half the cube plus
        // the radius), about 44 steps on, and ends at x = 1.25, about 106 steps on.
        ball->SetVelocity({2, 0, 0});
    }
};

}  // namespace

TEST(Trigger, EnterOnceStayEveryStepExitOnce) {
    TriggerWorld w;
    Steps(*w.f, 250);  // 5 s: the ball crosses the 2.5 m wide overlap region and leaves
    auto& ev = w.sensor->events;
    ASSERT_EQ(w.sensor->Count("enter"), 1);
    ASSERT_EQ(w.sensor->Count("exit"), 1);
    // enter, then a stay in every following step up to the exit, nothing after
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev.front().kind, "enter");
    EXPECT_EQ(ev.back().kind, "exit");
    // Skips the first and last entries. Comparing each step with the one before catches both a
    // missing stay and two stays in one step.
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
        EXPECT_EQ(ev[i].kind, "stay");
        EXPECT_EQ(ev[i].step, ev[i - 1].step + 1) << "a step without a stay report";
    }
    // The exit takes the place of a stay: it comes in the step right after the last one, not in
    // the same step.
    EXPECT_EQ(ev.back().step, ev[ev.size() - 2].step + 1);
    // 2.5 m of overlap at 2 m/s is about 62 steps
    EXPECT_NEAR(static_cast<double>(ev.size()), 63.0, 1.5);
    for (auto& e : ev) EXPECT_EQ(e.other, "Ball");
}

TEST(Trigger, ExitWhenTheOtherSideIsSwitchedOffOrDestroyed) {
    // Each way of vanishing gets a fresh world: 0 deactivates the whole object, 1 disables only
    // its collider, 2 destroys the object.
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        TriggerWorld w;
        // 80 steps at 0.04 m bring the ball from x = -3 to about x = 0.2, well short of the far
        // edge.
        Steps(*w.f, 80);  // ball inside now
        ASSERT_EQ(w.sensor->Count("enter"), 1);
        ASSERT_EQ(w.sensor->Count("exit"), 0);
        if (mode == 0) w.ball->gameObject().SetActive(false);
        if (mode == 1) w.ball->gameObject().GetComponent<SphereCollider>()->SetEnabled(false);
        if (mode == 2) w.f->scene().Destroy(w.ball->gameObject());
        Steps(*w.f, 5);
        // The ball never moved out, so this exit has to come from its disappearance. From here on
        // only the sensor is read, because in mode 2 the ball is gone.
        EXPECT_EQ(w.sensor->Count("exit"), 1);
        EXPECT_EQ(w.sensor->events.back().kind, "exit");
    }
}

TEST(Trigger, TheBodySideHearsOfTheTriggerToo) {
    TriggerWorld w;
    // Added while the ball is still outside the cube, so its recorder misses no enter and the stay
    // counts can be compared exactly.
    auto* ball = &w.ball->gameObject().AddComponent<Recorder>();
    Steps(*w.f, 250);
    EXPECT_EQ(ball->Count("enter"), 1);
    EXPECT_EQ(ball->Count("exit"), 1);
    EXPECT_EQ(ball->Count("stay"), w.sensor->Count("stay"));
    for (auto& e : ball->events) EXPECT_EQ(e.other, "Sensor");
}

// Reads like a parking corner: full while stays come, empty after any exit.
class Corner : public Component {
public:
    // Holds the effect of the latest report only, so its value after a step reveals whether a stay
    // or an exit was delivered last.
    int full = 0;
    void OnTriggerStay(Collider&) override { full = 1; }
    void OnTriggerExit(Collider&) override { full = 0; }
};

TEST(Trigger, AnExitAfterTheOthersStaysLeavesTheVolumeEmptyForThatStep) {
    Corner* corner = nullptr;
    Rigidbody* a = nullptr;
    EngineFixture f([&](Scene& s) {
        auto& t = s.CreateObject("Corner");
        auto& box = t.AddComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        corner = &t.AddComponent<Corner>();
        // b is made second, so its stay would come after a's exit if reports went in pair order
        a = &DynamicBox(s, "A", {0.4f, 0, 0}, {0.3f, 0.3f, 0.3f});
        a->useGravity = false;
        // A spans x from 0.25 to 0.55 and B from -0.55 to -0.25: both lie inside the trigger and
        // do not touch each other.
        DynamicBox(s, "B", {-0.4f, 0, 0}, {0.3f, 0.3f, 0.3f}).useGravity = false;
    });
    Steps(f, 3);
    ASSERT_EQ(corner->full, 1);
    // Takes A far outside while B stays, so the next step has both an exit for A and a stay for B
    // to deliver.
    a->MovePosition({10, 0, 0});
    Steps(f, 1);
    EXPECT_EQ(corner->full, 0) << "the leaving collider's exit comes last";
    Steps(f, 1);
    EXPECT_EQ(corner->full, 1) << "the next stay fills it again";
}

TEST(Trigger, StaticCollidersAndOtherTriggersAreNotReported) {
    Recorder* sensor = nullptr;
    EngineFixture f([&](Scene& s) {
        auto& t = s.CreateObject("Sensor");
        auto& box = t.AddComponent<BoxCollider>();
        box.size = {4, 4, 4};
        box.isTrigger = true;
        sensor = &t.AddComponent<Recorder>();
        // Sits wholly inside the 4 m sensor from the start, so the empty event list cannot be due
        // to a lack of overlap.
        StaticBox(s, "Post", {0, 0, 0}, {1, 1, 1});
        auto& other = s.CreateObject("OtherSensor");
        auto& ob = other.AddComponent<BoxCollider>();
        ob.isTrigger = true;
        // With a body of its own this object is not static, which leaves being a trigger as the
        // reason for it to go unreported.
        auto& rb = other.AddComponent<Rigidbody>();
        rb.useGravity = false;
    });
    Steps(f, 20);
    EXPECT_TRUE(sensor->events.empty());
}

TEST(Trigger, ReportsGoToTheBodyObjectOfAChildTrigger) {
    // A sensor volume on a child of a moving body tells the body's components as well.
    Recorder* onBody = nullptr;
    Recorder* onChild = nullptr;
    EngineFixture f([&](Scene& s) {
        auto& car = s.CreateObject("Car");
        auto& rb = car.AddComponent<Rigidbody>();
        rb.useGravity = false;
        car.AddComponent<BoxCollider>();
        onBody = &car.AddComponent<Recorder>();
        auto& nose = s.CreateObject("Nose", &car);
        nose.transform().SetLocalPosition({0, 0, 1.5f});
        auto& t = nose.AddComponent<BoxCollider>();
        t.isTrigger = true;
        onChild = &nose.AddComponent<Recorder>();
        auto& crate = s.CreateObject("Crate");
        // The same world position as the nose, so the crate overlaps the child trigger from the
        // start. Without gravity on either body it stays there.
        crate.transform().SetPosition({0, 0, 1.5f});
        auto& crb = crate.AddComponent<Rigidbody>();
        crb.useGravity = false;
        crate.AddComponent<SphereCollider>().radius = 0.2f;
    });
    Steps(f, 3);
    EXPECT_EQ(onChild->Count("enter"), 1);
    EXPECT_EQ(onBody->Count("enter"), 1);
    EXPECT_GE(onChild->Count("stay"), 1);
}

TEST(Collision, EnterOncePerContactWithTheOthersTag) {
    Recorder* crate = nullptr;
    Recorder* wall = nullptr;
    EngineFixture f([&](Scene& s) {
        auto& g = Ground(s);
        g.SetTag("Wall");
        wall = &g.AddComponent<Recorder>();
        // The crate's underside starts at 1.5 m, which is the height it falls before the hit.
        auto& rb = DynamicBox(s, "Crate", {0, 2, 0}, {1, 1, 1}, 10.0f);
        crate = &rb.gameObject().AddComponent<Recorder>();
    });
    Steps(f, 200);  // falls, lands, rests
    // The crate goes on resting on the ground for the remaining steps, yet the lasting contact
    // must not be reported again.
    ASSERT_EQ(crate->Count("hit"), 1);
    ASSERT_EQ(wall->Count("hit"), 1);
    const Collision& c = crate->collisions.front();
    EXPECT_EQ(c.tag(), "Wall");
    EXPECT_EQ(c.gameObject->name(), "Ground");
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.normal.y, 0.9f) << "normal points towards the crate";
    EXPECT_NEAR(c.point.y, 0.0f, 0.1f);
    // Velocity is the receiver's relative to the other side: the crate moves at about -5 and the
    // ground at 0, giving -5. The ground's own report has the opposite sign, as does its normal.
    EXPECT_LT(c.relativeVelocity.y, -3.0f) << "falling about 1.5 m gives about 5 m/s";
    const Collision& w = wall->collisions.front();
    EXPECT_EQ(w.tag(), "Untagged");
    EXPECT_EQ(w.gameObject->name(), "Crate");
    EXPECT_LT(w.normal.y, -0.9f);
    EXPECT_GT(w.relativeVelocity.y, 3.0f);
}

// Leans on whatever is ahead with a steady push.
class Push : public Component {
public:
    Vec3 force{};
    // The push is renewed on every call. The Rigidbody lookup is dereferenced directly, so the
    // object must carry one.
    void FixedUpdate() override { gameObject().GetComponent<Rigidbody>()->AddForce(force); }
};

TEST(Collision, LeaningOnAWallIsOneContact) {
    Recorder* crate = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        StaticBox(s, "Wall", {0, 1, 3}, {6, 2, 0.5f}).SetTag("Wall");
        auto& rb = DynamicBox(s, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 50.0f);
        crate = &rb.gameObject().AddComponent<Recorder>();
        rb.gameObject().AddComponent<Push>().force = {0, 0, 400};
    });
    Steps(f, 500);  // 10 s against the wall
    int walls = 0;
    // The crate also touches the ground, so hits are filtered by tag instead of counting all of
    // them.
    for (auto& c : crate->collisions) walls += c.tag() == "Wall";
    EXPECT_EQ(walls, 1);
    // Wall centre less half the wall's thickness less half the crate: 3 - 0.25 - 0.5 = 2.25.
    EXPECT_NEAR(f.scene().Find("Crate")->transform().position().z, 3.0f - 0.25f - 0.5f, 0.03f);
}

TEST(Collision, ACarDrivingOnIntoAWallHitsItOnce) {
    Chassis car;
    Recorder* rec = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        StaticBox(s, "Wall", {0, 1, 6}, {8, 2, 0.5f}).SetTag("Wall");
        car = MakeChassis(s, {0, 0.6f, 0});
        rec = &car.body->gameObject().AddComponent<Recorder>();
    });
    Steps(f, 1);
    car.Motor(500.0f);  // wheels spinning against the wall, the body rocking on its springs
    Steps(f, 600);
    int walls = 0;
    for (auto& c : rec->collisions) walls += c.tag() == "Wall";
    EXPECT_EQ(walls, 1);
    // Makes sure the car really travelled towards the wall and was not thrown back to its start.
    EXPECT_GT(car.body->transform().position().z, 3.0f);
}

TEST(Collision, ABounceAfterSeparationIsANewContact) {
    Recorder* crate = nullptr;
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s).SetTag("Wall");
        rb = &DynamicBox(s, "Crate", {0, 2, 0}, {1, 1, 1}, 10.0f);
        crate = &rb->gameObject().AddComponent<Recorder>();
    });
    Steps(f, 150);
    ASSERT_EQ(crate->Count("hit"), 1);
    // At 6 m/s the crate rises roughly 1.8 m and is back after about 1.2 s, well within the 3 s
    // that follow. Leaving the ground ends the first contact, so landing counts as a second.
    rb->SetVelocity({0, 6, 0});  // thrown up again
    Steps(f, 150);
    EXPECT_EQ(crate->Count("hit"), 2);
}

TEST(Collision, ChildCollidersAreOneBodyAndReportTheirOwnCollider) {
    Recorder* car = nullptr;
    EngineFixture f([&](Scene& s) {
        StaticBox(s, "Wall", {0, 0, 3}, {4, 4, 0.5f}).SetTag("Wall");
        auto& c = s.CreateObject("Car");
        auto& rb = c.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.mass = 1000;
        c.AddComponent<BoxCollider>();
        car = &c.AddComponent<Recorder>();
        auto& bumper = s.CreateObject("Bumper", &c);
        // The bumper's front face lies 1.0 + 0.15 = 1.15 m ahead of the car's origin.
        bumper.transform().SetLocalPosition({0, 0, 1.0f});
        bumper.AddComponent<BoxCollider>().size = {1, 0.3f, 0.3f};
    });
    Steps(f, 1);
    f.scene().Find("Car")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    // 1.2 s at 3 m/s would cover 3.6 m, more than enough to reach the wall.
    Steps(f, 60);
    ASSERT_EQ(car->Count("hit"), 1);
    EXPECT_EQ(car->collisions.front().tag(), "Wall");
    // the bumper leads, so the car stops with it against the wall, not its main box
    EXPECT_LT(f.scene().Find("Car")->transform().position().z, 3.0f - 0.25f - 1.15f + 0.05f);
}
