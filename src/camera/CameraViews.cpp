#include "camera/CameraViews.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraSwitch.h"
#include "camera/CameraTouch.h"
#include "camera/ReverseGuides.h"
#include "camera/ViewPreset.h"
#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"

namespace carpark {

namespace {
constexpr int kBetweenOrbitAndView = 15;  // after the rig and the orbit, before the view is placed

/// Degrees of yaw about the vertical of a transform's forward axis, 0 along +z.
float YawOf(const cp::Transform& t) {
    const cp::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * cp::kRad2Deg;
}

ChaseView::View Blend(const ChaseView::View& a, const ChaseView::View& b, float s) {
    auto mix = [s](float x, float y) { return x + (y - x) * s; };
    // The short way round, so a view a little left of north never swings through south.
    const float turn = std::remainder(b.yaw - a.yaw, 360.0f);
    return {mix(a.height, b.height), mix(a.distance, b.distance), mix(a.pitch, b.pitch), mix(a.lookHeight, b.lookHeight),
            a.yaw + turn * s};
}
}  // namespace

CameraViews::CameraViews() { SetExecutionOrder(kBetweenOrbitAndView); }

const ViewPreset* CameraViews::Picked() const {
    if (!views || views->objects.empty()) return nullptr;
    const int n = static_cast<int>(views->objects.size());
    const int i =
        shownOverride >= 0 && shownOverride < n ? shownOverride : std::clamp(views->m_CurrentActiveObject, 0, n - 1);
    cp::GameObject* o = views->objects[static_cast<size_t>(i)];
    return o ? o->GetComponent<ViewPreset>() : nullptr;
}

const ViewPreset* CameraViews::Target() const {
    // The rear view is the player's own aid; a replay shows the views it was asked for.
    const bool reversing = prefs().GetInt(keys::Drivesel) == -1;
    if (rear && shownOverride < 0 && reversing && !rearDismissed_ && prefs().GetInt(keys::RearView) == 0) return rear;
    return Picked();
}

ChaseView::View CameraViews::Aimed(const ViewPreset& p) const {
    ChaseView::View v = p.view;
    const cp::Transform* pivot = chase ? chase->transform().parent() : nullptr;
    // North up: turn back by as much as the rig has turned, so the view keeps the world's axes.
    if (p.fromAbove && pivot && prefs().GetInt(keys::TopView) == 1) v.yaw = -YawOf(*pivot);
    return v;
}

void CameraViews::Caption(const ViewPreset* shown) {
    if (views && views->text && shown) views->text->text = shown->gameObject().name();
}

void CameraViews::Start() {
    if (views && !views->objects.empty()) {
        // The remembered pick, shown the way the button shows it: from the view before it.
        const int n = static_cast<int>(views->objects.size());
        const int stored = std::clamp(prefs().GetInt(keys::CameraView), 0, n - 1);
        views->m_CurrentActiveObject = (stored + n - 1) % n;
        views->NextCamera();
    }
    target_ = Target();
    if (!target_) return;
    current_ = from_ = Aimed(*target_);
    fromFov_ = target_->fieldOfView;
    clock_ = blendTime;
    Apply(0.0f);
    Caption(target_);
}

void CameraViews::Next() {
    if (rearShown()) {
        rearDismissed_ = true;
    } else if (views) {
        views->NextCamera();
        prefs().SetInt(keys::CameraView, views->m_CurrentActiveObject);
    }
    // The caption answers at once, even while the game is paused; the camera moves in the steps.
    Caption(Target());
}

void CameraViews::FixedUpdate() {
    if (!chase) {
        log().ErrorOnce("CameraViews.chase", "CameraViews: no chase view to place");
        return;
    }
    if (prefs().GetInt(keys::Drivesel) != -1) rearDismissed_ = false;
    const ViewPreset* t = Target();
    if (!t) return;
    if (t != target_) {
        from_ = current_;
        // An orbit the new view does not keep is folded into where the ease starts from.
        if (!t->orbit && orbit && orbit->Cam) from_.yaw += orbit->Cam->transform().localEulerAngles().y;
        fromFov_ = camera ? camera->fieldOfView : t->fieldOfView;
        target_ = t;
        clock_ = 0.0f;
        Caption(t);
    }
    Apply(time().deltaTime());
}

void CameraViews::Apply(float dt) {
    clock_ += dt;
    const float u = blendTime > 0.0f ? std::clamp(clock_ / blendTime, 0.0f, 1.0f) : 1.0f;
    const float s = u * u * (3.0f - 2.0f * u);  // leaves and arrives gently
    current_ = Blend(from_, Aimed(*target_), s);
    chase->view = current_;
    if (camera) camera->fieldOfView = fromFov_ + (target_->fieldOfView - fromFov_) * s;
    if (orbit) {
        orbit->SetEnabled(target_->orbit);
        // Whatever else turns the pivot (the rig easing the orbit back), these views stay square.
        if (!target_->orbit && orbit->Cam) orbit->Cam->transform().SetLocalRotation(cp::Quat::Identity());
    }
    if (guides) guides->Show(target_ == rear && rear);
}

}  // namespace carpark
