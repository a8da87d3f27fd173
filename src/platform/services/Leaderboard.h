#pragma once
// The cloud leaderboard: initialisation with its complete event, score submission, and its
// recording double.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cp {

/// One line of a board as the menu's panel shows it.
struct BoardRow {
    int64_t rank = 0;
    std::string name;  ///< printable, "" on the local board (every score there is the player's)
    int64_t score = 0;
    bool mine = false;
};

/// What the menu's leaderboard panel shows, and where it came from.
struct BoardView {
    enum class Source {
        Local,    ///< no online board is set: the scores kept on this device
        Loading,  ///< the online board is being read; `top` holds its last answer, if any
        Online,
        Offline,  ///< the online board could not be read: the scores kept on this device
    };
    Source source = Source::Local;
    std::vector<BoardRow> top;
    /// The player's own line on the online board, when it has one.
    std::optional<BoardRow> mine;
};

class Leaderboard {
public:
    virtual ~Leaderboard() = default;
    using Handler = std::function<void()>;
    /// Subscribes to the initialisation-complete event; returns a token for Unsubscribe.
    virtual int SubscribeInitComplete(Handler h) = 0;
    virtual void UnsubscribeInitComplete(int token) = 0;
    virtual void Initialise(bool cloudSave, bool autoSignIn, bool autoLoad) = 0;
    virtual void SubmitScore(std::string_view leaderboard, int64_t score) = 0;
    /// Shows the top entries (window build) or logs them (headless).
    virtual void Show(std::string_view leaderboard) = 0;
    /// Asks the online board again, off the game thread; nothing to do for a local board.
    virtual void Refresh(std::string_view /*leaderboard*/) {}
    /// The board as it stands now, for a panel to draw.
    virtual BoardView View(std::string_view /*leaderboard*/) const { return {}; }
    virtual void Tick() {}
};

class RecordingLeaderboard final : public Leaderboard {
public:
    struct Submission {
        std::string board;
        int64_t score;
    };
    std::vector<Submission> submissions;
    int initialiseCalls = 0;
    bool lastCloudSave = false, lastAutoSignIn = false, lastAutoLoad = false;
    int SubscribeInitComplete(Handler h) override {
        handlers_.push_back({next_, std::move(h)});
        return next_++;
    }
    void UnsubscribeInitComplete(int token) override {
        std::erase_if(handlers_, [&](const auto& p) { return p.first == token; });
    }
    void Initialise(bool cs, bool as, bool al) override {
        ++initialiseCalls;
        lastCloudSave = cs, lastAutoSignIn = as, lastAutoLoad = al;
    }
    void SubmitScore(std::string_view b, int64_t s) override { submissions.push_back({std::string(b), s}); }
    void Show(std::string_view) override { ++shows; }
    int shows = 0;
    /// Fires the initialisation-complete event (handlers may unsubscribe themselves).
    void FireInitComplete() {
        auto copy = handlers_;
        for (auto& [token, h] : copy)
            if (h) h();
    }
    size_t subscriberCount() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

}  // namespace cp
