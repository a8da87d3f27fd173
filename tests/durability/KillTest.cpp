// The game killed at random moments of a session that buys cars, refuels and completes bays:
// after every kill the store opens, holds everything the session had done more than a second
// before the kill, and never holds a state the session was not in (coins taken without the
// car's buy key, or the other way round).
//
// The session runs in a forked child at real-time pace on the game's own engine and store. Before
// each of its operations can reach the store (that happens only at frame ends and scene
// switches), the child appends the state the operation leaves to a side log and syncs it; the
// parent kills the child and checks the store against that log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CarTable.h"
#include "menu/CarSelection.h"
#include "menu/CarStats.h"
#include "monkey/Monkey.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/Parkingspot.h"
#include "scenes/SceneList.h"

namespace carpark {
namespace {

using namespace monkey;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: the same in parent and child

constexpr int kLanes = 4;          // sessions killed side by side, each on its own store
constexpr int kKillsPerLane = 50;  // 200 in all
constexpr int kBayLevel = 8;       // every bay open at once, so one bay never ends the level

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

/// The keys the session's operations change, as one comparable line.
std::string Snapshot(const cp::Prefs& p) {
    std::ostringstream s;
    s << "coins=" << p.GetInt(keys::Coins) << " parked=" << p.GetInt(keys::Parktimes) << " bought=";
    for (auto k : keys::CBuy) s << p.GetInt(k);
    s << " fuel=";
    char buf[32];
    for (auto k : keys::Fuelammount) {
        std::snprintf(buf, sizeof buf, "%.9g,", static_cast<double>(p.GetFloat(k)));
        s << buf;
    }
    return s.str();
}

// ---- the child ----

class Session;
Session* gSession = nullptr;  // the child runs one session
void RecordChange();

/// Last of every frame's passes, before the frame's end hands writes to the store: records what
/// the game itself wrote in the frame (a goal's reward, a bay's completion).
class Recorder final : public cp::SceneSystem {
public:
    explicit Recorder(cp::Scene& s) : cp::SceneSystem(s) {}
    int order() const override { return 1 << 30; }
    void LateFrame() override { RecordChange(); }
};

class Session {
public:
    Session(const std::filesystem::path& data, const std::filesystem::path& logFile, uint64_t seed)
        : rng_(seed), log_(open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644)) {
        if (log_ < 0) _exit(10);
        Options o;
        o.headless = true;
        o.dataDir = data.string();
        o.seed = seed;
        e_ = MakeGameEngine(o, true);
        e_->log().SetEcho(false);
        if (!e_->prefs().durable()) _exit(11);
        // What the store held, then what the menu's start-up made of it: its writes reach the
        // store only at the first hand-over, half a second on.
        Record();
        gSession = this;
        auto flush = e_->scenes().onSceneSwitched;
        e_->scenes().onSceneSwitched = [this, flush](int index) {
            if (flush) flush(index);
            e_->activeScene()->System<Recorder>();
        };
        e_->scenes().LoadScene(kMenuScene);
        e_->Frame(kFrame);
        next_ = Now();
        Record();
    }

    [[noreturn]] void Run() {
        for (;;) {
            switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
                case 0: Grant(); break;
                case 1:
                case 2: Buy(); break;
                case 3: Drain(); break;
                case 4: Refill(); break;
                default: Bay(); break;
            }
            Frames(std::uniform_int_distribution<int>(1, 12)(rng_));
        }
    }

    void RecordIfChanged() {
        if (Snapshot(prefs()) != last_) Record();
    }

private:
    cp::Prefs& prefs() { return e_->prefs(); }

    /// Ends the session on a fault of its own, saying why in the log (a `#` line).
    [[noreturn]] void Quit(int code, const std::string& why) {
        const std::string line = "# " + why + "\n";
        (void)!write(log_, line.data(), line.size());
        _exit(code);
    }

    /// Appends the state as it stands; durable before the next frame can hand it to the store.
    void Record() {
        last_ = Snapshot(prefs());
        char t[48];
        std::snprintf(t, sizeof t, "%.6f ", Now());
        const std::string line = t + last_ + "\n";
        if (write(log_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || fdatasync(log_) != 0) _exit(12);
    }

    /// Frames at the game's pace; what they change is recorded within them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            next_ += kFrame;
            if (double wait = next_ - Now(); wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            e_->Frame(kFrame);
            if (Snapshot(prefs()) != last_)
                Quit(13, "a frame changed " + last_ + " into " + Snapshot(prefs()) + " after its last pass");
        }
    }

