#pragma once
// The map in the top left corner of the city: north up, the car in the middle with an arrow that
// points where it heads, the streets around it, the route it still has to drive up to its bay, and
// the next checkpoint (or, once they are all passed, the bay) as a dot, held on the map's edge
// when it is further than the map reaches so the player still sees which way to go.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {
class GameObject;
class Image;
class RectTransform;
}  // namespace cp

namespace carpark {

class CityMinimap : public cp::Component {
public:
    cp::GameObject* car = nullptr;
    bool route = true;                // false in free drive: streets and the car only
    float radius = 80.0f;             // metres from the car to the map's edge
    float side = 300.0f;              // the map's side in canvas units
    std::vector<cp::Image*> streets;  // one for each street of the grid
    std::vector<cp::Image*> legs;     // the route ahead, one for each straight of it
    cp::Image* target = nullptr;
    cp::Image* heading = nullptr;  // the car's arrow, in the middle

    void Update() override;

    /// Where a point of the ground (x, z) is drawn, in the map's units from its top left.
    cp::Vec2 ToMap(cp::Vec2 ground) const;
    /// The ground point the target dot stands for; the route's end in free drive.
    cp::Vec2 Target() const;

private:
    cp::Vec2 centre_;  // the car's ground point this frame
    // The route drawn and the target depend only on the level and the next checkpoint: worked
    // out again only when one of them changes, not every frame.
    int routeLevel_ = -1, routeNext_ = -1;
    bool routeShown_ = false;
    bool onRoute_ = false, toBay_ = false;
    std::vector<cp::Vec2> points_;
    cp::Vec2 target_;
    void Route(int level, int next);
    struct Shape {
        cp::Image* image;
        cp::RectTransform* rect;
    };
    std::vector<Shape> streetShapes_, legShapes_;
    static void Shapes(const std::vector<cp::Image*>& images, std::vector<Shape>& shapes);
    /// Shows a shape over the part of a ground rectangle inside the map, or hides it.
    void Place(const Shape& shape, cp::Vec2 lo, cp::Vec2 hi) const;
};

}  // namespace carpark
