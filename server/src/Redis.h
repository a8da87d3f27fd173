#pragma once
// A small synchronous Redis client over hiredis for the score service: one Redis, or a Redis
// Cluster whose slot map it learns and refreshes on redirects and lost nodes. Thread-safe: each
// call borrows a connection of the node it needs from that node's pool.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace scores {

/// A reply, copied out of hiredis so it outlives the connection.
struct RedisReply {
    enum class Type { Nil, Status, Error, Integer, String, Array };
    Type type = Type::Nil;
    long long integer = 0;
    std::string str;  ///< Status, Error and String
    std::vector<RedisReply> elements;

    bool IsError() const { return type == Type::Error; }
    bool IsNil() const { return type == Type::Nil; }
};

using RedisCommand = std::vector<std::string>;

struct HostPort {
    std::string host;
    int port = 0;
    std::string Text() const { return host + ":" + std::to_string(port); }
    bool operator<(const HostPort& o) const { return host != o.host ? host < o.host : port < o.port; }
    bool operator==(const HostPort& o) const = default;
};

/// "host:port" (also "[v6]:port"); false when malformed.
bool ParseHostPort(std::string_view text, HostPort& out);

/// The cluster slot of a key (CRC16 of the key, or of its {hash tag}, modulo 16384).
int KeySlot(std::string_view key);

struct RedisOptions {
    std::vector<HostPort> seeds;  ///< one for a single Redis; any nodes of a cluster
    bool cluster = false;
    std::chrono::milliseconds connectTimeout{1000};
    std::chrono::milliseconds commandTimeout{2000};
    /// How long a call keeps retrying through lost nodes and a failover before it gives up.
    std::chrono::milliseconds retryFor{6000};
};

/// Thrown when Redis cannot be reached or answers with something unusable; the service answers
/// 503 for it. Error replies of a command are not thrown: they come back as replies.
struct RedisUnavailable {
    std::string what;
};

class Redis {
public:
    explicit Redis(RedisOptions options);
    ~Redis();
    Redis(const Redis&) = delete;
    Redis& operator=(const Redis&) = delete;

    /// Sends `commands` in one round trip on one connection of the node that owns `routingKey`'s
    /// slot (so a WAIT after a write waits for that write). Follows MOVED and ASK, and retries
    /// through a lost node until `retryFor` runs out. Throws RedisUnavailable.
    std::vector<RedisReply> Pipeline(std::string_view routingKey, const std::vector<RedisCommand>& commands);
    RedisReply Command(std::string_view routingKey, const RedisCommand& command);
    /// PING on every primary: true when all answer.
    bool Healthy();

private:
    class Node;
    Node& NodeFor(const HostPort& hp);
    HostPort OwnerOf(int slot);
    bool RefreshSlots();

    RedisOptions options_;
    std::mutex nodesMutex_;
    std::map<HostPort, std::unique_ptr<Node>> nodes_;
    std::shared_mutex slotsMutex_;
    std::vector<HostPort> slotOwner_;  ///< 16384 entries in cluster mode
    std::vector<HostPort> primaries_;
};

}  // namespace scores
