/*
 * Feeds script text to ParseScript and checks the actions, or the single error, that come back. A
 * good script becomes a flat list in file order, each action carrying its line number and source
 * text for later messages; a bad line gives a line number and a reason, and no actions at all. The
 * key registry decides how the values of set and expect are read, so the same digits can become an
 * int, a float or text. The last test covers the float formatting, which has to agree with the
 * value parser.
 */
#include <gtest/gtest.h>

#include "app/Script.h"
#include "core/Keys.h"

namespace carpark {
namespace {

// Uses the game's real key registry, so the names and types in these scripts have to match the
// keys it declares.
ScriptParseResult Parse(std::string_view text) { return ParseScript(text, keys::kRegistry); }

TEST(ScriptParser, ReadsEveryAction) {
    // The script mixes in what must yield no action: a comment line, a trailing comment, a line
    // holding just a carriage return, and one of blanks and a tab.
    ScriptParseResult r = Parse(
        "# a comment line\n"
        "wait 1.5s\n"
        "wait 2 s\n"
        "wait 30 frames\n"
        "wait 10 steps   # trailing comment\n"
        "press StartButton\n"
        "down Accelerator\n"
        "up Accelerator\n"
        "axis Horizontal -0.5\n"
        "key W down\n"
        "key W up\n"
        "tilt 0.3\n"
        "set Coins 250\n"
        "set Health 99.5\n"
        "set CustomPlate \"MY # CAR\"\n"
        "expect Coins -5\n"
        "expect-shown \"Pause Panel\"\n"
        "expect-hidden LoadText\n"
        "expect-text LoadText \"50%\"\n"
        "\r\n"
        "   \t \n");
    ASSERT_TRUE(r.ok()) << r.errorLine << ": " << r.error;
    const auto& a = r.actions;
    // Of the 21 lines, the opening comment and the two blank ones at the end drop out, which
    // leaves 18 actions.
    ASSERT_EQ(a.size(), 18u);

    EXPECT_EQ(a[0].op, ScriptOp::WaitSeconds);
    EXPECT_DOUBLE_EQ(a[0].seconds, 1.5);
    EXPECT_EQ(a[0].line, 2);
    EXPECT_EQ(a[0].source, "wait 1.5s");
    // "1.5s" and "2 s" both parse: the unit may touch the number or stand apart from it.
    EXPECT_DOUBLE_EQ(a[1].seconds, 2.0);
    EXPECT_EQ(a[2].op, ScriptOp::WaitFrames);
    EXPECT_EQ(a[2].count, 30);
    EXPECT_EQ(a[3].op, ScriptOp::WaitSteps);
    EXPECT_EQ(a[3].count, 10);

    EXPECT_EQ(a[4].op, ScriptOp::Press);
    EXPECT_EQ(a[4].name, "StartButton");
    EXPECT_EQ(a[5].op, ScriptOp::Down);
    EXPECT_EQ(a[6].op, ScriptOp::Up);
    EXPECT_EQ(a[6].name, "Accelerator");

    EXPECT_EQ(a[7].op, ScriptOp::Axis);
    EXPECT_EQ(a[7].name, "Horizontal");
    EXPECT_FLOAT_EQ(a[7].number, -0.5f);
    EXPECT_EQ(a[8].op, ScriptOp::Key);
    EXPECT_EQ(a[8].key, cp::Key::W);
    EXPECT_TRUE(a[8].down);
    EXPECT_FALSE(a[9].down);
    EXPECT_EQ(a[10].op, ScriptOp::Tilt);
    EXPECT_FLOAT_EQ(a[10].number, 0.3f);

    // Values take the type of their key.
    EXPECT_EQ(a[11].op, ScriptOp::Set);
    EXPECT_EQ(a[11].value.type, cp::PrefType::Int);
    EXPECT_EQ(a[11].value.i, 250);
    EXPECT_EQ(a[12].value.type, cp::PrefType::Float);
    EXPECT_FLOAT_EQ(a[12].value.f, 99.5f);
    EXPECT_EQ(a[13].value.type, cp::PrefType::Text);
    // Inside quotes a '#' is plain text and doesn't start a comment.
    EXPECT_EQ(a[13].value.s, "MY # CAR");
    EXPECT_EQ(a[14].op, ScriptOp::Expect);
    EXPECT_EQ(a[14].value.i, -5);

    EXPECT_EQ(a[15].op, ScriptOp::ExpectShown);
    EXPECT_EQ(a[15].name, "Pause Panel");
    EXPECT_EQ(a[16].op, ScriptOp::ExpectHidden);
    EXPECT_EQ(a[17].op, ScriptOp::ExpectText);
    EXPECT_EQ(a[17].text, "50%");
    EXPECT_EQ(a[17].line, 19);
}

// Within quotes, backslash-quote gives a quote and a doubled backslash gives one. An empty quoted
// word is a valid value here, though press refuses it as a name.
TEST(ScriptParser, QuotedWords) {
    ScriptParseResult r = Parse(
        "set CustomPlate \"\"\n"
        "set CustomPlate \"say \\\"hi\\\" \\\\ back\"\n"
        "set CustomPlate 3\n");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.actions[0].value.s, "");
    EXPECT_EQ(r.actions[1].value.s, "say \"hi\" \\ back");
    // A text key takes digits as text.
    EXPECT_EQ(r.actions[2].value.s, "3");
}

TEST(ScriptParser, MalformedLinesNameTheirLine) {
    struct Bad {
        std::string text;
        int line;
        std::string mentions;
    };
    // Several cases guard number parsing. "wait nans" and "wait infs" are "nan" and "inf" with the
    // unit s attached, which a plain float reader would accept; 1e999 overflows a float, and
    // 3000000000 is above the 2147483647 a 32-bit int can hold. Action and key names are
    // case-sensitive, hence "Press" and "coins".
    const Bad cases[] = {
        {"jump 3", 1, "unknown action 'jump'"},
        {"wait 1s\n\n# fine\nPress X", 4, "unknown action 'Press'"},
        {"wait", 1, "wait needs an amount"},
        {"wait 30", 1, "wait needs an amount and a unit"},
        {"wait 30 minutes", 1, "unknown unit 'minutes'"},
        {"wait -1s", 1, "seconds from 0"},
        {"wait 5000s", 1, "seconds from 0"},
        {"wait nans", 1, "seconds from 0"},
        {"wait infs", 1, "seconds from 0"},
        {"wait 1.5 frames", 1, "whole number of frames"},
        {"wait 999999999 steps", 1, "from 0 to 180000"},
        {"press", 1, "missing an argument"},
        {"press Two Words", 1, "too many arguments"},
        {"press \"\"", 1, "empty word"},
        {"press \"unclosed", 1, "no closing quote"},
        {"press \"a\"b", 1, "followed by a blank"},
        {"axis Horizontal", 1, "missing an argument"},
        {"axis Horizontal left", 1, "needs a number"},
        {"key W", 1, "missing an argument"},
        {"key Banana down", 1, "unknown key name 'Banana'"},
        {"key W sideways", 1, "down or up"},
        {"tilt", 1, "missing an argument"},
        {"tilt 1e999", 1, "needs a number"},
        {"set Coinz 5", 1, "unknown key 'Coinz'"},
        {"set coins 5", 1, "unknown key 'coins'"},
        {"set Coins 5.5", 1, "Coins is int"},
        {"set Coins 3000000000", 1, "Coins is int"},
        {"set Coins", 1, "missing an argument"},
        {"set Health full", 1, "Health is float"},
        {"set Health nan", 1, "Health is float"},
        {"set CustomPlate two words", 1, "too many arguments"},
        {"expect Lost", 1, "missing an argument"},
        {"expect-shown", 1, "missing an argument"},
        {"expect-text Label", 1, "missing an argument"},
        {"wait 1s\r\nexpect Parkleft x\r\n", 2, "Parkleft is int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptParseResult r = Parse(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.errorLine, c.line);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_TRUE(r.actions.empty()) << "nothing runs from a script with a bad line";
    }
}

TEST(ScriptParser, OddInputNeverCrashes) {
    // One word of 1048576 bytes. As an action name it is unknown and must be cut down in the
    // message; as a quoted argument below it is valid and must be kept whole.
    std::string longLine(1 << 20, 'x');
    ScriptParseResult r = Parse("wait 1s\n" + longLine);
    EXPECT_EQ(r.errorLine, 2);
    EXPECT_LT(r.error.size(), 400u) << "a long line is shortened in the message";

    std::string longName = "press \"" + longLine + "\"";
    r = Parse(longName);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.actions[0].name.size(), longLine.size());

    // The explicit length of 9 carries the zero byte into the string; built from the literal
    // alone, it would end after "press A".
    r = Parse(std::string("press A\0B", 9));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.actions[0].name, std::string("A\0B", 3));

