#pragma once
// The menu's leaderboard: the top drivers and the player's own rank from the online board when
// one is set, else (or when it cannot be reached, said so) the best scores kept on this device.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/services/Leaderboard.h"

namespace cp {
class Canvas;
class GameObject;
class Text;
}  // namespace cp

namespace carpark {

class LeaderboardPanel : public cp::Component {
public:
    struct Row {
        cp::Text* name = nullptr;   ///< rank and name
        cp::Text* score = nullptr;  ///< "1234 XP"
    };

    cp::Canvas* canvas = nullptr;
    cp::Text* status = nullptr;  ///< where the lines come from
    std::vector<Row> rows;
    cp::Text* mine = nullptr;         ///< the player's own rank
    cp::GameObject* retry = nullptr;  ///< TRY AGAIN, shown while the online board cannot be reached
    std::string board = "HighScore";
    cp::Color highlight = cp::Color::White();  ///< the player's own lines on the online board

    /// Shows the panel and asks the online board again.
    void Open();
    void Close();
    /// TRY AGAIN: reads the online board once more.
    void Retry();
    bool shown() const;
    /// While shown, the lines follow the board (an online answer arrives some frames later).
    void Update() override;

    static std::string StatusLine(cp::BoardView::Source source);

private:
    void Fill(const cp::BoardView& view);
};

}  // namespace carpark
