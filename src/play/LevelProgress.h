#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// What is left of the level, on the driving screen: "BAYS LEFT 2/5" in the car park and the lot
/// (of the bays the level started with), "CHECKPOINTS 3/10" along the city level's stretch of the
/// route and "PARK IN THE BAY" once it is driven. Hidden in free drive.
class LevelProgress : public cp::Component {
public:
    cp::Text* text = nullptr;
    void Update() override;

private:
    int32_t bays_ = 0;  // the most "Parkleft" has been: the level's bays
    // The words last built and the counts they were built from.
    std::string shown_;
    bool shownRoute_ = false;
    int32_t shownDone_ = 0, shownOf_ = 0;
};

}  // namespace carpark
