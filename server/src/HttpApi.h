#pragma once
// The service's routes on an httplib server.
#include <string>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace scores {

class ScoreService;

struct HttpOptions {
    /// Behind a load balancer: take the client's address from the last X-Forwarded-For entry
    /// (the one the balancer added). Off, a client could pick its own address by sending one.
    bool trustForwardedFor = false;
    int threads = 64;
};

void Mount(httplib::Server& server, ScoreService& service, const HttpOptions& options);

}  // namespace scores
