// Input files mapped read-only, or read to their end when they cannot be mapped.
#include "package/Input.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sspkg {

namespace {

std::string Reason(const std::string& path, int err) {
    return (path == "-" ? std::string("standard input") : path) + ": " + std::strerror(err);
}

// Reads `fd` to its end into `out`; false with the reason when it fails or grows past `max`.
bool ReadAll(int fd, const std::string& path, std::string& out, unsigned long long max,
             std::string& why) {
    char block[65536];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = Reason(path, errno);
            return false;
        }
        if (n == 0) return true;
        if (out.size() + static_cast<size_t>(n) > max) {
            why = (path == "-" ? std::string("standard input") : path) + ": larger than " +
                  std::to_string(max) + " bytes";
            return false;
        }
        out.append(block, static_cast<size_t>(n));
    }
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

InputFile::~InputFile() { Close(); }

namespace {

// The files InputFiles have mapped, so that ReleaseMapped hands back only pages of those.
struct Mapping {
    uintptr_t base;
    size_t size;
};
std::mutex mappingsLock;
std::vector<Mapping> mappings;

void Register(const void* base, size_t size) {
    std::lock_guard<std::mutex> hold(mappingsLock);
    mappings.push_back({reinterpret_cast<uintptr_t>(base), size});
}

void Unregister(const void* base) {
    std::lock_guard<std::mutex> hold(mappingsLock);
    for (size_t i = 0; i < mappings.size(); ++i) {
        if (mappings[i].base == reinterpret_cast<uintptr_t>(base)) {
            mappings.erase(mappings.begin() + static_cast<long>(i));
            return;
        }
    }
}

}  // namespace

void ReleaseMapped(const char* data, size_t size) {
    static const uintptr_t page = sysconf(_SC_PAGESIZE) > 0 ? static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) : 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (to <= from) return;
    std::lock_guard<std::mutex> hold(mappingsLock);
    for (const Mapping& m : mappings) {
        // Read-only private pages of a file that were never written come back from the file.
        if (from >= m.base && to <= m.base + m.size) {
            (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
            return;
        }
    }
}

void InputFile::Close() {
    if (map_) {
        Unregister(map_);
        ::munmap(map_, mapped_);
    }
    map_ = nullptr;
    mapped_ = 0;
    std::string().swap(buffer_);
    view_ = {};
}

bool InputFile::Open(const std::string& path, std::string& why, unsigned long long maxSize) {
    Close();
    why.clear();
    try {
        if (path == "-") {
            if (!ReadAll(0, path, buffer_, maxSize, why)) {
                Close();
                return false;
            }
            view_ = buffer_;
            return true;
        }
        Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
        int fd = file.fd;
        if (fd < 0) {
            why = Reason(path, errno);
            return false;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            why = Reason(path, errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            why = path + ": is a directory";
            return false;
        }
        if (S_ISREG(st.st_mode)) {
            unsigned long long size = static_cast<unsigned long long>(st.st_size);
            if (size > maxSize) {
                why = path + ": " + std::to_string(size) + " bytes, larger than the limit of " +
                      std::to_string(maxSize);
                    return false;
            }
            if (size == 0) {
                    return true;
            }
            void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                map_ = p;
                mapped_ = static_cast<size_t>(size);
                Register(map_, mapped_);
                view_ = std::string_view(static_cast<const char*>(p), mapped_);
                return true;
            }
        }
        // A pipe, a device, or a file that cannot be mapped: read it to its end.
        bool ok = ReadAll(fd, path, buffer_, maxSize, why);
        if (!ok) {
            Close();
            return false;
        }
        view_ = buffer_;
        return true;
    } catch (const std::bad_alloc&) {
        Close();
        why = path + ": out of memory";
        return false;
    }
}

}  // namespace sspkg
