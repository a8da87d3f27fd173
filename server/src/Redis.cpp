/*
 * Sends batches of commands to a single Redis or to the right node of a cluster, and retries until
 * a deadline. Pipeline hashes the routing key to a slot, looks up the slot's owner and borrows a
 * connection from that address's Node. RefreshSlots replaces the slot table and the list of
 * primaries together under slotsMutex_; OwnerOf and Healthy read them under the same lock. A
 * connection got from Take has one user at a time and must go back through Put, or through Drop
 * once it has failed.
 */
#include "Redis.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <thread>

namespace scores {

namespace {

// The fixed slot count of Redis Cluster: the modulus in KeySlot and the size of the owner table.
constexpr int kSlots = 16384;
// Bounds only the idle connections kept; Take opens as many as its callers need at once.
constexpr size_t kMaxIdlePerNode = 256;

// Entry i is the CRC of the single byte i for polynomial 0x1021. For i = 1, seven shifts bring
// 0x0100 to 0x8000, and the eighth pushes that bit out and leaves 0x1021.
std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
        t[static_cast<size_t>(i)] = c;
    }
    return t;
}

// Must give the same result as the cluster's own CRC16 (start value 0, high bit first), or keys
// would be sent to the wrong nodes.
uint16_t Crc16(std::string_view s) {
    static const auto table = MakeCrcTable();
    uint16_t crc = 0;
    for (char ch : s) crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ static_cast<unsigned char>(ch)) & 0xff]);
    return crc;
}

