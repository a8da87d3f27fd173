#include "scenes/CityMinimap.h"

#include <algorithm>
#include <cmath>

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/LevelLayouts.h"

namespace carpark {

namespace {

constexpr float kGridMax = layout::kStreetPitch * static_cast<float>(layout::kStreetLines - 1);
constexpr float kLegWidth = 5.0f;  // metres: the route drawn narrower than its street
constexpr float kTargetSide = 34.0f;

/// Distance along the route of checkpoint i.
float RouteDistanceOf(float i) { return layout::kCheckpointLead + layout::kCheckpointSpacing * i; }

cp::Vec2 Ground(const layout::Pose& p) { return {p.x, p.z}; }

}  // namespace

cp::Vec2 CityMinimap::ToMap(cp::Vec2 ground) const {
    const float perMetre = side / (2.0f * radius);
    // North (+z) up, east (+x) to the right, as the view from above with north kept up.
    return {side * 0.5f + (ground.x - centre_.x) * perMetre, side * 0.5f - (ground.y - centre_.y) * perMetre};
}

cp::Vec2 CityMinimap::Target() const {
    const int level = prefs().GetInt(keys::Level);
    const LevelInfo* info = FindLevel(level);
    if (!route || !info || info->kind != LevelKind::Checkpoints)
        return Ground(layout::CityRouteAt(layout::CityRouteLength()));
    const int next = prefs().GetInt(keys::BigCityCheckpoint);
    if (next < RouteStretchEnd(level)) return Ground(layout::CityCheckpoint(next));
    return Ground(layout::CityFinalBay(level));
}

void CityMinimap::Place(const Shape& shape, cp::Vec2 lo, cp::Vec2 hi) const {
    // Cut to the map's square first: the map has no mask, so nothing may reach past its frame.
    lo = {std::max(lo.x, centre_.x - radius), std::max(lo.y, centre_.y - radius)};
    hi = {std::min(hi.x, centre_.x + radius), std::min(hi.y, centre_.y + radius)};
    const bool inside = lo.x < hi.x && lo.y < hi.y;
    shape.image->SetEnabled(inside);
    if (!inside) return;
    const cp::Vec2 a = ToMap({lo.x, hi.y}), b = ToMap({hi.x, lo.y});
    shape.rect->position = a;
    shape.rect->size = {b.x - a.x, b.y - a.y};
}

void CityMinimap::Shapes(const std::vector<cp::Image*>& images, std::vector<Shape>& shapes) {
    // Each image's rectangle found once, not every frame: the shapes are fixed with the scene.
    if (std::equal(images.begin(), images.end(), shapes.begin(), shapes.end(),
                   [](const cp::Image* img, const Shape& shape) { return img == shape.image; }))
        return;
    shapes.clear();
    for (cp::Image* img : images) shapes.push_back({img, img->gameObject().GetComponent<cp::RectTransform>()});
}

void CityMinimap::Route(int level, int next) {
    if (level == routeLevel_ && next == routeNext_ && route == routeShown_) return;
    routeLevel_ = level;
    routeNext_ = next;
    routeShown_ = route;
    const LevelInfo* info = FindLevel(level);
    onRoute_ = route && info && info->kind == LevelKind::Checkpoints;
    toBay_ = onRoute_ && next >= RouteStretchEnd(level);
    target_ = Target();
    // The route from the last checkpoint passed (or the start) to the bay, one straight at a time.
    points_.clear();
    if (!onRoute_) return;
    const int first = info->firstCheckpoint, end = RouteStretchEnd(level);
    next = std::clamp(next, first, end);
    const float from = next == first ? RouteDistanceOf(static_cast<float>(first)) - layout::kCheckpointLead
                                     : RouteDistanceOf(static_cast<float>(next - 1));
    const float to = RouteDistanceOf(static_cast<float>(end) - 0.5f);
    points_.push_back(Ground(layout::CityRouteAt(from)));
    const auto corners = layout::CityRouteCorners();
    float s = 0;
    for (size_t k = 1; k < corners.size(); ++k) {
        s += std::hypot(corners[k].x - corners[k - 1].x, corners[k].y - corners[k - 1].y);
        if (s > from && s < to) points_.push_back(corners[k]);
    }
    points_.push_back(Ground(layout::CityRouteAt(to)));
}

void CityMinimap::Update() {
    // The car the player drives: the selected one is switched on as the level starts.
    if (!car || !car->activeInHierarchy()) car = scene().FindWithTag("Player");
    if (!car) return;
    const cp::Vec3 at = car->transform().position();
    centre_ = {at.x, at.z};
    const float half = layout::kCarriageway * 0.5f;
    Shapes(streets, streetShapes_);
    for (size_t i = 0; i < streetShapes_.size(); ++i) {
        // The first half run north to south, the rest east to west.
        const float line = layout::kStreetPitch * static_cast<float>(i % layout::kStreetLines);
        if (i < static_cast<size_t>(layout::kStreetLines))
            Place(streetShapes_[i], {line - half, -half}, {line + half, kGridMax + half});
        else Place(streetShapes_[i], {-half, line - half}, {kGridMax + half, line + half});
    }

    Route(prefs().GetInt(keys::Level), prefs().GetInt(keys::BigCityCheckpoint));
    const std::vector<cp::Vec2>& points = points_;
    const float w = kLegWidth * 0.5f;
    Shapes(legs, legShapes_);
    for (size_t i = 0; i < legShapes_.size(); ++i) {
        if (i + 1 >= points.size()) {
            legShapes_[i].image->SetEnabled(false);
            continue;
        }
        const cp::Vec2 a = points[i], b = points[i + 1];
        Place(legShapes_[i], {std::min(a.x, b.x) - w, std::min(a.y, b.y) - w},
              {std::max(a.x, b.x) + w, std::max(a.y, b.y) + w});
    }

    if (target) {
        target->SetEnabled(onRoute_);
        target->color = toBay_ ? cp::Color{0.2f, 0.85f, 0.35f, 1.0f} : cp::Color{0.3f, 0.75f, 1.0f, 1.0f};
        // Beyond the map's reach: on its edge, in the target's direction.
        const cp::Vec2 t = ToMap(target_);
        cp::Vec2 d{t.x - side * 0.5f, t.y - side * 0.5f};
        const float reach = side * 0.5f - kTargetSide * 0.5f, far = std::max(std::abs(d.x), std::abs(d.y));
        if (far > reach) d = {d.x * reach / far, d.y * reach / far};
        auto& rt = *target->gameObject().GetComponent<cp::RectTransform>();
        rt.size = {kTargetSide, kTargetSide};
        rt.position = {side * 0.5f + d.x - kTargetSide * 0.5f, side * 0.5f + d.y - kTargetSide * 0.5f};
    }
    if (heading) {
        const cp::Vec3 f = car->transform().forward();
        // The arrow is drawn pointing up (north); a turn clockwise on the map is a negative angle.
        heading->gameObject().GetComponent<cp::RectTransform>()->rotation = -std::atan2(f.x, f.z) * cp::kRad2Deg;
    }
}

}  // namespace carpark
