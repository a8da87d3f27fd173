// A scripted session recorded through OpenAL Soft's wave writer, heard as a phone player would:
// the menu's music, then a car-park level's music, then the engine started, idling, the horn, the
// indicator, full throttle and a wall. Each check reads the recording, not the game's numbers.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "app/HeadlessRun.h"
#include "core/Keys.h"
#include "core/SceneIndex.h"
#include "core/UiNames.h"
#include "platform/audio/Synth.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelLayouts.h"
#include "scenes/SceneList.h"
#include "sound/BandPower.h"
#include "vehicle/CarController.h"
#include "vehicle/CarUserControl.h"

namespace carpark::test {
namespace {

namespace fs = std::filesystem;

/// Moments of the session, in seconds of the recording.
struct Marks {
    double menuMusic = 0, levelMusic = 0, engineOn = 0, hornOn = 0, hornOff = 0, indicatorOn = 0, indicatorOff = 0,
           throttleOn = 0, wallHit = -1, throttleOff = 0;
    float topRevs = 0;  // of the drive model, on the run-up to the wall
};

class Session {
public:
    Recording wav;
    Marks at;
    std::string error;

    static Session& Get() {
        static Session s;
        return s;
    }

private:
    fs::path dir_ = fs::temp_directory_path() / ("carpark-mix-" + std::to_string(::getpid()));
    std::unique_ptr<cp::Engine> engine_;
    cp::OpenAlBackend* al_ = nullptr;
    double gameTime_ = 0;

    Session() {
        fs::create_directories(dir_);
        const fs::path file = dir_ / "session.wav";
        {
            // One mono channel at a phone's rate, 16-bit, so the file is what one speaker plays.
            std::ofstream conf(dir_ / "alsoft.conf");
            conf << "[general]\nchannels=mono\nsample-type=int16\nfrequency=44100\n[wave]\nfile=" << file.string() << "\n";
        }
        // Read when OpenAL starts, which is below: this program opens no other device.
        ::setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        Record();
        engine_.reset();  // closes the device, which finishes the file
        if (error.empty()) wav = ReadWav(file.string(), error);
        fs::remove_all(dir_);
    }

    double Now() const { return al_->MixedSeconds(); }

