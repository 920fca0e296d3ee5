// Numbered read-only files, name resolution and the large zero-filled block.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/common/internal.h"

namespace korvane {
namespace {

std::map<int, std::FILE*>& files() {
    static std::map<int, std::FILE*> f;
    return f;
}

std::string& dataFolder() {
    static std::string folder;
    return folder;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals part ignoring letter case, or part itself.
std::string matchEntry(const std::string& dir, const std::string& part) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return part;
    std::string found = part;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The name as it stands or with its letter case matched, when that exists.
std::string resolveHere(std::string_view name) {
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || exists(path)) return path;
    // Pictures and test positions were named on a file system that ignores case.
    std::string built;
    std::size_t start = 0;
    if (path[0] == '/') built = "/", start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            const std::string dir = built;
            const std::string candidate = part == "." || part == ".." ? part : matchEntry(dir, part);
            if (!built.empty() && built.back() != '/') built += '/';
            built += candidate;
        }
        start = end + 1;
    }
    return exists(built) ? built : path;
}

}  // namespace

namespace detail {

std::string resolvePath(std::string_view name) {
    const std::string here = resolveHere(name);
    if (here.empty() || here[0] == '/' || exists(here) || dataFolder().empty()) return here;
    const std::string there = resolveHere(dataFolder() + "/" + here);
    return exists(there) ? there : here;
}

bool readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Opened without waiting, so that a FIFO cannot hold up start-up, and looked at before
    // anything is read: a device such as /dev/zero would never end.
    const int fd = ::open(resolvePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::uintmax_t>(st.st_size) <= MaxPictureFileBytes;
    if (ok) {
        // A file that changes while it is read gives what it held up to its size at opening.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
        }
        bytes.resize(have);
        ok = have == static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

void closeAllFiles() {
    for (auto& [number, f] : files()) std::fclose(f);
    files().clear();
}

void releaseCommon() {
    releaseSprites();
    releaseFonts();
    closeAllFiles();
}

}  // namespace detail

bool openFileForReading(int number, std::string_view name) {
    closeFile(number);
    const std::string path = detail::resolvePath(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    files()[number] = f;
    return true;
}

std::int64_t fileLength(int number) {
    auto it = files().find(number);
    if (it == files().end()) return 0;
    struct stat st;
    if (::fstat(::fileno(it->second), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::size_t readData(int number, void* buffer, std::size_t length) {
    auto it = files().find(number);
    if (it == files().end() || !buffer) return 0;
    return std::fread(buffer, 1, length, it->second);
}

void closeFile(int number) {
    auto it = files().find(number);
    if (it == files().end()) return;
    std::fclose(it->second);
    files().erase(it);
}

void setDataFolder(std::string_view folder) { dataFolder() = std::string(folder); }

std::string dataFilePath(std::string_view name) { return detail::resolvePath(name); }

void* allocateMemory(std::size_t bytes) {
    // calloc takes fresh zero pages from the system for a block this size, so a gigabyte
    // costs nothing until it is touched.
    return std::calloc(bytes ? bytes : 1, 1);
}

void releaseMemory(void* block) { std::free(block); }

}  // namespace korvane
