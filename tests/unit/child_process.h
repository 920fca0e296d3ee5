// A program of ours or a client of it run as a child process, spoken to line by line through
// pipes, as a GUI speaks to an engine.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

class ChildProcess {
public:
    // Runs argv[0] with the arguments; with a `folder`, the child runs there with it as HOME.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& folder = "") {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            if (!folder.empty()) {
                setenv("HOME", folder.c_str(), 1);
                if (chdir(folder.c_str()) != 0) _exit(126);
            }
            execv(args[0], args.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        signal(SIGPIPE, SIG_IGN);
    }
    // "quit", then three seconds to end before the child is killed.
    ~ChildProcess() {
        if (pid_ <= 0) return;
        send("quit");
        close(in_);
        int status = 0;
        for (int i = 0; i < 300 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t n = write(in_, text.data(), text.size());
    }

    // Lines up to and including the first that starts with `prefix`; empty on time-out or at
    // the end of the output.
    std::vector<std::string> readUntil(const std::string& prefix, int timeoutMs = 20000) {
        using Clock = std::chrono::steady_clock;
        std::vector<std::string> lines;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (size_t at; (at = buffer_.find('\n')) != std::string::npos;) {
                lines.push_back(buffer_.substr(0, at));
                buffer_.erase(0, at + 1);
                if (lines.back().rfind(prefix, 0) == 0) return lines;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return {};
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, size_t(n));
        }
    }

    // The first line that starts with `prefix`; empty on time-out or at the end of the output.
    std::string lineStartingWith(const std::string& prefix, int timeoutMs) {
        const std::vector<std::string> lines = readUntil(prefix, timeoutMs);
        return lines.empty() ? "" : lines.back();
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

}  // namespace korvane
