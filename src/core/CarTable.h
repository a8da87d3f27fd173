#pragma once
// The two numbers of every car: its carousel index (0..12, the value of "Character" and "Car")
// and its fuel number (1..13, the end of its "NewC" and "Fuelammount" keys).
#include <array>
#include <optional>

#include "core/Keys.h"

namespace carpark {

struct CarIds {
    int carouselIndex;
    int fuelNumber;
    std::optional<cp::IntKey> buyKey;  ///< none for the car that is always owned
    const char* fuelComponent;         ///< name of the car's fuel component
};

inline constexpr int kCarCount = 13;

inline constexpr std::array<CarIds, kCarCount> kCars = {{
    {0, 5, std::nullopt, "FuelOldCar"},
    {1, 6, keys::CBuy[0], "FuelJeep"},
    {2, 10, keys::CBuy[1], "FuelPolice"},
    {3, 7, keys::CBuy[2], "FuelMinibus"},
    {4, 1, keys::CBuy[3], "FuelHonda"},
    {5, 3, keys::CBuy[4], "FuelMerc"},
    {6, 8, keys::CBuy[5], "FuelMustang"},
    {7, 9, keys::CBuy[6], "FuelToyota"},
    {8, 12, keys::CBuy[7], "FuelHotRod"},
    {9, 13, keys::CBuy[8], "FuelAston"},
    {10, 11, keys::CBuy[9], "FuelAmbulance"},
    {11, 2, keys::CBuy[10], "FuelLambo"},
    {12, 4, keys::CBuy[11], "FuelBug"},
}};

inline cp::FloatKey TankKeyOf(int carouselIndex) {
    return keys::Fuelammount[static_cast<size_t>(kCars[static_cast<size_t>(carouselIndex)].fuelNumber - 1)];
}
inline cp::IntKey FirstFillKeyOf(int carouselIndex) {
    return keys::NewC[static_cast<size_t>(kCars[static_cast<size_t>(carouselIndex)].fuelNumber - 1)];
}

}  // namespace carpark
