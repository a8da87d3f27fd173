#pragma once
// The replay's screens: "WATCH REPLAY" on the complete and failed panels, and the bar a replay
// shows in place of the driving controls (chase and top-down views, x1 / x2, skip).
#include <string>
#include <vector>

#include "scenes/UiKit.h"

namespace cp {
class Scene;
class GameObject;
class Image;
}  // namespace cp

namespace carpark {

class CameraViews;

/// "WATCH REPLAY" under a panel's buttons: shown with the panel's `box` while there is an attempt
/// to watch.
void BuildWatchButton(cp::Scene& scene, cp::GameObject& panel, const std::string& name, const uikit::Placement& at,
                      cp::Image& box);
/// The bar, hidden; a replay's load of the scene shows it over hidden driving controls.
void BuildReplayBar(cp::Scene& scene, const std::vector<CameraViews*>& views);

}  // namespace carpark
