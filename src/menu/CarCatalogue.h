#pragma once
// The garage's figures and prices of every car, by carousel index. Texts are shown as they stand.
#include <array>
#include <optional>
#include <string_view>

#include "core/CarTable.h"

namespace carpark {

struct CarFigures {
    std::string_view power;
    std::string_view torque;
    std::string_view consumption;
    std::string_view weightKg;
    std::string_view weightLb;
    /// Coins `BuyCar` takes; none for the car every player owns and the social-page unlock.
    std::optional<int> price;
    std::string_view priceText;
    /// Which engine-start sound of the panel plays on confirming: 1..7 for `a1`..`a7`.
    int sound;
};

inline constexpr std::array<CarFigures, kCarCount> kCatalogue = {{
    {"140 HP", "210 NM", "MED", "1695 KGS", "3737 LBS", std::nullopt, "", 1},
    {"118 HP", "190 NM", "MED", "1320 KGS", "2910 LBS", 1500, "1.500", 1},
    {"190 HP", "220 NM", "MED", "1650 KGS", "3637 LBS", std::nullopt, "", 1},
    {"102 HP", "190 NM", "MED", "1587 KGS", "3499 LBS", 2000, "2.000", 1},
    {"174 HP", "220NM", "LOW", "1315 KGS", "2899 LBS", 5000, "5.000", 1},
    {"360 HP", "450 NM", "HIGH", "1585 KGS", "3494 LBS", 10000, "10.000", 2},
    {"304 HP", "427 NM", "HIGH", "1565 KGS", "3450 LBS", 13500, "13.500", 3},
    {"320 HP", "360 NM", "MED", "1239 KGS", "2732 LBS", 15000, "15.000", 4},
    {"285 HP", "350 NM", "MED", "1485 KGS", "3274 LBS", 18000, "18.000", 1},
    {"560 HP", "630 NM", "HIGH", "1990 KGS", "4387 LBS", 30000, "30.000", 5},
    {"114 HP", "300 NM", "HIGH", "2204 KGS", "4859 LBS", 20000, "20.000", 1},
    {"700 HP", "690 NM", "HIGH", "1575 KGS", "3472 LBS", 50000, "50.000", 6},
    {"1500 HP", "1600 NM", "HIGH", "1995 KGS", "4398 LBS", 100000, "100.000", 7},
}};

/// The carousel index of the car unlocked by visiting the studio's social page.
inline constexpr int kSocialUnlockCar = 2;

}  // namespace carpark
