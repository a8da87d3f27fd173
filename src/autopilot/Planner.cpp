#include "autopilot/Planner.h"

#include "autopilot/Dubins.h"
#include "platform/engine/Assert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_map>

namespace carpark::autopilot {

float CarShape::TurnRadius() const {
    float t = std::tan(maxSteerDeg * 3.14159265f / 180.0f);
    return t > 1e-3f ? 1.15f * wheelbase / t : 1e6f;
}

namespace {

constexpr float kCell = 0.2f;        // distance map resolution, metres
constexpr float kSearchCell = 0.4f;  // closed-set position resolution
constexpr int kHeadingBins = 72;     // 5 degrees
constexpr float kArc = 0.8f;         // metres per expansion
constexpr float kPi = 3.14159265f;

/// Distance (metres) from every cell to the nearest obstacle cell.
struct DistanceMap {
    int nx = 0, nz = 0;
    P2 origin;
    std::vector<float> dist;
    float reach = 0;  // distances below this are exact (see Chamfer)

    void Build(const PlanRequest& r) {
        origin = r.boundsMin;
        nx = std::max(1, static_cast<int>(std::ceil((r.boundsMax.x - r.boundsMin.x) / kCell)) + 1);
        nz = std::max(1, static_cast<int>(std::ceil((r.boundsMax.z - r.boundsMin.z) / kCell)) + 1);
        const float inf = std::numeric_limits<float>::max() / 4;
        dist.assign(static_cast<size_t>(nx) * static_cast<size_t>(nz), inf);
        tilesX = (nx + kTile - 1) / kTile;
        tilesZ = (nz + kTile - 1) / kTile;
        blocked.assign(static_cast<size_t>(tilesX) * static_cast<size_t>(tilesZ), 0);
        // Rasterise obstacles (and the border of the area) as zero-distance cells.
        for (const Box2& b : r.obstacles) Stamp(b);
        Block(0, nx - 1, 0);
        Block(0, nx - 1, nz - 1);
        for (int z = 0; z < nz; ++z) Block(0, 0, z), Block(nx - 1, nx - 1, z);
        reach = DistanceThatMatters(r);
        Chamfer();
    }

    /// The distance above which no reader of the map needs the value, only that it is that far:
    /// the body's quick all-clear test (half diagonal and clearance, less the cell margin of At),
    /// the wall-shy cost near walls (2 m) and the flood's narrow cells (less than either), with
    /// a cell to spare.
    static float DistanceThatMatters(const PlanRequest& r) {
        const float halfDiagonal = 0.5f * std::sqrt(r.car.length * r.car.length + r.car.width * r.car.width);
        return std::max(2.0f, halfDiagonal + std::max(0.0f, r.clearance)) + kCell * 0.75f + kCell;
    }

