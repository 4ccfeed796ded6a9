// Batch conversion: the inputs are listed and handed to runner processes (one per job), each of
// which forks a worker per input in a process group of its own, watches its time and memory,
// reaps it with its resource use and answers with one result line; the batch reports.
#include "Batch.h"

#include "Convert.h"

#include "registry/Reader.h"
#include "registry/Writer.h"
#include "text_writer/Writers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SSCONV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SSCONV_ASAN 1
#endif
#endif

namespace ssconv {

bool SanitizerBuild() {
#ifdef SSCONV_ASAN
    return true;
#else
    return false;
#endif
}

namespace {

// The worker's side: one line describing its finished conversion, for the batch: exit status,
// cells, replaced characters, format read and message, separated by tabs.
void WriteWorkerStatus(int fd, int exit, long cells, long replaced, const std::string& format,
                       const std::string& message) {
    std::string line = std::to_string(exit) + "\t" + std::to_string(cells) + "\t" + std::to_string(replaced) + "\t" +
                       format + "\t";
    for (char c : message) line.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    line.push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Item {
    std::string input;   // as given or found
    std::string output;  // its output path
    std::string status;  // converted, skipped, unreadable, unknown-format, damaged, unwritable,
                         // internal, usage, crash, timeout, memory
    int exit = -1;
    std::string message, format;
    long cells = 0, replaced = 0;
    double seconds = 0;
    long peakKB = 0;
};

const char* StatusOfExit(int exit) {
    switch (exit) {
        case EXIT_OK: return "converted";
        case EXIT_USAGE: return "usage";
        case EXIT_UNREADABLE: return "unreadable";
        case EXIT_UNKNOWN_FORMAT: return "unknown-format";
        case EXIT_DAMAGED: return "damaged";
        case EXIT_UNWRITABLE: return "unwritable";
        default: return "internal";
    }
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Files (and named pipes) under `dir` whose extension a reader names, sorted, with their paths
// relative to the walk's root; hidden names and the output folder are left out.
void Walk(const std::string& dir, const std::string& rel, bool recursive, const struct stat* outDir,
          std::vector<std::pair<std::string, std::string>>& found) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    const ssmod::ReaderRegistry& readers = ssmod::ReaderRegistry::Builtin();
    for (const std::string& n : names) {
        std::string path = dir + "/" + n;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (recursive && !(outDir != nullptr && SameFile(st, *outDir))) Walk(path, rel + n + "/", true, outDir, found);
        } else if ((S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) && readers.ByExtension(n) != nullptr) {
            found.emplace_back(path, rel + n);
        }
    }
}

bool MakeFolders(const std::string& path) {
    std::string at;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        at = path.substr(0, pos);
        if (at.empty()) continue;
        if (mkdir(at.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return IsFolder(path);
}

// True when the output of `item` (or, for csv of several sheets, its first sheet's file) exists
// and is newer than the input.
bool UpToDate(const Item& item) {
    struct stat in, out;
    if (stat(item.input.c_str(), &in) != 0) return false;
    auto newer = [&](const struct stat& o) {
        return o.st_mtim.tv_sec > in.st_mtim.tv_sec ||
               (o.st_mtim.tv_sec == in.st_mtim.tv_sec && o.st_mtim.tv_nsec >= in.st_mtim.tv_nsec);
    };
    if (stat(item.output.c_str(), &out) == 0) return newer(out);
    size_t slash = item.output.rfind('/');
    std::string dir = item.output.substr(0, slash), base = item.output.substr(slash + 1);
    size_t dot = base.rfind('.');
    std::string stem = dot == std::string::npos ? base : base.substr(0, dot) + "-1-";
    std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > stem.size() + ext.size() && n.compare(0, stem.size(), stem) == 0 &&
            n.compare(n.size() - ext.size(), ext.size(), ext) == 0 && stat((dir + "/" + n).c_str(), &out) == 0 &&
            newer(out)) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

// Spool files a killed worker left in its output folder.
void RemoveSpools(const std::string& output, pid_t pid) {
    size_t slash = output.rfind('/');
    std::string dir = slash == std::string::npos ? "." : output.substr(0, slash);
    std::string prefix = ".ssconv-" + std::to_string(static_cast<long>(pid)) + "-";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> gone;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) gone.push_back(dir + "/" + e->d_name);
    }
    closedir(d);
    for (const std::string& g : gone) std::remove(g.c_str());
}

void JsonString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

std::string ReportLine(const Item& it) {
    std::string s = "{\"input\":";
    JsonString(s, it.input);
    s += ",\"output\":";
    if (it.status == "converted" || it.status == "skipped") JsonString(s, it.output);
    else s += "null";
    s += ",\"format\":";
    if (it.format.empty()) s += "null";
    else JsonString(s, it.format);
    s += ",\"status\":";
    JsonString(s, it.status);
    s += ",\"exit\":" + std::to_string(it.exit) + ",\"message\":";
    JsonString(s, it.message);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", it.seconds);
    s += ",\"cells\":" + std::to_string(it.cells) + ",\"replaced\":" + std::to_string(it.replaced) +
         ",\"seconds\":" + buf + ",\"peak_memory_kb\":" + std::to_string(it.peakKB) + "}\n";
    return s;
}

std::string Clock(double seconds) {
    long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

unsigned Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

// Resident size of a process in KiB, or 0.
long ResidentKB(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/statm", static_cast<long>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return 0;
    long size = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

int RunBatch(const BatchRequest& request) {
    const ssmod::WriterModule* writer = ssmod::WriterRegistry::Builtin().ByName(request.convert.writer);
    if (writer == nullptr) {
        std::fprintf(stderr, "ssconv: unknown output format '%s' (see --help)\n", request.convert.writer.c_str());
        return EXIT_UNKNOWN_FORMAT;
    }
    const std::string ext = writer->extensions.empty() ? "." + writer->name : writer->extensions.front();
    std::string outDir = request.outDir;
    while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();
    if (!MakeFolders(outDir)) {
        std::fprintf(stderr, "ssconv: cannot create the output folder '%s': %s\n", outDir.c_str(), std::strerror(errno));
        return EXIT_UNWRITABLE;
    }
    struct stat outStat;
    stat(outDir.c_str(), &outStat);

    // The inputs and their outputs; a second input that would give the same output keeps its
    // whole name before the output's extension (book.ods.csv beside book.csv).
    std::vector<Item> items;
    std::set<std::string> taken;
    auto add = [&](const std::string& path, const std::string& rel) {
        Item it;
        it.input = path;
        size_t slash = rel.rfind('/');
        size_t dot = rel.rfind('.');
        std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? rel.substr(0, dot) : rel;
        // Each name fitted to the file system's limit (a longer extension may not fit).
        auto place = [&](const std::string& name) {
            size_t cut = name.rfind('/');
            std::string folder = cut == std::string::npos ? outDir : outDir + "/" + name.substr(0, cut);
            return folder + "/" + FitFileName(folder, cut == std::string::npos ? name : name.substr(cut + 1), ext);
        };
        it.output = place(stem);
        if (!taken.insert(it.output).second) {
            it.output = place(rel);
            taken.insert(it.output);
        }
        items.push_back(std::move(it));
    };
    for (std::string in : request.inputs) {
        while (in.size() > 1 && in.back() == '/') in.pop_back();
        if (IsFolder(in)) {
            std::vector<std::pair<std::string, std::string>> found;
            Walk(in, "", request.recursive, &outStat, found);
            for (auto& f : found) add(f.first, f.second);
        } else {
            size_t slash = in.rfind('/');
            add(in, slash == std::string::npos ? in : in.substr(slash + 1));
        }
    }
    for (const Item& it : items) {
        size_t slash = it.output.rfind('/');
        if (slash != std::string::npos && !MakeFolders(it.output.substr(0, slash))) {
            std::fprintf(stderr, "ssconv: cannot create the output folder '%s': %s\n",
                         it.output.substr(0, slash).c_str(), std::strerror(errno));
            return EXIT_UNWRITABLE;
        }
    }

    FILE* report = nullptr;
    if (!request.report.empty()) {
        report = std::fopen(request.report.c_str(), "w");
        if (report == nullptr) {
            std::fprintf(stderr, "ssconv: cannot create '%s': %s\n", request.report.c_str(), std::strerror(errno));
            return EXIT_UNWRITABLE;
        }
    }

    const unsigned jobs = static_cast<unsigned>(
        std::min<size_t>(request.jobs > 0 ? request.jobs : Cores(), std::max<size_t>(items.size(), 1)));
    const bool watchMemory = request.maxMemoryMB > 0 && SanitizerBuild();
    const long limitKB = static_cast<long>(request.maxMemoryMB) * 1024;
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);

    // SIGCHLD, SIGINT, SIGTERM and SIGHUP are taken synchronously while the batch runs.
    sigset_t watched, previous;
    sigemptyset(&watched);
    sigaddset(&watched, SIGCHLD);
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGTERM);
    sigaddset(&watched, SIGHUP);
    sigprocmask(SIG_BLOCK, &watched, &previous);

    // One conversion, in a runner: a worker forked for it in a process group of its own,
    // watched for time and memory, reaped with its resource use. Returns its result line.
    auto convertOne = [&](size_t index) -> std::string {
        Item it = items[index];
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            it.status = "internal";
            it.message = std::string("cannot start a worker: ") + std::strerror(errno);
        } else {
            ConvertRequest job = request.convert;
            job.input = it.input;
            job.output = it.output;
            job.progress = false;
            job.explain = nullptr;
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(request.maxMemoryMB) << 20;
            const bool setLimit = request.maxMemoryMB > 0 && !SanitizerBuild();
            const double started = Now();
            pid_t pid = fork();
            if (pid == 0) {
                // The worker: its own process group (killed whole), quiet, limited.
                setpgid(0, 0);
                sigprocmask(SIG_SETMASK, &previous, nullptr);
                if (devnull >= 0) {
                    dup2(devnull, 0);
                    dup2(devnull, 1);
                    dup2(devnull, 2);
                }
                if (setLimit) setrlimit(RLIMIT_AS, &limit);
                ConvertOutcome o = ConvertFile(job);
                WriteWorkerStatus(fds[1], o.exit, o.cells, o.replaced, o.format, o.message);
                _exit(o.exit);
            }
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                it.status = "internal";
                it.message = std::string("cannot start a worker: ") + std::strerror(errno);
            } else {
                setpgid(pid, pid);
                const char* killedFor = nullptr;
                int status = 0;
                rusage ru;
                std::memset(&ru, 0, sizeof ru);
                for (;;) {
                    pid_t got = wait4(pid, &status, WNOHANG, &ru);
                    if (got == pid) break;
                    double now = Now();
                    if (killedFor == nullptr && request.timeout > 0 && now - started >= request.timeout) {
                        killedFor = "timeout";
                        kill(-pid, SIGKILL);
                    } else if (killedFor == nullptr && watchMemory && ResidentKB(pid) > limitKB) {
                        killedFor = "memory";
                        kill(-pid, SIGKILL);
                    }
                    double wait = watchMemory ? 0.05 : 1.0;
                    if (request.timeout > 0 && killedFor == nullptr)
                        wait = std::min(wait, std::max(0.001, started + request.timeout - now));
                    timespec ts;
                    ts.tv_sec = static_cast<time_t>(wait);
                    ts.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
                    int sig = sigtimedwait(&watched, nullptr, &ts);
                    if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
                        // The batch stops: this conversion with it.
                        kill(-pid, SIGKILL);
                        waitpid(pid, &status, 0);
                        RemoveSpools(it.output, pid);
                        _exit(1);
                    }
                }
                it.seconds = Now() - started;
                it.peakKB = ru.ru_maxrss;
                std::string line;
                char buf[4096];
                for (;;) {
                    ssize_t n = read(fds[0], buf, sizeof buf);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    line.append(buf, static_cast<size_t>(n));
                }
                close(fds[0]);
                // exit \t cells \t replaced \t format \t message
                std::vector<std::string> parts;
                size_t from = 0;
                for (int k = 0; k < 4; ++k) {
                    size_t tab = line.find('\t', from);
                    if (tab == std::string::npos) break;
                    parts.push_back(line.substr(from, tab - from));
                    from = tab + 1;
                }
                if (parts.size() == 4) {
                    std::string message = line.substr(from);
                    while (!message.empty() && message.back() == '\n') message.pop_back();
                    it.cells = std::atol(parts[1].c_str());
                    it.replaced = std::atol(parts[2].c_str());
                    it.format = parts[3];
                    it.message = message;
                }
                if (killedFor != nullptr) {
                    it.status = killedFor;
                    it.exit = -1;
                    if (it.status == "timeout") {
                        char t[64];
                        std::snprintf(t, sizeof t, "no result after %g s: stopped", request.timeout);
                        it.message = t;
                    } else {
                        it.message = "more than " + std::to_string(request.maxMemoryMB) + " MB resident: stopped";
                    }
                } else if (WIFSIGNALED(status)) {
                    it.exit = -1;
                    int sig = WTERMSIG(status);
                    const char* name = sigabbrev_np(sig);
                    bool memory = request.maxMemoryMB > 0 && (sig == SIGKILL || sig == SIGABRT || sig == SIGSEGV);
                    it.status = memory && it.peakKB >= limitKB / 2 ? "memory" : "crash";
                    it.message = std::string("ended by signal ") + std::to_string(sig) +
                                 (name ? std::string(" (SIG") + name + ")" : "");
                } else {
                    it.exit = WEXITSTATUS(status);
                    if (parts.size() != 4) {
                        // Ended before its result: a sanitizer stopping it, or exit called deep down.
                        it.status = "crash";
                        it.message = "ended with status " + std::to_string(it.exit) + " before its result";
                    } else {
                        it.status = StatusOfExit(it.exit);
                        if (it.exit != EXIT_OK && it.message.find("out of memory") != std::string::npos)
                            it.status = "memory";
                    }
                }
                if (it.status != "converted") RemoveSpools(it.output, pid);
            }
        }
        // index \t status \t exit \t cells \t replaced \t seconds \t peak \t format \t message
        char nums[160];
        std::snprintf(nums, sizeof nums, "%zu\t", index);
        std::string out = nums + it.status + "\t";
        std::snprintf(nums, sizeof nums, "%d\t%ld\t%ld\t%.6f\t%ld\t", it.exit, it.cells, it.replaced, it.seconds,
                      it.peakKB);
        out += nums;
        for (const std::string* f : {&it.format, &it.message}) {
            for (char c : *f) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
            out.push_back(f == &it.format ? '\t' : '\n');
        }
        return out;
    };

    // The runners: processes forked once, each taking input numbers from its command pipe and
    // answering with result lines, so that forking a worker per file goes on in parallel.
    struct Runner {
        pid_t pid = -1;
        int command = -1, results = -1;
        long item = -1;  // the input it converts, -1 when idle
        std::string pending;
    };
    std::vector<Runner> runners(jobs);
    std::vector<int> parentFds;
    for (Runner& r : runners) {
        int cmd[2], res[2];
        if (pipe2(cmd, O_CLOEXEC) != 0) break;
        if (pipe2(res, O_CLOEXEC) != 0) {
            close(cmd[0]);
            close(cmd[1]);
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            for (int fd : parentFds) close(fd);
            close(cmd[1]);
            close(res[0]);
            if (report != nullptr) close(fileno(report));
            uint32_t index;
            for (;;) {
                size_t got = 0;
                while (got < sizeof index) {
                    ssize_t n = read(cmd[0], reinterpret_cast<char*>(&index) + got, sizeof index - got);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) _exit(0);
                    got += static_cast<size_t>(n);
                }
                if (index >= items.size()) _exit(0);
                std::string line = convertOne(index);
                const char* p = line.data();
                size_t left = line.size();
                while (left > 0) {
                    ssize_t n = write(res[1], p, left);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) _exit(1);
                    p += n;
                    left -= static_cast<size_t>(n);
                }
            }
        }
        close(cmd[0]);
        close(res[1]);
        if (pid < 0) {
            close(cmd[1]);
            close(res[0]);
            break;
        }
        r.pid = pid;
        r.command = cmd[1];
        r.results = res[0];
        parentFds.push_back(cmd[1]);
        parentFds.push_back(res[0]);
    }
    runners.erase(std::remove_if(runners.begin(), runners.end(), [](const Runner& r) { return r.pid < 0; }),
                  runners.end());
    // Signals reach the batch through a descriptor it polls beside the runners' results.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    int signals = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);

    size_t next = 0, done = 0, skipped = 0;
    const double start = Now();
    double lastDraw = 0;
    bool interrupted = false;
    std::map<std::string, long> failures;
    long converted = 0, replaced = 0;
    std::vector<size_t> order;  // finished items, for the slowest list

    auto finish = [&](Item& it) {
        ++done;
        order.push_back(static_cast<size_t>(&it - items.data()));
        if (it.status == "converted") {
            ++converted;
            replaced += it.replaced;
        } else if (it.status != "skipped") {
            failures[it.status]++;
        }
        if (report != nullptr) {
            std::string line = ReportLine(it);
            std::fwrite(line.data(), 1, line.size(), report);
            std::fflush(report);
        }
    };
    auto draw = [&](bool force) {
        if (!request.progress) return;
        double now = Now();
        if (!force && now - lastDraw < 0.1) return;
        lastDraw = now;
        double elapsed = now - start;
        size_t worked = done - skipped;
        double rate = elapsed > 0 ? static_cast<double>(worked) / elapsed : 0;
        std::string left = rate > 0 ? Clock(static_cast<double>(items.size() - done) / rate) : "-:--";
        const int width = 24;
        int filled = items.empty() ? width : static_cast<int>(width * done / items.size());
        std::fprintf(stderr, "\r[%s%s] %zu/%zu files, %.1f files/s, %s left  ", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), done, items.size(), rate, left.c_str());
        std::fflush(stderr);
    };
    // A result line from a runner: the item it names, settled.
    auto settle = [&](const std::string& line) {
        std::vector<std::string> f;
        size_t from = 0;
        for (int k = 0; k < 8; ++k) {
            size_t tab = line.find('\t', from);
            if (tab == std::string::npos) return;
            f.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        size_t index = static_cast<size_t>(std::strtoul(f[0].c_str(), nullptr, 10));
        if (index >= items.size()) return;
        Item& it = items[index];
        it.status = f[1];
        it.exit = std::atoi(f[2].c_str());
        it.cells = std::atol(f[3].c_str());
        it.replaced = std::atol(f[4].c_str());
        it.seconds = std::strtod(f[5].c_str(), nullptr);
        it.peakKB = std::atol(f[6].c_str());
        it.format = f[7];
        it.message = line.substr(from);
        finish(it);
    };

    for (;;) {
        // Work for the idle runners; inputs that are up to date are settled here.
        for (Runner& r : runners) {
            while (r.item < 0 && r.pid > 0 && next < items.size()) {
                size_t index = next++;
                if (request.resume && UpToDate(items[index])) {
                    items[index].status = "skipped";
                    items[index].exit = 0;
                    items[index].message = "up to date";
                    ++skipped;
                    finish(items[index]);
                    continue;
                }
                uint32_t n = static_cast<uint32_t>(index);
                if (write(r.command, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
                    r.item = static_cast<long>(index);
                } else {
                    --next;
                    r.pid = -r.pid;  // gone: it is reaped at the end
                }
            }
        }
        std::vector<pollfd> polled;
        std::vector<Runner*> whose;
        for (Runner& r : runners) {
            if (r.item >= 0) {
                polled.push_back(pollfd{r.results, POLLIN, 0});
                whose.push_back(&r);
            }
        }
        if (polled.empty()) {
            if (next >= items.size() || std::none_of(runners.begin(), runners.end(), [](const Runner& r) { return r.pid > 0; }))
                break;
            continue;
        }
        if (signals >= 0) polled.push_back(pollfd{signals, POLLIN, 0});
        int n = poll(polled.data(), polled.size(), request.progress ? 100 : 1000);
        if (n < 0 && errno != EINTR) break;
        if (signals >= 0 && (polled.back().revents & POLLIN)) {
            signalfd_siginfo info;
            if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) interrupted = true;
            if (interrupted) break;
        }
        for (size_t k = 0; k < whose.size(); ++k) {
            if (!(polled[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Runner& r = *whose[k];
            char buf[8192];
            ssize_t got = read(r.results, buf, sizeof buf);
            if (got > 0) {
                r.pending.append(buf, static_cast<size_t>(got));
                size_t nl;
                while ((nl = r.pending.find('\n')) != std::string::npos) {
                    settle(r.pending.substr(0, nl));
                    r.pending.erase(0, nl + 1);
                    r.item = -1;
                }
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The runner itself ended: its input fails, the others go on elsewhere.
                Item& it = items[static_cast<size_t>(r.item)];
                it.status = "internal";
                it.exit = -1;
                it.message = "the worker's runner ended unexpectedly";
                finish(it);
                r.item = -1;
                r.pid = -r.pid;
            }
        }
        draw(false);
    }
    if (!interrupted) {
        for (Item& it : items) {
            if (!it.status.empty()) continue;
            it.status = "internal";
            it.message = "no worker process could be started";
            finish(it);
        }
    }
    // The runners end when their command pipes close; on an interruption they stop their
    // conversions first.
    for (Runner& r : runners) {
        if (interrupted && r.pid > 0) kill(r.pid, SIGTERM);
        close(r.command);
    }
    for (Runner& r : runners) {
        int status;
        if (r.pid != 0) waitpid(r.pid > 0 ? r.pid : -r.pid, &status, 0);
        close(r.results);
    }
    if (signals >= 0) close(signals);
    // Stop signals that came while the batch ended are taken here, not by the default action.
    timespec none = {0, 0};
    while (sigtimedwait(&watched, nullptr, &none) > 0) {
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (devnull >= 0) close(devnull);
    if (report != nullptr) std::fclose(report);
    draw(true);
    if (request.progress) std::fputs("\n", stderr);

    // The summary.
    const double elapsed = Now() - start;
    long failed = 0;
    for (auto& f : failures) failed += f.second;
    std::string summary = "ssconv: " + std::to_string(converted) + " converted";
    if (skipped > 0) summary += ", " + std::to_string(skipped) + " up to date";
    summary += ", " + std::to_string(failed) + " failed";
    if (failed > 0) {
        summary += " (";
        bool first = true;
        for (auto& f : failures) {
            summary += (first ? "" : ", ") + std::to_string(f.second) + " " + f.first;
            first = false;
        }
        summary += ")";
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, " in %.1f s", elapsed);
    summary += tail;
    if (interrupted) summary += "; interrupted, " + std::to_string(items.size() - done) + " not converted";
    if (request.quiet && failed == 0 && !interrupted) return EXIT_OK;
    std::fprintf(stderr, "%s\n", summary.c_str());
    if (replaced > 0)
        std::fprintf(stderr, "ssconv: %ld characters the output's character set lacks were replaced\n", replaced);
    for (size_t i : order) {
        const Item& it = items[i];
        if (it.status != "converted" && it.status != "skipped")
            std::fprintf(stderr, "ssconv: %s: %s: %s\n", it.input.c_str(), it.status.c_str(), it.message.c_str());
    }
    std::vector<size_t> slow;
    for (size_t i : order) {
        if (items[i].status != "skipped") slow.push_back(i);
    }
    std::sort(slow.begin(), slow.end(), [&](size_t a, size_t b) { return items[a].seconds > items[b].seconds; });
    if (slow.size() > 5) slow.resize(5);
    if (!slow.empty() && done > 1 && !request.quiet) {
        std::fputs("ssconv: slowest:", stderr);
        for (size_t i : slow) std::fprintf(stderr, " %s (%.2f s)", items[i].input.c_str(), items[i].seconds);
        std::fputs("\n", stderr);
    }
    if (interrupted) return 128 + SIGINT;
    return failed == 0 ? EXIT_OK : EXIT_BATCH_FAILED;
}

}  // namespace ssconv
