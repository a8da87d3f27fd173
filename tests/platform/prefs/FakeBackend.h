#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/Prefs.h"

/// A backend that keeps its rows in memory and records every commit. It can be told to fail
/// commits and can be held closed, to see what the game thread does while a commit is slow.
class FakeBackend final : public cp::PrefsBackend {
public:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        cp::PrefRows stored;
        std::vector<cp::PrefRows> commits;  // every attempt, in order
        int failNext = 0;
        bool gateOpen = true;
        int inCommit = 0;
        bool queues = false;  // behave as a backend that queues its commits (no writer thread)
        std::vector<std::thread::id> commitThreads;
    };
    explicit FakeBackend(State& s) : s_(s) {}
    cp::PrefRows LoadAll() override {
        std::lock_guard l(s_.m);
        return s_.stored;
    }
    bool Commit(const cp::PrefRows& rows) override {
        std::unique_lock l(s_.m);
        ++s_.inCommit;
        s_.cv.notify_all();
        s_.cv.wait(l, [&] { return s_.gateOpen; });
        --s_.inCommit;
        s_.commits.push_back(rows);
        s_.commitThreads.push_back(std::this_thread::get_id());
        if (s_.failNext > 0) {
            --s_.failNext;
            return false;
        }
        for (auto& r : rows) s_.stored.push_back(r);
        return true;
    }
    bool queuesCommits() const override { return s_.queues; }

private:
    State& s_;
};

/// The keys of one commit, with their values as text.
inline std::map<std::string, std::string> Keyed(const cp::PrefRows& rows) {
    std::map<std::string, std::string> out;
    for (auto& [k, v] : rows) {
        switch (v.type) {
            case cp::PrefType::Int: out[k] = std::to_string(v.i); break;
            case cp::PrefType::Float: out[k] = std::to_string(v.f); break;
            case cp::PrefType::Text: out[k] = v.s; break;
        }
    }
    return out;
}