    /// Marks the cells whose centres lie in the box grown by half a cell.
    void Stamp(const Box2& b) {
        const float ext = std::sqrt(b.halfWidth * b.halfWidth + b.halfLength * b.halfLength);
        const int x0 = std::max(0, Ix(b.center.x - ext)), x1 = std::min(nx - 1, Ix(b.center.x + ext));
        const int z0 = std::max(0, Iz(b.center.z - ext)), z1 = std::min(nz - 1, Iz(b.center.z + ext));
        if (x0 > x1 || z0 > z1) return;  // off the area: most of a city's boxes
        // Box2::Contains of the grown box, its axes worked out once per box.
        const P2 across = Side(b.heading), along = Dir(b.heading);
        const float halfWidth = b.halfWidth + kCell * 0.5f, halfLength = b.halfLength + kCell * 0.5f;
        auto inside = [&](int x, int z) {
            const P2 d = P2{origin.x + static_cast<float>(x) * kCell, origin.z + static_cast<float>(z) * kCell} - b.center;
            return std::fabs(Dot(d, across)) <= halfWidth && std::fabs(Dot(d, along)) <= halfLength;
        };
        auto column = [&](float offset) { return (b.center.x + offset - origin.x) / kCell; };
        for (int z = z0; z <= z1; ++z) {
            // A box covers one run of each row: work the run out from the box's two slabs, the
            // cells surely inside filled at once, the few at its ends settled by the exact test.
            const float dz = origin.z + static_cast<float>(z) * kCell - b.center.z;
            Span maybe{-ext - kCell, ext + kCell}, sure = maybe;  // offsets along x from the centre
            ClipToSlab(across.x, dz * across.z, halfWidth, ext, maybe, sure);
            ClipToSlab(along.x, dz * along.z, halfLength, ext, maybe, sure);
            if (maybe.lo > maybe.hi) continue;
            const int xa = std::max(x0, static_cast<int>(std::floor(column(maybe.lo))) - 1);
            const int xb = std::min(x1, static_cast<int>(std::ceil(column(maybe.hi))) + 1);
            int xi = xb + 1, xj = xb;  // the sure run, none unless found
            if (sure.lo <= sure.hi) {
                xi = std::max(xa, static_cast<int>(std::ceil(column(sure.lo))));
                xj = std::min(xb, static_cast<int>(std::floor(column(sure.hi))));
                if (xi > xj) xi = xb + 1, xj = xb;
            }
            for (int x = xa; x < xi; ++x)
                if (inside(x, z)) Block(x, x, z);
            if (xi <= xj) Block(xi, xj, z);
            for (int x = std::max(xa, xj + 1); x <= xb; ++x)
                if (inside(x, z)) Block(x, x, z);
        }
    }

    struct Span {
        float lo, hi;
    };

    /// Narrows `maybe` to the offsets t with |t * slope + offset| <= half and `sure` to those
    /// that pass with a centimetre to spare (far more than the exact test's rounding); a nearly
    /// flat slope (the slab runs along the row) keeps the whole row or none of it.
    static void ClipToSlab(float slope, float offset, float half, float ext, Span& maybe, Span& sure) {
        constexpr float kSure = 0.01f;
        if (std::fabs(slope) < 1e-4f) {
            const float drift = std::fabs(slope) * (ext + kCell);
            if (std::fabs(offset) > half + drift + 1e-3f) maybe = {1, 0};
            if (std::fabs(offset) > half - drift - kSure) sure = {1, 0};
            return;
        }
        float a = (-half - offset) / slope, b = (half - offset) / slope;
        if (a > b) std::swap(a, b);
        maybe = {std::max(maybe.lo, a), std::min(maybe.hi, b)};
        const float in = kSure / std::fabs(slope);
        sure = {std::max(sure.lo, a + in), std::min(sure.hi, b - in)};
    }

    /// Makes cells x0..x1 of row z obstacles.
    void Block(int x0, int x1, int z) {
        std::fill(dist.begin() + static_cast<std::ptrdiff_t>(Index(x0, z)),
                  dist.begin() + static_cast<std::ptrdiff_t>(Index(x1, z)) + 1, 0.0f);
        uint8_t* tiles = &blocked[static_cast<size_t>(z / kTile) * static_cast<size_t>(tilesX)];
        for (int t = x0 / kTile; t <= x1 / kTile; ++t) tiles[t] = 1;
    }

