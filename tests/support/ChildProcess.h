#pragma once
// Child processes for tests that need a server of their own (redis-server, the score service,
// the game): started on loopback, stopped by the destructor.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

/// A loopback port nobody listens on right now (the kernel's pick for a bound, closed socket).
inline int FreeLoopbackPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

/// True when something accepts connections on 127.0.0.1:port.
inline bool PortAnswers(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

/// The full path of a program on PATH, or "" when there is none.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= p.size()) {
        size_t colon = p.find(':', from);
        if (colon == std::string::npos) colon = p.size();
        std::filesystem::path candidate = std::filesystem::path(p.substr(from, colon - from)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        from = colon + 1;
    }
    return {};
}

class ChildProcess {
public:
    ChildProcess() = default;
    /// Starts `argv` with its standard output in a pipe (read it with ReadLine) and its standard
    /// error in `stderrFile` (or inherited when empty).
    bool Start(const std::vector<std::string>& argv, const std::string& stderrFile = {}) {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        if (!stderrFile.empty())
            posix_spawn_file_actions_addopen(&fa, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int rc = posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        out_ = out[0];
        return true;
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(SIGKILL); }

    /// One line of its standard output, waiting at most `timeout`; false at its end or time out.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        line.clear();
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (out_ < 0 || left.count() <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) {
                ::close(out_);
                out_ = -1;
                continue;
            }
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

    /// Sends `sig` and reaps the process; returns its wait status (-1 when none ran).
    int Kill(int sig) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        return Wait();
    }
    /// Waits for it to end by itself.
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        return status;
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

/// Waits until `ready()` holds, at most `timeout`.
template <class F>
bool WaitUntil(F ready, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

/// A redis-server of the test's own on 127.0.0.1, with nothing saved unless `extra` asks.
class RedisServer {
public:
    /// Empty when it started; otherwise the one line saying why not.
    /// `clusterBus`: the node also needs port + 10000 (a cluster's bus), so both must be free.
    std::string Start(const std::filesystem::path& dir, std::vector<std::string> extra = {}, int port = 0,
                      bool clusterBus = false) {
        std::string bin = FindProgram("redis-server");
        if (bin.empty()) return "redis-server is not installed (scripts/deps installs it)";
        std::filesystem::create_directories(dir);
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = port;
            for (int pick = 0; !port && pick < 100; ++pick) {
                port_ = FreeLoopbackPort();
                if (!clusterBus || (port_ + 10000 <= 65535 && !PortAnswers(port_ + 10000))) break;
            }
            std::vector<std::string> argv{bin,      "--port",       std::to_string(port_),
                                          "--bind", "127.0.0.1",    "--save",
                                          "",       "--appendonly", "no",
                                          "--dir",  dir.string(),   "--daemonize",
                                          "no",     "--logfile",    (dir / "redis.log").string()};
            argv.insert(argv.end(), extra.begin(), extra.end());
            process_ = std::make_unique<ChildProcess>();
            if (!process_->Start(argv)) return "redis-server could not be started";
            if (WaitUntil([&] { return PortAnswers(port_); }, std::chrono::seconds(5))) return {};
            process_->Kill(SIGKILL);
            if (port) break;
        }
        return "redis-server did not start (see " + (dir / "redis.log").string() + ")";
    }
    int port() const { return port_; }
    void Kill(int sig = SIGKILL) {
        if (process_) process_->Kill(sig);
    }
    bool running() const { return process_ && process_->running(); }

private:
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
