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
