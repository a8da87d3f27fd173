#pragma once
// Where the level's own buttons stand over the driving screen: the level scenes build them there,
// and the layout editor shows them there, so a control the player moves keeps clear of them.
#include "scenes/UiKit.h"

namespace carpark::places {

// Pause in the top right corner; RESET in the other top corner, so a reach for one never lands
// on the other; the camera's views under RESET.
inline const uikit::Placement kPause = uikit::Pin(uikit::kTopRight, {1758, 30, 132, 132});
inline const uikit::Placement kReset = uikit::Pin(uikit::kTopLeft, {30, 250, 170, 132});
inline const uikit::Placement kCamera = uikit::Pin(uikit::kTopLeft, {30, 418, 170, 132});

}  // namespace carpark::places
