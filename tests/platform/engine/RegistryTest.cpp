#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

class Beacon : public cp::Component {
public:
    using Registry = Beacon;
};
class BrightBeacon : public Beacon {};
class Plain : public cp::Component {};

/// What a walk of every object and component finds: the answer the registry must give.
template <class T>
std::vector<T*> Scan(const cp::Scene& s, bool activeOnly) {
    std::vector<T*> out;
    for (auto& o : s.objects()) {
        if (activeOnly && (!o->activeInHierarchy() || o->destroyed())) continue;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
std::vector<T*> Listed(const cp::Scene& s) {
    std::vector<T*> out;
    for (T* t : s.Registered<T>()) out.push_back(t);
    return out;
}

void ExpectAgreesWithScan(const cp::Scene& s) {
    EXPECT_EQ(Listed<Beacon>(s), Scan<Beacon>(s, false));
    EXPECT_EQ(s.FindObjectsOfType<Beacon>(), Scan<Beacon>(s, true));
    EXPECT_EQ(s.FindObjectsOfType<BrightBeacon>(), Scan<BrightBeacon>(s, true));
    auto first = Scan<BrightBeacon>(s, true);
    EXPECT_EQ(s.FindObjectOfType<BrightBeacon>(), first.empty() ? nullptr : first.front());
}

TEST(RegistryTest, KeepsSceneOrderAsComponentsComeAndGo) {
    cp::GameObject *a = nullptr, *b = nullptr, *c = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        a = &s.CreateObject("a");
        b = &s.CreateObject("b");
        c = &s.CreateObject("c", b);
        c->AddComponent<Beacon>();
        a->AddComponent<Plain>();
        // Added after c's: still listed before it, as a walk of the objects meets them.
        a->AddComponent<BrightBeacon>();
        b->AddComponent<Beacon>();
        b->SetActive(false);
    });
    f.Frames(1);
    cp::Scene& s = f.scene();
    ASSERT_EQ(Listed<Beacon>(s).size(), 3u);
    ExpectAgreesWithScan(s);

    // While playing: a new object, a component on an old one, an inactive parent woken again.
    s.CreateObject("d").AddComponent<BrightBeacon>();
    b->AddComponent<BrightBeacon>();
    b->SetActive(true);
    ExpectAgreesWithScan(s);

    // Destruction: listed until the end of the frame (as the walk sees it), then gone with the children.
    s.Destroy(*b);
    ExpectAgreesWithScan(s);
    f.Frames(1);
    ExpectAgreesWithScan(s);
    EXPECT_EQ(Listed<Beacon>(s).size(), 2u);
}

TEST(RegistryTest, AKindAddedDuringAWalkIsNotLostAndTheWalkStaysValid) {
    EngineFixture f([](cp::Scene& s) {
        for (int i = 0; i < 4; ++i) s.CreateObject("o" + std::to_string(i)).AddComponent<Beacon>();
    });
    f.Frames(1);
    cp::Scene& s = f.scene();
    int seen = 0;
    for (Beacon* beacon : s.Registered<Beacon>()) {
        ASSERT_NE(beacon, nullptr);
        // Enough new ones to make the list grow its storage under the walk.
        if (seen++ == 0)
            for (int i = 0; i < 64; ++i) s.CreateObject("late").AddComponent<Beacon>();
    }
    EXPECT_EQ(seen, 68);
}

TEST(RegistryTest, MainCameraIsTheEnabledActiveOneOfHighestDepthThenFirstInSceneOrder) {
    cp::Camera *low = nullptr, *tieEarly = nullptr, *tieLate = nullptr, *off = nullptr, *hidden = nullptr;
    cp::GameObject* first = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        first = &s.CreateObject("first");
        low = &s.CreateObject("low").AddComponent<cp::Camera>();
        tieLate = &s.CreateObject("tie").AddComponent<cp::Camera>();
        tieLate->depth = 2;
        off = &s.CreateObject("off").AddComponent<cp::Camera>();
        off->depth = 9;
        off->SetEnabled(false);
        cp::GameObject& h = s.CreateObject("hidden");
        hidden = &h.AddComponent<cp::Camera>();
        hidden->depth = 9;
        h.SetActive(false);
    });
    f.Frames(1);
    cp::Scene& s = f.scene();
    EXPECT_EQ(cp::MainCamera(s), tieLate);
    // Same depth on the scene's first object, added later: scene order wins the tie.
    tieEarly = &first->AddComponent<cp::Camera>();
    tieEarly->depth = 2;
    EXPECT_EQ(cp::MainCamera(s), tieEarly);
    s.Destroy(*first);
    f.Frames(1);
    EXPECT_EQ(cp::MainCamera(s), tieLate);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(cp::MainCamera(s), hidden);
    (void)low;
}

