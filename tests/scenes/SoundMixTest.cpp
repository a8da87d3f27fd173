// Every scene plays at the player's stored music and effects volumes from its first frame.
#include <gtest/gtest.h>

#include "core/Levels.h"
#include "platform/audio/Audio.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

TEST(SoundMix, EverySceneHandsTheStoredVolumesToTheMixer) {
    for (int scene = 0; scene < kSceneCount; ++scene) {
        SCOPED_TRACE(scene);
        LevelFixture f;
        f.prefs().SetFloat(keys::MusicVolume, 0.4f);
        f.prefs().SetFloat(keys::EffectsVolume, 0.7f);
        const bool joyride = scene >= kJoyrideParkScene && scene <= kJoyrideGroundScene;
        f.Load(scene, scene == kLotScene ? 9 : scene == kCityScene ? 10 : 1, joyride ? 1 : 0);
        EXPECT_FLOAT_EQ(f.engine.audio().musicVolume, 0.4f);
        EXPECT_FLOAT_EQ(f.engine.audio().effectsVolume, 0.7f);
    }
}

}  // namespace
}  // namespace carpark::test
