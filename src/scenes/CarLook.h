#pragma once
// What every drawn car shares, driven, parked or on show: its body (with its wheels when they do
// not turn), its rear plate with the player's text, and the lens of each of its lamps.
#include <string>

#include "platform/engine/Color.h"
#include "platform/render/CarBody.h"

namespace cp {
class GameObject;
class Light;
class MeshRenderer;
class Scene;
class TextMesh;
}  // namespace cp

namespace carpark {

/// The body of the car of a carousel index on `root`, the bottom of its box `bodyBottom` metres
/// above the root (the ground under a car at rest), painted in the car's colour.
cp::MeshRenderer& AddCarBody(cp::GameObject& root, int carouselIndex, bool withWheels, float bodyBottom);

/// A parked car: the body of a carousel index with its wheels, made smaller where it would not fit
/// in `room` (width, height, length in metres; its proportions kept), in one of a few everyday
/// paints chosen by `pick`, so the player's own car stands out. Gives the scale it was drawn at.
float AddParkedCarBody(cp::GameObject& root, int carouselIndex, cp::Vec3 room, unsigned pick);

/// The rear plate, showing the player's plate text, on the body `AddCarBody` drew.
cp::TextMesh& AddCarPlate(cp::Scene& scene, cp::GameObject& root, const std::string& name, int carouselIndex,
                          float bodyBottom);

/// Letter height in metres that fills a plate of the body with a plate of the usual length.
float PlateLetterHeight(const cp::CarLamp& plate);

/// Puts `lamp`'s object on the body's lamp (mirrored to the left for `left`) and gives it a lens
/// in `colour` that is drawn, glowing, only while `light` is on.
void FitLens(cp::GameObject& lamp, const cp::CarLamp& spot, bool left, float bodyBottom, cp::Color colour,
             const cp::Light& light);

}  // namespace carpark
