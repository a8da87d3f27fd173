/*
 * Draws the leaderboard from the view the leaderboard service gives. Open and Retry ask for a
 * refresh and fill the lines at once with what is known so far; Update fills them again each frame
 * while the panel is shown, which is how a later answer reaches the screen. The canvas itself
 * holds the shown state, so there is no second flag to keep in step.
 */
#include "menu/LeaderboardPanel.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace carpark {

namespace {

// Skips a text that is not wired, and writes only on a difference because Fill runs every frame.
void Put(cp::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

std::string Xp(int64_t score) { return std::to_string(score) + " XP"; }

}  // namespace

std::string LeaderboardPanel::StatusLine(cp::BoardView::Source source) {
    switch (source) {
        case cp::BoardView::Source::Local: return "YOUR BEST SCORES ON THIS DEVICE";
        case cp::BoardView::Source::Loading: return "READING THE ONLINE BOARD...";
        case cp::BoardView::Source::Online: return "ONLINE: THE BEST DRIVERS";
        case cp::BoardView::Source::Offline: return "OFFLINE: YOUR BEST SCORES ON THIS DEVICE";
    }
    return {};
}

void LeaderboardPanel::Open() {
    if (canvas) canvas->SetEnabled(true);
    engine().leaderboard().Refresh(board);
    Fill(engine().leaderboard().View(board));
}

void LeaderboardPanel::Retry() {
    engine().leaderboard().Refresh(board);
    Fill(engine().leaderboard().View(board));
}

void LeaderboardPanel::Close() {
    if (canvas) canvas->SetEnabled(false);
}

bool LeaderboardPanel::shown() const { return canvas && canvas->enabled(); }

void LeaderboardPanel::Update() {
    if (shown()) Fill(engine().leaderboard().View(board));
}

void LeaderboardPanel::Fill(const cp::BoardView& view) {
    Put(status, StatusLine(view.source));
    const bool local = view.source == cp::BoardView::Source::Local || view.source == cp::BoardView::Source::Offline;
    // Runs over the rows, not the entries, so rows past the last entry are emptied and lines from
    // a longer earlier view do not stay.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string name, score;
        cp::Color color = cp::Color::White();
        if (i < view.top.size()) {
            const cp::BoardRow& r = view.top[i];
            // Local scores are all the player's, so the stored name gives way to YOU: rank 3 with
            // 1234 points reads "3.  YOU" and "1234 XP".
            name = std::to_string(r.rank) + ".  " + (r.name.empty() || local ? std::string("YOU") : r.name);
            score = Xp(r.score);
            if (r.mine && !local) color = highlight;
        } else if (i == 0 && view.source != cp::BoardView::Source::Loading) {
            // Left out while loading, when an empty list does not yet mean that there are no
            // scores.
            name = local ? "NO SCORES YET: FINISH A LEVEL" : "NO SCORES YET";
        }
        Put(rows[i].name, name);
        Put(rows[i].score, score);
        if (rows[i].name) rows[i].name->color = color;
        if (rows[i].score) rows[i].score->color = color;
    }
    std::string me;
    if (view.mine) me = "YOUR RANK: " + std::to_string(view.mine->rank) + "  (" + Xp(view.mine->score) + ")";
    else if (view.source == cp::BoardView::Source::Online) me = "YOUR SCORE IS NOT ON THE BOARD YET";
    Put(mine, me);
    const bool offline = view.source == cp::BoardView::Source::Offline;
    if (retry && retry->activeSelf() != offline) retry->SetActive(offline);
}

}  // namespace carpark
