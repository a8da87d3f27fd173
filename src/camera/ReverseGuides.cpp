#include "camera/ReverseGuides.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Render.h"

namespace carpark {

cp::Vec2 ReverseGuides::Backed(cp::Vec2 point, float s, float steerDeg) const {
    // Curvature of the path of the rear axle's middle; a straight line when the wheels are straight.
    const float k = wheelBase > 0.0f ? std::tan(steerDeg * cp::kDeg2Rad) / wheelBase : 0.0f;
    const float turn = s * k;  // radians the car has turned
    const float c = std::cos(turn), sn = std::sin(turn);
    // sin(turn)/k and (1 - cos(turn))/k, written so they stay finite as k goes to 0.
    const float along = std::fabs(k) > 1e-6f ? sn / k : s;
    const float across = std::fabs(k) > 1e-6f ? (1.0f - c) / k : 0.0f;
    const float dz = point.y - rearAxle;
    return {point.x * c + across - dz * sn, rearAxle + point.x * sn - along + dz * c};
}

void ReverseGuides::Place(const std::vector<cp::MeshRenderer*>& pieces, float side, float steer) {
    const float step = pieces.empty() ? 0.0f : length / static_cast<float>(pieces.size());
    const cp::Vec2 start{side * halfWidth, rearEnd};
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i]) continue;
        const cp::Vec2 a = Backed(start, step * static_cast<float>(i), steer);
        const cp::Vec2 b = Backed(start, step * static_cast<float>(i + 1), steer);
        const cp::Vec2 d = b - a;
        pieces[i]->size.z = d.Length();
        cp::Transform& t = pieces[i]->transform();
        t.SetLocalPosition({(a.x + b.x) * 0.5f, height_, (a.y + b.y) * 0.5f});
        t.SetLocalRotation(cp::Quat::AngleAxis(std::atan2(d.x, d.y) * cp::kRad2Deg, cp::Vec3::Up()));
    }
}

void ReverseGuides::FixedUpdate() {
    if (!lines) return;
    if (lines->activeSelf() != shown_) lines->SetActive(shown_);
    if (!shown_) return;
    float steer = 0.0f, ground = 0.0f;
    int n = 0;
    for (const cp::WheelCollider* w : front) {
        if (!w) continue;
        steer += w->steerAngle;
        // The car's origin rides up and down on its springs; the lines lie on the road under the tyres.
        cp::Vec3 centre;
        cp::Quat turn;
        w->GetWorldPose(centre, turn);
        ground += transform().InverseTransformPoint(centre - transform().up() * w->radius).y;
        ++n;
    }
    if (n) steer /= static_cast<float>(n), ground /= static_cast<float>(n);
    height_ = ground + lift;
    Place(left, -1.0f, steer);
    Place(right, 1.0f, steer);
    // A bar across at the end of each band, from one line to the other.
    for (size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i]) continue;
        const float s = length * static_cast<float>(i + 1) / static_cast<float>(bars.size());
        const cp::Vec2 a = Backed({-halfWidth, rearEnd}, s, steer), b = Backed({halfWidth, rearEnd}, s, steer);
        const cp::Vec2 d = b - a;
        cp::Transform& t = bars[i]->transform();
        t.SetLocalPosition({(a.x + b.x) * 0.5f, height_, (a.y + b.y) * 0.5f});
        t.SetLocalRotation(cp::Quat::AngleAxis(std::atan2(d.x, d.y) * cp::kRad2Deg - 90.0f, cp::Vec3::Up()));
    }
}

}  // namespace carpark
