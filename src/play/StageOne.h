#pragma once
#include <array>

#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// Stage 1 car park (levels 0 to 8): sets how many bays the level needs and reveals its bays one
/// after another from "NextP", re-applied every frame. Level 8 shows all 36 at once.
class StageOne : public cp::Component {
public:
    static constexpr int kBayCount = 36;

    cp::GameObject *P1 = nullptr, *P2 = nullptr, *P3 = nullptr, *P4 = nullptr, *P5 = nullptr, *P6 = nullptr;
    cp::GameObject *P7 = nullptr, *P8 = nullptr, *P9 = nullptr, *P10 = nullptr, *P11 = nullptr, *P12 = nullptr;
    cp::GameObject *P13 = nullptr, *P14 = nullptr, *P15 = nullptr, *P16 = nullptr, *P17 = nullptr, *P18 = nullptr;
    cp::GameObject *P19 = nullptr, *P20 = nullptr, *P21 = nullptr, *P22 = nullptr, *P23 = nullptr, *P24 = nullptr;
    cp::GameObject *P25 = nullptr, *P26 = nullptr, *P27 = nullptr, *P28 = nullptr, *P29 = nullptr, *P30 = nullptr;
    cp::GameObject *P31 = nullptr, *P32 = nullptr, *P33 = nullptr, *P34 = nullptr, *P35 = nullptr, *P36 = nullptr;
    /// The tutorial overlay; hidden in every level but 0, where it manages itself.
    cp::GameObject* Tutorial = nullptr;

    void Start() override;
    void Update() override;

    /// Bay `n` (1..36), as wired by the scene.
    cp::GameObject* Bay(int n) const;
    /// The bay fields P1..P36 in order, for scenes that wire them from a list.
    static const std::array<cp::GameObject * StageOne::*, kBayCount> kBayFields;

private:
    bool missingLogged_ = false;  // a missing bay is reported once, not rebuilt every frame
};

}  // namespace carpark
