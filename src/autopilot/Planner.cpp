#include "autopilot/Planner.h"

#include "autopilot/Dubins.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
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

    void Build(const PlanRequest& r) {
        origin = r.boundsMin;
        nx = std::max(1, static_cast<int>(std::ceil((r.boundsMax.x - r.boundsMin.x) / kCell)) + 1);
        nz = std::max(1, static_cast<int>(std::ceil((r.boundsMax.z - r.boundsMin.z) / kCell)) + 1);
        const float inf = std::numeric_limits<float>::max() / 4;
        dist.assign(static_cast<size_t>(nx) * static_cast<size_t>(nz), inf);
        // Rasterise obstacles (and the border of the area) as zero-distance cells.
        for (const Box2& b : r.obstacles) {
            float ext = std::sqrt(b.halfWidth * b.halfWidth + b.halfLength * b.halfLength);
            int x0 = Ix(b.center.x - ext), x1 = Ix(b.center.x + ext);
            int z0 = Iz(b.center.z - ext), z1 = Iz(b.center.z + ext);
            for (int z = std::max(0, z0); z <= std::min(nz - 1, z1); ++z)
                for (int x = std::max(0, x0); x <= std::min(nx - 1, x1); ++x) {
                    P2 c{origin.x + x * kCell, origin.z + z * kCell};
                    Box2 grown = b;
                    grown.halfWidth += kCell * 0.5f;
                    grown.halfLength += kCell * 0.5f;
                    if (grown.Contains(c)) dist[Index(x, z)] = 0;
                }
        }
        for (int x = 0; x < nx; ++x) dist[Index(x, 0)] = dist[Index(x, nz - 1)] = 0;
        for (int z = 0; z < nz; ++z) dist[Index(0, z)] = dist[Index(nx - 1, z)] = 0;
        // Two-pass chamfer transform (3-4 weights), close enough to Euclidean for clearance.
        const float a = kCell, d = kCell * 1.41421356f;
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                float& v = dist[Index(x, z)];
                if (x > 0) v = std::min(v, dist[Index(x - 1, z)] + a);
                if (z > 0) v = std::min(v, dist[Index(x, z - 1)] + a);
                if (x > 0 && z > 0) v = std::min(v, dist[Index(x - 1, z - 1)] + d);
                if (x < nx - 1 && z > 0) v = std::min(v, dist[Index(x + 1, z - 1)] + d);
            }
        for (int z = nz - 1; z >= 0; --z)
            for (int x = nx - 1; x >= 0; --x) {
                float& v = dist[Index(x, z)];
                if (x < nx - 1) v = std::min(v, dist[Index(x + 1, z)] + a);
                if (z < nz - 1) v = std::min(v, dist[Index(x, z + 1)] + a);
                if (x < nx - 1 && z < nz - 1) v = std::min(v, dist[Index(x + 1, z + 1)] + d);
                if (x > 0 && z < nz - 1) v = std::min(v, dist[Index(x - 1, z + 1)] + d);
            }
    }
    int Ix(float wx) const { return static_cast<int>(std::floor((wx - origin.x) / kCell + 0.5f)); }
    int Iz(float wz) const { return static_cast<int>(std::floor((wz - origin.z) / kCell + 0.5f)); }
    size_t Index(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x); }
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
    std::vector<P2> samples;  // x: across, z: along
    float centreAlong = 0;
    float halfDiagonal = 0;
    explicit Footprint(const CarShape& c) {
        const float spacing = 0.3f;
        int na = std::max(2, static_cast<int>(std::ceil(c.length / spacing)) + 1);
        int nw = std::max(2, static_cast<int>(std::ceil(c.width / spacing)) + 1);
        for (int i = 0; i < na; ++i)
            for (int j = 0; j < nw; ++j) {
                float along = -c.rearOverhang + c.length * static_cast<float>(i) / static_cast<float>(na - 1);
                float across = -c.width * 0.5f + c.width * static_cast<float>(j) / static_cast<float>(nw - 1);
                samples.push_back({across, along});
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
    for (P2 o : fp.samples)
        if (dm.At(p.p + d * o.z + s * o.x) < clearance) return false;
    return true;
}

/// Cost-to-go from every grid cell to the nearest goal, through cells the car's body fits in.
struct Heuristic {
    std::vector<float> cost;
    const DistanceMap* dm = nullptr;
    void Build(const DistanceMap& map, const std::vector<Goal>& goals, float halfWidth) {
        dm = &map;
        const float inf = std::numeric_limits<float>::max() / 4;
        cost.assign(map.dist.size(), inf);
        using Item = std::pair<float, size_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        for (const Goal& g : goals) {
            int x = map.Ix(g.pose.p.x), z = map.Iz(g.pose.p.z);
            if (x < 0 || z < 0 || x >= map.nx || z >= map.nz) continue;
            size_t i = map.Index(x, z);
            cost[i] = 0;
            open.push({0, i});
        }
        const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        const int dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        while (!open.empty()) {
            auto [c, i] = open.top();
            open.pop();
            if (c > cost[i]) continue;
            int x = static_cast<int>(i % static_cast<size_t>(map.nx)), z = static_cast<int>(i / static_cast<size_t>(map.nx));
            for (int k = 0; k < 8; ++k) {
                int X = x + dx[k], Z = z + dz[k];
                if (X < 0 || Z < 0 || X >= map.nx || Z >= map.nz) continue;
                size_t j = map.Index(X, Z);
                // Near a goal the bay itself is narrow: allow cells a little tighter than the body.
                if (map.dist[j] < halfWidth * 0.8f) continue;
                float nc = c + (k < 4 ? kCell : kCell * 1.41421356f);
                if (nc < cost[j]) {
                    cost[j] = nc;
                    open.push({nc, j});
                }
            }
        }
    }
    float At(P2 p) const {
        int x = dm->Ix(p.x), z = dm->Iz(p.z);
        if (x < 0 || z < 0 || x >= dm->nx || z >= dm->nz) return 1e9f;
        float c = cost[dm->Index(x, z)];
        if (c < 1e8f) return c;
        // A car standing close to a wall (or in a tight bay) is on a cell the grid cannot use:
        // take the nearest usable cell within a few metres.
        const int reach = static_cast<int>(3.0f / kCell);
        float best = 1e9f;
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) {
                int X = x + dx, Z = z + dz;
                if (X < 0 || Z < 0 || X >= dm->nx || Z >= dm->nz) continue;
                float v = cost[dm->Index(X, Z)];
                if (v > 1e8f) continue;
                best = std::min(best, v + kCell * std::sqrt(static_cast<float>(dx * dx + dz * dz)));
            }
        return best;
    }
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

PlanResult Plan(const PlanRequest& r) {
    PlanResult out;
    if (r.goals.empty()) {
        out.why = "no goal";
        return out;
    }
    DistanceMap dm;
    dm.Build(r);
    Footprint fp(r.car);
    // Starting against something (parked a hair from a truck): the way out may start that close.
    const float startFloor = std::min(-0.1f, Clearance(dm, fp, r.start) - 0.05f);
    Heuristic h;
    h.Build(dm, r.goals, r.car.width * 0.5f);
    if (h.At(r.start.p) > 1e8f) {
        out.why = "goal not reachable from the start through the free space";
        return out;
    }

    float kMax = 1.0f / r.car.TurnRadius();
    const float curvatures[5] = {-kMax, -kMax * 0.5f, 0.0f, kMax * 0.5f, kMax};
    std::vector<Node> nodes;
    nodes.reserve(1 << 16);
    std::unordered_map<long long, int> closed;
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    nodes.push_back({r.start, 0.0f, -1, 1, 0.0f});
    open.push({h.At(r.start.p), 0});
    int goalNode = -1;
    std::vector<Pose> finish;  // exact last piece, when the search ended on one
    int finishDir = 0;

    while (!open.empty() && out.expansions < r.maxExpansions) {
        auto [f, idx] = open.top();
        open.pop();
        Node cur = nodes[static_cast<size_t>(idx)];
        long long key = Key(cur.pose, dm.origin);
        auto it = closed.find(key);
        if (it != closed.end()) continue;
        closed.emplace(key, idx);
        ++out.expansions;

        for (const Goal& g : r.goals)
            if (AtGoal(g, cur.pose)) {
                goalNode = idx;
                break;
            }
        if (goalNode >= 0) break;

        // An exact finish: the shortest arc-and-straight path from here onto a goal, in one
        // direction, when it is free. This lands on the goal pose, which the grid alone cannot.
        if (out.expansions % 3 == 1) {
            for (const Goal& g : r.goals) {
                if (g.anyHeading) continue;
                if (Len(g.pose.p - cur.pose.p) > 18.0f) continue;
                for (int flip = 0; flip < (g.eitherWay ? 2 : 1) && goalNode < 0; ++flip) {
                    Pose gp = g.pose;
                    gp.heading = WrapPi(g.pose.heading + (flip ? kPi : 0.0f));
                    for (int dir : {1, -1}) {
                        float len = 0;
                        auto poses = ShortestArcPath(cur.pose, gp, r.car.TurnRadius(), dir, 0.2f, &len);
                        if (poses.size() < 2 || len > 2.5f * Len(g.pose.p - cur.pose.p) + 8.0f) continue;
                        bool ok = true;
                        for (const Pose& p : poses)
                            if (!Free(dm, fp, r.clearance * 0.7f, p)) {
                                ok = false;
                                break;
                            }
                        if (!ok) continue;
                        goalNode = idx;
                        finish = std::move(poses);
                        finishDir = dir;
                        break;
                    }
                }
                if (goalNode >= 0) break;
            }
            if (goalNode >= 0) break;
        }

        for (int dir : {1, -1}) {
            for (float k : curvatures) {
                Pose p = cur.pose;
                bool ok = true;
                const int sub = 4;
                // Close to the start the car may already stand nearer a wall than the clearance
                // (parked against a kerb): it may leave as it came, and the margin grows with
                // every metre driven.
                float clearance = std::min(r.clearance, startFloor + std::max(0.0f, cur.g - 4.0f) * 0.05f);
                for (int s = 0; s < sub; ++s) {
                    p = Advance(p, k, kArc / sub * static_cast<float>(dir));
                    if (!Free(dm, fp, clearance, p)) {
                        ok = false;
                        break;
                    }
                }
                if (!ok) continue;
                if (closed.count(Key(p, dm.origin))) continue;
                float step = kArc * (dir < 0 ? r.reverseCost : 1.0f);
                if (cur.parent >= 0 && dir != cur.direction) step += r.switchCost;
                step += std::fabs(k - cur.steer) * 0.5f + std::fabs(k) * 0.2f;
                // Stay away from walls when there is room.
                float clear = dm.At(p.p);
                if (clear < 2.0f) step += (2.0f - clear) * 0.3f;
                float g = cur.g + step;
                float hh = h.At(p.p);
                if (hh > 1e8f) continue;
                nodes.push_back({p, g, idx, dir, k});
                open.push({g + hh * 1.3f, static_cast<int>(nodes.size() - 1)});
            }
        }
    }
    if (goalNode < 0) {
        out.why = out.expansions >= r.maxExpansions ? "search limit reached" : "no path";
        return out;
    }

    // Walk back and cut the chain of nodes into one segment per direction.
    std::vector<int> chain;
    for (int i = goalNode; i >= 0; i = nodes[static_cast<size_t>(i)].parent) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    Path path;
    for (size_t c = 0; c < chain.size(); ++c) {
        const Node& n = nodes[static_cast<size_t>(chain[c])];
        int dir = c + 1 < chain.size() ? nodes[static_cast<size_t>(chain[c + 1])].direction : (finishDir ? finishDir : n.direction);
        if (path.empty() || path.back().direction != dir) {
            if (!path.empty()) path.back().poses.push_back(n.pose);
            path.push_back(Segment{dir, {}});
        }
        path.back().poses.push_back(n.pose);
    }
    if (finishDir != 0) {
        if (path.empty() || path.back().direction != finishDir) path.push_back(Segment{finishDir, {}});
        for (size_t i = path.back().poses.empty() ? 0 : 1; i < finish.size(); ++i) path.back().poses.push_back(finish[i]);
    }
    // A first segment of a single pose (the start) carries no motion.
    std::erase_if(path, [](const Segment& s) { return s.poses.size() < 2; });
    out.found = true;
    out.path = std::move(path);
    return out;
}

}  // namespace carpark::autopilot