    // Frames of 1/60 s, kept level with the mixer's clock so the game's sounds land in the file
    // where the marks say, however busy the machine is.
    void RunFor(double seconds) {
        const double until = Now() + seconds;
        for (double now = Now(); now < until; now = Now()) {
            while (gameTime_ < now) {
                carpark::PlaceListener(*engine_);
                engine_->Frame(1.0f / 60.0f);
                gameTime_ += 1.0 / 60.0;
                if (onFrame_) onFrame_();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    cp::GameObject* Find(const char* name) { return engine_->activeScene()->FindIncludingInactive(name); }
    bool Press(const char* name) {
        cp::GameObject* o = Find(name);
        return o && engine_->activeScene()->System<cp::UiSystem>().Press(*o);
    }
    bool Hold(const char* name, bool down) {
        cp::GameObject* o = Find(name);
        auto& ui = engine_->activeScene()->System<cp::UiSystem>();
        return o && (down ? ui.Down(*o) : ui.Up(*o));
    }
    void Load(int scene) {
        engine_->scenes().LoadScene(scene);
        RunFor(0.1);
    }

    void Record() {
        carpark::Options o;
        o.dataDir = (dir_ / "data").string();
        engine_ = carpark::MakeGameEngine(o, true);
        engine_->log().SetEcho(false);
        auto b = cp::OpenAlBackend::Open(engine_->log());
        if (!b || b->MixedSeconds() < 0) {
            error = "no wave-writer device";
            return;
        }
        al_ = b.get();
        engine_->audio().SetBackend(std::move(b));
        cp::InstallSynth(engine_->audio());
        // Every clip made before the clock starts to matter.
        while (engine_->audio().clips().pending() > 0) {
            engine_->audio().clips().Collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        gameTime_ = Now();
        cp::Prefs& prefs = engine_->prefs();

        prefs.SetInt(keys::Song, 0);
        Load(kMenuScene);
        at.menuMusic = Now();
        RunFor(3.0);

        prefs.SetInt(keys::Level, 1);
        prefs.SetInt(keys::Joyride, 0);
        Load(SceneOfLevel(1));
        // Nose to the north wall, 10 m of run-up.
        if (cp::GameObject* car = engine_->activeScene()->FindWithTag("Player")) {
            auto* body = car->GetComponent<cp::Rigidbody>();
            body->MovePosition({-53.0f, 0.05f, 14.0f});
            body->MoveRotation(layout::YawRotation(0.0f));
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
        at.levelMusic = Now();
        RunFor(3.0);
        // The rest is heard without music, as a player who turned it off would.
        prefs.SetInt(keys::Song, 1);
        RunFor(0.3);

        if (!Press(names::StartEngineButton)) error = "no engine start button";
        at.engineOn = Now();
        RunFor(3.0);
        if (!Hold(names::HornButton, true)) error = "no horn button";
        at.hornOn = Now();
        RunFor(1.0);
        Hold(names::HornButton, false);
        at.hornOff = Now();
        RunFor(0.4);
        if (!Press(names::LeftIndicatorButton)) error = "no indicator button";
        at.indicatorOn = Now();
        RunFor(1.6);
        Press(names::LeftIndicatorButton);
        at.indicatorOff = Now();
        RunFor(0.4);

        cp::GameObject* car = engine_->activeScene()->FindWithTag("Player");
        auto* controls = car ? car->GetComponent<CarUserControl>() : nullptr;
        if (!controls) {
            error = "no player car";
            return;
        }
        const float health = controls->Healthammount;
        auto* drive = car->GetComponent<CarController>();
        onFrame_ = [&] {
            if (at.wallHit >= 0) return;
            if (controls->Healthammount < health) at.wallHit = Now();
            else at.topRevs = std::max(at.topRevs, drive->Revs());
        };
        if (!Hold(names::GasPedal, true)) error = "no accelerator";
        at.throttleOn = Now();
        for (int i = 0; i < 80 && at.wallHit < 0; ++i) RunFor(0.1);
        RunFor(1.0);
        Hold(names::GasPedal, false);
        at.throttleOff = Now();
        RunFor(0.5);
        onFrame_ = nullptr;
        engine_->Shutdown();
    }
    std::function<void()> onFrame_;
};

struct Figures {
    double db, above300, below150, centroid;
};

class Mix : public ::testing::Test {
protected:
    void SetUp() override {
        Session& s = Session::Get();
        if (!s.error.empty()) GTEST_SKIP() << s.error;
    }
    const Recording& wav() { return Session::Get().wav; }
    const Marks& at() { return Session::Get().at; }
    std::vector<float> Slice(double from, double to) { return wav().Slice(from, to); }
    /// Level and bands of a stretch of the recording, printed for the report.
    Figures Heard(const char* what, double from, double to) {
        std::vector<float> s = Slice(from, to);
        BandPower sp = BandPowerOf(s, wav().rate);
        Figures f{Db(Power(s)), sp.Share(300, 1e9), sp.Share(0, 150), sp.Centroid()};
        std::printf("  %-16s %5.2f-%5.2f s  %6.1f dBFS  above 300 Hz %5.1f %%  below 150 Hz %5.1f %%  centroid %5.0f Hz\n",
                    what, from, to, f.db, 100 * f.above300, 100 * f.below150, f.centroid);
        return f;
    }
    // The engine alone: idling, and on full throttle up to the wall.
    Figures Idle() { return Heard("engine idle", at().engineOn + 2.0, at().hornOn); }
    Figures Throttle() { return Heard("engine throttle", at().throttleOn + 1.0, at().wallHit - 0.05); }
    /// What a sound adds over the engine under it, in dBFS: the two are unrelated, so powers add.
    static double Over(const Figures& mixed, const Figures& engine) {
        return Db(std::pow(10.0, mixed.db / 10.0) - std::pow(10.0, engine.db / 10.0));
    }
};

TEST_F(Mix, TheEngineIsHeardAbove300HzAndGrowsLouderAndBrighterOnThrottle) {
    ASSERT_GT(at().wallHit, at().throttleOn + 1.5) << "the car reached the wall too soon to hear the engine pull";
    std::printf("  top revs on the run-up: %.2f\n", at().topRevs);
    const Figures idle = Idle(), pull = Throttle();
    EXPECT_GT(idle.db, -40.0) << "the engine is not heard";
    EXPECT_GE(idle.above300, 0.5);
    EXPECT_GE(pull.above300, 0.6);
    EXPECT_GE(pull.db, idle.db + 4.0);
    EXPECT_GT(pull.centroid, idle.centroid * 1.2);
}

TEST_F(Mix, TheHornIsSixDbOverTheRunningEngine) {
    const Figures idle = Idle(), pull = Throttle();
    const double horn = Over(Heard("horn + idle", at().hornOn + 0.1, at().hornOff), idle);
    std::printf("  horn alone %.1f dBFS: %.1f dB over idle, %.1f dB over throttle\n", horn, horn - idle.db, horn - pull.db);
    EXPECT_GE(horn - idle.db, 6.0);
    EXPECT_GE(horn - pull.db, 6.0);
}

TEST_F(Mix, EveryIndicatorTickStandsOutOfTheIdlingEngine) {
    const Figures idle = Idle();
    const std::vector<float> s = Slice(at().indicatorOn, at().indicatorOff + 0.05);
    const double peak = Db(PeakPower(s, wav().rate, 10));
    // Tick and tock every 0.8 s over 1.6 s: four, each at least 6 dB over the engine.
    const int ticks = Bursts(s, wav().rate, 10, std::pow(10.0, (idle.db + 6.0) / 10.0));
    std::printf("  indicator: loudest 10 ms %.1f dBFS (%.1f dB over idle), %d ticks 6 dB over idle\n", peak, peak - idle.db,
                ticks);
    EXPECT_GE(ticks, 4);
}

TEST_F(Mix, HittingTheWallIsHeardOverTheEngine) {
    ASSERT_GT(at().wallHit, 0) << "the car never reached the wall";
    const Figures before = Heard("before the hit", at().wallHit - 0.5, at().wallHit - 0.05);
    const std::vector<float> hit = Slice(at().wallHit - 0.03, at().wallHit + 0.3);
    const double peak = Db(PeakPower(hit, wav().rate, 20));
    const BandPower sp = BandPowerOf(hit, wav().rate);
    std::printf("  wall hit: loudest 20 ms %.1f dBFS, %.1f dB over the engine before it; above 300 Hz %.1f %%\n", peak,
                peak - before.db, 100 * sp.Share(300, 1e9));
    EXPECT_GE(peak - before.db, 10.0);
    EXPECT_GE(sp.Share(300, 1e9), 0.5);
}

TEST_F(Mix, MenuAndLevelMusicAreEquallyLoud) {
    const Figures menu = Heard("menu music", at().menuMusic + 0.5, at().menuMusic + 3.0);
    const Figures level = Heard("level music", at().levelMusic + 0.5, at().levelMusic + 3.0);
    EXPECT_GT(menu.db, -40.0);
    EXPECT_GT(level.db, -40.0);
    EXPECT_LE(std::fabs(menu.db - level.db), 3.0);
}

}  // namespace
}  // namespace carpark::test