    // A zero byte followed by two bytes that are never valid UTF-8. The message has to stay
    // printable, so the zero shows up as \x00.
    r = Parse(std::string("\0\xff\xfe", 3));
    EXPECT_EQ(r.errorLine, 1);
    EXPECT_NE(r.error.find("\\x00"), std::string::npos) << "control bytes are shown escaped: " << r.error;

    // Scripts without any action are valid, but a lone quote is an unclosed word.
    EXPECT_TRUE(Parse("").ok());
    EXPECT_TRUE(Parse("\n\n\n").ok());
    EXPECT_TRUE(Parse("#").ok());
    EXPECT_FALSE(Parse("\"").ok());
}

// Shortest means the fewest digits that still read back to the same float, so 0.1f prints as "0.1"
// and not as 0.100000001.
TEST(ScriptParser, FloatsPrintInTheirShortestExactForm) {
    const std::pair<float, const char*> cases[] = {
        {100.0f, "100"}, {99.5f, "99.5"}, {0.1f, "0.1"}, {0.0f, "0"}, {-2.25f, "-2.25"}, {1e-7f, "1e-07"},
    };
    for (auto [f, text] : cases) EXPECT_EQ(FormatFloat(f), text);
    // Every printed float reads back to the same bits.
    for (float f : {1.0f / 3.0f, 12345.678f, 3.4e38f, 1.17549435e-38f}) {
        // The values include one third, which has no finite binary form, one close to the largest
        // float, and the smallest normal one, where rounding or range errors would show first.
        cp::PrefValue v;
        std::string why;
        ASSERT_TRUE(ParseValue(cp::PrefType::Float, FormatFloat(f), v, why));
        // Exact equality is intended: a tolerance would hide a lost last digit.
        EXPECT_EQ(v.f, f);
    }
}

}  // namespace
}  // namespace carpark
