#include "platform/input/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace cp {

namespace {

// Centre of the control on the canvas; the wheel turns about it.
Vec2 CentreOf(const Component& c) {
    auto* rt = c.gameObject().GetComponent<RectTransform>();
    if (!rt) return {};
    auto* ui = c.scene().FindSystem<UiSystem>();
    return rt->WorldRect(ui ? ui->frame() : CanvasFrame{}).center();
}

// Angle of a canvas point round the centre, degrees, clockwise on screen (canvas y points down).
float PointerAngle(Vec2 centre, Vec2 p) { return std::atan2(p.x - centre.x, centre.y - p.y) * kRad2Deg; }

float MoveTowards(float v, float target, float maxStep) {
    if (std::fabs(target - v) <= maxStep) return target;
    return v + std::copysign(maxStep, target - v);
}

}  // namespace

float SteeringWheelControl::value() const {
    if (!(maxAngle > 0.0f)) return 0.0f;
    return std::clamp(angle_ / maxAngle, -1.0f, 1.0f);
}

void SteeringWheelControl::OnPointerDown(const PointerEvent& e) {
    held_ = true;
    lastPointerAngle_ = PointerAngle(CentreOf(*this), e.position);
}

void SteeringWheelControl::OnDrag(const PointerEvent& e) {
    if (!held_) return;
    Vec2 centre = CentreOf(*this);
    // Near the centre the angle is meaningless: a tiny move would spin the wheel.
    if ((e.position - centre).Length() < 8.0f) return;
    float a = PointerAngle(centre, e.position);
    float delta = a - lastPointerAngle_;
    // Crossing straight down wraps the angle; take the short way round.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    lastPointerAngle_ = a;
    angle_ = std::clamp(angle_ + delta, -maxAngle, maxAngle);
    // Touches are handled before the physics steps of the frame: the car feels the turn at once.
    written_ = value();
    input().SetVirtualAxis(axis, written_);
}

void SteeringWheelControl::OnPointerUp(const PointerEvent&) { held_ = false; }

void SteeringWheelControl::Update() {
    if (!held_) angle_ = MoveTowards(angle_, 0.0f, returnSpeed * time().unscaledDeltaTime());
    // Drawn rotations turn counter-clockwise on screen; the wheel turns clockwise to the right.
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->rotation = -angle_;
    // A wheel at rest leaves the axis to the other controls (arrows, keys), and a returning one
    // gives way to a control that took the axis meanwhile.
    float v = value();
    if (!held_ && input().VirtualAxis(axis) != written_) written_ = 0.0f;
    else if (held_ || v != 0.0f || written_ != 0.0f) {
        input().SetVirtualAxis(axis, v);
        written_ = v;
    }
}

void SteeringWheelControl::OnDisable() {
    held_ = false;
    angle_ = 0.0f;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->rotation = 0.0f;
    if (written_ != 0.0f && input().VirtualAxis(axis) == written_) input().SetVirtualAxis(axis, 0.0f);
    written_ = 0.0f;
}

void AxisButton::Update() {
    float v = input().VirtualAxis(axis);
    if (held_) {
        // Pressing takes the axis over from wherever it stands.
        written_ = MoveTowards(v, std::clamp(direction, -1.0f, 1.0f), sensitivity * time().unscaledDeltaTime());
        input().SetVirtualAxis(axis, written_);
        return;
    }
    // Released: ease back to centre, unless another control has taken the axis since.
    if (written_ == 0.0f) return;
    if (v != written_) {
        written_ = 0.0f;
        return;
    }
    written_ = MoveTowards(v, 0.0f, sensitivity * time().unscaledDeltaTime());
    input().SetVirtualAxis(axis, written_);
}

void AxisButton::OnDisable() {
    if (written_ != 0.0f && input().VirtualAxis(axis) == written_) input().SetVirtualAxis(axis, 0.0f);
    written_ = 0.0f;
    held_ = false;
}

}  // namespace cp