    template <class T>
    T* Find() {
        return e_->activeScene() ? e_->activeScene()->FindObjectOfType<T>() : nullptr;
    }
    bool InMenu() { return e_->activeScene() && e_->activeScene()->buildIndex() == kMenuScene; }

    // Coins from somewhere (a reward), so there is always something to spend.
    void Grant() {
        if (!InMenu() || prefs().GetInt(keys::Coins) >= 4000) return;
        prefs().SetInt(keys::Coins, prefs().GetInt(keys::Coins) + 2500);
        Record();
    }

    // Shows another car in the garage and presses buy.
    void Buy() {
        auto* cs = Find<CarSelection>();
        auto* stats = Find<CarStats>();
        if (!InMenu() || !cs || !stats) return;
        for (int i = std::uniform_int_distribution<int>(0, kCarCount - 1)(rng_); i > 0; --i) cs->ToggleRight();
        Frames(1);  // the carousel takes the new car in its update
        if (!InMenu()) return;
        stats->BuyCar();
        Record();
    }

    // Driving burns fuel; the session stands in for the drive.
    void Drain() {
        auto* cs = Find<CarSelection>();
        if (!InMenu() || !cs || cs->car < 0 || cs->car >= kCarCount) return;
        prefs().SetFloat(TankKeyOf(cs->car), std::uniform_real_distribution<float>(5.0f, 95.0f)(rng_));
        Record();
    }

    void Refill() {
        auto* stats = Find<CarStats>();
        if (!InMenu() || !stats) return;
        stats->Refill();
        Record();
    }

    // Opens the level with every bay, parks in one (its four corner sensors report the car) and
    // goes back to the menu.
    void Bay() {
        if (!InMenu()) return;
        prefs().SetInt(keys::Level, kBayLevel);
        prefs().SetInt(keys::Joyride, 0);
        e_->scenes().LoadScene(kCarParkScene);
        Frames(2);
        Parkingspot* bay = nullptr;
        for (auto* p : e_->activeScene()->FindObjectsOfType<Parkingspot>())
            if (p->Parked == 0 && p->b1 && p->b2 && p->b3 && p->b4 && p->gameObject().activeInHierarchy()) bay = p;
        if (bay) {
            const int before = prefs().GetInt(keys::Parktimes);
            bay->b1->ParkOk = bay->b2->ParkOk = bay->b3->ParkOk = bay->b4->ParkOk = 1;
            for (int i = 0; i < 6 && prefs().GetInt(keys::Parktimes) == before; ++i) Frames(1);
            if (prefs().GetInt(keys::Parktimes) != before + 1) Quit(15, "the bay was not completed");
        }
        e_->scenes().LoadScene(kMenuScene);
        Frames(2);
    }

    std::mt19937_64 rng_;
    int log_;
    std::unique_ptr<cp::Engine> e_;
    std::string last_;
    double next_ = 0;
};

void RecordChange() {
    if (gSession) gSession->RecordIfChanged();
}

// ---- the parent ----

struct Entry {
    double t;
    std::string state;
};

std::vector<Entry> ReadLog(const std::filesystem::path& file) {
    std::vector<Entry> out;
    std::ifstream in(file, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    // Only whole lines: the kill may cut the last one.
    for (size_t nl; (nl = all.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        const std::string line = all.substr(pos, nl - pos);
        const size_t sp = line.find(' ');
        if (sp == std::string::npos || line[0] == '#') continue;
        out.push_back({std::stod(line.substr(0, sp)), line.substr(sp + 1)});
    }
    return out;
}

struct Lane {
    DataDir root;
    std::filesystem::path data, log;
    pid_t pid = -1;
    double killAt = 0;
    int kills = 0;
    uint64_t runs = 0;
};

pid_t StartSession(Lane& lane, uint64_t seed) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        Session s(lane.data, lane.log, seed);
        s.Run();
    }
    return pid;
}

/// Checks the lane's store after a kill at `killedAt`; an empty string when it is sound.
// The store hands writes over within about a second; the check allows more, because on a machine
// loaded far past its cores the writer thread can wait well over a second for one (seen: 1.9 s at a
// load of 85 on 15 cores). How far behind the store really was is printed at the end.
constexpr double kKeptAfter = 2.5;

