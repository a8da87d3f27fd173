#pragma once
// The star displays of the stage pages: each level's best rating as zero to three stars.
#include <array>
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class Image;
class GameObject;
}  // namespace cp

namespace carpark {

/// Shows `stars` (0..3) on three star groups; any other value leaves them as they are.
void ShowStars(int stars, const std::vector<cp::Image*>& first, const std::vector<cp::Image*>& second,
               const std::vector<cp::Image*>& third);

/// Stage 1: level n's stars are S(3n-2), S(3n-1), S(3n). Evaluated once, when it starts.
class LevelStars : public cp::Component {
public:
    std::vector<cp::Image*> S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12, S13, S14, S15, S16, S17, S18, S19, S20, S21,
        S22, S23, S24, S25, S26, S27;

    void Start() override;
    void Level1() { Level(1); }
    void Level2() { Level(2); }
    void Level3() { Level(3); }
    void Level4() { Level(4); }
    void Level5() { Level(5); }
    void Level6() { Level(6); }
    void Level7() { Level(7); }
    void Level8() { Level(8); }
    void Level9() { Level(9); }

    /// The star group of field number 1..27.
    std::vector<cp::Image*>& Star(int field);

private:
    void Level(int n);
};

/// Stage 2's one level ("L9Stars", shared with stage 1 level 9). Evaluated every frame.
class LevelStars2 : public cp::Component {
public:
    std::vector<cp::Image*> S1, S2, S3;
    void Update() override;
};

/// Stage 3: level k's stars are objects Stars[3(k-1)] .. Stars[3(k-1)+2]. Evaluated once, at start.
class LevelStars3 : public cp::Component {
public:
    std::vector<cp::GameObject*> Stars;

    void Start() override;
    void L1Stars() { Level(1); }
    void L2Stars() { Level(2); }
    void L3Stars() { Level(3); }
    void L4Stars() { Level(4); }
    void L5Stars() { Level(5); }
    void L6Stars() { Level(6); }
    void L7Stars() { Level(7); }

private:
    void Level(int k);
};

}  // namespace carpark
