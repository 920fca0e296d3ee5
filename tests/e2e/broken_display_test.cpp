// korvane started against X servers that go wrong, each played by a small server of the test
// on a free display number (/tmp/.X11-unix/X<n>, locked as a real server locks it): one that
// takes the connection and never answers, one that closes it at once, and one that greets
// the client and then stops reading, so that the client's next request meets a closed
// connection. Each start ends with "Error: Cannot open the screen: ..." and status 1;
// SIGTERM and SIGINT end the wait for the silent one at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum class Manner { Silent, Closing, GreetingThenDeaf };

// The answer a server gives a client it accepts: one screen, one visual, a vendor name.
std::vector<unsigned char> greeting() {
    std::vector<unsigned char> b;
    auto u8 = [&](unsigned v) { b.push_back((unsigned char)v); };
    auto u16 = [&](unsigned v) { u8(v & 0xFF), u8(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    const std::string vendor = "Korvane test";  // 12 bytes, no padding
    u8(1), u8(0), u16(11), u16(0), u16(31);     // success, protocol 11.0, 31 words follow
    u32(12101007), u32(0x00200000), u32(0x001FFFFF), u32(256);
    u16(unsigned(vendor.size())), u16(65535);
    u8(1), u8(1), u8(0), u8(0), u8(32), u8(32), u8(8), u8(255), u32(0);
    b.insert(b.end(), vendor.begin(), vendor.end());
    u8(24), u8(32), u8(32), u8(0), u32(0);  // the pixmap format of depth 24
    // The screen: root, colormap, white, black, event masks, size, millimetres, colormaps,
    // root visual, backing stores, save-unders, depth, one depth list.
    u32(0x100), u32(0x20), u32(0xFFFFFF), u32(0), u32(0), u16(1024), u16(768), u16(270), u16(203);
    u16(1), u16(1), u32(0x21), u8(0), u8(0), u8(24), u8(1);
    u8(24), u8(0), u16(1), u32(0);                                                     // depth 24, one visual
    u32(0x21), u8(4), u8(8), u16(256), u32(0xFF0000), u32(0xFF00), u32(0xFF), u32(0);  // TrueColor
    return b;
}

// An X server on a display number of its own that misbehaves in one manner.
class BrokenServer {
public:
    explicit BrokenServer(Manner manner) : manner_(manner) {
        ::mkdir("/tmp/.X11-unix", 01777);
        for (int n = 600; n < 1000 && display_ < 0; ++n) {
            // The lock first, as servers take it, so no other server picks the number meanwhile.
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) continue;
            char pid[16];
            std::snprintf(pid, sizeof pid, "%10d\n", int(::getpid()));
            const bool written = ::write(fd, pid, 11) == 11;
            ::close(fd);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (written && listener_ >= 0 && ::bind(listener_, (sockaddr*)&address, sizeof address) == 0 &&
                ::listen(listener_, 8) == 0) {
                display_ = n;
                lock_ = lock;
                socket_ = path;
                break;
            }
            if (listener_ >= 0) ::close(listener_);
            listener_ = -1;
            ::unlink(lock.c_str());
        }
        if (display_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this] { serve(); });
    }
    ~BrokenServer() {
        if (thread_.joinable()) {
            if (::write(stop_[1], "x", 1) != 1) std::perror("stop");
            thread_.join();
        }
        for (int fd : clients_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
        if (display_ >= 0) ::unlink(socket_.c_str()), ::unlink(lock_.c_str());
    }
    int display() const { return display_; }
    // Clients whose setup request arrived whole.
    int requestsRead() const { return requests_; }

private:
    void serve() {
        std::vector<unsigned char> pending;
        for (;;) {
            std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) return;
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) continue;
                if (manner_ == Manner::Closing) ::close(client);
                else clients_.push_back(client);
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                unsigned char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    std::erase(clients_, fds[i].fd);
                    ::close(fds[i].fd);
                    continue;
                }
                // The request: 12 bytes, then the authorisation's name and data, each padded.
                pending.insert(pending.end(), buffer, buffer + n);
                if (pending.size() < 12) continue;
                const size_t name = pending[6] | pending[7] << 8, data = pending[8] | pending[9] << 8;
                if (pending.size() < 12 + ((name + 3) & ~3u) + ((data + 3) & ~3u)) continue;
                pending.clear();
                ++requests_;
                if (manner_ == Manner::GreetingThenDeaf) {
                    // Deaf first: every request after the greeting meets a closed connection.
                    ::shutdown(fds[i].fd, SHUT_RD);
                    const std::vector<unsigned char> hello = greeting();
                    if (::write(fds[i].fd, hello.data(), hello.size()) != ssize_t(hello.size())) std::perror("greet");
                    std::erase(clients_, fds[i].fd);
                    ::close(fds[i].fd);
                }
            }
        }
    }

    Manner manner_;
    int display_ = -1, listener_ = -1, stop_[2] = {-1, -1};
    std::string lock_, socket_;
    std::vector<int> clients_;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// korvane run in a folder of its own against DISPLAY=:n; its standard error kept.
