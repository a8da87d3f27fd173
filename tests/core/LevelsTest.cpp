/*
 * Checks the level table from two sides. One test pins chosen rows to literal numbers, stages and
 * star keys and tries the lookups beyond both ends. The other walks the whole table and applies
 * the rules of each level's kind: its scene, its bays or its stretch of the route. The walk
 * depends on table order, since each checkpoint level is compared with the one before it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Levels.h"
#include "scenes/SceneList.h"

namespace carpark::test {
namespace {

TEST(LevelTable, NumbersStagesAndStarKeysAreTheGamesNumbering) {
    struct Row {
        int number, stage, levelOfStage;
        const char* starKey;
    };
    // Up to level 8 the star key's number is the level number plus one; from level 9 on it equals
    // the level number. Levels 8 and 9 therefore share "L9Stars".
    const Row rows[] = {
        {0, 1, 1, "L1Stars"}, {1, 1, 2, "L2Stars"},   {7, 1, 8, "L8Stars"},   {8, 1, 9, "L9Stars"},
        {9, 2, 1, "L9Stars"}, {10, 3, 1, "L10Stars"}, {11, 3, 2, "L11Stars"}, {16, 3, 7, "L16Stars"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.number));
        const LevelInfo* l = FindLevel(r.number);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->number, r.number);
        EXPECT_EQ(l->stage, r.stage);
        EXPECT_EQ(l->levelOfStage, r.levelOfStage);
        EXPECT_EQ(l->starKey.name, r.starKey);
        EXPECT_EQ(FindStageLevel(r.stage, r.levelOfStage), l);
    }
    // Numbers outside 0 to 16 must give a null row, no star key and scene -1, instead of being
    // clamped to a real level.
    for (int n : {-1, 17, 100}) {
        EXPECT_EQ(FindLevel(n), nullptr) << n;
        EXPECT_FALSE(StarKeyOf(n)) << n;
        EXPECT_EQ(SceneOfLevel(n), -1) << n;
    }
    EXPECT_EQ(FindStageLevel(2, 2), nullptr);
}

TEST(LevelTable, EachKindHasItsSceneAndItsOwnFacts) {
    // Starts below 0 so that the first stretch may begin at checkpoint 0.
    int previousStart = -1;
    for (const LevelInfo& l : kLevels) {
        SCOPED_TRACE("level " + std::to_string(l.number));
        EXPECT_EQ(&l, FindLevel(l.number));  // rows in number order
        EXPECT_GT(l.timeBudget, 0);
        switch (l.kind) {
            case LevelKind::CarPark: {
                EXPECT_EQ(SceneOfLevel(l.number), kCarParkScene);
                // The set drops repeats, so a size equal to the list's proves the bays distinct.
                // It is also sorted, so its ends are the lowest and highest bay; it must not be
                // empty before they are read.
                std::set<int> bays(l.bayOrder.begin(), l.bayOrder.end());
                EXPECT_EQ(bays.size(), l.bayOrder.size()) << "a bay twice";
                ASSERT_FALSE(bays.empty());
                EXPECT_GE(*bays.begin(), 1);
                EXPECT_LE(*bays.rbegin(), kCarParkBayCount);
                if (l.allBaysAtOnce) {
                    EXPECT_EQ(bays.size(), static_cast<size_t>(kCarParkBayCount));
                }
                EXPECT_EQ(l.firstCheckpoint, -1);
                break;
            }
            case LevelKind::AllBays:
                EXPECT_EQ(SceneOfLevel(l.number), kLotScene);
                EXPECT_TRUE(l.bayOrder.empty());
                break;
            case LevelKind::Checkpoints:
                EXPECT_EQ(SceneOfLevel(l.number), kCityScene);
                EXPECT_GE(l.number, kFirstRouteLevel);
                // Stretches follow each other along the route, each at least one checkpoint long.
                EXPECT_GT(l.firstCheckpoint, previousStart);
                EXPECT_GT(RouteStretchEnd(l.number), l.firstCheckpoint);
                EXPECT_LE(RouteStretchEnd(l.number), kRouteCheckpoints);
                previousStart = l.firstCheckpoint;
                break;
        }
    }
    // The last level has no successor to end its stretch, so it must run to the end of the route.
    // A level before the route has no stretch and gives 0.
    EXPECT_EQ(RouteStretchEnd(kLevelCount - 1), kRouteCheckpoints);
    EXPECT_EQ(RouteStretchEnd(kFirstRouteLevel - 1), 0);
    EXPECT_EQ(kRouteLevelCount, 7);
}

}  // namespace
}  // namespace carpark::test
