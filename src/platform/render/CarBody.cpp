#include "platform/render/CarBody.h"

#include <algorithm>
#include <cmath>

namespace cp {

namespace {

/// A line that leaves its start gently and falls faster towards its end (hoods and boots).
float Fall(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return 0.3f * s + 0.7f * s * s;
}

}  // namespace

CarOutline::CarOutline(const CarBodyShape& s) : shape(&s), width(s.size.x), height(s.size.y), length(s.size.z) {
    const CarProfile& p = s.profile;
    sill = p.clearance * height;
    belt = (p.belt + 0.5f) * height;
    roof = (p.roof + 0.5f) * height;
    const CarWheelPlace& w = s.wheels;
    innerHalfWidth = std::clamp(w.track * 0.5f - w.width * 0.5f - 0.04f, width * 0.25f, width * 0.5f - 0.08f);
    const float lowestEnd = (std::min(p.belt - p.noseDrop, p.belt - p.tailDrop) + 0.5f) * height;
    // Wedge-nosed cars get a slim bumper, or it would swallow the lamps.
    bumperHeight = std::clamp((lowestEnd - sill) * 0.35f, 0.05f, 0.16f);
    archRadius = w.radius + 0.05f;
    wingRadius = w.radius + 0.1f;
}

CarSection CarOutline::At(float z) const {
    const CarProfile& p = shape->profile;
    const float half = length * 0.5f;
    const float cabinFront = p.cabinFront * length, cabinRear = p.cabinRear * length;
    const float nose = (p.belt - p.noseDrop + 0.5f) * height, tail = (p.belt - p.tailDrop + 0.5f) * height;
    CarSection s{};
    s.top = belt;
    if (z > cabinFront) s.top = belt - (belt - nose) * Fall((z - cabinFront) / std::max(1e-3f, half - cabinFront));
    if (z < cabinRear) s.top = belt - (belt - tail) * Fall((cabinRear - z) / std::max(1e-3f, cabinRear + half));
    const float e = std::fabs(z) / half;
    s.halfWidth = width * 0.5f * (1.0f - 0.04f * std::pow(e, 6.0f));
    s.wing = s.top;
    s.bottom = sill;
    const CarWheelPlace& w = shape->wheels;
    // A wing over a tyre that stands above the body: level over the tyre, easing down into the
    // body's line in front of and behind it, so it reads as one shape with the hood.
    const float wingTop = w.radius * 2.0f + 0.08f;
    for (float axle : {w.base * 0.5f, -w.base * 0.5f}) {
        const float d = std::fabs(z - axle) / wingRadius;
        if (d >= 1.8f || wingTop <= s.top) continue;
        const float ease = d <= 0.9f ? 1.0f : 0.5f + 0.5f * std::cos(kPi * (d - 0.9f) / 0.9f);
        s.wing = std::max(s.wing, s.top + (wingTop - s.top) * ease);
    }
    for (float axle : {w.base * 0.5f, -w.base * 0.5f}) {
        const float dz = z - axle;
        if (std::fabs(dz) < archRadius)
            s.bottom = std::max(s.bottom, w.radius + std::sqrt(archRadius * archRadius - dz * dz));
    }
    // Leave a strip of panel over every arch.
    s.bottom = std::min(s.bottom, s.wing - 0.06f);
    return s;
}

CarLamps LampsOf(const CarBodyShape& shape) {
    const CarOutline o(shape);
    const float half = o.length * 0.5f;
    CarLamps l;
    const CarSection nose = o.At(half - 0.05f), tail = o.At(-half + 0.05f);
    const float bumperTop = o.sill + o.bumperHeight;

    const float headH = std::clamp((nose.top - bumperTop) * 0.22f, 0.03f, 0.075f);
    l.head.halfWidth = o.width * 0.09f;
    l.head.halfHeight = headH;
    l.head.centre = {o.width * 0.5f - 0.1f - l.head.halfWidth, std::max(bumperTop + headH + 0.02f, nose.top - 0.05f - headH),
                     half + 0.012f};
    l.frontIndicator.halfWidth = 0.06f;
    l.frontIndicator.halfHeight = 0.022f;
    l.frontIndicator.centre = {l.head.centre.x + l.head.halfWidth - 0.06f,
                               std::max(bumperTop + 0.025f, l.head.centre.y - headH - 0.035f), half + 0.012f};

    const float tailH = std::clamp((tail.top - bumperTop) * 0.2f, 0.04f, 0.09f);
    l.tail.halfWidth = o.width * 0.1f;
    l.tail.halfHeight = tailH;
    l.tail.centre = {o.width * 0.5f - 0.08f - l.tail.halfWidth,
                     std::max(bumperTop + tailH + 0.06f, tail.top - 0.06f - tailH), -half - 0.012f};
    l.reverse.halfWidth = 0.05f;
    l.reverse.halfHeight = tailH * 0.6f;
    l.reverse.centre = {l.tail.centre.x - l.tail.halfWidth - 0.07f, l.tail.centre.y, -half - 0.012f};
    l.rearIndicator.halfWidth = l.tail.halfWidth;
    l.rearIndicator.halfHeight = 0.022f;
    l.rearIndicator.centre = {l.tail.centre.x, l.tail.centre.y - tailH - 0.03f, -half - 0.012f};

    // The plate stands on the bumper, as large as fits under the lamps: the chase camera reads it.
    const float below = o.sill + 0.01f, above = l.rearIndicator.centre.y - l.rearIndicator.halfHeight - 0.02f;
    l.plate.halfWidth = std::min(0.3f, l.reverse.centre.x - l.reverse.halfWidth - 0.03f);
    l.plate.halfHeight = std::clamp((above - below) * 0.5f, 0.05f, 0.1f);
    l.plate.centre = {0.0f, std::max(below + l.plate.halfHeight, (below + above) * 0.5f), -half - o.bumperDepth - 0.006f};
    return l;
}

}  // namespace cp