class Korvane {
public:
    explicit Korvane(int display) {
        folder_ = std::filesystem::temp_directory_path() / ("korvane-display-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string err = (folder_ / "stderr").string();
        std::string value = ":";
        value += std::to_string(display);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::signal(SIGPIPE, SIG_DFL);
            ::setenv("DISPLAY", value.c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            if (::chdir(folder_.c_str()) != 0) ::_exit(126);
            ::execl(KORVANE_BINARY, KORVANE_BINARY, (char*)nullptr);
            ::_exit(127);
        }
    }
    ~Korvane() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }
    void signal(int number) const { ::kill(pid_, number); }
    // Waits up to `bound` for the end; false when it did not end.
    bool ended(std::chrono::seconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!ended_ && std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
            else std::this_thread::sleep_for(10ms);
        }
        return ended_;
    }
    int status() const { return status_; }
    std::string errors() const {
        std::ifstream in(folder_ / "stderr");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// Well beyond the program's own bound, for a machine under load.
constexpr auto Generous = 60s;

std::string exited(int status) {
    if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "?";
}

void expectScreenFailure(Korvane& korvane, const std::string& why) {
    ASSERT_TRUE(korvane.ended(Generous)) << "korvane still waits";
    EXPECT_EQ(exited(korvane.status()), "status 1");
    // One line says it (SDL's drivers may have said other things before).
    std::string text = "\n";
    text += korvane.errors();
    const size_t line = text.find("\nError: Cannot open the screen: ");
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_NE(text.substr(line, text.find('\n', line + 1) - line + 1).find(why), std::string::npos) << text;
}

TEST(BrokenDisplay, AServerThatNeverAnswersIsGivenUp) {
    BrokenServer server(Manner::Silent);
    ASSERT_GE(server.display(), 0) << "no free display number";
    Korvane korvane(server.display());
    expectScreenFailure(korvane,
                        "no answer from the display within 10 s (DISPLAY=:" + std::to_string(server.display()) + ")\n");
}

TEST(BrokenDisplay, SigtermAndSigintEndTheWaitAtOnce) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        BrokenServer server(Manner::Silent);
        ASSERT_GE(server.display(), 0) << "no free display number";
        Korvane korvane(server.display());
        // Once the server has its request, korvane waits for the answer.
        const auto until = std::chrono::steady_clock::now() + Generous;
        while (server.requestsRead() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(server.requestsRead(), 1);
        korvane.signal(signal);
        ASSERT_TRUE(korvane.ended(Generous)) << "the signal did not end korvane";
        // Ended by the signal itself, not by giving up on the server.
        EXPECT_EQ(exited(korvane.status()), std::string("signal ") + strsignal(signal)) << korvane.errors();
    }
}

TEST(BrokenDisplay, AConnectionClosedAtOnceIsTold) {
    BrokenServer server(Manner::Closing);
    ASSERT_GE(server.display(), 0) << "no free display number";
    Korvane korvane(server.display());
    expectScreenFailure(korvane, "DISPLAY=:" + std::to_string(server.display()));
}

// The request after the greeting is written into a connection the server no longer reads:
// a SIGPIPE for a program that does not expect it.
TEST(BrokenDisplay, AConnectionClosedAfterTheGreetingIsToldWithoutSigpipe) {
    BrokenServer server(Manner::GreetingThenDeaf);
    ASSERT_GE(server.display(), 0) << "no free display number";
    Korvane korvane(server.display());
    expectScreenFailure(korvane,
                        "the display closed the connection (DISPLAY=:" + std::to_string(server.display()) + ")\n");
    EXPECT_EQ(server.requestsRead(), 1);
}

}  // namespace
