/*
 * Maps HTTP requests to ScoreService calls and its answers back to HTTP. Each route takes the
 * board and player from the path, works out the client's address and hands the service's Response
 * to Send. Requests that fail outside the service get a JSON body from the error and exception
 * handlers. Mount only sets the server up; binding and listening are left to the caller.
 */
#include "HttpApi.h"

#include <httplib.h>

#include "Rules.h"
#include "ScoreService.h"

namespace scores {

namespace {

// The result points into the caller's text, so that text must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void Send(httplib::Response& res, const Response& r) {
    res.status = r.status;
    if (r.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(r.retryAfterSeconds));
    res.set_content(r.body, "application/json");
}

}  // namespace

// The handlers keep a reference to service, so it must outlive the server. What they need from
// options is copied.
void Mount(httplib::Server& server, ScoreService& service, const HttpOptions& options) {
    const bool trust = options.trustForwardedFor;
    auto address = [trust](const httplib::Request& req) -> std::string {
        if (trust && req.has_header("X-Forwarded-For")) {
            std::string xff = req.get_header_value("X-Forwarded-For");
            size_t comma = xff.rfind(',');
            std::string_view last =
                Trim(comma == std::string::npos ? std::string_view(xff) : std::string_view(xff).substr(comma + 1));
            // An empty or overlong last entry, as in "a,", falls back to the peer's own address;
            // "a, b" gives "b".
            if (!last.empty() && last.size() <= 64) return std::string(last);
        }
        return req.remote_addr;
    };
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_keep_alive_max_count(100000);
    // Answers go out whole at once: without it small replies wait on delayed acknowledgements.
    server.set_tcp_nodelay(true);
    const int threads = options.threads;
    // The server deletes the pool it gets from here. A kept-alive connection holds its thread
    // between requests, so this number also bounds the connections served at once.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

    server.Post(R"(/v1/boards/([^/]+)/scores)", [&service, address](const httplib::Request& req, httplib::Response& res) {
        Send(res, service.Submit(req.matches[1].str(), req.get_header_value("Authorization"), req.body, address(req)));
    });
    server.Get(R"(/v1/boards/([^/]+)/top)", [&service, address](const httplib::Request& req, httplib::Response& res) {
        Send(res, service.Top(req.matches[1].str(), req.get_param_value("n"), address(req)));
    });
    // Each group matches a single path segment and the pattern must match the whole path, so the
    // longer path ending in /around does not land here.
    server.Get(R"(/v1/boards/([^/]+)/players/([^/]+))",
               [&service, address](const httplib::Request& req, httplib::Response& res) {
                   Send(res, service.Player(req.matches[1].str(), req.matches[2].str(), address(req)));
               });
    server.Get(R"(/v1/boards/([^/]+)/players/([^/]+)/around)", [&service, address](const httplib::Request& req,
                                                                                   httplib::Response& res) {
        Send(res, service.Around(req.matches[1].str(), req.matches[2].str(), req.get_param_value("n"), address(req)));
    });
    server.Get("/healthz", [&service](const httplib::Request&, httplib::Response& res) { Send(res, service.Health()); });

    // Whatever the library refuses itself (an oversized body, an unknown path) still answers JSON.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Error statuses set by the routes pass through here as well; their body is already
        // written and must stay.
        if (!res.body.empty()) return;
        std::string_view code = res.status == 413 ? "too_large" : res.status == 404 ? "not_found" : "bad_request";
        std::string message = res.status == 413   ? "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes"
                              : res.status == 404 ? "no such path"
                                                  : "the request was refused";
        res.set_content(ScoreService::ErrorBody(code, message), "application/json");
    });
    // The client gets a fixed message; the exception's own text is not sent.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
        res.status = 500;
        res.set_content(ScoreService::ErrorBody("internal", "the service failed on this request"), "application/json");
    });
}

}  // namespace scores
