// Clips made on a worker thread: lengths at once, samples in place later, and a one-shot never
// played without its samples.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/engine/EngineFixture.h"

namespace {

/// A synth whose sample-making waits at a gate the test opens, and which notes where it ran.
struct GatedSynth {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    std::multiset<std::string> made;  // names made with samples
    std::set<std::thread::id> threads;
    std::atomic<int> lengthsAsked{0};

    cp::ClipLibrary::Synth Fn() {
        return [this](std::string_view name, bool withSamples) {
            cp::AudioClip c;
            c.name = std::string(name);
            c.length = 0.5f;
            if (!withSamples) {
                ++lengthsAsked;
                return c;
            }
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return open; });
            made.insert(c.name);
            threads.insert(std::this_thread::get_id());
            c.samples.assign(11025, 100);
            return c;
        };
    }
    void Open() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    size_t Made(const std::string& n) {
        std::lock_guard lock(m);
        return made.count(n);
    }
};

void Drain(cp::ClipLibrary& lib) {
    while (lib.pending() > 0) {
        lib.Collect();
        std::this_thread::yield();
    }
}

TEST(ClipLibrary, MakesSamplesOnAWorkerAndFillsTheSameClipsInPlace) {
    GatedSynth synth;
    cp::ClipLibrary lib;
    lib.SetSynth(synth.Fn());
    lib.SetWantSamples(true);
    lib.MakeInBackground({"a", "b"});
    // At once: the lengths, no samples yet, and the game thread made none.
    auto a = lib.Get("a");
    EXPECT_FLOAT_EQ(a->length, 0.5f);
    EXPECT_TRUE(a->samples.empty());
    EXPECT_EQ(synth.lengthsAsked, 2);
    EXPECT_EQ(lib.pending(), 2u);
    synth.Open();
    Drain(lib);
    EXPECT_EQ(lib.Get("a"), a);
    EXPECT_EQ(a->samples.size(), 11025u);
    EXPECT_FALSE(lib.Get("b")->samples.empty());
    EXPECT_EQ(synth.Made("a"), 1u);
    EXPECT_EQ(synth.Made("b"), 1u);
    EXPECT_EQ(synth.threads.count(std::this_thread::get_id()), 0u);
}

TEST(ClipLibrary, FinishGivesTheSamplesAtOnceAndNothingIsMadeTwice) {
    GatedSynth synth;
    cp::ClipLibrary lib;
    lib.SetSynth(synth.Fn());
    lib.SetWantSamples(true);
    lib.MakeInBackground({"first", "second", "third"});
    auto third = lib.Get("third");
    // The worker is held on "first"; "third" waits behind it. Whichever thread makes it,
    // after Finish the clip has its samples.
    std::thread opener([&] { synth.Open(); });
    lib.Finish(*third);
    EXPECT_FALSE(third->samples.empty());
    opener.join();
    lib.Finish(*lib.Get("first"));
    EXPECT_FALSE(lib.Get("first")->samples.empty());
    Drain(lib);
    for (const char* n : {"first", "second", "third"}) EXPECT_EQ(synth.Made(n), 1u) << n;
}

/// Notes how many samples each Play saw.
class SeenBackend final : public cp::AudioBackend {
public:
    std::vector<size_t> playedWith;
    const char* name() const override { return "seen"; }
    bool wantsSamples() const override { return true; }
    void Play(cp::AudioSource& s) override { playedWith.push_back(s.clip ? s.clip->samples.size() : 0); }
    void Stop(cp::AudioSource&) override {}
    void Update(cp::AudioSource&) override {}
    void Forget(cp::AudioSource&) override {}
    void SetListener(cp::Vec3, cp::Quat, const cp::BusGains&) override {}
};

TEST(ClipLibrary, AOneShotPlayedEarlyIsHeardFromItsStartALoopJoinsLater) {
    GatedSynth synth;
    cp::AudioSource *shot = nullptr, *loop = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        shot = &s.CreateObject("Shot").AddComponent<cp::AudioSource>();
        loop = &s.CreateObject("Loop").AddComponent<cp::AudioSource>();
    });
    auto backend = std::make_unique<SeenBackend>();
    SeenBackend* seen = backend.get();
    f.engine.audio().SetBackend(std::move(backend));
    cp::ClipLibrary& lib = f.engine.audio().clips();
    lib.SetSynth(synth.Fn());
    lib.MakeInBackground({"busy", "coin", "music"});
    f.Frames(1);
    shot->clip = lib.Get("coin");
    loop->clip = lib.Get("music");
    loop->loop = true;
    loop->Play();
    EXPECT_EQ(seen->playedWith.back(), 0u);  // silent for now: the frame does not wait for it
    std::thread opener([&] { synth.Open(); });
    shot->Play();
    opener.join();
    EXPECT_EQ(seen->playedWith.back(), 11025u);
    Drain(lib);
    EXPECT_FALSE(loop->clip->samples.empty());
    EXPECT_TRUE(loop->isPlaying());
}

}  // namespace
