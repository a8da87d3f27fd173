/*
 * Carries out the prefs and leaderboard subcommands and turns each outcome into an exit status: 0
 * for success, 2 for arguments or a directory setup that cannot be used, 1 when the store or the
 * online board fails. The prefs command checks its words, the key and the value before it touches
 * the directory, then looks at the directory's lock, opens the store and reads or writes it. The
 * leaderboard command prints the online board if one is configured and can be fetched, and
 * otherwise the local ones.
 */
#include "app/PrefsCommand.h"

#include <algorithm>
#include <ostream>

#include "app/HeadlessRun.h"
#include "app/Script.h"
#include "core/ConfigKeys.h"
#include "core/KeyRanges.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/services/GameConfig.h"
#include "platform/services/LocalLeaderboard.h"
#include "platform/services/ScoreQueue.h"
#include "platform/services/ScoreSender.h"

namespace carpark {

namespace {

constexpr std::string_view kLeaderboardName = "HighScore";

/// A name from the service, printable whatever it sent.
std::string Printable(const std::string& s) {
    std::string out = s;
    // Control bytes become '?' so that a name stays on its line. The cast matters where char is
    // signed: without it, bytes of 0x80 and up, as in UTF-8 names, would count as below 0x20.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

std::string FormatOnline(std::string_view board, const std::string& url, const cp::OnlineBoard& online,
                         const cp::ScoreQueueState& queue) {
    std::string s = "Leaderboard " + std::string(board) + " (online, " + url + "):";
    if (online.top.empty()) s += " no scores yet";
    auto line = [](const cp::OnlineEntry& e) {
        return std::to_string(e.rank) + ". " + Printable(e.name) + "  " + std::to_string(e.score);
    };
    for (const auto& e : online.top) s += "\n" + line(e);
    // The player's own entry is found by its player string, not by name. An empty one matches
    // nothing, even an entry whose player is empty too.
    const std::string me = queue.Player();
    for (const auto& e : online.around)
        if (!me.empty() && e.player == me) s += "\nyou: " + line(e);
    for (const auto& p : queue.pending)
        if (p.board == board) s += "\nwaiting to be sent: " + std::to_string(p.score);
    return s + "\n";
}

/// Text in a list line: quoted, so blanks, an empty value and line breaks stay visible.
std::string ListedText(const std::string& s) {
    // Quotes and backslashes get a backslash in front, so a"b is listed as "a\"b" and cannot be
    // taken for the end of the value.
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            AppendVisible(out, c);
        }
    }
    return out + "\"";
}

cp::PrefValue Read(const cp::Prefs& p, const cp::KeyDef& d) {
    cp::PrefValue v;
    v.type = d.type;
    switch (d.type) {
        case cp::PrefType::Int: v.i = p.GetInt(d.name); break;
        case cp::PrefType::Float: v.f = p.GetFloat(d.name); break;
        case cp::PrefType::Text: v.s = p.GetString(d.name); break;
    }
    return v;
}

std::string ListLine(const cp::KeyDef& d, const cp::PrefValue& v) {
    std::string line(d.name);
    line += ' ';
    line += cp::PrefTypeName(d.type);
    line += ' ';
    line += d.type == cp::PrefType::Text ? ListedText(v.s) : FormatValue(v);
    return line;
}

const cp::KeyDef* Find(std::string_view name) {
    for (const auto& d : keys::kRegistry)
        if (d.name == name) return &d;
    return nullptr;
}

}  // namespace

