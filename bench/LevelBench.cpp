// The real levels, headless: one frame with one fixed step while the car drives, against a bare
// Bullet world holding the same colliders and bodies stepped the same way; and how many times
// faster than real time an idle level and an autopilot run go.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "autopilot/AutopilotRun.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneList.h"

namespace {

namespace fs = std::filesystem;

// LevelRig opens a real level in a game engine of its own, and BM_LevelStep times whole frames of
// that engine. BM_LevelBulletStep opens the level the same way, lets BareWorld copy its colliders
// and bodies once, then times the copy alone, so a level's two rows can be compared. The two
// headless benchmarks weigh game seconds against wall time instead. The helpers scene() and car()
// read the active scene, so a level has to be open before they are used.
constexpr float kStep = 0.02f;  // one frame of the step benchmarks holds exactly one fixed step
// The car drives in circles from the start of the level for this many frames, then the level is
// opened again, so every measured frame is early play: time and health left, nothing frozen.
constexpr long kFramesPerRun = 1000;

/// A level opened as the menu opens it, in the game's own engine and store (in a scratch folder).
struct LevelRig {
    fs::path dir;
    std::unique_ptr<cp::Engine> engine;
    int level = 0;

    explicit LevelRig(int n) : level(n) {
        // The benchmark library may call one function several times while it settles the iteration
        // count, and each call builds a rig. The process id and this serial number keep their
        // folders apart.
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("carpark-level-bench-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        carpark::Options o;
        o.dataDir = dir.string();
        o.level = n;
        engine = carpark::MakeGameEngine(o, true);
        engine->log().SetEcho(false);
    }
    // The engine has to be gone before its data folder is deleted. The error_code overload keeps a
    // failed delete from throwing out of the destructor.
    ~LevelRig() {
        if (engine) engine->Shutdown();
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    cp::Scene& scene() { return *engine->activeScene(); }

    /// Opens the level; with `drive`, starts the engine and holds the accelerator and full right lock.
    bool Open(bool drive, std::string& why) {
        // Engine and store outlive a level, so both keys are written again on every call, before
        // the scene is loaded.
        cp::Prefs& p = engine->prefs();
        p.SetInt(carpark::keys::Level, level);
        p.SetInt(carpark::keys::Joyride, 0);
        // An earlier call may have left D held down; the opening frames run without it.
        engine->input().SetKey(cp::Key::D, false);
        engine->scenes().LoadScene(carpark::SceneOfLevel(level));
        for (int i = 0; i < 3; ++i) engine->Frame(kStep);
        // The comma operator stores the reason in `why` and then returns false, here and in the
        // checks below.
        if (!engine->activeScene()) return why = "the level did not open", false;
        if (!drive) return true;
        auto& ui = scene().System<cp::UiSystem>();
        cp::GameObject* start = scene().Find("StartEngineButton");
        if (!start || !ui.Press(*start)) return why = "no engine-start button", false;
        for (int i = 0; i < 3; ++i) engine->Frame(kStep);
        cp::GameObject* gas = scene().Find("GasPedal");
        // No release follows, so the pedal stays down through the measured frames.
        if (!gas || !ui.Down(*gas)) return why = "no accelerator", false;
        engine->input().SetKey(cp::Key::D, true);
        // 50 frames of 0.02 s put the car one game second under way. A level frozen by then is
        // refused, since its frames would not show the cost of play.
        for (int i = 0; i < 50; ++i) engine->Frame(kStep);
        if (engine->time().timeScale <= 0.0f) return why = "the level is frozen", false;
        return true;
    }
    // Null when no object carries the tag or the tagged one has no body. The pointer belongs to
    // the open scene, so look it up again after each Open.
    cp::Rigidbody* car() {
        cp::GameObject* o = scene().FindWithTag("Player");
        return o ? o->GetComponent<cp::Rigidbody>() : nullptr;
    }
};

void BM_LevelStep(benchmark::State& state) {
    LevelRig rig(static_cast<int>(state.range(0)));
    std::string why;
    if (!rig.Open(true, why)) return state.SkipWithError(why.c_str());
    long frames = 0, steps = 0, runs = 1;
    for (auto _ : state) {
        const long before = rig.engine->time().fixedStepCount();
        rig.engine->Frame(kStep);
        steps += rig.engine->time().fixedStepCount() - before;
        // A stopped clock (timeScale 0) ends a run early, otherwise it lasts 1000 frames, or 20
        // game seconds. Reopening is kept off the timer. With no early stop, 2500 frames reopen
        // the level after 1000 and 2000, so `runs` ends at 3.
        if (++frames % kFramesPerRun == 0 || rig.engine->time().timeScale <= 0.0f) {
            state.PauseTiming();
            if (!rig.Open(true, why)) return state.SkipWithError(why.c_str());
            ++runs;
            state.ResumeTiming();
        }
    }
    size_t components = 0;
    for (auto& o : rig.scene().objects()) components += o->components().size();
    state.counters["components"] = static_cast<double>(components);
    // This should read 1; any other value means a frame did not hold one fixed step and the time
    // is not comparable with BM_LevelBulletStep.
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(std::max(frames, 1L));
    state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_LevelStep)->Arg(3)->Arg(8)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

// ---- the same world on bare Bullet ----

constexpr int kGroupStatic = 1, kGroupDynamic = 2, kGroupTrigger = 4;

btVector3 Bt(cp::Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(cp::Quat q) { return {q.x, q.y, q.z, q.w}; }
btTransform Pose(cp::Vec3 p, cp::Quat q) { return btTransform(Bt(q.Normalized()), Bt(p)); }
cp::Vec3 Abs(cp::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// Every collider and body the level's physics world holds, copied into a plain Bullet world with
/// the settings ours uses (deterministic pairs, bounds refreshed only for what moves), and the
/// player's car held up by four ray casts as a minimal wheel model.
struct BareWorld {
    // Members are destroyed from the bottom up: bodies and objects go before the shapes they point
    // to, and the world goes before the solver, broadphase and dispatcher it was built on.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    // Bullet keeps raw pointers into these number buffers. When the outer vector grows, the inner
    // ones are moved and their buffers stay where they are, but an inner vector must not be
    // resized once its mesh is made.
    std::vector<std::vector<btScalar>> vertices;
    std::vector<std::vector<int>> indices;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Not owned: it points into `bodies`, and CopyFrom sets it when it reaches the car. Step needs
    // it set.
    btRigidBody* chassis = nullptr;
    struct Wheel {
        btVector3 mount;  // in the chassis frame (centre of mass)
        float length, spring, damper, last = 0;
    };
    std::vector<Wheel> wheels;
    int colliders = 0;

    BareWorld() {
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world.setForceUpdateAllAabbs(false);
        world.setGravity({0, -9.81f, 0});
    }
    // The world is destroyed after the bodies and objects, so they are taken out of it first;
    // otherwise it would be left with pointers to freed ones.
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    /// The collider's shape with its object's scale; `centre` gets its offset in the object's frame.
    btCollisionShape* ShapeOf(cp::Collider& c, cp::Vec3& centre) {
        const cp::Vec3 s = Abs(c.transform().lossyScale());
        centre = {};
        if (auto* b = dynamic_cast<cp::BoxCollider*>(&c)) {
            centre = {b->center().x * s.x, b->center().y * s.y, b->center().z * s.z};
            // Bullet's box takes half extents: a size of 2 at scale 3 gives 1 × 3 = 3.
            const cp::Vec3 h = Abs(b->size) * 0.5f;
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x * s.x, h.y * s.y, h.z * s.z)));
        } else if (auto* sp = dynamic_cast<cp::SphereCollider*>(&c)) {
            centre = {sp->center().x * s.x, sp->center().y * s.y, sp->center().z * s.z};
            // A sphere cannot be stretched, so the largest axis scale sets its radius: 0.5 at
            // scale (1, 2, 1) becomes 1.
            shapes.push_back(std::make_unique<btSphereShape>(sp->radius * std::max({s.x, s.y, s.z})));
        } else if (auto* m = dynamic_cast<cp::MeshCollider*>(&c)) {
            // The scale is baked into the copied vertices, so the mesh shape itself needs none.
            auto& v = vertices.emplace_back();
            for (const cp::Vec3& p : m->vertices()) v.insert(v.end(), {p.x * s.x, p.y * s.y, p.z * s.z});
            auto& i = indices.emplace_back(m->indices());
            meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(i.size() / 3), i.data(),
                                                                          3 * sizeof(int),
                                                                          static_cast<int>(m->vertices().size()), v.data(),
                                                                          3 * sizeof(btScalar)));
            shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true));
        } else {
            // Other collider types, wheels among them, get no shape; both callers skip them and
            // they are not counted.
            return nullptr;
        }
        // The cap lowers a large margin and leaves one already below 0.04 as it is.
        shapes.back()->setMargin(std::min(shapes.back()->getMargin(), btScalar(0.04f)));
        ++colliders;
        return shapes.back().get();
    }

    // Works in two passes. The first makes one Bullet body per Rigidbody from its solid colliders;
    // the second adds what is left, bodiless colliders and triggers, as static objects. The wheels
    // are read last, and only when a car is given. Call it once on a fresh world, because it adds
    // to what is there.
    void CopyFrom(cp::Scene& scene, cp::Rigidbody* car) {
        std::vector<cp::Rigidbody*> rbs;
        std::vector<cp::Collider*> cols;
        for (auto& o : scene.objects()) {
            if (!o->activeInHierarchy() || o->destroyed()) continue;
            for (auto& c : o->components()) {
                if (!c->enabled()) continue;
                if (auto* rb = dynamic_cast<cp::Rigidbody*>(c.get()); rb && rb->handle) rbs.push_back(rb);
                if (auto* col = dynamic_cast<cp::Collider*>(c.get()); col && col->handle) cols.push_back(col);
            }
        }
        for (cp::Rigidbody* rb : rbs) {
            cp::Transform& t = rb->transform();
            const cp::Quat inv = t.rotation().Inverse();
            auto compound = std::make_unique<btCompoundShape>(false);
            for (cp::Collider* c : cols) {
                if (c->isTrigger || c->attachedRigidbody() != rb) continue;
                cp::Vec3 centre;
                btCollisionShape* shape = ShapeOf(*c, centre);
                if (!shape) continue;
                cp::Transform& ct = c->transform();
                // Bullet places a body by its centre of mass, so child shapes are measured from
                // there. With no rotation, a box centred 0.3 above the object's origin and a
                // centre of mass 0.2 below it give 0.3 - (-0.2) = 0.5.
                const cp::Vec3 local = inv * (ct.position() + ct.rotation() * centre - t.position()) - rb->centerOfMass();
                compound->addChildShape(Pose(local, inv * ct.rotation()), shape);
            }
            // A lone shape at the centre of mass is used directly, which spares Bullet the
            // compound's extra layer. The limit is on the squared length, so 1e-12 means a
            // distance of 1e-6.
            btCollisionShape* shape = compound.get();
            if (compound->getNumChildShapes() == 1 && compound->getChildTransform(0).getOrigin().length2() < 1e-12f)
                shape = compound->getChildShape(0);
            btVector3 inertia(0, 0, 0);
            // Bullet reads mass 0 as immovable. That is wanted for kinematic bodies, while the
            // floor of 1e-4 keeps a dynamic body with no mass set from turning static.
            const float mass = rb->isKinematic ? 0.0f : std::max(rb->mass, 1e-4f);
            if (mass > 0) compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(Pose(t.position() + t.rotation() * rb->centerOfMass(), t.rotation()));
            body->setLinearVelocity(Bt(rb->velocity()));
            body->setAngularVelocity(Bt(rb->angularVelocity()));
            if (rb->isKinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // No body may fall asleep, or later steps would get cheaper as the scene settles.
            body->setActivationState(DISABLE_DEACTIVATION);
            // A pair is tested only if each side's mask holds the other's group, so the static
            // objects and triggers below must name kGroupDynamic in return.
            world.addRigidBody(body.get(), kGroupDynamic, kGroupStatic | kGroupDynamic | kGroupTrigger);
            if (rb == car) chassis = body.get();
            // Kept even when its single child is used directly. Moving the owning pointer leaves
            // the shape's address unchanged, so the body's pointer to it still holds.
            shapes.push_back(std::move(compound));
            bodies.push_back(std::move(body));
        }
        for (cp::Collider* c : cols) {
            // Solid colliders of a body are already in its compound. A trigger on a body does come
            // through here and gets an object of its own.
            if (c->attachedRigidbody() && !c->isTrigger) continue;
            cp::Vec3 centre;
            btCollisionShape* shape = ShapeOf(*c, centre);
            if (!shape) continue;
            cp::Transform& ct = c->transform();
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(Pose(ct.position() + ct.rotation() * centre, ct.rotation()));
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                 (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            // With forced bounds updates off, Bullet refreshes the bounds of active objects. A new
            // object starts active, so without this line each wall would be refreshed on every
            // step.
            o->setActivationState(ISLAND_SLEEPING);
            if (c->isTrigger) world.addCollisionObject(o.get(), kGroupTrigger, kGroupDynamic);
            else world.addCollisionObject(o.get(), kGroupStatic, kGroupDynamic);
            objects.push_back(std::move(o));
        }
        if (!car) return;
        cp::Transform& t = car->transform();
        for (cp::WheelCollider* w : car->gameObject().GetComponentsInChildren<cp::WheelCollider>()) {
            const cp::Vec3 mount = t.rotation().Inverse() * (w->transform().position() - t.position()) - car->centerOfMass();
            // The ray runs from the mount through the full suspension travel plus the wheel's
            // radius, to the tyre's lowest point when hanging free.
            wheels.push_back(
                {Bt(mount), w->suspensionDistance + w->radius, w->suspensionSpring.spring, w->suspensionSpring.damper});
        }
    }

    /// The car's four suspension rays and a push that keeps it driving round, then one step.
    void Step() {
        // Skips the car's own chassis, which the rays could otherwise hit before the ground.
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* skip = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != skip && ClosestRayResultCallback::needsCollision(proxy);
            }
        };
        const btTransform& t = chassis->getWorldTransform();
        const btVector3 down = t.getBasis() * btVector3(0, -1, 0);
        const btVector3 fwd = t.getBasis() * btVector3(0, 0, 1);
        for (Wheel& w : wheels) {
            const btVector3 from = t * w.mount, to = from + down * w.length;
            Ray hit(from, to);
            hit.skip = chassis;
            // The rays pose as a dynamic body because static objects accept no other group.
            // Bullet's default group is 1, the same number as kGroupStatic, and would miss the
            // ground. The mask leaves triggers out.
            hit.m_collisionFilterGroup = kGroupDynamic;
            hit.m_collisionFilterMask = kGroupStatic | kGroupDynamic;
            world.rayTest(from, to, hit);
            // A wheel in the air neither holds the car up nor drives it, and its damper starts
            // from zero compression on landing.
            if (!hit.hasHit()) {
                w.last = 0;
                continue;
            }
            const float compression = w.length * (1.0f - hit.m_closestHitFraction);
            // A 0.5 ray hit at fraction 0.8 is compressed by 0.1. With spring 20000, damper 1000
            // and a last compression of 0.09, that is 2000 + 1000 × 0.01 / 0.02 = 2500.
            const float force = w.spring * compression + w.damper * (compression - w.last) / kStep;
            w.last = compression;
            // A fast rebound can make the damper term outweigh the spring; the floor at 0 stops
            // the suspension from pulling the car down. Each touching wheel also pushes forward
            // with 1500.
            chassis->applyForce(-down * std::max(force, 0.0f) + fwd * 1500.0f, hit.m_hitPointWorld - t.getOrigin());
        }
        // Turns the velocity by 0.5 rad/s, 0.01 rad a step, so a full circle takes about 628
        // steps. At the cap of 10 its radius is 10 / 0.5 = 20, which keeps the car near its start.
        btVector3 v = chassis->getLinearVelocity().rotate({0, 1, 0}, 0.5f * kStep);
        if (v.length() > 10.0f) v *= 10.0f / v.length();
        chassis->setLinearVelocity(v);
        // With 0 substeps Bullet advances once by exactly the time given, with no leftover time
        // carried over.
        world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_LevelBulletStep(benchmark::State& state) {
    // The level as BM_LevelStep drives it, copied at the moment its measured frames begin.
    LevelRig rig(static_cast<int>(state.range(0)));
    std::string why;
    if (!rig.Open(true, why)) return state.SkipWithError(why.c_str());
    cp::Rigidbody* car = rig.car();
    if (!car) return state.SkipWithError("no player's car");
    auto bare = std::make_unique<BareWorld>();
    bare->CopyFrom(rig.scene(), car);
    const btTransform start = bare->chassis->getWorldTransform();
    long n = 0;
    for (auto _ : state) {
        bare->Step();
        // Putting the car back takes three assignments, so it stays inside the timed loop. `start`
        // is a copy, not a reference to the moving transform.
        if (++n % kFramesPerRun == 0) {
            bare->chassis->setWorldTransform(start);
            bare->chassis->setLinearVelocity({0, 0, 0});
            bare->chassis->setAngularVelocity({0, 0, 0});
        }
    }
    state.counters["colliders"] = bare->colliders;
    state.counters["bodies"] = static_cast<double>(bare->bodies.size());
}
// Same levels as BM_LevelStep, so each row has its counterpart.
BENCHMARK(BM_LevelBulletStep)->Arg(3)->Arg(8)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

// ---- headless speed as a multiple of real time ----

void BM_HeadlessIdle(benchmark::State& state) {
    // An open level left alone, 60 frames to a game second, as `--headless --level N` runs it.
    LevelRig rig(static_cast<int>(state.range(0)));
    std::string why;
    if (!rig.Open(false, why)) return state.SkipWithError(why.c_str());
    long frames = 0;
    for (auto _ : state) {
        // A frame of 1/60 s is shorter than the 0.02 s fixed step, so about five frames in six
        // hold one.
        rig.engine->Frame(1.0f / 60.0f);
        if (++frames % (kFramesPerRun * 3) == 0) {
            state.PauseTiming();
            if (!rig.Open(false, why)) return state.SkipWithError(why.c_str());
            state.ResumeTiming();
        }
    }
    // A rate counter is divided by the elapsed time, which UseRealTime makes wall time: 3000
    // frames are 50 game seconds, and done in 0.5 s they read 100.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessIdle)->Arg(3)->Arg(12)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HeadlessAutopilot(benchmark::State& state) {
    // A whole level driven by the autopilot, the scene's opening included.
    LevelRig rig(static_cast<int>(state.range(0)));
    double game = 0;
    for (auto _ : state) {
        // One iteration is one whole run on the same engine. A run that does not finish ends the
        // benchmark with the place it got stuck, since its time would stand for less than a level.
        carpark::AutopilotResult r = carpark::RunAutopilotLevel(*rig.engine, rig.level, 0);
        if (!r.completed) return state.SkipWithError(("the autopilot did not finish: " + r.stuckAt).c_str());
        game += r.gameSeconds;
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessAutopilot)->Arg(3)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
