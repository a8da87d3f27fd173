#include "platform/services/LocalAds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/services/GameConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cp {

/// Sits on the video panel and tells the service when the scene takes the panel away.
class PanelLink : public Component {
public:
    LocalAds* owner = nullptr;
    void OnDestroy() override {
        if (owner) owner->PanelGone();
        owner = nullptr;
    }
};

namespace {

/// A child placed by `r` on the 1920 × 1080 reference, kept at the same distance from the point
/// `anchor` of the safe area on every other screen.
GameObject& Node(Scene& scene, GameObject& parent, const std::string& name, Rect r, Vec2 anchor = {0, 0}) {
    GameObject& o = scene.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchor = rt.pivot = anchor;
    rt.position = {r.x + anchor.x * (r.w - kCanvasWidth), r.y + anchor.y * (r.h - kCanvasHeight)};
    rt.size = {r.w, r.h};
    return o;
}

}  // namespace

LocalAds::LocalAds(Engine& engine, float videoSeconds) : engine_(engine), videoSeconds_(videoSeconds) {}

LocalAds::~LocalAds() {
    if (link_) link_->owner = nullptr;
}

bool LocalAds::IsReady(std::string_view) { return !active_; }

void LocalAds::Queue(std::function<void(ShowResult)> cb, ShowResult r) { results_.emplace_back(std::move(cb), r); }

void LocalAds::Show(std::string_view placement, std::function<void(ShowResult)> onResult) {
    if (active_) {
        // One callback per show, even for a show that cannot happen.
        Queue(std::move(onResult), ShowResult::Failed);
        return;
    }
    if (!GameConfig::Flag(engine_.config(), config::kAdsEnabled, true)) {
        Queue(std::move(onResult), ShowResult::Failed);
        return;
    }
    placement_ = std::string(placement);
    callback_ = std::move(onResult);
    remaining_ = videoSeconds_;
    skipRequested_ = false;
    active_ = true;
    if (!BuildPanel()) {
        active_ = false;
        Queue(std::move(callback_), ShowResult::Failed);
        callback_ = nullptr;
    }
}

void LocalAds::Show(std::string_view placement) { Show(placement, nullptr); }

bool LocalAds::BuildPanel() {
    Scene* scene = engine_.activeScene();
    if (!scene) return false;
    GameObject& canvas = scene->CreateObject(kPanelName);
    // Above every game canvas, so the video covers and blocks the whole screen.
    canvas.AddComponent<Canvas>().sortingOrder = 10000;
    canvas.AddComponent<RectTransform>().stretch = Stretch::SafeArea;
    link_ = &canvas.AddComponent<PanelLink>();
    link_->owner = this;

    GameObject& bgNode = Node(*scene, canvas, "AdVideoBackground", {});
    bgNode.GetComponent<RectTransform>()->stretch = Stretch::Screen;
    auto& bg = bgNode.AddComponent<Image>();
    bg.color = {0.02f, 0.02f, 0.04f, 1.0f};
    bg.cornerRadius = 0.0f;
    auto& title = Node(*scene, canvas, "AdVideoTitle", {560, 380, 800, 100}, {0.5f, 0.5f}).AddComponent<Text>();
    title.text = "REWARDED VIDEO";
    title.fontSize = 64;
    title.bold = true;
    countdown_ = &Node(*scene, canvas, kCountdownName, {660, 500, 600, 100}, {0.5f, 0.5f}).AddComponent<Text>();
    countdown_->fontSize = 56;
    GameObject& skip = Node(*scene, canvas, kSkipButtonName, {1580, 60, 280, 130}, {1, 0});
    auto& skipImg = skip.AddComponent<Image>();
    skipImg.color = {0.3f, 0.3f, 0.35f, 1.0f};
    skip.AddComponent<Button>().onClick.push_back([this] { Skip(); });
    auto& label = Node(*scene, skip, "AdSkipButtonLabel", {0, 0, 280, 130}).AddComponent<Text>();
    label.text = "SKIP";
    label.fontSize = 44;
    panel_ = &canvas;
    UpdateCountdownText();
    return true;
}

void LocalAds::UpdateCountdownText() {
    if (!countdown_) return;
    const int secs = static_cast<int>(std::ceil(std::max(0.0f, remaining_)));
    countdown_->text = "REWARD IN " + std::to_string(secs);
}

void LocalAds::DestroyPanel() {
    if (link_) link_->owner = nullptr;
    link_ = nullptr;
    if (panel_ && !panel_->destroyed()) panel_->scene().Destroy(*panel_);
    panel_ = nullptr;
    countdown_ = nullptr;
}

void LocalAds::PanelGone() {
    // The scene went away under the video: the player did not see it through.
    link_ = nullptr;
    panel_ = nullptr;
    countdown_ = nullptr;
    if (active_) skipRequested_ = true;
}

void LocalAds::Skip() {
    if (active_) skipRequested_ = true;
}

void LocalAds::Finish(ShowResult r) {
    DestroyPanel();
    active_ = false;
    Queue(std::move(callback_), r);
    callback_ = nullptr;
    placement_.clear();
}

void LocalAds::Tick(float unscaledDt) {
    if (active_) {
        if (skipRequested_) {
            Finish(ShowResult::Skipped);
        } else {
            remaining_ -= unscaledDt;
            if (remaining_ <= 0.0f) Finish(ShowResult::Finished);
            else UpdateCountdownText();
        }
    }
    // A callback may show the next video; it then gets its own result in a later Tick.
    auto due = std::move(results_);
    results_.clear();
    for (auto& [cb, r] : due)
        if (cb) cb(r);
}

}  // namespace cp