    /// Two-pass chamfer transform (3-4 weights), close enough to Euclidean for clearance. The
    /// border cells are obstacles (zero), so only the inside is swept, without edge tests.
    ///
    /// Every reader of the map only asks whether a distance is below `reach` (see Build), so the
    /// sweep leaves out the tiles where the answer is plain: tiles all inside obstacles stay zero
    /// and tiles with no obstacle within `reach` stay at infinity. A distance below `reach` comes
    /// down a chain of cells that are all nearer than `reach` to an obstacle, so it is the same,
    /// to the bit, as a sweep of the whole map gives.
    void Chamfer() {
        if (nx < 3 || nz < 3) return;
        // A tile needs sweeping when some obstacle may lie within `reach` of one of its cells
        // and not all its cells are obstacles.
        const int around =
            static_cast<int>(std::min(std::ceil(reach / (kTile * kCell)), static_cast<float>(tilesX + tilesZ)));
        std::vector<uint8_t> sweep(blocked.size(), 0);
        for (int tz = 0; tz < tilesZ; ++tz)
            for (int tx = 0; tx < tilesX; ++tx) {
                const size_t t = static_cast<size_t>(tz) * static_cast<size_t>(tilesX) + static_cast<size_t>(tx);
                if (blocked[t] && AllBlocked(tx, tz)) continue;
                for (int dz = std::max(0, tz - around); dz <= std::min(tilesZ - 1, tz + around) && !sweep[t]; ++dz)
                    for (int dx = std::max(0, tx - around); dx <= std::min(tilesX - 1, tx + around); ++dx)
                        if (blocked[static_cast<size_t>(dz) * static_cast<size_t>(tilesX) + static_cast<size_t>(dx)]) {
                            sweep[t] = 1;
                            break;
                        }
            }
        // Each row is swept in runs of neighbouring tiles that need it.
        std::vector<std::pair<size_t, size_t>> runs;
        auto runsOfRow = [&](int z) {
            runs.clear();
            const uint8_t* tiles = &sweep[static_cast<size_t>(z / kTile) * static_cast<size_t>(tilesX)];
            for (int tx = 0; tx < tilesX; ++tx) {
                if (!tiles[tx]) continue;
                const size_t from = static_cast<size_t>(std::max(1, tx * kTile));
                const size_t to = static_cast<size_t>(std::min(nx - 1, (tx + 1) * kTile));  // one past
                if (!runs.empty() && runs.back().second == from) runs.back().second = to;
                else if (from < to) runs.push_back({from, to});
            }
        };
        const float a = kCell, d = kCell * 1.41421356f;
        const size_t w = static_cast<size_t>(nx);
        for (int z = 1; z < nz - 1; ++z) {
            float* row = &dist[Index(0, z)];
            runsOfRow(z);
            for (auto [from, to] : runs) {
                LowerFromRow(row, row - w, from, to, a, d);
                float v = row[from - 1];
                for (size_t x = from; x < to; ++x) row[x] = v = std::min(row[x], v + a);
            }
        }
        for (int z = nz - 2; z >= 1; --z) {
            float* row = &dist[Index(0, z)];
            runsOfRow(z);
            for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
                const auto [from, to] = *run;
                LowerFromRow(row, row + w, from, to, a, d);
                float v = row[to];
                for (size_t x = to; x-- > from;) row[x] = v = std::min(row[x], v + a);
            }
        }
    }

    /// row[x] = min(row[x], other[x] + a, other[x ± 1] + d) on [from, to), other the row above or
    /// below. Four cells at a time where the processor can (min and add give the same bits
    /// either way).
    static void LowerFromRow(float* __restrict row, const float* __restrict other, size_t from, size_t to, float a,
                             float d) {
        size_t x = from;
#if defined(__SSE2__)
        const __m128 va = _mm_set1_ps(a), vd = _mm_set1_ps(d);
        for (; x + 4 <= to; x += 4) {
            __m128 v = _mm_min_ps(_mm_loadu_ps(row + x), _mm_add_ps(_mm_loadu_ps(other + x), va));
            v = _mm_min_ps(v, _mm_add_ps(_mm_loadu_ps(other + x - 1), vd));
            _mm_storeu_ps(row + x, _mm_min_ps(v, _mm_add_ps(_mm_loadu_ps(other + x + 1), vd)));
        }
#endif
        for (; x < to; ++x) row[x] = std::min(std::min(row[x], other[x] + a), std::min(other[x - 1] + d, other[x + 1] + d));
    }

