// A program of ours or a client of it run as a child process, spoken to line by line through
// pipes, as a GUI speaks to an engine.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

class ChildProcess {
public:
    // Runs argv[0] with the arguments; with a `folder`, the child runs there with it as HOME.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& folder = "") { start(argv, folder); }
    // "quit", then three seconds to end before the child is killed.
    ~ChildProcess() { finish(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const;

    void send(const std::string& line) { sendRaw(line + "\n"); }
    void sendRaw(const std::string& text);

    // Lines up to and including the first that starts with `prefix`; empty on time-out or at
    // the end of the output. A Windows program ends its lines in CR LF: the CR is taken off,
    // once, so that a doubled one stays visible.
    std::vector<std::string> readUntil(const std::string& prefix, int timeoutMs = 20000) {
        using Clock = std::chrono::steady_clock;
        std::vector<std::string> lines;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (size_t at; (at = buffer_.find('\n')) != std::string::npos;) {
                lines.push_back(buffer_.substr(0, at));
#if defined(_WIN32)
                if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
#endif
                buffer_.erase(0, at + 1);
                if (lines.back().rfind(prefix, 0) == 0) return lines;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return {};
            if (!readSome(int(left))) return {};
        }
    }

    // The first line that starts with `prefix`; empty on time-out or at the end of the output.
    std::string lineStartingWith(const std::string& prefix, int timeoutMs) {
        const std::vector<std::string> lines = readUntil(prefix, timeoutMs);
        return lines.empty() ? "" : lines.back();
    }

private:
    void start(const std::vector<std::string>& argv, const std::string& folder);
    void finish();
    // Appends what the child wrote within `timeoutMs` to the buffer; false at the end of the
    // output.
    bool readSome(int timeoutMs);

    std::string buffer_;
#if defined(_WIN32)
    HANDLE process_ = nullptr, in_ = nullptr, out_ = nullptr;
#else
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
#endif
};

#if defined(_WIN32)

inline void ChildProcess::start(const std::vector<std::string>& argv, const std::string& folder) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &in_, &inherit, 0)) return;
    if (!CreatePipe(&out_, &childOut, &inherit, 0)) return;
    // Our ends stay ours: a child holding them would keep its own input open.
    SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    std::string command;
    for (const std::string& a : argv) {
        if (!command.empty()) command += ' ';
        command += a.find_first_of(" \t\"") == std::string::npos ? a : "\"" + a + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!folder.empty()) SetEnvironmentVariableA("HOME", folder.c_str());
    const BOOL ok = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    CloseHandle(childIn);
    CloseHandle(childOut);
    if (!ok) return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
}

inline void ChildProcess::finish() {
    if (process_) {
        send("quit");
        CloseHandle(in_);
        in_ = nullptr;
        if (WaitForSingleObject(process_, 3000) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, INFINITE);
        }
        CloseHandle(process_);
    }
    if (in_) CloseHandle(in_);
    if (out_) CloseHandle(out_);
}

inline bool ChildProcess::started() const { return process_ != nullptr; }

inline void ChildProcess::sendRaw(const std::string& text) {
    DWORD written = 0;
    WriteFile(in_, text.data(), DWORD(text.size()), &written, nullptr);
}

inline bool ChildProcess::readSome(int timeoutMs) {
    // An anonymous pipe cannot be waited on: it is looked at until it holds something, ends
    // or the time is up.
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    for (;;) {
        DWORD ready = 0;
        if (!PeekNamedPipe(out_, nullptr, 0, nullptr, &ready, nullptr)) return false;  // the child has ended
        if (ready > 0) break;
        if (GetTickCount64() >= deadline) return true;
        Sleep(1);
    }
    char chunk[4096];
    DWORD n = 0;
    if (!ReadFile(out_, chunk, sizeof chunk, &n, nullptr) || n == 0) return false;
    buffer_.append(chunk, size_t(n));
    return true;
}

#else

inline void ChildProcess::start(const std::vector<std::string>& argv, const std::string& folder) {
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

inline void ChildProcess::finish() {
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

inline bool ChildProcess::started() const { return pid_ > 0; }

inline void ChildProcess::sendRaw(const std::string& text) {
    [[maybe_unused]] const ssize_t n = write(in_, text.data(), text.size());
}

inline bool ChildProcess::readSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, size_t(n));
    return true;
}

#endif

}  // namespace korvane
