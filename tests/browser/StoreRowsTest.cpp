// The store's rows as they cross to the page's IndexedDB code and back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/browser/StoreRows.h"

namespace {

using cp::PrefType;
using cp::PrefValue;

cp::PrefRows Sample() {
    cp::PrefRows rows;
    auto add = [&](std::string name, PrefValue v) { rows.emplace_back(std::move(name), std::move(v)); };
    add("Coins", {PrefType::Int, -2147483647 - 1, 0, ""});
    add("Health", {PrefType::Float, 0, -0.0f, ""});
    add("Tiny", {PrefType::Float, 0, 1e-45f, ""});
    add("CustomPlate", {PrefType::Text, 0, 0, std::string("AB\0\xff\n\"", 6)});
    add(std::string("odd\x80name", 8), {PrefType::Text, 0, 0, ""});
    add("Coins", {PrefType::Int, 2147483647, 0, ""});  // a later row of a key
    return rows;
}

TEST(StoreRows, EveryValueComesBackByteForByteAndInOrder) {
    cp::PrefRows rows = Sample();
    auto back = cp::browser::DecodeRows(cp::browser::EncodeRows(rows));
    EXPECT_TRUE(back.whole);
    ASSERT_EQ(back.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [name, v] = rows[i];
        const auto& [gotName, got] = back.rows[i];
        EXPECT_EQ(gotName, name);
        EXPECT_EQ(got.type, v.type) << name;
        EXPECT_EQ(got.i, v.i) << name;
        EXPECT_EQ(std::signbit(got.f), std::signbit(v.f)) << name;
        EXPECT_EQ(got.f, v.f) << name;
        EXPECT_EQ(got.s, v.s) << name;
    }
    // NaN keeps its bits too: the store, not the codec, decides what a NaN means.
    cp::PrefRows nan = {{"F", {PrefType::Float, 0, std::nanf(""), ""}}};
    EXPECT_TRUE(std::isnan(cp::browser::DecodeRows(cp::browser::EncodeRows(nan)).rows.at(0).second.f));
}

TEST(StoreRows, BytesCutShortOrOfAnUnknownTypeKeepTheRowsBeforeThem) {
    cp::PrefRows rows = Sample();
    std::vector<uint8_t> bytes = cp::browser::EncodeRows(rows);
    std::vector<uint8_t> first = cp::browser::EncodeRows({rows[0]});
    // Every cut inside the second row keeps the first row only.
    for (size_t cut = first.size() + 1; cut < cp::browser::EncodeRows({rows[0], rows[1]}).size(); ++cut) {
        auto d = cp::browser::DecodeRows(std::span(bytes.data(), cut));
        EXPECT_FALSE(d.whole) << cut;
        ASSERT_EQ(d.rows.size(), 1u) << cut;
        EXPECT_EQ(d.rows[0].first, "Coins");
    }
    std::vector<uint8_t> bad = first;
    bad.push_back(7);  // no such type
    bad.insert(bad.end(), {1, 0, 0, 0, 'x', 0, 0, 0, 0});
    auto d = cp::browser::DecodeRows(bad);
    EXPECT_FALSE(d.whole);
    EXPECT_EQ(d.rows.size(), 1u);
    // A length beyond the end is a cut, not a read past it.
    std::vector<uint8_t> huge = {2, 0xff, 0xff, 0xff, 0xff, 'a'};
    EXPECT_FALSE(cp::browser::DecodeRows(huge).whole);
    EXPECT_TRUE(cp::browser::DecodeRows({}).rows.empty());
}

}  // namespace
