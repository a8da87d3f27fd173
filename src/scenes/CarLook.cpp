/*
 * Turns a row of the car table and its body shape into drawn parts: the painted body, the rear
 * plate and the lamp lenses. AddCarBody sets up the renderer at full size, and AddParkedCarBody
 * calls it and then overrides size, offset and paint. The plate and the lenses take their places
 * from lamp spots measured on the body shape and add bodyBottom, so one car needs the same
 * bodyBottom for all its parts or they drift apart.
 */
#include "scenes/CarLook.h"

#include <algorithm>
#include <iterator>

#include "core/CarTable.h"
#include "menu/CustomPlate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Render.h"
#include "platform/ui/TextMesh.h"
#include "scenes/CarBodies.h"

namespace carpark {

namespace {

// An index the table does not know gives the first row, so callers can use the result without a
// null check.
const CarInfo& CarAt(int carouselIndex) {
    const CarInfo* car = FindCar(carouselIndex);
    return car ? *car : kCars[0];
}

}  // namespace

cp::MeshRenderer& AddCarBody(cp::GameObject& root, int carouselIndex, bool withWheels, float bodyBottom) {
    const CarInfo& car = CarAt(carouselIndex);
    auto& look = root.AddComponent<cp::MeshRenderer>();
    look.mesh = cp::MeshKind::CarBody;
    // The index comes from the row found, not from the argument, so shape and size stay those of
    // one car after a fallback. The renderer keeps the address, which CarBodyOf's run-long shapes
    // allow.
    look.carBody = &CarBodyOf(car.carouselIndex, withWheels);
    look.size = car.tuning.size;
    look.offset = {0.0f, bodyBottom + car.tuning.size.y * 0.5f, 0.0f};
    look.material->color = car.look.paint;
    look.material->metallic = 0.4f;
    look.material->smoothness = 0.6f;
    return look;
}

float AddParkedCarBody(cp::GameObject& root, int carouselIndex, cp::Vec3 room, unsigned pick) {
    // Silver, white, black, grey, a dark blue, a dark red and a beige: what fills a real car park.
    static constexpr cp::Color kEveryday[] = {{0.62f, 0.64f, 0.66f, 1}, {0.86f, 0.86f, 0.84f, 1}, {0.08f, 0.08f, 0.09f, 1},
                                              {0.32f, 0.33f, 0.35f, 1}, {0.12f, 0.18f, 0.32f, 1}, {0.38f, 0.08f, 0.08f, 1},
                                              {0.66f, 0.6f, 0.5f, 1}};
    const cp::Vec3 size = CarAt(carouselIndex).tuning.size;
    // The tighter of width and length decides, and the 1 stops a small car from being enlarged. A
    // car 2 wide and 5 long in a room of 1.8 by 4 gives 0.9 and 0.8, so 0.8.
    const float scale = std::min({1.0f, room.x / size.x, room.z / size.z});
    auto& body = AddCarBody(root, carouselIndex, true, 0.0f);
    body.size = size * scale;
    // AddCarBody set the offset for the full height; without this the shrunken body would float
    // above the ground.
    body.offset = {0.0f, body.size.y * 0.5f, 0.0f};
    // The remainder lets a caller pass any number: 9 gives entry 2, the black.
    body.material->color = kEveryday[pick % std::size(kEveryday)];
    return scale;
}

float PlateLetterHeight(const cp::CarLamp& plate) {
    // The plate's backing is 1.6 letters high; eight letters and their margins are 5.7 wide.
    return std::min(plate.halfHeight * 2.0f / 1.6f, plate.halfWidth * 2.0f / 5.7f);
}

cp::TextMesh& AddCarPlate(cp::Scene& scene, cp::GameObject& root, const std::string& name, int carouselIndex,
                          float bodyBottom) {
    const cp::CarLamp plate = cp::LampsOf(CarBodyOf(CarAt(carouselIndex).carouselIndex)).plate;
    cp::GameObject& o = scene.CreateObject(name, &root);
    o.transform().SetLocalPosition(plate.centre + cp::Vec3{0.0f, bodyBottom, 0.0f});
    o.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // facing out of the rear
    auto& text = o.AddComponent<cp::TextMesh>();
    text.text = std::string(CustomPlate::kDefaultPlate);
    text.characterSize = PlateLetterHeight(plate);
    text.color = {0.05f, 0.06f, 0.12f, 1.0f};
    o.AddComponent<CustomPlate>().PlateNo = &text;
    return text;
}

void FitLens(cp::GameObject& lamp, const cp::CarLamp& spot, bool left, float bodyBottom, cp::Color colour,
             const cp::Light& light) {
    // The box centre goes 0.014 out from the lamp spot, so its inner face is 0.004 clear of it and
    // its outer face 0.024.
    const float depth = 0.02f;
    // The lens stands just proud of the housing the body draws, facing the way the lamp shines.
    const float out = spot.centre.z > 0 ? depth * 0.5f + 0.004f : -(depth * 0.5f + 0.004f);
    lamp.transform().SetLocalPosition(
        {left ? -spot.centre.x : spot.centre.x, spot.centre.y + bodyBottom, spot.centre.z + out});
    auto& lens = lamp.AddComponent<cp::MeshRenderer>();
    lens.mesh = cp::MeshKind::Box;
    lens.size = {spot.halfWidth * 2.0f + 0.01f, spot.halfHeight * 2.0f + 0.01f, depth};
    lens.material->color = colour;
    lens.material->emission = colour;
    lens.material->EnableKeyword("_EMISSION");
    lens.castShadows = false;
    // The lens refers to the light rather than copying its state, so the light has to live as long
    // as the lens.
    lens.litBy = &light;
}

}  // namespace carpark
