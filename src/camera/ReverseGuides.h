#pragma once
// Guide lines on the ground behind a reversing car, as a reversing camera draws them: where the
// rear corners will run for the next few metres at the present steering angle, banded red, amber
// and green by distance, with a bar across at each band's end.
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {
class GameObject;
class MeshRenderer;
class WheelCollider;
}  // namespace cp

namespace carpark {

class ReverseGuides : public cp::Component {
public:
    /// The front wheels: their steering angle bends the lines.
    std::array<const cp::WheelCollider*, 2> front{};
    float wheelBase = 2.6f;  // metres between the axles
    float rearAxle = -1.3f;  // metres along the car from its middle (negative: behind)
    float halfWidth = 0.9f;  // metres from the middle to each line
    float rearEnd = -2.2f;   // metres: where the lines start, at the back of the car
    /// Holder of the line pieces (children of the car); active only while the lines show.
    cp::GameObject* lines = nullptr;
    /// Pieces along the left and the right line, nearest first (each drawn as long as the bit of
    /// line it covers), and the bars across.
    std::vector<cp::MeshRenderer*> left, right, bars;
    float length = 3.0f;  // metres of path drawn
    float lift = 0.03f;   // metres over the road, clear of the painted lines

    /// Whether the lines are drawn; the camera's views decide.
    void Show(bool on) { shown_ = on; }
    bool shown() const { return shown_; }
    void FixedUpdate() override;
    void Start() override { FixedUpdate(); }

    /// A point of the car's plan (x right, z forward, metres) after the car has backed `s` metres
    /// at steering angle `steerDeg` (positive right): the car turns about a point on the line
    /// of its rear axle.
    cp::Vec2 Backed(cp::Vec2 point, float s, float steerDeg) const;

private:
    bool shown_ = false;
    float height_ = 0.0f;  // metres in the car's frame: the road under the front tyres, plus the lift
    void Place(const std::vector<cp::MeshRenderer*>& pieces, float side, float steer);
};

}  // namespace carpark
