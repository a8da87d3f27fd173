/*
 * Builds the body shapes of the cars from their table rows. DetailsOf turns the detail flags of a
 * look into boxes and tubes placed relative to the car's profile, and ShapeOf joins them with the
 * size, wheel and rim values. CarBodyOf makes the shapes for all cars on its first call, with and
 * without wheels, and afterwards only hands out references to them.
 */
#include "scenes/CarBodies.h"

#include <array>

#include "core/CarTable.h"

namespace carpark {

namespace {

using cp::Finish;
using cp::MeshPart;
using cp::Vec3;

constexpr cp::Color kLampRed{0.85f, 0.1f, 0.08f, 1};
constexpr cp::Color kLampBlue{0.1f, 0.25f, 0.95f, 1};
constexpr cp::Color kWhite = cp::Color::White();

// The 0 and 8 fill the radius and segment slots, which Tube sets for cylinders.
MeshPart Box(Vec3 lo, Vec3 hi, Finish finish, cp::Color colour = kWhite) {
    return {MeshPart::Shape::Box, lo, hi, 0.0f, 8, finish, colour};
}
MeshPart Own(Vec3 lo, Vec3 hi, cp::Color colour) { return Box(lo, hi, Finish::Own, colour); }
MeshPart Tube(Vec3 a, Vec3 b, float radius, int segments, Finish finish) {
    return {MeshPart::Shape::Cylinder, a, b, radius, segments, finish, kWhite};
}

/// The parts of a car's details, placed on its profile.
std::vector<MeshPart> DetailsOf(const CarLook& look) {
    const cp::CarProfile& c = look.profile;
    const unsigned d = look.details;
    // Heights start at -0.5, so a clearance of 0.1 puts the underside at -0.4.
    const float bottom = -0.5f + c.clearance;
    const float mid = (c.cabinRear + c.cabinFront) * 0.5f;
    // The ends of the flat roof: a cabin from -0.3 to 0.2 with slopes of 0.1 and 0.15 leaves -0.2
    // to 0.05.
    const float rz0 = c.cabinRear + c.rearSlope, rz1 = c.cabinFront - c.frontSlope;
    std::vector<MeshPart> out;
    if (d & kLightBar) {
        out.push_back(Own({-0.25f, c.roof, mid - 0.04f}, {0.0f, c.roof + 0.05f, mid + 0.04f}, kLampRed));
        out.push_back(Own({0.0f, c.roof, mid - 0.04f}, {0.25f, c.roof + 0.05f, mid + 0.04f}, kLampBlue));
    }
    // The sign moves only the centre, not the half thickness, so lo stays below hi on both sides:
    // -0.49 to -0.48 and 0.48 to 0.49.
    if (d & kPoliceDoors)
        for (float s : {-1.0f, 1.0f})
            out.push_back(
                Own({s * 0.485f - 0.005f, bottom + 0.06f, -0.18f}, {s * 0.485f + 0.005f, c.belt - 0.02f, 0.18f}, kWhite));
    if (d & kMedicBar) {
        const float fz = c.cabinFront - c.frontSlope;
        out.push_back(Own({-0.3f, c.roof, fz - 0.08f}, {0.3f, c.roof + 0.05f, fz}, kLampRed));
        for (float s : {-1.0f, 1.0f})
            out.push_back(
                Own({s * 0.485f - 0.006f, c.belt - 0.1f, -0.47f}, {s * 0.485f + 0.006f, c.belt - 0.04f, 0.47f}, kLampRed));
        // Two flat bars crossing at the same centre, z = -0.025, form a cross on the roof.
        out.push_back(Own({-0.15f, c.roof, -0.05f}, {0.15f, c.roof + 0.01f, 0.0f}, kLampRed));
        out.push_back(Own({-0.03f, c.roof, -0.17f}, {0.03f, c.roof + 0.01f, 0.12f}, kLampRed));
    }
    if (d & kSpareWheel) {
        out.push_back(Tube({0, c.belt - 0.1f, -0.47f}, {0, c.belt - 0.1f, -0.5f}, 0.16f, 10, Finish::Rubber));
        for (float s : {-1.0f, 1.0f})
            out.push_back(Box({s * 0.4f - 0.015f, c.roof, -0.4f}, {s * 0.4f + 0.015f, c.roof + 0.03f, 0.05f}, Finish::Trim));
    }
    if (d & kScoop) {
        out.push_back(Box({-0.1f, c.belt - c.noseDrop, 0.15f}, {0.1f, c.belt + 0.04f, 0.35f}, Finish::Trim));
        for (float s : {-1.0f, 1.0f}) {
            // Each stripe is 0.06 wide, from 0.03 to 0.09 off the centre line, which leaves an
            // equal gap between the pair.
            out.push_back(Own({s * 0.06f - 0.03f, c.belt - c.noseDrop * 0.5f, 0.16f},
                              {s * 0.06f + 0.03f, c.belt + 0.005f, 0.47f}, kWhite));
            out.push_back(Own({s * 0.06f - 0.03f, c.roof, rz0}, {s * 0.06f + 0.03f, c.roof + 0.005f, rz1}, kWhite));
        }
    }
    if (d & kBlower) {
        out.push_back(Box({-0.12f, c.belt - 0.02f, 0.12f}, {0.12f, c.roof + 0.02f, 0.3f}, Finish::Chrome));
        // Starts exactly where the chrome block ends, so a change to that height has to be made in
        // both lines.
        out.push_back(Box({-0.14f, c.roof + 0.02f, 0.14f}, {0.14f, c.roof + 0.08f, 0.28f}, Finish::Trim));
        for (float s : {-1.0f, 1.0f})
            out.push_back(
                Tube({s * 0.49f, bottom + 0.08f, 0.2f}, {s * 0.49f, bottom + 0.08f, -0.35f}, 0.03f, 8, Finish::Chrome));
    }
    if (d & kWing) {
        // Doubles the height of the posts and swaps the blade's paint for trim. The same flag is
        // tested on its own further down, for the rubber side panels.
        const bool big = d & kBigWing;
        const float h = big ? 0.2f : 0.1f;
        const float y = c.belt - c.tailDrop;
        for (float s : {-1.0f, 1.0f})
            out.push_back(Box({s * 0.3f - 0.02f, y, -0.44f}, {s * 0.3f + 0.02f, y + h, -0.4f}, Finish::Trim));
        // The blade's underside is at y + h, the top of the posts, so it rests on them at either
        // height.
        out.push_back(Box({-0.46f, y + h, -0.48f}, {0.46f, y + h + 0.03f, -0.36f}, big ? Finish::Trim : Finish::Paint));
    }
    if (d & kBigWing)
        for (float s : {-1.0f, 1.0f})
            out.push_back(Box({s * 0.485f - 0.006f, bottom + 0.05f, -0.2f}, {s * 0.485f + 0.006f, c.belt - 0.06f, -0.04f},
                              Finish::Rubber));
    return out;
}

cp::CarBodyShape ShapeOf(const CarInfo& car, bool withWheels) {
    const CarTuning& t = car.tuning;
    // The values are matched by position, so they must follow the member order of CarBodyShape.
    return {car.look.profile, DetailsOf(car.look), t.size, {t.wheelBase, t.track, t.wheelRadius, kWheelWidth},
            car.look.rims,    withWheels};
}

}  // namespace

const cp::CarBodyShape& CarBodyOf(int carouselIndex, bool withWheels) {
    using Shapes = std::array<cp::CarBodyShape, kCarCount>;
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the returned reference.
    static const std::array<Shapes, 2> kShapes = [] {
        std::array<Shapes, 2> shapes;
        // Each car goes into the slot of its carouselIndex, so the row order of kCars does not
        // matter, but every index must lie from 0 to kCarCount - 1.
        for (const CarInfo& car : kCars)
            for (bool wheels : {false, true})
                shapes[wheels ? 1 : 0][static_cast<size_t>(car.carouselIndex)] = ShapeOf(car, wheels);
        return shapes;
    }();
    // An index that FindCar does not know gets the shape in slot 0 instead of reading outside the
    // array.
    const CarInfo* car = FindCar(carouselIndex);
    return kShapes[withWheels ? 1 : 0][static_cast<size_t>(car ? car->carouselIndex : 0)];
}

}  // namespace carpark