// The UI's draw order as a walk of every root of the scene finds it: depth first, roots in scene
// order, then by canvas sorting order.
std::vector<cp::Graphic*> DrawOrderByWalkingEverything(const cp::Scene& s) {
    struct Entry {
        int order;
        size_t seq;
        cp::Graphic* g;
    };
    std::vector<Entry> entries;
    std::vector<const cp::Transform*> stack;
    for (auto& o : s.objects()) {
        if (o->transform().parent() || !o->activeInHierarchy()) continue;
        stack.push_back(&o->transform());
        while (!stack.empty()) {
            const cp::GameObject& g = stack.back()->gameObject();
            stack.pop_back();
            if (!g.activeInHierarchy()) continue;
            auto* canvas = g.GetComponent<cp::Canvas>();
            if (canvas && !canvas->enabled()) continue;
            int order = 0;
            for (const cp::Transform* t = &g.transform(); t; t = t->parent())
                if (auto* c = t->gameObject().GetComponent<cp::Canvas>()) order = c->sortingOrder;
            for (auto* gr : g.GetComponents<cp::Graphic>())
                if (gr->enabled()) entries.push_back({order, entries.size(), gr});
            auto& ch = g.transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::vector<cp::Graphic*> out;
    for (auto& e : entries) out.push_back(e.g);
    return out;
}

TEST(RegistryTest, TheUiDrawsInTheOrderAWalkOfEveryObjectGives) {
    cp::GameObject *street = nullptr, *hud = nullptr, *popup = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        // A level's scenery first, with a sign image on a lamp post; then two canvases.
        street = &s.CreateObject("Street");
        for (int i = 0; i < 20; ++i) s.CreateObject("House", street).AddComponent<Plain>();
        s.CreateObject("Sign", &s.CreateObject("Post", street)).AddComponent<cp::Image>();
        hud = &s.CreateObject("Hud");
        hud->AddComponent<cp::Canvas>().sortingOrder = 2;
        for (int i = 0; i < 4; ++i) s.CreateObject("Button", hud).AddComponent<cp::Image>();
        popup = &s.CreateObject("Popup");
        popup->AddComponent<cp::Canvas>().sortingOrder = 1;
        s.CreateObject("Text", popup).AddComponent<cp::Text>();
        s.CreateObject("Hidden", popup).SetActive(false);
    });
    f.Frames(1);
    cp::Scene& s = f.scene();
    auto& ui = s.System<cp::UiSystem>();
    EXPECT_EQ(ui.DrawList(), DrawOrderByWalkingEverything(s));
    EXPECT_EQ(ui.DrawList().size(), 6u);
    // Added later to earlier trees, one switched off, a canvas disabled, a tree destroyed.
    s.CreateObject("Late", hud).AddComponent<cp::Image>();
    s.CreateObject("LateSign", street).AddComponent<cp::Image>().SetEnabled(false);
    popup->transform().GetChild(1)->gameObject().SetActive(true);
    popup->transform().GetChild(1)->gameObject().AddComponent<cp::Image>();
    EXPECT_EQ(ui.DrawList(), DrawOrderByWalkingEverything(s));
    hud->GetComponent<cp::Canvas>()->SetEnabled(false);
    EXPECT_EQ(ui.DrawList(), DrawOrderByWalkingEverything(s));
    s.Destroy(*popup);
    f.Frames(1);
    EXPECT_EQ(ui.DrawList(), DrawOrderByWalkingEverything(s));
    EXPECT_EQ(ui.DrawList().size(), 1u);
}

/// Counts what a pressed element hears, in a tally that outlives it.
struct Tally {
    int downs = 0, ups = 0, moves = 0;
};
class Counter : public cp::Component, public cp::PointerHandler {
public:
    explicit Counter(Tally& t) : tally(t) {}
    Tally& tally;
    void OnPointerDown(const cp::PointerEvent&) override { ++tally.downs; }
    void OnPointerUp(const cp::PointerEvent&) override { ++tally.ups; }
    void OnDrag(const cp::PointerEvent&) override { ++tally.moves; }
};

TEST(RegistryTest, AnElementDestroyedUnderAHeldFingerIsForgotten) {
    cp::GameObject* button = nullptr;
    Tally tally;
    EngineFixture f([&](cp::Scene& s) {
        cp::GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<cp::Canvas>();
        button = &s.CreateObject("Button", &canvas);
        auto& rt = button->AddComponent<cp::RectTransform>();
        rt.size = {1920, 1080};
        button->AddComponent<cp::Image>();
        button->AddComponent<Counter>(tally);
    });
    f.Frames(1);
    f.engine.input().PointerDown(0, {100, 100});
    f.Frames(1);
    f.engine.input().PointerMove(0, {110, 100});
    f.Frames(1);
    ASSERT_EQ(tally.downs, 1);
    ASSERT_EQ(tally.moves, 1);
    f.scene().Destroy(*button);
    f.Frames(1);
    // The finger moves and lifts over where the element was: nothing reaches the freed object
    // (the address checker of the asan preset would see it).
    f.engine.input().PointerMove(0, {120, 100});
    f.Frames(1);
    f.engine.input().PointerUp(0, {120, 100});
    f.Frames(2);
    EXPECT_EQ(tally.moves, 1);
    EXPECT_EQ(tally.ups, 0);
}

}  // namespace
