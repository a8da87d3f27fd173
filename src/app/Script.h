#pragma once
// The text format of scripted play: one timed action a line, `#` starts a comment.
//
//   wait 1.5s | wait 30 frames | wait 10 steps
//   press NAME | down NAME | up NAME
//   axis NAME VALUE | key KEYNAME down|up | tilt X
//   set KEY VALUE | expect KEY VALUE
//   expect-shown NAME | expect-hidden NAME | expect-text NAME TEXT
//
// Words are separated by blanks; a word in double quotes may hold blanks and `#` (`\"` and `\\`
// inside it stand for `"` and `\`). Values of `set` and `expect` are typed by the key registry.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

enum class ScriptOp {
    WaitSeconds,
    WaitFrames,
    WaitSteps,
    Press,
    Down,
    Up,
    Axis,
    Key,
    Tilt,
    Set,
    Expect,
    ExpectShown,
    ExpectHidden,
    ExpectText,
};

struct ScriptAction {
    ScriptOp op = ScriptOp::WaitFrames;
    int line = 0;          ///< 1-based line of the file
    std::string source;    ///< the line as written, for messages (long lines shortened)
    std::string name;      ///< object, axis or store key
    double seconds = 0.0;  ///< WaitSeconds
    long count = 0;        ///< WaitFrames, WaitSteps
    float number = 0.0f;   ///< Axis value, Tilt x
    cp::Key key = cp::Key::None;
    bool down = false;    ///< Key
    cp::PrefValue value;  ///< Set, Expect (type from the registry)
    std::string text;     ///< ExpectText
};

struct ScriptParseResult {
    std::vector<ScriptAction> actions;
    int errorLine = 0;  ///< 0 when the whole text is good
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Longest wait one line may ask for: an hour of game time.
inline constexpr double kMaxWaitSeconds = 3600.0;
inline constexpr long kMaxWaitFrames = 216000;
inline constexpr long kMaxWaitSteps = 180000;

/// Parses the whole text; stops at the first malformed line. Never throws; any bytes are fine.
ScriptParseResult ParseScript(std::string_view text, std::span<const cp::KeyDef> registry);

/// Longest script file: far more lines than any play needs.
inline constexpr size_t kMaxScriptBytes = 1 << 20;

/// Reads and parses the script file at `path` with the game's keys: the one place a `--script`
/// file is read, headless or in a window. Only a plain file of at most kMaxScriptBytes is read (a
/// pipe would hang the game, a device fill its memory). False with a message ("cannot read the
/// script P: it is a directory, not a file" or "P:LINE: reason") when it cannot be read or a line
/// is malformed.
bool ReadScriptFile(const std::string& path, std::vector<ScriptAction>& actions, std::string& error);

/// Appends `c`, a control byte (below 0x20, or 0x7f) as `\xNN`, so any text prints on one
/// visible line.
void AppendVisible(std::string& out, char c);

/// A value as the script and the command line write it: integers in decimal, floats in the
/// shortest form that reads back to the same float, text as given.
std::string FormatValue(const cp::PrefValue& v);
/// Reads `word` as a value of `type`; false (and a reason) when it is not one.
bool ParseValue(cp::PrefType type, std::string_view word, cp::PrefValue& out, std::string& why);
/// Shortest text that reads back to exactly `f` ("100", "99.5", "0.1").
std::string FormatFloat(float f);

}  // namespace carpark
