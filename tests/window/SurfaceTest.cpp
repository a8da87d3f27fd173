// The world's painted surfaces: the noise they are made from repeats without a seam; asphalt,
// concrete, paving and street fronts show their texture where a plain surface is even; a bay's
// marks glow on the ground in the dark and its chevrons move.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "LitSceneFixture.h"
#include "platform/render/gl/SurfaceNoise.h"

namespace {

using cp::Vec3;

TEST(SurfaceNoise, RepeatsWithoutASeamAndEveryChannelVaries) {
    const int n = 128;
    const std::vector<unsigned char> t = cp::gl::MakeSurfaceNoise(n);
    ASSERT_EQ(t.size(), static_cast<size_t>(n * n * 4));
    auto at = [&](int x, int y, int c) {
        return static_cast<int>(t[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)]);
    };
    const char* names[] = {"blotches", "patches", "cracks", "grain"};
    for (int c = 0; c < 4; ++c) {
        // Across the wrap (last column to the first, last row to the first) the picture changes
        // no more than between any two neighbours inside it.
        double inside = 0, seam = 0;
        int lo = 255, hi = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j + 1 < n; ++j)
                inside += std::abs(at(j + 1, i, c) - at(j, i, c)) + std::abs(at(i, j + 1, c) - at(i, j, c));
            seam += std::abs(at(0, i, c) - at(n - 1, i, c)) + std::abs(at(i, 0, c) - at(i, n - 1, c));
            for (int j = 0; j < n; ++j) {
                lo = std::min(lo, at(j, i, c));
                hi = std::max(hi, at(j, i, c));
            }
        }
        inside /= 2.0 * n * (n - 1);
        seam /= 2.0 * n;
        EXPECT_LT(seam, inside * 1.6 + 1.0) << names[c];
        EXPECT_GT(hi - lo, 120) << names[c];
    }
    // Cracks are thin lines, not a wash over the picture.
    int cracked = 0;
    for (int i = 0; i < n * n; ++i) cracked += t[static_cast<size_t>(i) * 4 + 2] > 128;
    EXPECT_GT(cracked, n * n / 50);
    EXPECT_LT(cracked, n * n / 3);
    EXPECT_EQ(t, cp::gl::MakeSurfaceNoise(n)) << "the same picture every start";
}

TEST(SurfaceNoise, EachMipmapTexelIsTheRoundedMeanOfTheFourUnderIt) {
    // 4 × 4 texels halved to 2 × 2: each output texel (and channel) from one 2 × 2 quadrant.
    struct Case {
        int x, y, c;   // the quadrant's first texel, the channel
        int under[4];  // its four texels, rows from the top
        int mean;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0, 1}, 0},            // 0.25 rounds down
        {2, 0, 1, {0, 1, 2, 3}, 2},            // 1.5 rounds up
        {0, 2, 3, {254, 255, 255, 255}, 255},  // 254.75 rounds up, stays a byte
        {2, 2, 2, {40, 41, 41, 41}, 41},       // 40.75
        {2, 2, 0, {9, 200, 7, 100}, 79},       // 79
    };
    std::vector<unsigned char> px(4 * 4 * 4, 0);
    auto texel = [&](int x, int y, int c) -> unsigned char& {
        return px[(static_cast<size_t>(y) * 4 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)];
    };
    for (const Case& k : cases)
        for (int i = 0; i < 4; ++i) texel(k.x + i % 2, k.y + i / 2, k.c) = static_cast<unsigned char>(k.under[i]);
    const std::vector<unsigned char> half = cp::gl::HalveRgba(px, 4);
    ASSERT_EQ(half.size(), 2u * 2u * 4u);
    for (const Case& k : cases)
        EXPECT_EQ(half[static_cast<size_t>(((k.y / 2) * 2 + k.x / 2) * 4 + k.c)], k.mean)
            << k.x << ", " << k.y << " channel " << k.c;
    // Halved down to one texel, a picture keeps its mean.
    const std::vector<unsigned char> noise = cp::gl::MakeSurfaceNoise(64);
    std::vector<unsigned char> level = noise;
    for (int size = 64; size > 1; size /= 2) level = cp::gl::HalveRgba(level, size);
    ASSERT_EQ(level.size(), 4u);
    for (size_t c = 0; c < 4; ++c) {
        double sum = 0;
        for (size_t i = c; i < noise.size(); i += 4) sum += noise[i];
        EXPECT_NEAR(level[c], sum / (64.0 * 64.0), 3.0) << "channel " << c;
    }
}

