#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace carpark {

/// Text of the loading percentage for an engine progress 0..1: 0.9 and more read "100%".
std::string LoadPercentText(float progress);

/// The load routine shared by the menu's loader and LoadScreen: begins the asynchronous load of
/// `sceneIndex` in its first step; `afterBegin` runs right after (LoadScreen shows its panels
/// there); then once per frame until the switch it writes the percentage into `*loadText`.
/// A build index with no scene ends it at once, without writing the text.
cp::Routine RunLoadRoutine(cp::Engine& engine, int sceneIndex, cp::Text* const* loadText, std::function<void()> afterBegin);

/// The way back from a level scene: a loading screen and its percentage.
class LoadScreen : public cp::Component {
public:
    cp::Text* LoadText = nullptr;
    std::vector<cp::Canvas*> LoadScreenC;

    void Start() override;
    /// Restores time scale and volume (the level may be paused), then loads.
    void LoadLevel(int SceneIndex);
    cp::Routine LoadAsynchronously(int SceneIndex);
};

}  // namespace carpark
