// How every car drives on flat ground, measured through its driving screen as a player would
// from the first launch of a level, against what a real car of its power and weight does. The
// table goes in the README: build/ci/test_vehicle --gtest_filter='GoalTable.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CarFixture.h"
#include "core/CarTable.h"
#include "core/UiNames.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarController.h"

namespace {

constexpr float kKmh = 1.0f / 3.6f;  // m/s per km/h

/// 0–100 km/h of a production car from its weight per horsepower: a fit to road tests of cars
/// from 70 to 1,500 hp (t = 1.38 s × (kg/hp)^0.87), never below the 2.5 s that road tyres allow.
float RealClassSeconds(int hp, float kg) { return std::max(1.38f * std::pow(kg / static_cast<float>(hp), 0.87f), 2.5f); }

struct Figures {
    float toHundred = 0;       // s, sport mode off
    float toHundredSport = 0;  // s
    float stop = 0;            // m from 50 km/h, brake pedal
    float reverseTop = 0;      // km/h
    float coast = 0;           // m/s² from 50 km/h, no pedal
    float circle = 0;          // m, turning circle of the outer front wheel
};

/// A fresh car on the flat ground, its engine started as a player starts it: after the first
/// second of the level, in which it settles on its springs.
struct Launch : CarFixture {
    explicit Launch(int carouselIndex) : CarFixture(carouselIndex, {}, {0.0f, 1.0f, 1500.0f}) {
        Seconds(1.0f);
        StartEngine();
    }
    void Hold(const char* control) { ASSERT_TRUE(ui().Down(Ui(control))); }
    void Release(const char* control) { ui().Up(Ui(control)); }
    /// Accelerates until the forward speed reaches `kmh`; the seconds it took, or 60 if never.
    float Reach(float kmh) {
        for (int step = 1; step <= 3000; ++step) {
            Steps(1);
            if (forwardSpeed() >= kmh * kKmh) return static_cast<float>(step) * 0.02f;
        }
        return 60.0f;
    }
};

float ZeroToHundred(int car, bool sport) {
    Launch f(car);
    if (sport) f.ui().Press(f.Ui(carpark::names::SportButton));
    f.Hold(carpark::names::GasPedal);
    return f.Reach(100.0f);
}

Figures Measure(int car) {
    Figures out;
    out.toHundred = ZeroToHundred(car, false);
    out.toHundredSport = ZeroToHundred(car, true);
    {
        Launch f(car);
        f.Hold(carpark::names::GasPedal);
        f.Reach(50.0f);
        f.Release(carpark::names::GasPedal);
        f.Hold(carpark::names::BrakePedal);
        const cp::Vec3 from = f.car.root->transform().position();
        for (int step = 0; step < 1000 && f.planarSpeed() > 0.05f; ++step) f.Steps(1);
        cp::Vec3 d = f.car.root->transform().position() - from;
        d.y = 0;
        out.stop = d.Length();
    }
    {
        Launch f(car);
        f.Hold(carpark::names::GasPedal);
        f.Reach(50.0f);
        f.Release(carpark::names::GasPedal);
        const float v0 = f.forwardSpeed();
        f.Seconds(2.0f);
        out.coast = (v0 - f.forwardSpeed()) / 2.0f;
    }
    {
        Launch f(car);
        f.ui().Press(f.Ui(carpark::names::ReverseButton));
        f.Hold(carpark::names::GasPedal);
        float fastest = 0;
        for (int step = 0; step < 1000; ++step) {
            f.Steps(1);
            fastest = std::max(fastest, -f.forwardSpeed());
        }
        out.reverseTop = fastest / kKmh;
    }
    {
        // Full right lock at a walking pace, once round: the outer (left) front wheel's circle.
        Launch f(car);
        f.engine.input().SetKey(cp::Key::D, true);
        f.Hold(carpark::names::GasPedal);
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        float turned = 0, lastYaw = 0;
        bool first = true;
        for (int step = 0; step < 6000 && turned < 400.0f; ++step) {
            if (f.planarSpeed() > 2.5f) f.Release(carpark::names::GasPedal);
            else if (f.planarSpeed() < 1.5f) f.Hold(carpark::names::GasPedal);
            f.Steps(1);
            const cp::Vec3 fw = f.car.root->transform().forward();
            const float yaw = std::atan2(fw.x, fw.z) * cp::kRad2Deg;
            if (!first) {
                float dy = yaw - lastYaw;
                if (dy > 180.0f) dy -= 360.0f;
                if (dy < -180.0f) dy += 360.0f;
                turned += std::fabs(dy);
            }
            first = false;
            lastYaw = yaw;
            if (turned < 45.0f) continue;  // from when the lock is on and the turn steady
            const cp::Vec3 p = f.car.wheels[0]->transform().position();
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
        out.circle = 0.5f * ((maxX - minX) + (maxZ - minZ));
    }
    return out;
}

}  // namespace

TEST(GoalTable, EveryCarAgainstTheGoals) {
    struct Row {
        int car;
        const carpark::CarTuning* tuning;
        float realClass;
        Figures f;
    };
    std::vector<Row> rows;
    for (int car = 0; car < carpark::kCarCount; ++car) {
        const carpark::CarTuning& t = carpark::TuningOf(car);
        rows.push_back({car, &t, RealClassSeconds(t.horsePower, t.mass), Measure(car)});
    }
    // Lightest per horsepower first: each must be at least as quick as the next.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.tuning->mass / static_cast<float>(a.tuning->horsePower) <
               b.tuning->mass / static_cast<float>(b.tuning->horsePower);
    });
    std::printf(
        "car  name          hp    kg  kg/hp  0-100 km/h  sport  real class  stop 50-0  reverse  coasting  turning circle\n");
    for (const Row& r : rows)
        std::printf("%3d  %-12s %4d %5.0f %6.2f %9.2f s %5.2f s %8.2f s %8.1f m %5.0f km/h %5.2f m/s2 %10.1f m\n", r.car,
                    r.tuning->name, r.tuning->horsePower, static_cast<double>(r.tuning->mass),
                    static_cast<double>(r.tuning->mass / static_cast<float>(r.tuning->horsePower)),
                    static_cast<double>(r.f.toHundred), static_cast<double>(r.f.toHundredSport),
                    static_cast<double>(r.realClass), static_cast<double>(r.f.stop), static_cast<double>(r.f.reverseTop),
                    static_cast<double>(r.f.coast), static_cast<double>(r.f.circle));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.tuning->name);
        EXPECT_GE(r.f.toHundred, r.realClass * 0.75f);
        EXPECT_LE(r.f.toHundred, r.realClass * 1.25f);
        EXPECT_LE(r.f.toHundredSport, r.f.toHundred) << "sport is never slower";
        if (i + 1 < rows.size()) {
            EXPECT_LE(r.f.toHundred, rows[i + 1].f.toHundred) << "quicker than " << rows[i + 1].tuning->name;
        }
        EXPECT_GE(r.f.stop, 10.0f);
        EXPECT_LE(r.f.stop, 14.0f);
        EXPECT_GE(r.f.reverseTop, 25.0f);
        EXPECT_LE(r.f.reverseTop, 40.0f);
        EXPECT_GE(r.f.coast, 0.3f);
        EXPECT_LE(r.f.coast, 1.0f);
        // As before the mend (9.8 to 15.2 m across the cars), within a few per cent.
        EXPECT_GE(r.f.circle, 9.5f);
        EXPECT_LE(r.f.circle, 15.5f);
    }
}
