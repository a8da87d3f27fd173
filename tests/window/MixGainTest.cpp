// The mix's three paths through OpenAL (the null device keeps source state): a pause silences
// the world's sounds but not the interface's or the music, and each setting drives its own path.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace {

// Plays one looping tone on each of the three buses, then sets pause, effects and music volumes
// case by case and reads back the gain the backend gives each source. The world source gets its
// own volume times pause times effects, the interface source its volume times effects, the music
// source its volume times music.
TEST(MixGain, EachPathFollowsItsOwnSettingAndOnlyTheWorldPauses) {
    cp::Engine engine;
    engine.log().SetEcho(false);
    auto al = cp::OpenAlBackend::Open(engine.log());
    if (!al) GTEST_SKIP() << "no OpenAL device";
    // Ownership goes to the engine two lines down and leaves al empty, so the raw pointer has to
    // be taken first.
    cp::OpenAlBackend* backend = al.get();
    engine.audio().SetBackend(std::move(al));
    cp::ClipLibrary& clips = engine.audio().clips();
    clips.SetSynth([](std::string_view name, bool withSamples) {
        cp::AudioClip c;
        c.name = std::string(name);
        c.length = 1.0f;
        if (withSamples) c.samples.assign(22050, 1000);
        return c;
    });
    cp::AudioSource* src[3] = {};
    const cp::AudioBus buses[3] = {cp::AudioBus::World, cp::AudioBus::Interface, cp::AudioBus::Music};
    // The builder runs inside LoadScene, so src holds null pointers until then.
    engine.scenes().Register(0, "Mix", [&](cp::Scene& s) {
        for (int i = 0; i < 3; ++i) {
            src[i] = &s.CreateObject("Sound" + std::to_string(i)).AddComponent<cp::AudioSource>();
            src[i]->clip = clips.Get("tone");
            src[i]->loop = true;
            src[i]->volume = 0.5f;
            src[i]->bus = buses[i];
            src[i]->playOnAwake = true;
        }
    });
    engine.scenes().LoadScene(0);
    engine.Frame(1.0f / 60.0f);

    struct Case {
        float pause, effects, music;
        float world, interface, musicGain;  // what each source is given
    };
    // Every source has volume 0.5. In the fourth case the world gets 0.5 × 0 × 0.5 = 0, the
    // interface 0.5 × 0.5 = 0.25 and the music 0.5 × 0.2 = 0.1.
    for (const Case& c :
         {Case{1, 1, 1, 0.5f, 0.5f, 0.5f}, Case{0, 1, 1, 0.0f, 0.5f, 0.5f}, Case{1, 0.5f, 1, 0.25f, 0.25f, 0.5f},
          Case{0, 0.5f, 0.2f, 0.0f, 0.25f, 0.1f}, Case{1, 1, 0, 0.5f, 0.5f, 0.0f}}) {
        engine.audio().volume = c.pause;
        engine.audio().effectsVolume = c.effects;
        engine.audio().musicVolume = c.music;
        // Hands the settings just changed to the backend as gains, before the frame and the
        // readings that depend on them.
        backend->SetListener({}, cp::Quat::Identity(), engine.audio().gains());
        engine.Frame(1.0f / 60.0f);
        EXPECT_NEAR(backend->EffectiveGain(*src[0]), c.world, 1e-5f) << c.pause << " " << c.effects << " " << c.music;
        EXPECT_NEAR(backend->EffectiveGain(*src[1]), c.interface, 1e-5f) << c.pause << " " << c.effects << " " << c.music;
        EXPECT_NEAR(backend->EffectiveGain(*src[2]), c.musicGain, 1e-5f) << c.pause << " " << c.effects << " " << c.music;
    }
}

}  // namespace
