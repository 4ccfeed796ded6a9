// Batch conversion: the inputs are listed, each is converted by a worker process (this program
// in single-file mode) in a process group of its own, and the batch watches time, memory and
// signals, reaps the workers with their resource use, and reports.
#include "Batch.h"

#include "Convert.h"

#include "registry/Reader.h"
#include "registry/Writer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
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

namespace {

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

struct Worker {
    size_t item;
    pid_t pid;
    int pipe;
    double started;
    bool killed = false;
    const char* killedFor = nullptr;  // "timeout" or "memory"
};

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

std::string SelfPath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "/proc/self/exe";
    buf[n] = '\0';
    return buf;
}

}  // namespace

int RunBatch(const BatchRequest& request) {
    const ssmod::WriterModule* writer = ssmod::WriterRegistry::Builtin().ByName(request.writer);
    if (writer == nullptr) {
        std::fprintf(stderr, "ssconv: unknown output format '%s' (see --help)\n", request.writer.c_str());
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
        it.output = outDir + "/" + stem + ext;
        if (!taken.insert(it.output).second) {
            it.output = outDir + "/" + rel + ext;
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

    // The workers' command line: this program, the forwarded options, the file pair.
    const std::string self = SelfPath();
    std::vector<std::string> fixed = {self, "--quiet", "--worker-status-fd", "3", "--to", request.writer};
    for (const std::string& f : request.forward) fixed.push_back(f);
    fixed.push_back("--");
    const unsigned jobs = request.jobs > 0 ? request.jobs : Cores();
    const bool watchMemory = request.maxMemoryMB > 0 && SanitizerBuild();
    const long limitKB = static_cast<long>(request.maxMemoryMB) * 1024;
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);

    // SIGCHLD, SIGINT and SIGTERM are taken synchronously while the batch runs.
    sigset_t watched, previous;
    sigemptyset(&watched);
    sigaddset(&watched, SIGCHLD);
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGTERM);
    sigaddset(&watched, SIGHUP);
    sigprocmask(SIG_BLOCK, &watched, &previous);

    std::vector<Worker> running;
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

    // Launches the next input's worker, or settles it at once (up to date, cannot start).
    auto launch = [&]() {
        Item& it = items[next];
        size_t index = next++;
        if (request.resume && UpToDate(it)) {
            it.status = "skipped";
            it.exit = 0;
            it.message = "up to date";
            ++skipped;
            finish(it);
            return;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            it.status = "internal";
            it.message = std::string("cannot start a worker: ") + std::strerror(errno);
            finish(it);
            return;
        }
        std::vector<std::string> args = fixed;
        args.push_back(it.input);
        args.push_back(it.output);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(request.maxMemoryMB) << 20;
        const bool setLimit = request.maxMemoryMB > 0 && !SanitizerBuild();
        pid_t pid = fork();
        if (pid == 0) {
            // The worker: a process group of its own (killed whole on timeout), quiet, limited.
            setpgid(0, 0);
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            if (fds[1] == 3) fcntl(3, F_SETFD, 0);
            else dup2(fds[1], 3);
            if (setLimit) setrlimit(RLIMIT_AS, &limit);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            it.status = "internal";
            it.message = std::string("cannot start a worker: ") + std::strerror(errno);
            finish(it);
            return;
        }
        setpgid(pid, pid);
        running.push_back(Worker{index, pid, fds[0], Now()});
    };

    auto reap = [&](pid_t pid, int status, const rusage& ru) {
        auto w = std::find_if(running.begin(), running.end(), [&](const Worker& x) { return x.pid == pid; });
        if (w == running.end()) return;
        Item& it = items[w->item];
        it.seconds = Now() - w->started;
        it.peakKB = ru.ru_maxrss;
        std::string line;
        char buf[4096];
        for (;;) {
            ssize_t n = read(w->pipe, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(w->pipe);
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
        if (w->killed) {
            it.status = w->killedFor;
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
            it.message = std::string("ended by signal ") + std::to_string(sig) + (name ? std::string(" (SIG") + name + ")" : "");
        } else {
            it.exit = WEXITSTATUS(status);
            if (parts.size() != 4) {
                it.status = "internal";
                it.message = it.exit == 127 ? "the worker could not be started" : "the worker gave no result";
            } else {
                it.status = StatusOfExit(it.exit);
                if (it.exit != EXIT_OK && it.message.find("out of memory") != std::string::npos) it.status = "memory";
            }
        }
        if (it.status != "converted") RemoveSpools(it.output, pid);
        running.erase(w);
        finish(it);
    };

    while ((next < items.size() || !running.empty()) && !interrupted) {
        while (running.size() < jobs && next < items.size()) launch();
        if (running.empty()) continue;
        // Wait for a worker to end, at most until the nearest deadline or the next redraw.
        double now = Now();
        double wait = request.progress || watchMemory ? 0.1 : 1.0;
        if (request.timeout > 0) {
            for (const Worker& w : running) {
                if (!w.killed) wait = std::min(wait, std::max(0.0, w.started + request.timeout - now));
            }
        }
        timespec ts;
        ts.tv_sec = static_cast<time_t>(wait);
        ts.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
        int sig = sigtimedwait(&watched, nullptr, &ts);
        if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
            interrupted = true;
            break;
        }
        for (;;) {
            int status = 0;
            rusage ru;
            std::memset(&ru, 0, sizeof ru);
            pid_t pid = wait4(-1, &status, WNOHANG, &ru);
            if (pid <= 0) break;
            reap(pid, status, ru);
        }
        now = Now();
        for (Worker& w : running) {
            if (w.killed) continue;
            if (request.timeout > 0 && now - w.started >= request.timeout) {
                w.killed = true;
                w.killedFor = "timeout";
                kill(-w.pid, SIGKILL);
            } else if (watchMemory && ResidentKB(w.pid) > limitKB) {
                w.killed = true;
                w.killedFor = "memory";
                kill(-w.pid, SIGKILL);
            }
        }
        draw(false);
    }
    if (interrupted) {
        for (Worker& w : running) kill(-w.pid, SIGKILL);
        while (!running.empty()) {
            int status = 0;
            rusage ru;
            pid_t pid = wait4(-1, &status, 0, &ru);
            if (pid < 0) break;
            auto w = std::find_if(running.begin(), running.end(), [&](const Worker& x) { return x.pid == pid; });
            if (w != running.end()) {
                close(w->pipe);
                RemoveSpools(items[w->item].output, pid);
                running.erase(w);
            }
        }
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
    if (!slow.empty() && done > 1) {
        std::fputs("ssconv: slowest:", stderr);
        for (size_t i : slow) std::fprintf(stderr, " %s (%.2f s)", items[i].input.c_str(), items[i].seconds);
        std::fputs("\n", stderr);
    }
    if (interrupted) return 128 + SIGINT;
    return failed == 0 ? EXIT_OK : EXIT_BATCH_FAILED;
}

}  // namespace ssconv