class SurfaceTest : public LitSceneFixture {
protected:
    /// Spread (standard deviation) of the brightness of single pixels over a grid of world points.
    double Spread(const std::vector<Vec3>& points) const {
        double s = 0, s2 = 0;
        for (Vec3 p : points) {
            const double b = GroundBrightness(p, 0);
            s += b;
            s2 += b * b;
        }
        const double m = s / static_cast<double>(points.size());
        return std::sqrt(std::max(0.0, s2 / static_cast<double>(points.size()) - m * m));
    }
};

TEST_F(SurfaceTest, PatternedSurfacesShowTextureWherePlainOnesAreEven) {
    struct Case {
        const char* what;
        cp::SurfacePattern pattern;
        float scale;
        cp::MeshKind kind;
        Vec3 at, size, camera, lookAt;
        // The patch looked at: a grid over x and y (a wall) or x and z (the ground).
        Vec3 from, to;
    };
    // Left as laid out: one case a line.
    // clang-format off
    const Case cases[] = {
        {"asphalt", cp::SurfacePattern::Asphalt, 1, cp::MeshKind::Plane, {0, 0.01f, 0}, {20, 0, 20}, {0, 4, -6}, {0, 0, 2}, {-3, 0, 0}, {3, 0, 4}},
        {"paving", cp::SurfacePattern::Paving, 0.6f, cp::MeshKind::Plane, {0, 0.01f, 0}, {20, 0, 20}, {0, 4, -6}, {0, 0, 2}, {-3, 0, 0}, {3, 0, 4}},
        {"concrete wall", cp::SurfacePattern::Concrete, 1, cp::MeshKind::Box, {0, 3, 0}, {20, 6, 1}, {0, 2, -8}, {0, 2.5f, 0}, {-4, 1.0f, -0.5f}, {4, 5.0f, -0.5f}},
        {"street front", cp::SurfacePattern::Facade, 3.2f, cp::MeshKind::Box, {0, 8, 0}, {30, 16, 10}, {0, 6, -22}, {0, 7, 0}, {-8, 1, -5}, {8, 14, -5}},
    };
    // clang-format on
    OPEN_WINDOW_OR_SKIP();
    for (const Case& c : cases) {
        double spread[2] = {0, 0};
        for (int patterned = 0; patterned < 2; ++patterned) {
            Load([&](cp::Scene& s) {
                AddCamera(s, c.camera, c.lookAt);
                AddSun(s, cp::Quat::Euler(50.0f, -30.0f, 0.0f) * Vec3::Forward());
                auto& m = AddMesh(s, "Surface", c.kind, c.at, c.size, {0.6f, 0.6f, 0.6f, 1});
                m.castShadows = false;
                if (patterned) {
                    m.material->pattern = c.pattern;
                    m.material->patternScale = c.scale;
                }
            });
            Frames(1);
            std::vector<Vec3> grid;
            for (int i = 0; i <= 12; ++i)
                for (int j = 0; j <= 12; ++j) {
                    const float u = static_cast<float>(i) / 12.0f, w = static_cast<float>(j) / 12.0f;
                    const bool wall = c.from.z == c.to.z;
                    grid.push_back({c.from.x + (c.to.x - c.from.x) * u, wall ? c.from.y + (c.to.y - c.from.y) * w : c.from.y,
                                    wall ? c.from.z : c.from.z + (c.to.z - c.from.z) * w});
                }
            spread[patterned] = Spread(grid);
        }
        EXPECT_GT(spread[1], spread[0] * 1.5 + 3.0) << c.what << ": plain " << spread[0] << ", patterned " << spread[1];
    }
}

