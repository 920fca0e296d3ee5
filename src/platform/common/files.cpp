// Numbered read-only files, name resolution and the large zero-filled block.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/common/internal.h"
#include "platform/text.h"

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

#if defined(_WIN32)
bool exists(const std::string& path) {
    return GetFileAttributesW(detail::widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows itself ignores letter case and takes either folder separator.
std::string resolveHere(std::string_view name) { return std::string(name); }

bool isAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// An open handle that is a file on a disk, not a folder, a device (NUL, CON, COM1) or a pipe.
HANDLE openRegularFile(const std::string& path) {
    HANDLE h = CreateFileW(detail::widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}
#else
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

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
#endif

}  // namespace

namespace detail {

std::string resolvePath(std::string_view name) {
    const std::string here = resolveHere(name);
    if (here.empty() || isAbsolute(here) || exists(here) || dataFolder().empty()) return here;
    const std::string there = resolveHere(dataFolder() + "/" + here);
    return exists(there) ? there : here;
}

#if defined(_WIN32)
std::wstring widePath(std::string_view path) {
    // UTF-8 where the bytes are valid UTF-8 (folders from the system, the command line),
    // otherwise the program's own Windows-1252 (a test position's name as typed).
    if (path.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring out;
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n));
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), out.data(), n);
        return out;
    }
    for (unsigned char byte : path) out.push_back(static_cast<wchar_t>(unicodeFromWindows1252(byte)));
    return out;
}

std::string utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

bool readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    HANDLE h = openRegularFile(resolvePath(name));
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 &&
              static_cast<std::uintmax_t>(size.QuadPart) <= MaxPictureFileBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t have = 0;
        while (have < bytes.size()) {
            DWORD n = 0;
            if (!ReadFile(h, bytes.data() + have, static_cast<DWORD>(bytes.size() - have), &n, nullptr) || n == 0)
                break;
            have += n;
        }
        bytes.resize(have);
        ok = have == static_cast<std::size_t>(size.QuadPart);
    }
    CloseHandle(h);
    if (!ok) bytes.clear();
    return ok;
}
#else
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

#endif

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
#if defined(_WIN32)
    // Checked and read through one handle, so what is read is what was looked at.
    HANDLE h = openRegularFile(path);
    if (h == INVALID_HANDLE_VALUE) return false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return false;
    }
    std::FILE* f = _fdopen(fd, "rb");
    if (!f) {
        _close(fd);
        return false;
    }
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
#endif
    files()[number] = f;
    return true;
}

std::int64_t fileLength(int number) {
    auto it = files().find(number);
    if (it == files().end()) return 0;
#if defined(_WIN32)
    const long long length = _filelengthi64(_fileno(it->second));
    return length < 0 ? 0 : static_cast<std::int64_t>(length);
#else
    struct stat st;
    if (::fstat(::fileno(it->second), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
#endif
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

#if defined(_WIN32)
// Committed pages come zero-filled and cost nothing until they are touched.
void* allocateMemory(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes ? bytes : 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void releaseMemory(void* block) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}
#else
void* allocateMemory(std::size_t bytes) {
    // calloc takes fresh zero pages from the system for a block this size, so a gigabyte
    // costs nothing until it is touched.
    return std::calloc(bytes ? bytes : 1, 1);
}

void releaseMemory(void* block) { std::free(block); }
#endif

}  // namespace korvane