    bool AllBlocked(int tx, int tz) const {
        for (int z = tz * kTile; z < std::min(nz, (tz + 1) * kTile); ++z) {
            const float* row = &dist[Index(0, z)];
            for (int x = tx * kTile; x < std::min(nx, (tx + 1) * kTile); ++x)
                if (row[x] != 0) return false;
        }
        return true;
    }

    static constexpr int kTile = 16;  // cells a side of a tile the sweep takes or leaves whole
    int tilesX = 0, tilesZ = 0;
    std::vector<uint8_t> blocked;  // tiles holding an obstacle cell

    int Ix(float wx) const { return static_cast<int>(std::floor((wx - origin.x) / kCell + 0.5f)); }
    int Iz(float wz) const { return static_cast<int>(std::floor((wz - origin.z) / kCell + 0.5f)); }
    size_t Index(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x); }
    /// The distance at a point's cell, no more than `reach` (beyond it the map tells only that
    /// it is that far); none outside the map.
    float Capped(P2 p) const {
        int x = Ix(p.x), z = Iz(p.z);
        if (x < 0 || z < 0 || x >= nx || z >= nz) return 0;
        return std::min(dist[Index(x, z)], reach);
    }
    float At(P2 p) const {
        int x = Ix(p.x), z = Iz(p.z);
        if (x < 0 || z < 0 || x >= nx || z >= nz) return 0;
        // Conservative: a point anywhere in the cell may be half a cell nearer.
        return dist[Index(x, z)] - kCell * 0.75f;
    }
};

/// Sample points covering the car's rectangle, as (along, across) offsets from the rear axle. A
/// pose is free when every point keeps the clearance; an obstacle between points is always nearer
/// than the clearance to one of them.
struct Footprint {
    std::vector<P2> samples;  // x: across, z: along; each part's together
    float centreAlong = 0;
    float halfDiagonal = 0;
    /// The rectangle cut into eight parts, each with the distance its centre must keep from
    /// everything for all its points to be clear: a distance on the grid changes no faster than
    /// the grid's own metric, at most 8.3 % over the straight line, and a point's cell and the
    /// centre's cell each lie up to half a cell's diagonal off.
    struct Part {
        P2 centre;  // x: across, z: along
        float reach = 0;
        size_t first = 0, last = 0;  // its samples
    };
    std::vector<Part> parts;
    explicit Footprint(const CarShape& c) {
        const float spacing = 0.3f;
        int na = std::max(2, static_cast<int>(std::ceil(c.length / spacing)) + 1);
        int nw = std::max(2, static_cast<int>(std::ceil(c.width / spacing)) + 1);
        constexpr int kAlong = 4, kAcross = 2;
        for (int pa = 0; pa < kAlong; ++pa)
            for (int pw = 0; pw < kAcross; ++pw) {
                Part part;
                part.first = samples.size();
                P2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
                for (int i = pa * na / kAlong; i < (pa + 1) * na / kAlong; ++i)
                    for (int j = pw * nw / kAcross; j < (pw + 1) * nw / kAcross; ++j) {
                        float along = -c.rearOverhang + c.length * static_cast<float>(i) / static_cast<float>(na - 1);
                        float across = -c.width * 0.5f + c.width * static_cast<float>(j) / static_cast<float>(nw - 1);
                        samples.push_back({across, along});
                        lo = {std::min(lo.x, across), std::min(lo.z, along)};
                        hi = {std::max(hi.x, across), std::max(hi.z, along)};
                    }
                part.last = samples.size();
                if (part.first == part.last) continue;
                part.centre = (lo + hi) * 0.5f;
                part.reach = kCell * 0.75f + 1.0824f * (Len(hi - lo) * 0.5f + kCell * 1.4143f) + 0.01f;
                parts.push_back(part);
            }
        centreAlong = -c.rearOverhang + c.length * 0.5f;
        halfDiagonal = 0.5f * std::sqrt(c.length * c.length + c.width * c.width);
    }
};

