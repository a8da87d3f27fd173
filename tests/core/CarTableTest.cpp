#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "core/CarTable.h"

namespace carpark::test {
namespace {

TEST(CarTable, RowsAreInCarouselOrderAndOnlyFreeCarsHaveNoPrice) {
    for (int i = 0; i < kCarCount; ++i) {
        const CarInfo& car = kCars[static_cast<size_t>(i)];
        SCOPED_TRACE(car.tuning.name);
        EXPECT_EQ(car.carouselIndex, i);
        EXPECT_EQ(FindCar(i), &car);
        // Bought with coins, or else owned from the start or given for the social page.
        const bool free = !car.buyKey || car.socialUnlock;
        EXPECT_EQ(car.figures.price.has_value(), !free);
        EXPECT_EQ(car.figures.priceText.empty(), free);
        // The garage's figures are the tuning's.
        EXPECT_EQ(car.figures.power, std::to_string(car.tuning.horsePower) + " HP");
    }
    EXPECT_EQ(kSocialUnlockCar, 2);
    EXPECT_FALSE(kCars[static_cast<size_t>(kSocialUnlockCar)].figures.price);
    EXPECT_EQ(FindCar(-1), nullptr);
    EXPECT_EQ(FindCar(kCarCount), nullptr);
    EXPECT_EQ(&TuningOf(kCarCount), &kCars[0].tuning);
}

TEST(CarTable, EveryCarWearsItsOwnPaint) {
    std::set<std::tuple<float, float, float>> paints;
    for (const CarInfo& car : kCars) paints.insert({car.look.paint.r, car.look.paint.g, car.look.paint.b});
    EXPECT_EQ(paints.size(), static_cast<size_t>(kCarCount));
    // The police car is dark: its white door panels must show against the body.
    const cp::Color police = kCars[2].look.paint;
    EXPECT_LT(police.r + police.g + police.b, 0.6f);
    EXPECT_TRUE(kCars[2].look.details & kPoliceDoors);
}

}  // namespace
}  // namespace carpark::test
