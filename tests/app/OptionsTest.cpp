/*
 * Checks how an argument list becomes an Options value or an error text, without starting a game.
 * Rows of two tables go through ParseOptions: a good row must leave the error empty, and its own
 * check then looks at the fields that row is about, while a bad row must give an error that
 * contains a certain fragment. Screen rows also pass the parsed options on to ScreenOf, which
 * works out size, density and safe area.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace carpark {
namespace {

// The check is a plain function pointer, so the lambdas in the table cannot capture anything.
struct GoodLine {
    std::vector<std::string> args;
    void (*check)(const Options&);
};

TEST(Options, GoodLinesParseToTheirFields) {
    const GoodLine cases[] = {
        {{},
         [](const Options& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.scene);
             EXPECT_EQ(o.seed, 1u);
             EXPECT_TRUE(o.command.empty());
         }},
        {{"--headless", "--scene", "3", "--frames", "120", "--seed", "42", "--dump"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.scene, 3);
             EXPECT_EQ(o.frames, 120);
             EXPECT_EQ(o.seed, 42u);
             EXPECT_TRUE(o.dump);
         }},
        {{"--headless", "--level", "16", "--joyride", "2", "--car", "12"},
         [](const Options& o) {
             EXPECT_EQ(o.level, 16);
             EXPECT_EQ(o.joyride, 2);
             EXPECT_EQ(o.car, 12);
         }},
        {{"--scene=0", "--frames=0", "--data-dir=/tmp/a b"},
         [](const Options& o) {
             EXPECT_EQ(o.scene, 0);
             EXPECT_EQ(o.frames, 0);
             // The value is all that follows the equals sign, spaces included.
             EXPECT_EQ(o.dataDir, "/tmp/a b");
         }},
        // Options on either side of a subcommand.
        {{"--data-dir", "D", "prefs", "list"},
         [](const Options& o) {
             EXPECT_EQ(o.dataDir, "D");
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "list"}));
         }},
        {{"prefs", "list", "--data-dir", "D"},
         [](const Options& o) {
             EXPECT_EQ(o.dataDir, "D");
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "list"}));
         }},
        // Negative numbers and dashed text are values of `prefs set`, not options.
        {{"prefs", "set", "Coins", "-5"},
         [](const Options& o) {
             // The parser does not take "-5" for an option here, though "-x" on its own is refused
             // as unknown.
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "set", "Coins", "-5"}));
         }},
        {{"prefs", "set", "CustomPlate", "-AB", "--data-dir", "D"},
         [](const Options& o) {
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "set", "CustomPlate", "-AB"}));
             EXPECT_EQ(o.dataDir, "D");
         }},
        // A forgotten value is not replaced by the next option; `--` makes an option's name text.
        {{"prefs", "set", "CustomPlate", "--data-dir", "D"},
         [](const Options& o) {
             // The command stays one word short, and prefs can then answer with its usage instead
             // of storing "--data-dir" as the plate.
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "set", "CustomPlate"}));
             EXPECT_EQ(o.dataDir, "D");
         }},
        {{"--data-dir", "D", "prefs", "set", "CustomPlate", "--", "--dump"},
         [](const Options& o) {
             // The "--" itself is dropped from the command, and the word after it no longer
             // switches the dump on.
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "set", "CustomPlate", "--dump"}));
             EXPECT_FALSE(o.dump);
         }},
        {{"prefs", "set", "CustomPlate", "--a=b"},
         [](const Options& o) {
             // Dashed text that names no known option is kept as the value in this position,
             // whereas "--data-dir" in the same place is read as an option.
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "set", "CustomPlate", "--a=b"}));
         }},
        {{"--script=--odd name"}, [](const Options& o) { EXPECT_EQ(o.script, "--odd name"); }},
        {{"prefs", "set", "Health", "-.5"}, [](const Options& o) { EXPECT_EQ(o.command.back(), "-.5"); }},
        {{"--", "prefs", "get", "--x"},
         [](const Options& o) {
             EXPECT_EQ(o.command, (std::vector<std::string>{"prefs", "get", "--x"}));
         }},
        {{"--script", "s.txt", "--help"},
         [](const Options& o) {
             EXPECT_EQ(o.script, "s.txt");
             EXPECT_TRUE(o.help);
         }},
        {{"--seed", "18446744073709551615"}, [](const Options& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
        {{"--joyride", "1"},
         [](const Options& o) {
             EXPECT_EQ(o.joyride, 1);
             // The level stays unset, which lets a joyride leave the stored level alone.
             EXPECT_FALSE(o.level);
         }},
        // A phone's screen: size, density from the diagonal, a notch on the left.
        {{"--screen", "2400x1080", "--diagonal", "6.5", "--safe-area=100,0,0,0"},
         [](const Options& o) {
             // The 1 by 1 passed in is the fallback size, and --screen must win over it.
             ScreenOptions s = ScreenOf(o, 1, 1);
             EXPECT_EQ(s.width, 2400);
             EXPECT_EQ(s.height, 1080);
             // The diagonal is sqrt(2400² + 1080²), about 2631.8 pixels, and over 6.5 inches that
             // makes 404.9.
             EXPECT_NEAR(s.dpi, 404.9f, 0.1f);
             EXPECT_EQ(s.safeArea, (std::array<float, 4>{100, 0, 0, 0}));
         }},
        {{"--dpi", "160"},
         [](const Options& o) {
             // With no --screen the fallback size passed in is used, and the safe area stays all
             // zero.
             ScreenOptions s = ScreenOf(o, 1280, 720);
             EXPECT_EQ(s.width, 1280);
             EXPECT_EQ(s.dpi, 160.0f);
             EXPECT_EQ(s.safeArea, (std::array<float, 4>{}));
         }},
    };
    for (const auto& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        ParseResult r = ParseOptions(c.args);
        // ASSERT ends the test at the first row that fails to parse, so a check does not run on
        // the options of a refused line.
        ASSERT_EQ(r.error, "");
        c.check(r.options);
    }
}

TEST(Options, BadLinesGiveAClearError) {
    struct Bad {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Ranges are tried just past their ends, such as 17 for a level or 13 for a car. The long
    // --seed value is above the largest 64-bit number, 18446744073709551615, which the good table
    // accepts. An option after --script is not taken as its value, though the form with an equals
    // sign allows a name that starts with dashes.
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--headless", "--scene"}, "--scene needs a value"},
        {{"--scene", "two"}, "'two'"},
        {{"--scene", "-1"}, "0 or more"},
        {{"--scene", "3x"}, "'3x'"},
        {{"--level", "17"}, "0 to 16"},
        {{"--level", "-1"}, "0 to 16"},
        {{"--joyride", "0"}, "1 to 3"},
        {{"--joyride", "4"}, "1 to 3"},
        {{"--car", "13"}, "0 to 12"},
        {{"--car", "-1"}, "0 to 12"},
        {{"--frames", "-3"}, "0 or more"},
        {{"--frames", "1.5"}, "'1.5'"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--script", "--dump"}, "--script needs a value"},
        {{"--data-dir="}, "needs a path"},
        {{"--headless=yes"}, "takes no value"},
        {{"--scene", "1", "--level", "2"}, "cannot be combined"},
        {{"--scene", "99999999999"}, "'99999999999'"},
        {{"--screen", "2400"}, "WIDTHxHEIGHT"},
        {{"--screen", "0x1080"}, "WIDTHxHEIGHT"},
        {{"--screen", "2400x"}, "WIDTHxHEIGHT"},
        {{"--screen", "20000x1080"}, "WIDTHxHEIGHT"},
        {{"--dpi", "0"}, "--dpi needs"},
        {{"--dpi", "nan"}, "--dpi needs"},
        {{"--diagonal", "-6"}, "--diagonal needs"},
        {{"--dpi", "400", "--diagonal", "6.5"}, "use one"},
        {{"--safe-area", "1,2,3"}, "LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "1,2,3,4,5"}, "LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "1,-2,3,4"}, "LEFT,TOP,RIGHT,BOTTOM"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        ParseResult r = ParseOptions(c.args);
        // A line accepted by mistake has an empty error, in which the fragment is not found, so
        // the row fails.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

// The list is kept by hand: a new option is covered only once its name is added here. The search
// is for a plain substring, so a longer name containing an entry would satisfy it too.
TEST(Options, UsageNamesEveryOption) {
    std::string u = UsageText();
    for (const char* opt :
         {"--headless", "--scene", "--level", "--joyride", "--car", "--frames", "--seed", "--data-dir", "--script", "--dump",
          "--help", "--screen", "--dpi", "--diagonal", "--safe-area", "prefs list", "leaderboard"})
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
}

}  // namespace
}  // namespace carpark