TEST_F(SurfaceTest, APatternsOwnProgramDrawsWhatTheFullProgramDraws) {
    OPEN_WINDOW_OR_SKIP();
    using P = cp::SurfacePattern;
    // The ground and the box are two draws: each takes the program of its one pattern, or with
    // the variants off the full one. The same frame drawn both ways must match to the byte.
    const P patterns[] = {P::None,   P::Asphalt, P::Concrete, P::Paint,      P::Kerb,
                          P::Facade, P::Paving,  P::Road,     P::BayOutline, P::BayChevrons};
    std::vector<unsigned char> plain;
    for (P p : patterns) {
        Load([&](cp::Scene& s) {
            AddCamera(s, {0, 6, -14}, {0, 2, 0});
            AddSun(s, cp::Quat::Euler(50.0f, -30.0f, 0.0f) * Vec3::Forward());
            AddMesh(s, "Ground", cp::MeshKind::Plane, {0, 0, 0}, {40, 0, 40}, {0.6f, 0.6f, 0.6f, 0.9f}).material->pattern =
                p;
            auto& box = AddMesh(s, "Block", cp::MeshKind::Box, {0, 4, 4}, {12, 8, 6}, {0.7f, 0.5f, 0.4f, 1});
            box.material->pattern = p;
            box.material->patternScale = 3.2f;
        });
        auto draw = [&](bool variants) {
            renderer->meshVariants = variants;
            renderer->Render(engine, engine.scenes().activeScene());
            return renderer->ReadPixels(width, height);
        };
        const std::vector<unsigned char> full = draw(false), own = draw(true);
        ASSERT_EQ(full.size(), own.size());
        size_t differ = 0;
        for (size_t i = 0; i < full.size(); ++i) differ += full[i] != own[i];
        EXPECT_EQ(differ, 0u) << "pattern " << static_cast<int>(p);
        // Not two blank pictures: every pattern shows.
        if (p == P::None) plain = own;
        else EXPECT_NE(own, plain) << "pattern " << static_cast<int>(p) << " looks plain";
    }
}

TEST_F(SurfaceTest, ABaysMarksGlowOnTheGroundInTheDarkAndItsChevronsMove) {
    OPEN_WINDOW_OR_SKIP();
    const cp::Color green{0.2f, 0.95f, 0.35f, 0.95f};
    Load([&](cp::Scene& s) {
        // No sun: the ground is dark, what shows is the marks' own light.
        AddCamera(s, {0, 7, -4}, {0, 0, 0});
        AddGround(s);
        auto& outline = AddMesh(s, "Outline", cp::MeshKind::Plane, {0, 0.02f, 0}, {2.5f, 0, 5}, green);
        outline.material->pattern = cp::SurfacePattern::BayOutline;
        auto& chevrons = AddMesh(s, "Chevrons", cp::MeshKind::Plane, {0, 0.03f, 0}, {1.5f, 0, 3.2f}, green);
        chevrons.material->pattern = cp::SurfacePattern::BayChevrons;
    });
    Frames(1);
    int x = 0, y = 0;
    for (Vec3 line : {Vec3{0.95f, 0, 0}, Vec3{-0.95f, 0, 0}, Vec3{0, 0, 2.2f}, Vec3{0, 0, -2.2f}}) {
        PixelOf(line, x, y);
        const Rgba p = At(x, y);
        EXPECT_GT(p.g, 150) << "the outline 30 cm inside the bay's edge at " << line.x << ", " << line.z;
        EXPECT_GT(p.g, p.r + 60) << line.x << ", " << line.z;
    }
    PixelOf({3, 0, 0}, x, y);
    const Rgba ground = At(x, y);
    EXPECT_LT(ground.g, ground.r + 30) << "no glow outside the bay";

    // Chevrons glide in: a third of a second later much of the inside of the bay has changed.
    auto inside = [&] {
        std::vector<int> g;
        for (float px = -0.5f; px <= 0.5f; px += 0.1f)
            for (float pz = -1.2f; pz <= 1.2f; pz += 0.1f) {
                PixelOf({px, 0, pz}, x, y);
                g.push_back(At(x, y).g);
            }
        return g;
    };
    const std::vector<int> before = inside();
    Frames(20);
    const std::vector<int> after = inside();
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += std::abs(before[i] - after[i]) > 40;
    EXPECT_GT(changed, static_cast<int>(before.size()) / 8) << changed << " of " << before.size();
}

}  // namespace
