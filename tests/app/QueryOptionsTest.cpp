// The page's address read as options: what the browser build starts with.
#include <gtest/gtest.h>

#include "app/QueryOptions.h"

namespace {

using carpark::OptionsFromQuery;

TEST(QueryOptions, NamesAndValuesBecomeTheSameOptionsAsOnTheCommandLine) {
    // Escapes are decoded before the values are parsed: "%31%32" is the text "12", and
    // "100%2C0%2C0%2C20" is the list "100,0,0,20".
    auto r = OptionsFromQuery("?level=3&autopilot=1&car=%31%32&seed=7&safe-area=100%2C0%2C0%2C20");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.level, 3);
    EXPECT_TRUE(r.options.autopilot);
    EXPECT_EQ(r.options.car, 12);
    EXPECT_EQ(r.options.seed, 7u);
    ASSERT_TRUE(r.options.safeArea.has_value());
    EXPECT_EQ((*r.options.safeArea)[0], 100.0f);
    EXPECT_EQ((*r.options.safeArea)[3], 20.0f);

    // The leading question mark may be absent, and the empty pairs that "&&" leaves are skipped
    // without an error.
    r = OptionsFromQuery("joyride=2&autopilot=0&&");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.joyride, 2);
    EXPECT_FALSE(r.options.autopilot);

    r = OptionsFromQuery("");
    EXPECT_EQ(r.error, "");
    // An empty query leaves the level unset, which differs from level 0, itself a valid choice.
    EXPECT_FALSE(r.options.level.has_value());
}

TEST(QueryOptions, BadAddressesAreRefusedWithTheReason) {
    struct Case {
        const char* query;
        const char* says;
    };
    // The reader puts the dashes before a name itself: "colour" is reported as '--colour', while a
    // name that already carries dashes is unknown. Options that exist on the command line but
    // can't work in a page get their own message, so they don't look misspelt.
    const Case cases[] = {
        {"?level=17", "a level number 0 to 16"},
        {"?level=", "a level number"},
        {"?level=3&scene=2", "cannot be combined"},
        {"?autopilot=maybe", "on (1) or off (0)"},
        {"?colour=red", "unknown option '--colour'"},
        {"?=3", "unknown option"},
        {"?--level=3", "unknown option"},
        {"?data-dir=%2Ftmp", "no meaning in the browser"},
        {"?headless", "no meaning in the browser"},
        {"?script=a.txt", "no meaning in the browser"},
        {"?screen=800x600", "no meaning in the browser"},
    };
    for (const Case& c : cases) {
        auto r = OptionsFromQuery(c.query);
        // Matching a fragment leaves the rest of the wording free to change.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.query << " gave \"" << r.error << "\"";
    }
}

TEST(QueryOptions, PercentSignsThatAreNotEscapesStayAsTheyAre) {
    // "%zz" is no escape: the value is the text itself and the parser says what is wrong with it.
    auto r = OptionsFromQuery("?level=%zz3");
    EXPECT_NE(r.error.find("'%zz3'"), std::string::npos) << r.error;
    // A percent sign at the very end has no two digits after it, so it stays in the value, and
    // "3%" then fails as a level number.
    r = OptionsFromQuery("?level=3%");
    EXPECT_NE(r.error.find("'3%'"), std::string::npos) << r.error;
}

}  // namespace