/// The least distance from the car's footprint to any obstacle at this pose.
float Clearance(const DistanceMap& dm, const Footprint& fp, const Pose& p) {
    P2 d = Dir(p.heading), s = Side(p.heading);
    float least = 1e9f;
    for (P2 o : fp.samples) least = std::min(least, dm.At(p.p + d * o.z + s * o.x));
    return least;
}

bool Free(const DistanceMap& dm, const Footprint& fp, float clearance, const Pose& p) {
    P2 d = Dir(p.heading), s = Side(p.heading);
    if (dm.At(p.p + d * fp.centreAlong) >= fp.halfDiagonal + clearance) return true;
    for (const Footprint::Part& part : fp.parts) {
        if (dm.Capped(p.p + d * part.centre.z + s * part.centre.x) >= part.reach + clearance) continue;
        for (size_t k = part.first; k < part.last; ++k) {
            const P2 o = fp.samples[k];
            if (dm.At(p.p + d * o.z + s * o.x) < clearance) return false;
        }
    }
    return true;
}

/// Cost-to-go from grid cells to the nearest goal, through cells the car's body fits in. The
/// flood spreads out from the goals only as far as the search asks: a search that stays near
/// the goals never pays for the far corners of its area.
class Heuristic {
public:
    Heuristic(const DistanceMap& map, const std::vector<Goal>& goals, float halfWidth)
        : dm_(map), passable_(halfWidth * 0.8f) {
        const float inf = std::numeric_limits<float>::max() / 4;
        cost_.assign(map.dist.size(), inf);
        for (const Goal& g : goals) {
            int x = map.Ix(g.pose.p.x), z = map.Iz(g.pose.p.z);
            if (x < 0 || z < 0 || x >= map.nx || z >= map.nz) continue;
            size_t i = map.Index(x, z);
            cost_[i] = 0;
            Push(i);
        }
    }

    float At(P2 p) {
        int x = dm_.Ix(p.x), z = dm_.Iz(p.z);
        if (x < 0 || z < 0 || x >= dm_.nx || z >= dm_.nz) return 1e9f;
        const size_t i = dm_.Index(x, z);
        // A cost no higher than the lowest waiting bucket's can no longer fall.
        while (waiting_ > 0 && cost_[i] * kBucketsPerMetre >= static_cast<float>(low_ + 1)) SettleNext();
        float c = cost_[i];
        if (c < 1e8f) return c;
        // A car standing close to a wall (or in a tight bay) is on a cell the grid cannot use:
        // take the nearest usable cell within a few metres. The flood has run out by now, so
        // every cost is final.
        const int reach = static_cast<int>(3.0f / kCell);
        float best = 1e9f;
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) {
                int X = x + dx, Z = z + dz;
                if (X < 0 || Z < 0 || X >= dm_.nx || Z >= dm_.nz) continue;
                float v = cost_[dm_.Index(X, Z)];
                if (v > 1e8f) continue;
                best = std::min(best, v + kCell * std::sqrt(static_cast<float>(dx * dx + dz * dz)));
            }
        return best;
    }

