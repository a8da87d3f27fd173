/*
 * Turns stored ratings into star displays for three stages. Stars fill in order: a rating of 2
 * switches the first two on and the third off, and a rating outside 0..3 changes nothing. Stages 1
 * and 3 read the ratings at start, so a later change shows only when a level method runs again,
 * while stage 2 reads its rating every frame.
 */
#include "menu/LevelStars.h"

#include "core/Keys.h"
#include "core/Levels.h"
#include "core/UiGroups.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"

namespace carpark {

using ui::Enable;

void ShowStars(int stars, const std::vector<cp::Image*>& first, const std::vector<cp::Image*>& second,
               const std::vector<cp::Image*>& third) {
    if (stars < 0 || stars > 3) return;
    Enable(first, stars >= 1);
    Enable(second, stars >= 2);
    Enable(third, stars >= 3);
}

// The field number must be 1..27, since it is used as an index without a check; levels 1 to 9 stay
// within that.
std::vector<cp::Image*>& LevelStars::Star(int field) {
    std::vector<cp::Image*>* all[27] = {&S1,  &S2,  &S3,  &S4,  &S5,  &S6,  &S7,  &S8,  &S9,  &S10, &S11, &S12, &S13, &S14,
                                        &S15, &S16, &S17, &S18, &S19, &S20, &S21, &S22, &S23, &S24, &S25, &S26, &S27};
    return *all[field - 1];
}

void LevelStars::Start() {
    Level1();
    Level2();
    Level3();
    Level4();
    Level5();
    Level6();
    Level7();
    Level8();
    Level9();
}

void LevelStars::Level(int n) {
    // Level 4, for example, uses groups 10, 11 and 12.
    ShowStars(prefs().GetInt(StageLevel(1, n).starKey), Star(3 * n - 2), Star(3 * n - 1), Star(3 * n));
}

void LevelStars2::Update() { ShowStars(prefs().GetInt(StageLevel(2, 1).starKey), S1, S2, S3); }

void LevelStars3::Start() {
    L1Stars();
    L2Stars();
    L3Stars();
    L4Stars();
    L5Stars();
    L6Stars();
    L7Stars();
}

void LevelStars3::Level(int k) {
    const int stars = prefs().GetInt(StageLevel(3, k).starKey);
    if (stars < 0 || stars > 3) return;
    // Level 3 starts at object 6, so the list must hold at least 9.
    const size_t first = 3 * static_cast<size_t>(k - 1);
    if (Stars.size() < first + 3) {
        log().ErrorOnce("LevelStars3.Stars", "LevelStars3: fewer than 21 star objects");
        return;
    }
    for (size_t i = 0; i < 3; ++i)
        if (Stars[first + i]) Stars[first + i]->SetActive(stars >= static_cast<int>(i) + 1);
}

}  // namespace carpark
