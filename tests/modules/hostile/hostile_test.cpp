// The hostile-input campaign: damaged and hostile files of every input format (built at
// test time from fixed seeds) converted by ssconv to csv, dump and xlsx, each run in a child
// with a time and a memory limit. Every run ends cleanly: no signal, no sanitizer report, no
// internal failure (exit 6), nothing left at the output on failure, and no success on a file
// that is plainly damaged. Formats ssconv does not know are skipped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HostileFiles.h"

namespace {

namespace fs = std::filesystem;
using hostile::Case;
using hostile::Expect;

#if defined(__SANITIZE_ADDRESS__)
const bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif
#else
const bool kSanitized = false;
#endif

// Limits of one conversion: wall time, resident memory, and the largest file it may write.
const double kSeconds = kSanitized ? 120.0 : 30.0;
const long kMegabytes = kSanitized ? 4096 : 2048;
const rlim_t kMaxOutputBytes = rlim_t(1) << 30;

// Faults of readers found by this campaign and not mended yet, by case name: reported on
// every run (so they stay in sight) instead of failing it. Remove a line once its fault is
// mended; the case is then checked like every other.
const std::map<std::string, std::string> kOpenFaults = {};

const char* const kOutputs[] = {"csv", "dump", "xlsx"};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One conversion: the input, the output asked for, and what came of it.
struct Conversion {
    const Case* input = nullptr;
    std::string output;  // csv, dump or xlsx
    fs::path dir;        // the run's own folder: input and output
    pid_t pid = -1;
    std::chrono::steady_clock::time_point started;
    bool done = false;
    int status = 0;
    bool killedForTime = false;
    bool killedForMemory = false;
    std::string stderrText;
    std::vector<std::string> leftovers;  // what stands in the output folder after the run
};

long ResidentMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

void Start(Conversion& run) {
    fs::create_directories(run.dir / "out");
    const fs::path input = run.dir / ("input" + run.input->ext);
    std::ofstream(input, std::ios::binary) << run.input->bytes;
    const std::string output = (run.dir / "out" / ("result." + std::string(run.output == "dump" ? "txt" : run.output))).string();
    const std::string err = (run.dir / "stderr.txt").string();
    run.started = std::chrono::steady_clock::now();
    run.pid = fork();
    if (run.pid == 0) {
        // The child: limits, quiet output, then ssconv.
        rlimit cpu = {static_cast<rlim_t>(kSeconds) + 5, static_cast<rlim_t>(kSeconds) + 10};
        setrlimit(RLIMIT_CPU, &cpu);
        rlimit fsize = {kMaxOutputBytes, kMaxOutputBytes};
        setrlimit(RLIMIT_FSIZE, &fsize);
        rlimit core = {0, 0};
        setrlimit(RLIMIT_CORE, &core);
        if (!kSanitized) {  // the sanitizers reserve address space far beyond any limit
            rlimit as = {rlim_t(kMegabytes) << 20, rlim_t(kMegabytes) << 20};
            setrlimit(RLIMIT_AS, &as);
        }
        FILE* out = std::freopen("/dev/null", "w", stdout);
        FILE* e = std::freopen(err.c_str(), "w", stderr);
        (void)out;
        (void)e;
        const std::string to = "--to=" + run.output;
        execl(SSMOD_SSCONV, SSMOD_SSCONV, "--quiet", to.c_str(), input.string().c_str(), output.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
}

// Polls the runs until each has ended, starting new ones as others end; kills a run past
// its time or memory.
void RunAll(std::vector<Conversion>& runs) {
    const size_t parallel = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    size_t next = 0, running = 0;
    std::vector<Conversion*> active;
    while (next < runs.size() || running > 0) {
        while (running < parallel && next < runs.size()) {
            Start(runs[next]);
            active.push_back(&runs[next]);
            ++next;
            ++running;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (Conversion* r : active) {
            if (r->done || r->pid <= 0) continue;
            int status = 0;
            pid_t got = waitpid(r->pid, &status, WNOHANG);
            if (got == r->pid) {
                r->done = true;
                r->status = status;
                --running;
                continue;
            }
            double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - r->started).count();
            if (elapsed > kSeconds) {
                r->killedForTime = true;
                kill(r->pid, SIGKILL);
            } else if (ResidentMegabytes(r->pid) > kMegabytes) {
                r->killedForMemory = true;
                kill(r->pid, SIGKILL);
            }
        }
    }
    for (Conversion& r : runs) {
        r.stderrText = ReadAll(r.dir / "stderr.txt");
        for (const auto& entry : fs::directory_iterator(r.dir / "out")) r.leftovers.push_back(entry.path().filename().string());
    }
}

std::string Describe(const Conversion& r) {
    std::ostringstream s;
    s << "'" << r.input->name << "' (" << r.input->format << ") to " << r.output << ": ";
    if (r.killedForTime) s << "no end within " << kSeconds << " s";
    else if (r.killedForMemory) s << "more than " << kMegabytes << " MB resident";
    else if (WIFSIGNALED(r.status)) s << "signal " << WTERMSIG(r.status);
    else s << "exit " << WEXITSTATUS(r.status);
    std::string err = r.stderrText.substr(0, 600);
    if (!err.empty()) s << "\n" << err;
    return s.str();
}

// True when unzip and xmllint are at hand to look into the xlsx outputs.
bool HaveXmlTools() {
    static const bool have = std::system("unzip -v >/dev/null 2>&1") == 0 &&
                             std::system("xmllint --version >/dev/null 2>&1") == 0;
    return have;
}

// True when every XML part of the xlsx file at `path` is well-formed.
bool WellFormedPackage(const fs::path& path, const fs::path& scratch) {
    const std::string q = "'" + scratch.string() + "'";
    const std::string cmd = "unzip -qo '" + path.string() + "' -d " + q + " >/dev/null 2>&1 && find " + q +
                            " -type f \\( -name '*.xml' -o -name '*.rels' \\) -print0 | xargs -0 -r xmllint --noout"
                            " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

bool SanitizerReport(const std::string& text) {
    return text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

// The formats ssconv knows, from its --help listing.
const std::set<std::string>& KnownFormats() {
    static const std::set<std::string> known = [] {
        std::set<std::string> names;
        std::string cmd = std::string(SSMOD_SSCONV) + " --help 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (p == nullptr) return names;
        char line[512];
        bool inputs = false;
        while (std::fgets(line, sizeof line, p) != nullptr) {
            std::string l(line);
            if (l.rfind("input formats:", 0) == 0) inputs = true;
            else if (l.rfind("output formats:", 0) == 0) inputs = false;
            else if (inputs && l.size() > 2 && l[0] == ' ' && l[1] == ' ') {
                std::istringstream words(l);
                std::string name;
                words >> name;
                names.insert(name);
            }
        }
        pclose(p);
        return names;
    }();
    return known;
}

class Campaign : public ::testing::TestWithParam<std::string> {};

TEST_P(Campaign, EveryRunEndsCleanly) {
    std::vector<Case> cases = hostile::CasesOf(GetParam());
    ASSERT_FALSE(cases.empty());
    const std::set<std::string>& known = KnownFormats();
    ASSERT_FALSE(known.empty()) << "ssconv lists no input formats";
    char pattern[] = "/tmp/ssmod-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root(pattern);

    std::vector<Conversion> runs;
    std::set<std::string> skipped;
    for (const Case& c : cases) {
        if (known.count(c.format) == 0) {
            skipped.insert(c.format);
            continue;
        }
        for (const char* output : kOutputs) {
            Conversion r;
            r.input = &c;
            r.output = output;
            r.dir = root / std::to_string(runs.size());
            runs.push_back(r);
        }
    }
    for (const std::string& f : skipped) std::printf("skipped: ssconv has no reader of %s\n", f.c_str());
    RunAll(runs);

    std::map<std::string, long> outcomes;
    for (const Conversion& r : runs) {
        const bool signalled = WIFSIGNALED(r.status) || r.killedForTime || r.killedForMemory;
        const int code = signalled ? -1 : WEXITSTATUS(r.status);
        std::vector<std::string> faults;
        auto check = [&faults](bool ok, const std::string& what) {
            if (!ok) faults.push_back(what);
        };
        check(!signalled, "the conversion did not end by itself");
        check(!SanitizerReport(r.stderrText), "a sanitizer report");
        check(code != 6, "an internal failure");
        check(code != 127, "ssconv could not be started");
        if (code != 0) check(r.leftovers.empty(), "left at the output: " + (r.leftovers.empty() ? "" : r.leftovers.front()));
        if (r.input->expect == Expect::FAILURE) check(code != 0, "damaged input reported as success");
        if (r.input->expect == Expect::SUCCESS) check(code == 0, "a sound file did not convert");
        if (code == 0 && r.output == "xlsx" && HaveXmlTools()) {
            check(WellFormedPackage(r.dir / "out" / "result.xlsx", r.dir / "unpacked"), "ill-formed xlsx output");
        }
        ++outcomes[signalled ? "no clean end" : "exit " + std::to_string(code)];
        auto open = kOpenFaults.find(r.input->name);
        for (const std::string& fault : faults) {
            if (open != kOpenFaults.end()) {
                std::printf("open fault, %s to %s: %s (%s)\n", r.input->name.c_str(), r.output.c_str(), fault.c_str(),
                            open->second.c_str());
            } else {
                ADD_FAILURE() << fault << "\n" << Describe(r);
            }
        }
    }
    std::printf("%s: %zu runs;", GetParam().c_str(), runs.size());
    for (const auto& o : outcomes) std::printf(" %s: %ld;", o.first.c_str(), o.second);
    std::printf("\n");
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

INSTANTIATE_TEST_SUITE_P(Hostile, Campaign, ::testing::ValuesIn(hostile::Kinds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