private:
    // Waiting cells in buckets of a tenth of a metre of cost. A step costs at least two buckets,
    // so no cell of the lowest bucket can lower another of it: each leaves with its least cost,
    // the same cost a cell-by-cell ordered flood gives, in any order within the bucket.
    static constexpr float kBucketsPerMetre = 2.0f / kCell;
    static constexpr size_t kRing = 8;  // a step of the flood reaches at most three buckets on
    struct Waiting {
        uint32_t cell;
        float cost;  // when it was queued; a cheaper way found later leaves this one stale
    };

    // Inlined into the flood's inner loop: it runs for every cell the flood reaches, often
    // more than once. Bucket numbers fit 32 bits (a cost of 400 000 km would not).
    [[gnu::always_inline]] void Push(size_t i) {
        const float c = cost_[i];
        Bucket& b = buckets_[static_cast<uint32_t>(c * kBucketsPerMetre) % kRing];
        if (b.size == b.items.size()) b.items.resize(std::max<size_t>(256, b.items.size() * 2));
        b.items[b.size++] = {static_cast<uint32_t>(i), c};
        ++waiting_;
    }

    void SettleNext() {
        Bucket* bucket = &buckets_[low_ % kRing];
        while (bucket->size == 0) bucket = &buckets_[++low_ % kRing];
        const Waiting w = bucket->items[--bucket->size];
        --waiting_;
        if (w.cost <= cost_[w.cell]) Spread(w.cell);
    }

    void Spread(size_t i) {
        const float c = cost_[i];
        const float straight = c + kCell, diagonal = c + kCell * 1.41421356f;
        auto relax = [&](size_t j, float nc) __attribute__((always_inline)) {
            // Near a goal the bay itself is narrow: allow cells a little tighter than the body.
            if (nc >= cost_[j] || dm_.dist[j] < passable_) return;
            cost_[j] = nc;
            Push(j);
        };
        const size_t w = static_cast<size_t>(dm_.nx);
        // Only a goal's own cell can lie on the area's edge (the edge is wall to the flood).
        if (dm_.dist[i] > 0) {
            relax(i + 1, straight), relax(i - 1, straight), relax(i + w, straight), relax(i - w, straight);
            relax(i + w + 1, diagonal), relax(i - w + 1, diagonal), relax(i + w - 1, diagonal), relax(i - w - 1, diagonal);
            return;
        }
        const int x = static_cast<int>(i % w), z = static_cast<int>(i / w);
        const bool left = x > 0, right = x + 1 < dm_.nx, down = z > 0, up = z + 1 < dm_.nz;
        if (right) relax(i + 1, straight);
        if (left) relax(i - 1, straight);
        if (up) relax(i + w, straight);
        if (down) relax(i - w, straight);
        if (right && up) relax(i + w + 1, diagonal);
        if (right && down) relax(i - w + 1, diagonal);
        if (left && up) relax(i + w - 1, diagonal);
        if (left && down) relax(i - w - 1, diagonal);
    }

    const DistanceMap& dm_;
    float passable_;
    std::vector<float> cost_;
    struct Bucket {  // a stack whose storage only grows: no call per push or pop
        std::vector<Waiting> items;
        size_t size = 0;
    };
    std::array<Bucket, kRing> buckets_;
    uint32_t low_ = 0;  // bucket number of the lowest waiting cost
    uint32_t waiting_ = 0;
};

bool AtGoal(const Goal& g, const Pose& p) {
    P2 d = p.p - g.pose.p;
    if (g.anyHeading) return Len(d) <= std::max(g.alongTolerance, g.lateralTolerance);
    auto check = [&](float heading) {
        float along = std::fabs(Dot(d, Dir(heading)));
        float lat = std::fabs(Dot(d, Side(heading)));
        return along <= g.alongTolerance && lat <= g.lateralTolerance &&
               std::fabs(WrapPi(p.heading - heading)) <= g.headingTolerance;
    };
    return check(g.pose.heading) || (g.eitherWay && check(g.pose.heading + kPi));
}

struct Node {
    Pose pose;
    float g;
    int parent;
    int direction;
    float steer;  // curvature sign and size, 1/m
};

long long Key(const Pose& p, P2 origin) {
    long long ix = static_cast<long long>(std::floor((p.p.x - origin.x) / kSearchCell));
    long long iz = static_cast<long long>(std::floor((p.p.z - origin.z) / kSearchCell));
    float h = WrapPi(p.heading);
    long long ih = static_cast<long long>(std::floor((h + kPi) / (2 * kPi) * kHeadingBins)) % kHeadingBins;
    return (ix * 100003LL + iz) * kHeadingBins + ih;
}