/// `lag`: how long the oldest state the store did not hold had been recorded at the kill (0 when it
/// held the last one).
std::string Check(const Lane& lane, double killedAt, std::string& stored, double& lag) {
    lag = 0.0;
    cp::Log log;
    log.SetEcho(false);
    auto store = OpenGameStore(lane.data.string(), log);
    if (!store.durable) return "the store did not open durably after the kill";
    stored = Snapshot(*store.prefs);
    const std::vector<Entry> entries = ReadLog(lane.log);
    if (entries.empty()) return stored == Snapshot(cp::Prefs(keys::kRegistry)) ? "" : "a store written before any record";
    // The last state recorded well before the kill, or the first one.
    size_t from = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].t <= killedAt - kKeptAfter) from = i;
    for (size_t i = entries.size(); i-- > from;)
        if (entries[i].state == stored) {
            if (i + 1 < entries.size()) lag = killedAt - entries[i + 1].t;
            return "";
        }
    for (size_t i = 0; i < from; ++i)
        if (entries[i].state == stored)
            return "lost what was recorded more than " + std::to_string(kKeptAfter) +
                   " s before the kill (holds a state of " + std::to_string(killedAt - entries[i].t) +
                   " s before it; should be at least \"" + entries[from].state + "\")";
    return "holds a state the session was never in";
}

TEST(Kill, TheStoreKeepsTheSessionThroughRandomKills) {
    std::mt19937_64 rng(424242);
    std::uniform_real_distribution<double> delay(0.08, 1.6);
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < kLanes; ++i) {
        auto lane = std::make_unique<Lane>();
        lane->data = lane->root.path() / "data";
        lane->log = lane->root.path() / "session.log";
        lane->pid = StartSession(*lane, rng());
        ASSERT_GT(lane->pid, 0);
        lane->killAt = Now() + delay(rng);
        lanes.push_back(std::move(lane));
    }

    int survived = 0, longRuns = 0, laggedOverASecond = 0;
    double worstLag = 0.0;
    size_t records = 0;
    bool failed = false;
    for (int busy = kLanes; busy > 0 && !failed;) {
        busy = 0;
        for (auto& lane : lanes) {
            if (lane->pid < 0) continue;
            ++busy;
            const double now = Now();
            if (now < lane->killAt) continue;
            kill(lane->pid, SIGKILL);
            const double killedAt = Now();
            int status = 0;
            waitpid(lane->pid, &status, 0);
            lane->pid = -1;
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                std::ifstream in(lane->log);
                std::string line, why;
                while (std::getline(in, line))
                    if (line.rfind("# ", 0) == 0) why = line.substr(2);
                ADD_FAILURE() << "the session ended before it was killed (exit code "
                              << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "): " << why;
                failed = true;
                break;
            }
            std::string stored;
            double lag = 0.0;
            const std::string fault = Check(*lane, killedAt, stored, lag);
            worstLag = std::max(worstLag, lag);
            if (lag > 1.0) ++laggedOverASecond;
            if (!fault.empty()) {
                ADD_FAILURE() << "after kill " << lane->kills + 1 << " of a lane: " << fault << "\n  stored: " << stored;
                failed = true;
                break;
            }
            ++survived;
            ++lane->kills;
            if (lane->kills < kKillsPerLane) {
                const double run = delay(rng);
                if (run > 1.0) ++longRuns;
                lane->pid = StartSession(*lane, rng());
                ASSERT_GT(lane->pid, 0);
                lane->killAt = Now() + run;
            } else {
                records += ReadLog(lane->log).size();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& lane : lanes)
        if (lane->pid > 0) {
            kill(lane->pid, SIGKILL);
            waitpid(lane->pid, nullptr, 0);
        }

    std::printf(
        "kill: %d SIGKILLs survived (%d of them after runs over 1 s), %zu recorded states; the store was at most "
        "%.2f s behind (over 1 s at %d kills)\n",
        survived, longRuns, records, worstLag, laggedOverASecond);
    EXPECT_EQ(survived, kLanes * kKillsPerLane);

    // The session really did what it was for: cars bought, bays completed, tanks refilled.
    for (auto& lane : lanes) {
        cp::Log log;
        log.SetEcho(false);
        auto store = OpenGameStore(lane->data.string(), log);
        int bought = 0;
        for (auto k : keys::CBuy) bought += store.prefs->GetInt(k);
        EXPECT_GT(bought, 0);
        EXPECT_GT(store.prefs->GetInt(keys::Parktimes), 0);
    }
}

}  // namespace
}  // namespace carpark
