// The player is told when progress is not being kept: "Progress can't be saved: <reason>" in the
// menu and in every level while the store runs in memory only or its writes fail, gone when
// writing works again; it takes no touches and covers no control a finger could press.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/HeadlessRun.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SaveNotice.h"
#include "scenes/SceneList.h"
#include "support/TempDir.h"

namespace carpark {
namespace {

using namespace std::chrono_literals;

/// A store file that can be made to refuse writes, as a full disk does.
class Disk final : public cp::PrefsBackend {
public:
    explicit Disk(std::atomic<bool>& full) : full_(full) {}
    cp::PrefRows LoadAll() override { return {}; }
    bool Commit(const cp::PrefRows&) override { return !full_.load(); }
    std::string failure() const override { return "the disk is full"; }

private:
    std::atomic<bool>& full_;
};

struct NoticeTest : ::testing::Test {
    TempDir data{"carpark-notice"};
    std::unique_ptr<cp::Engine> engine;
    std::atomic<bool> full{false};
    void SetUp() override {
        Options o;
        o.headless = true;
        o.dataDir = data.str();
        engine = MakeGameEngine(o, true);
        engine->log().SetEcho(false);
        auto prefs = std::make_unique<cp::Prefs>(keys::kRegistry);
        prefs->Attach(std::make_unique<Disk>(full), &engine->log(), 10ms);
        engine->SetPrefs(std::move(prefs));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }
    cp::Prefs& prefs() { return engine->prefs(); }
    SaveNotice& Notice() {
        auto* n = engine->activeScene()->FindObjectOfType<SaveNotice>();
        EXPECT_NE(n, nullptr) << "the scene has no notice";
        return *n;
    }
    cp::Rect RectOf(const cp::GameObject& o) {
        return o.GetComponent<cp::RectTransform>()->WorldRect(engine->activeScene()->System<cp::UiSystem>().frame());
    }
};

bool Overlap(const cp::Rect& a, const cp::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(NoticeTest, ShownWhileWritesFailInTheMenuAndEveryKindOfLevelAndClearOfEveryControl) {
    const struct {
        const char* what;
        int scene, level, joyride;
    } scenes[] = {
        {"the menu", kMenuScene, 0, 0},
        {"a car-park level", kCarParkScene, 2, 0},
        {"the first level, with its tutorial", kCarParkScene, 0, 0},
        {"the lot", kLotScene, 9, 0},
        {"a city level, with its instructions", kCityScene, 10, 0},
        {"a free drive", kJoyrideCityScene, 12, 1},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.what);
        full = false;
        prefs().SetInt(keys::Level, s.level);
        prefs().SetInt(keys::Joyride, s.joyride);
        prefs().FlushAndWait();
        engine->scenes().LoadScene(s.scene);
        Frames(3);
        ASSERT_TRUE(prefs().durable());
        EXPECT_FALSE(Notice().shown()) << "a notice while the store saves";

        full = true;
        prefs().SetInt(keys::Coins, prefs().GetInt(keys::Coins) + 1);
        prefs().FlushAndWait();
        Frames(1);
        SaveNotice& n = Notice();
        ASSERT_TRUE(n.shown());
        EXPECT_EQ(n.label->text, "Progress can't be saved: the disk is full");
        EXPECT_TRUE(n.label->enabled());

        auto& ui = engine->activeScene()->System<cp::UiSystem>();
        const cp::Rect at = RectOf(n.panel->gameObject());
        const cp::Rect safe = ui.frame().safe;
        EXPECT_GE(at.y, safe.y);
        EXPECT_LE(at.y + at.h, safe.y + safe.h * 0.5f) << "the notice belongs at the top";
        EXPECT_GE(at.x, safe.x);
        EXPECT_LE(at.x + at.w, safe.x + safe.w);
        EXPECT_NEAR(at.x + at.w * 0.5f, safe.x + safe.w * 0.5f, 1.0f) << "centred";
        // Touches go through it to the game.
        EXPECT_EQ(ui.HitTest(at.center()) == &n.panel->gameObject(), false);
        // Every control a finger could press now lies clear of it. The camera's drag area spans
        // the middle of the screen and nothing could keep clear of it; it still gets the touch.
        int controls = 0;
        for (cp::Button* b : engine->activeScene()->FindObjectsOfType<cp::Button>()) {
            if (ui.TapTarget(b->gameObject()) != &b->gameObject()) continue;
            if (b->gameObject().name() == "CameraTouchArea") {
                const cp::Rect area = RectOf(b->gameObject());
                const float x = std::max(at.x, area.x) + 1.0f, y = std::max(at.y, area.y) + 1.0f;
                if (Overlap(at, area)) {
                    EXPECT_EQ(ui.HitTest({x, y}), &b->gameObject()) << "a touch on the notice turns the camera";
                }
                continue;
            }
            ++controls;
            const cp::Rect r = RectOf(b->gameObject());
            EXPECT_FALSE(Overlap(at, r)) << "the notice covers " << b->gameObject().name();
        }
        EXPECT_GT(controls, 0);

        // Room again: the writer gets the held rows in by itself and the notice goes.
        full = false;
        for (int i = 0; i < 1000 && !prefs().durable(); ++i) std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(prefs().durable());
        Frames(1);
        EXPECT_FALSE(Notice().shown());
    }
}

// A store that could not be opened for writing at all: the notice is there from the first frame,
// with the reason the store gave.
TEST(SaveNoticeMemoryOnly, AStoreInMemoryOnlyShowsItsReasonFromTheStart) {
    TempDir data("carpark-notice");
    data.Write("file", "x");
    Options o;
    o.headless = true;
    o.dataDir = (data.path() / "file" / "sub").string();
    auto engine = MakeGameEngine(o, true);
    engine->log().SetEcho(false);
    engine->scenes().LoadScene(kMenuScene);
    engine->Frame(1.0f / 60.0f);
    auto* n = engine->activeScene()->FindObjectOfType<SaveNotice>();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->shown());
    EXPECT_EQ(n->label->text, "Progress can't be saved: the save folder can't be made");
    // The log said it once, however many frames go by.
    for (int i = 0; i < 30; ++i) engine->Frame(1.0f / 60.0f);
    int lines = 0;
    for (const auto& l : engine->log().lines())
        lines += l.text.find("cannot create the data directory") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace carpark