int RunPrefsCommand(const Options& o, std::ostream& out, std::ostream& err) {
    const auto& c = o.command;
    const char* usage = "usage: carpark prefs list | get KEY | set KEY VALUE";
    std::string sub = c.size() > 1 ? c[1] : "";
    // The counts include the word prefs itself: list stands alone, get takes a key, set a key and
    // a value. Zero marks a missing or unknown subcommand, and only an unknown one is named in the
    // message.
    size_t want = sub == "list" ? 2 : sub == "get" ? 3 : sub == "set" ? 4 : 0;
    if (want == 0 || c.size() != want) {
        err << "carpark: " << (want == 0 && !sub.empty() ? "unknown prefs command '" + sub + "'\n" : std::string()) << usage
            << "\n";
        return 2;
    }
    const cp::KeyDef* def = nullptr;
    cp::PrefValue value;
    if (sub != "list") {
        def = Find(c[2]);
        if (!def) {
            err << "carpark: unknown key '" << c[2] << "' (carpark prefs list shows every key; names are case-sensitive)\n";
            return 2;
        }
        std::string why;
        if (sub == "set" && !ParseValue(def->type, c[3], value, why)) {
            err << "carpark: " << def->name << " is " << cp::PrefTypeName(def->type) << " and " << why << ", not '" << c[3]
                << "'; nothing written\n";
            return 2;
        }
        // For set, ParseValue has filled value.i by now, or the command would have ended above. A
        // null range means there is no limit to check.
        if (const IntRange* range = IntRangeOf(def->name); sub == "set" && range && !range->Holds(value.i)) {
            err << "carpark: " << def->name << " is " << range->Text() << ", not '" << c[3] << "'; nothing written\n";
            return 2;
        }
    }

    // A game running on the directory owns the store: reading beside it is fine, writing is not
    // (its next commit would undo ours, and ours could undo its).
    const std::filesystem::path dir = DataDirOf(o);
    std::unique_ptr<cp::DataDirLock> lock;
    bool held = false;
    if (!dir.empty()) {
        std::error_code ec;
        // Set creates the directory before the lock is tried in it. The error code overload keeps
        // a failed creation from throwing.
        if (sub == "set") std::filesystem::create_directories(dir, ec);
        auto taken = cp::DataDirLock::Take(dir);
        held = taken.outcome == cp::DataDirLock::Outcome::Held;
        lock = std::move(taken.lock);
    }
    if (held && sub == "set") {
        err << "carpark: " << AnotherGameUses(dir) << ": " << def->name << " was not written (quit the game first)\n";
        return 1;
    }
    cp::Log log;
    GameStore store;
    // With the lock held by another process only list and get come this far, and ReadStore gives
    // them the values without it. Otherwise the lock moves into the prefs, so that it is not
    // released at the end of this block, before the write below.
    if (held) {
        cp::StoreOpenResult read = cp::ReadStore(keys::kRegistry, dir, log);
        store.prefs = std::move(read.prefs);
        store.file = std::move(read.file);
    } else {
        store = OpenGameStore(o.dataDir, log);
        store.prefs->HoldLock(std::move(lock));
    }
    cp::Prefs& p = *store.prefs;
    if (sub == "list") {
        for (const auto& d : keys::kRegistry) out << ListLine(d, Read(p, d)) << "\n";
        return 0;
    }
    if (sub == "get") {
        out << FormatValue(Read(p, *def)) << "\n";
        return 0;
    }
    switch (def->type) {
        case cp::PrefType::Int: p.SetInt(def->name, value.i); break;
        case cp::PrefType::Float: p.SetFloat(def->name, value.f); break;
        case cp::PrefType::Text: p.SetString(def->name, value.s); break;
    }
    // The outcome of the write is read from durable(), so the flush must have finished before it
    // is asked.
    p.FlushAndWait();
    if (!p.durable()) {
        const std::string why = p.saveProblem();
        err << "carpark: " << def->name << " could not be kept: " << (why.empty() ? "the store is in memory only" : why)
            << (store.file.empty() ? std::string() : " (" + store.file.string() + ")") << "\n";
        return 1;
    }
    // Printed from the store, not from the argument, so the line shows what the key now holds: a
    // float given as 1.50 comes back as 1.5.
    out << ListLine(*def, Read(p, *def)) << "\n";
    return 0;
}

int RunLeaderboardCommand(const Options& o, std::ostream& out, std::ostream& err) {
    std::string dir = DataDirOf(o).string();
    if (dir.empty()) {
        err << "carpark: no data directory (set HOME or XDG_DATA_HOME, or give --data-dir)\n";
        return 2;
    }
    cp::Log log;
    cp::Config config;
    cp::GameConfig::Load(dir, config, log, config::kDefaults);
    std::string url = OnlineBoardUrl(config, &log);
    if (!url.empty()) {
        // The queue gives the player to ask about and the scores not sent yet; FormatOnline shows
        // both beside the top entries.
        cp::ScoreQueueState queue = cp::ScoreQueue::Load(dir);
        cp::OnlineBoard online;
        std::string error;
        if (cp::MakeScoreSender(url)->Fetch(kLeaderboardName, 10, queue.Player(), online, error)) {
            out << FormatOnline(kLeaderboardName, url, online, queue);
            return 0;
        }
        err << "carpark: the online board at " << url << " cannot be read (" << error << "); the local board follows\n";
    }
    cp::LocalLeaderboard board(dir, log);
    // The game's own board first, even when empty; then any other board the file holds.
    std::vector<std::string> boards{std::string(kLeaderboardName)};
    // Boards keep the order of the file and repeats are dropped: entries for HighScore, X and X
    // add only X.
    for (const auto& e : cp::LocalLeaderboard::ReadFile(dir))
        if (std::find(boards.begin(), boards.end(), e.board) == boards.end()) boards.push_back(e.board);
    for (const auto& b : boards) out << cp::LocalLeaderboard::Format(b, board.Top(b)) << "\n";
    // A configured online board that could not be read still counts as a failure, though the local
    // boards were printed.
    return url.empty() ? 0 : 1;
}

}  // namespace carpark