Pose Advance(const Pose& p, float curvature, float distance) {
    Pose n = p;
    if (std::fabs(curvature) < 1e-6f) {
        n.p = p.p + Dir(p.heading) * distance;
        return n;
    }
    float dh = curvature * distance;
    float r = 1.0f / curvature;
    // Exact arc of the rear axle.
    P2 c = p.p + Side(p.heading) * r;
    n.heading = WrapPi(p.heading + dh);
    n.p = c - Side(n.heading) * r;
    return n;
}

}  // namespace

bool PoseIsFree(const PlanRequest& r, const Pose& rearAxle) {
    DistanceMap dm;
    dm.Build(r);
    return Free(dm, Footprint(r.car), r.clearance, rearAxle);
}

namespace {

/// The hybrid A* search of one Plan call: nodes on arcs of the car's real turning circle,
/// closed by grid cell and heading bin, ordered by cost so far plus the distance-map heuristic.
class Search {
public:
    Search(const PlanRequest& r, const DistanceMap& dm, Heuristic& h) : r_(r), dm_(dm), h_(h), fp_(r.car) {
        // Starting against something (parked a hair from a truck): the way out may start that close.
        startFloor_ = std::min(-0.1f, Clearance(dm, fp_, r.start) - 0.05f);
        const float kMax = 1.0f / r.car.TurnRadius();
        curvatures_ = {-kMax, -kMax * 0.5f, 0.0f, kMax * 0.5f, kMax};
        nodes_.reserve(1 << 16);
        nodes_.push_back({r.start, 0.0f, -1, 1, 0.0f});
        open_.push({h.At(r.start.p), 0});
    }

    /// Runs until a goal is reached, the open set is empty or the expansion limit is hit; true
    /// when a goal was reached.
    bool Run(int& expansions) {
        while (!open_.empty() && expansions < r_.maxExpansions) {
            auto [f, idx] = open_.top();
            open_.pop();
            const Node cur = nodes_[static_cast<size_t>(idx)];
            if (!closed_.emplace(Key(cur.pose, dm_.origin), idx).second) continue;
            ++expansions;
            if (AtAnyGoal(cur.pose) || (expansions % 3 == 1 && ExactFinish(cur.pose))) {
                goalNode_ = idx;
                return true;
            }
            Expand(idx, cur);
        }
        return false;
    }

    /// Walks back from the goal and cuts the chain of nodes into one segment per direction.
    Path PathToGoal() const {
        CP_ASSERT(goalNode_ >= 0);
        std::vector<int> chain;
        for (int i = goalNode_; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) chain.push_back(i);
        std::reverse(chain.begin(), chain.end());
        Path path;
        for (size_t c = 0; c < chain.size(); ++c) {
            const Node& n = nodes_[static_cast<size_t>(chain[c])];
            int dir = c + 1 < chain.size() ? nodes_[static_cast<size_t>(chain[c + 1])].direction
                                           : (finishDir_ ? finishDir_ : n.direction);
            if (path.empty() || path.back().direction != dir) {
                if (!path.empty()) path.back().poses.push_back(n.pose);
                path.push_back(Segment{dir, {}});
            }
            path.back().poses.push_back(n.pose);
        }
        if (finishDir_ != 0) {
            if (path.empty() || path.back().direction != finishDir_) path.push_back(Segment{finishDir_, {}});
            for (size_t i = path.back().poses.empty() ? 0 : 1; i < finish_.size(); ++i)
                path.back().poses.push_back(finish_[i]);
        }
        // A first segment of a single pose (the start) carries no motion.
        std::erase_if(path, [](const Segment& s) { return s.poses.size() < 2; });
        return path;
    }

private:
    bool AtAnyGoal(const Pose& pose) const {
        for (const Goal& g : r_.goals)
            if (AtGoal(g, pose)) return true;
        return false;
    }