// A deep copy, nested arrays included, so the caller can free the hiredis reply at once. Strings
// are copied by length and may hold zero bytes. Reply types without a case of their own become
// Nil.
RedisReply Copy(const redisReply* r) {
    RedisReply out;
    switch (r->type) {
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::Status;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::Error;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
            out.type = RedisReply::Type::String;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
            break;
        default: out.type = RedisReply::Type::Nil; break;
    }
    return out;
}

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
timeval ToTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// Brackets allow a host that contains colons itself: "[h]:6379" gives h and 6379. Without them the
// last colon separates the port. Port 0 is refused, and out is written only on success.
bool ParseHostPort(std::string_view text, HostPort& out) {
    std::string_view host, port;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        size_t colon = text.rfind(':');
        if (colon == std::string_view::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    int p = 0;
    auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    if (host.empty() || ec != std::errc() || ptr != port.data() + port.size() || p <= 0 || p > 65535) return false;
    out = {std::string(host), p};
    return true;
}

int KeySlot(std::string_view key) {
    // Only the part between the first '{' and the next '}' counts, when it is not empty: keys
    // of one board share a tag and so a slot, which lets one script touch them all.
    size_t open = key.find('{');
    if (open != std::string_view::npos) {
        size_t close = key.find('}', open + 1);
        // "{b}:x" and "{b}:y" both hash just "b" and share a slot, while "{}x" is hashed whole.
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return Crc16(key) % kSlots;
}

// The connection pool of one address. It keeps a reference to the options of the Redis that owns
// it, so it must not outlive that object.
class Redis::Node {
public:
    Node(HostPort hp, const RedisOptions& o) : hp_(std::move(hp)), options_(o) {}
    ~Node() {
        for (auto* c : idle_) redisFree(c);
    }

    /// A connected context; throws RedisUnavailable when the node cannot be reached.
    redisContext* Take() {
        {
            // The lock covers only the idle list. Connecting happens after it is released, so a
            // slow node does not hold up callers who return or reuse connections.
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                redisContext* c = idle_.back();
                idle_.pop_back();
                return c;
            }
        }
        redisContext* c = redisConnectWithTimeout(hp_.host.c_str(), hp_.port, ToTimeval(options_.connectTimeout));
        if (!c || c->err) {
            // The text must be copied first, because errstr lives inside the context freed on the
            // next line.
            std::string why = c ? c->errstr : "out of memory";
            if (c) redisFree(c);
            throw RedisUnavailable{"cannot connect to " + hp_.Text() + ": " + why};
        }
        redisSetTimeout(c, ToTimeval(options_.commandTimeout));
        return c;
    }

    // Call only when every reply has been read: the next borrower would take a leftover one for
    // its own answer.
    void Put(redisContext* c) {
        std::lock_guard lock(mutex_);
        if (idle_.size() < kMaxIdlePerNode) idle_.push_back(c);
        else redisFree(c);
    }

    /// A connection failed: the idle ones to the same node are likely dead too.
    void Drop(redisContext* c) {
        redisFree(c);
        std::vector<redisContext*> old;
        {
            std::lock_guard lock(mutex_);
            // Empties the list under the lock, so nobody can take a stale connection, and leaves
            // the closing until the lock is released.
            old.swap(idle_);
        }
        for (auto* o : old) redisFree(o);
    }

    const HostPort& where() const { return hp_; }

private:
    HostPort hp_;
    const RedisOptions& options_;
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
};

Redis::Redis(RedisOptions options) : options_(std::move(options)) {
    if (options_.seeds.empty()) throw RedisUnavailable{"no Redis address given"};
    if (options_.cluster) {
        // An empty host marks a slot with no known owner; Pipeline tests for it.
        slotOwner_.assign(kSlots, HostPort{});
        RefreshSlots();  // a cluster not up yet is retried by the first call
    }
}

Redis::~Redis() = default;

// Creates the Node on first use. The reference stays good after the lock is released, since the
// map holds a pointer and nothing here removes entries.
Redis::Node& Redis::NodeFor(const HostPort& hp) {
    std::lock_guard lock(nodesMutex_);
    auto& n = nodes_[hp];
    if (!n) n = std::make_unique<Node>(hp, options_);
    return *n;
}

// Returns a copy, because RefreshSlots may replace the table as soon as the lock is gone.
HostPort Redis::OwnerOf(int slot) {
    std::shared_lock lock(slotsMutex_);
    return slotOwner_[static_cast<size_t>(slot)];
}

// Asks the known primaries first, then the seeds, and takes the first usable answer. When none
// gives one it returns false and the old table stays in use.
bool Redis::RefreshSlots() {
    std::vector<HostPort> candidates;
    {
        std::shared_lock lock(slotsMutex_);
        // Copied so that no lock is held during the network calls below.
        candidates = primaries_;
    }
    candidates.insert(candidates.end(), options_.seeds.begin(), options_.seeds.end());
    for (const auto& hp : candidates) {
        RedisReply r;
        Node& node = NodeFor(hp);
        redisContext* c = nullptr;
        try {
            c = node.Take();
        } catch (const RedisUnavailable&) {
            continue;
        }
        auto* raw = static_cast<redisReply*>(redisCommand(c, "CLUSTER SLOTS"));
        if (!raw) {
            node.Drop(c);
            continue;
        }
        r = Copy(raw);
        freeReplyObject(raw);
        node.Put(c);
        if (r.type != RedisReply::Type::Array || r.elements.empty()) continue;
        // Starts with every slot unowned, so a slot missing from the answer does not keep its
        // former owner.
        std::vector<HostPort> owner(kSlots);
        std::vector<HostPort> primaries;
        for (const auto& range : r.elements) {
            // An entry holds the first slot, the last slot and then the primary as host and port.
            // Replicas come after it and are not used.
            if (range.elements.size() < 3 || range.elements[2].elements.size() < 2) continue;
            const auto& who = range.elements[2];
            HostPort hp2{who.elements[0].str, static_cast<int>(who.elements[1].integer)};
            // A node that does not know its own address reports "": it is the one we asked.
            if (hp2.host.empty()) hp2.host = hp.host;
            long long from = range.elements[0].integer, to = range.elements[1].integer;
            // Clamped to the table: a range from 16000 to 20000 fills 16000 to 16383.
            for (long long s = std::max(0LL, from); s <= to && s < kSlots; ++s) owner[static_cast<size_t>(s)] = hp2;
            // A primary can serve several ranges but is listed once, so Healthy pings it once.
            if (std::find(primaries.begin(), primaries.end(), hp2) == primaries.end()) primaries.push_back(hp2);
        }
        std::unique_lock lock(slotsMutex_);
        slotOwner_ = std::move(owner);
        primaries_ = std::move(primaries);
        return true;
    }
    return false;
}

// Sends all commands to the node that owns the routing key's slot and returns one reply per
// command, in order. A retry sends the whole batch again, including commands that had succeeded.
// Error replies other than redirects and temporary states go back to the caller as replies. Throws
// RedisUnavailable with the last problem seen once the time for retries is used up.
std::vector<RedisReply> Redis::Pipeline(std::string_view routingKey, const std::vector<RedisCommand>& commands) {
    const auto deadline = std::chrono::steady_clock::now() + options_.retryFor;
    const int slot = KeySlot(routingKey);
    std::optional<HostPort> askTarget;
    auto pause = std::chrono::milliseconds(25);
    std::string lastProblem = "no answer";
    for (;;) {
        HostPort target = askTarget ? *askTarget : options_.cluster ? OwnerOf(slot) : options_.seeds.front();
        const bool asking = askTarget.has_value();
        // A redirect by ASK holds for one attempt; the next goes to the slot's owner again.
        askTarget.reset();
        bool retry = false;
        if (target.host.empty()) {
            lastProblem = "no node serves slot " + std::to_string(slot);
            retry = true;
            RefreshSlots();
        } else {
            Node& node = NodeFor(target);
            try {
                redisContext* c = node.Take();
                std::vector<const char*> argv;
                std::vector<size_t> lens;
                auto append = [&](const RedisCommand& cmd) {
                    argv.clear();
                    lens.clear();
                    for (const auto& a : cmd) {
                        argv.push_back(a.data());
                        lens.push_back(a.size());
                    }
                    // Copies the formatted command into the connection's output buffer, so argv
                    // and lens can be reused for the next one. Nothing is sent until the first
                    // redisGetReply.
                    redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data());
                };
                if (asking) append({"ASKING"});
                for (const auto& cmd : commands) append(cmd);
                std::vector<RedisReply> replies;
                bool broken = false;
                // ASKING has a reply of its own, so one more is read here and erased below, which
                // keeps the replies in step with the commands.
                for (size_t i = 0; i < commands.size() + (asking ? 1 : 0); ++i) {
                    void* raw = nullptr;
                    if (redisGetReply(c, &raw) != REDIS_OK || !raw) {
                        lastProblem = target.Text() + ": " + (c->err ? c->errstr : "no reply");
                        broken = true;
                        break;
                    }
                    replies.push_back(Copy(static_cast<redisReply*>(raw)));
                    freeReplyObject(raw);
                }
                if (broken) {
                    // The commands may or may not have run: callers send only commands that are
                    // safe to repeat.
                    node.Drop(c);
                    retry = true;
                    if (options_.cluster) RefreshSlots();
                } else {
                    // The connection can go back even when a reply is an error: all replies have
                    // been read and copied.
                    node.Put(c);
                    if (asking) replies.erase(replies.begin());
                    for (const auto& r : replies) {
                        if (!r.IsError()) continue;
                        if (StartsWith(r.str, "MOVED ") || StartsWith(r.str, "ASK ")) {
                            HostPort to;
                            size_t sp = r.str.rfind(' ');
                            if (sp != std::string::npos && ParseHostPort(std::string_view(r.str).substr(sp + 1), to)) {
                                // ASK concerns a slot that is still moving, so only the next
                                // attempt is diverted: "ASK 12 h:7002" leads to h:7002. MOVED
                                // means the owner has changed, so the whole table is loaded again.
                                if (StartsWith(r.str, "ASK ")) askTarget = to;
                                else RefreshSlots();
                            }
                            lastProblem = r.str;
                            retry = true;
                            break;
                        }
                        // States that can pass by themselves, so the batch is tried again after a
                        // pause.
                        if (StartsWith(r.str, "TRYAGAIN") || StartsWith(r.str, "CLUSTERDOWN") ||
                            StartsWith(r.str, "LOADING")) {
                            lastProblem = r.str;
                            retry = true;
                            if (options_.cluster) RefreshSlots();
                            break;
                        }
                    }
                    if (!retry) return replies;
                    if (askTarget) continue;  // a slot in migration: at once, no pause
                }
            } catch (const RedisUnavailable& e) {
                lastProblem = e.what;
                retry = true;
                if (options_.cluster) RefreshSlots();
            }
        }
        // Gives up when the pause would run past the deadline, rather than sleeping first. Pauses
        // double from 25 ms to 50, 100 and 200, then stay at 400.
        if (std::chrono::steady_clock::now() + pause > deadline) throw RedisUnavailable{lastProblem};
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(400));
    }
}

RedisReply Redis::Command(std::string_view routingKey, const RedisCommand& command) {
    return Pipeline(routingKey, {command}).front();
}

// True only when every known primary answers a PING. Each gets one attempt, without the retries of
// Pipeline.
bool Redis::Healthy() {
    std::vector<HostPort> targets;
    if (options_.cluster) {
        std::shared_lock lock(slotsMutex_);
        targets = primaries_;
    } else {
        targets = {options_.seeds.front()};
    }
    // A cluster whose slots have not been loaded yet has no primaries and counts as unhealthy.
    if (targets.empty()) return false;
    for (const auto& hp : targets) {
        Node& node = NodeFor(hp);
        try {
            redisContext* c = node.Take();
            auto* raw = static_cast<redisReply*>(redisCommand(c, "PING"));
            if (!raw) {
                node.Drop(c);
                return false;
            }
            // An error reply, such as that of a node still loading its data, is no status reply
            // and counts as a failure, though the connection itself is kept.
            bool ok = raw->type == REDIS_REPLY_STATUS;
            freeReplyObject(raw);
            node.Put(c);
            if (!ok) return false;
        } catch (const RedisUnavailable&) {
            return false;
        }
    }
    return true;
}

}  // namespace scores