    /// An exact finish: the shortest arc-and-straight path from here onto a goal, in one
    /// direction, when it is free. This lands on the goal pose, which the grid alone cannot.
    bool ExactFinish(const Pose& from) {
        for (const Goal& g : r_.goals) {
            if (g.anyHeading) continue;
            if (Len(g.pose.p - from.p) > 18.0f) continue;
            for (int flip = 0; flip < (g.eitherWay ? 2 : 1); ++flip) {
                Pose gp = g.pose;
                gp.heading = WrapPi(g.pose.heading + (flip ? kPi : 0.0f));
                for (int dir : {1, -1}) {
                    float len = 0;
                    auto free = [&](const Pose& p) { return Free(dm_, fp_, r_.clearance * 0.7f, p); };
                    auto poses = ShortestArcPath(from, gp, r_.car.TurnRadius(), dir, 0.2f, &len,
                                                 2.5f * Len(g.pose.p - from.p) + 8.0f, free);
                    if (poses.size() < 2) continue;
                    finish_ = std::move(poses);
                    finishDir_ = dir;
                    return true;
                }
            }
        }
        return false;
    }

    /// Opens the children of a node: each curvature, forwards and in reverse, one arc long.
    void Expand(int idx, const Node& cur) {
        for (int dir : {1, -1}) {
            for (float k : curvatures_) {
                Pose p = cur.pose;
                bool ok = true;
                const int sub = 4;
                // Close to the start the car may already stand nearer a wall than the clearance
                // (parked against a kerb): it may leave as it came, and the margin grows with
                // every metre driven.
                float clearance = std::min(r_.clearance, startFloor_ + std::max(0.0f, cur.g - 4.0f) * 0.05f);
                for (int s = 0; s < sub; ++s) {
                    p = Advance(p, k, kArc / sub * static_cast<float>(dir));
                    if (!Free(dm_, fp_, clearance, p)) {
                        ok = false;
                        break;
                    }
                }
                if (!ok) continue;
                if (closed_.count(Key(p, dm_.origin))) continue;
                float step = kArc * (dir < 0 ? r_.reverseCost : 1.0f);
                if (cur.parent >= 0 && dir != cur.direction) step += r_.switchCost;
                step += std::fabs(k - cur.steer) * 0.5f + std::fabs(k) * 0.2f;
                // Stay away from walls when there is room.
                float clear = dm_.At(p.p);
                if (clear < 2.0f) step += (2.0f - clear) * 0.3f;
                float g = cur.g + step;
                float hh = h_.At(p.p);
                if (hh > 1e8f) continue;
                nodes_.push_back({p, g, idx, dir, k});
                open_.push({g + hh * 1.3f, static_cast<int>(nodes_.size() - 1)});
            }
        }
    }

    using Item = std::pair<float, int>;
    const PlanRequest& r_;
    const DistanceMap& dm_;
    Heuristic& h_;
    Footprint fp_;
    float startFloor_ = 0;
    std::array<float, 5> curvatures_{};
    std::vector<Node> nodes_;
    std::unordered_map<long long, int> closed_;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open_;
    int goalNode_ = -1;
    std::vector<Pose> finish_;  // exact last piece, when the search ended on one
    int finishDir_ = 0;
};

}  // namespace

PlanResult Plan(const PlanRequest& r) {
    PlanResult out;
    if (r.goals.empty()) {
        out.why = "no goal";
        return out;
    }
    DistanceMap dm;
    dm.Build(r);
    Heuristic h(dm, r.goals, r.car.width * 0.5f);
    if (h.At(r.start.p) > 1e8f) {
        out.why = "goal not reachable from the start through the free space";
        return out;
    }
    Search search(r, dm, h);
    if (!search.Run(out.expansions)) {
        out.why = out.expansions >= r.maxExpansions ? "search limit reached" : "no path";
        return out;
    }
    out.found = true;
    out.path = search.PathToGoal();
    return out;
}

}  // namespace carpark::autopilot
