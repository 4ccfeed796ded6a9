// Batch conversion: a generated folder of a few hundred files in every input format ssconv
// reads, some damaged and one that never delivers its bytes (a named pipe nobody writes),
// converted with several jobs; then single-file mode on standard input and output.
#include "BatchTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace batchtest;
using ssmodtest::FileExists;
using ssmodtest::TempDir;
using ssmodtest::WriteFile;

namespace {

std::string SpreadsheetMl(int n) {
    std::string s =
        "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Styles><Style ss:ID=\"d\"><NumberFormat "
        "ss:Format=\"yyyy\\-mm\\-dd\"/></Style></Styles>\n";
    for (int sheet = 1; sheet <= 2; ++sheet) {
        s += "<Worksheet ss:Name=\"S" + std::to_string(sheet) + "\"><Table>";
        for (int r = 0; r < 5; ++r) {
            s += "<Row><Cell><Data ss:Type=\"String\">row " + std::to_string(r) + " of " + std::to_string(n) +
                 "</Data></Cell><Cell><Data ss:Type=\"Number\">" + std::to_string(n * 10 + r) +
                 ".25</Data></Cell><Cell ss:StyleID=\"d\"><Data ss:Type=\"Number\">" + std::to_string(45000 + n + r) +
                 "</Data></Cell></Row>";
        }
        s += "</Table></Worksheet>\n";
    }
    return s + "</Workbook>\n";
}

std::string Csv(int n) {
    std::string s = "name,amount,note\r\n";
    for (int r = 0; r < 8; ++r) {
        s += "item " + std::to_string(n) + "-" + std::to_string(r) + "," + std::to_string(n * r) + "." +
             std::to_string(r) + ",\"with, comma " + std::to_string(r) + "\"\r\n";
    }
    if (n % 7 == 0) s += "Gr\xC3\xBC\xC3\x9F" "e,,\r\n";
    return s;
}

struct Expect {
    std::string status;  // the report's status; "failed" for a damaged file whose kind the
                         // single-file conversion tells (damaged, or unknown-format when no
                         // reader recognises what is left of it)
    std::string format;  // the reader's name, for converted files
};

const char* StatusOfExit(int status) {
    switch (status) {
        case 0: return "converted";
        case 2: return "unreadable";
        case 3: return "unknown-format";
        case 4: return "damaged";
        case 5: return "unwritable";
        default: return "internal";
    }
}

// The generated inputs, shared by the tests of the suite: built once.
class BatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDir();
        const std::string in = root_->path + "/in";
        for (const char* d : {"", "/csv", "/xml", "/gnumeric", "/bad", "/csv/deeper"}) mkdir((in + d).c_str(), 0777);
        expect_ = new std::map<std::string, Expect>();
        std::map<std::string, Expect>& e = *expect_;
        for (int i = 0; i < 200; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/c%03d.csv", i < 20 ? "csv/deeper" : "csv", i);
            WriteFile(in + "/" + name, Csv(i));
            e[name] = {"converted", "csv"};
        }
        for (int i = 0; i < 40; ++i) {
            std::string name = "xml/book" + std::to_string(i) + ".xml";
            WriteFile(in + "/" + name, SpreadsheetMl(i));
            e[name] = {"converted", "xls-xml"};
        }
        // xlsx (and ods when this build writes it) made by ssconv itself from some csv files.
        std::vector<std::string> sources;
        for (int i = 20; i < 60; ++i) sources.push_back(in + "/csv/c0" + std::to_string(i) + ".csv");
        for (const char* to : {"xlsx", "ods"}) {
            std::vector<std::string> args = {"--quiet", "--out-dir", in + "/" + to, "--to", to};
            args.insert(args.end(), sources.begin(), sources.end());
            Outcome made = Ssconv(args, root_->path);
            if (std::string(to) == "ods" && made.status != 0) {
                std::system(("rm -rf " + Quote(in + "/ods")).c_str());
                continue;
            }
            EXPECT_EQ(made.status, 0) << made.err;
            for (int i = 20; i < 60; ++i) e[std::string(to) + "/c0" + std::to_string(i) + "." + to] = {"converted", to};
        }
        std::string gnumeric = ReadFile(std::string(SSMOD_TEST_DATA) + "/small.gnumeric.xml");
        for (int i = 0; i < 20; ++i) {
            std::string text = gnumeric;
            size_t at = text.find(">text<");
            if (at != std::string::npos) text.replace(at, 6, ">text " + std::to_string(i) + "<");
            std::string plain = root_->path + "/g.xml", name = "gnumeric/g" + std::to_string(i) + ".gnumeric";
            WriteFile(plain, text);
            std::system(("gzip -c " + Quote(plain) + " > " + Quote(in + "/" + name)).c_str());
            e[name] = {"converted", "gnumeric"};
        }
        // The formats of readers that this build may hold: SpreadsheetML's flat ods from the
        // test sources, SYLK written here, xls written by Gnumeric's ssconvert.
        Outcome help = Ssconv({"--help"}, root_->path);
        std::string readers = help.out.substr(0, help.out.find("output formats:"));
        auto hasReader = [&](const char* name) { return readers.find("\n  " + std::string(name) + " ") != std::string::npos; };
        if (hasReader("ods") && readers.find(".fods") != std::string::npos) {
            mkdir((in + "/fods").c_str(), 0777);
            std::string fods = ReadFile(std::string(SSMOD_TEST_DATA) + "/basic.fods");
            for (int i = 0; i < 10; ++i) {
                std::string name = "fods/basic" + std::to_string(i) + ".fods";
                WriteFile(in + "/" + name, fods);
                e[name] = {"converted", "ods"};
            }
        }
        if (hasReader("sylk")) {
            mkdir((in + "/sylk").c_str(), 0777);
            for (int i = 0; i < 10; ++i) {
                std::string name = "sylk/s" + std::to_string(i) + ".slk";
                WriteFile(in + "/" + name, "ID;PWXL;N;E\r\nC;Y1;X1;K" + std::to_string(i) + "\r\nC;Y1;X2;K\"text " +
                                               std::to_string(i) + "\"\r\nC;Y2;X1;K1.5\r\nE\r\n");
                e[name] = {"converted", "sylk"};
            }
        }
        if (hasReader("xls") && std::system("command -v ssconvert >/dev/null 2>&1") == 0) {
            mkdir((in + "/xls").c_str(), 0777);
            for (int i = 60; i < 70; ++i) {
                std::string name = "xls/c0" + std::to_string(i) + ".xls";
                std::string cmd = "ssconvert " + Quote(in + "/csv/c0" + std::to_string(i) + ".csv") + " " +
                                  Quote(in + "/" + name) + " >/dev/null 2>&1";
                if (std::system(cmd.c_str()) == 0) e[name] = {"converted", "xls"};
            }
        }
        // Damaged files, each named for the format it claims.
        std::string xlsx = ReadFile(in + "/xlsx/c020.xlsx");
        WriteFile(in + "/bad/empty.xlsx", "");
        WriteFile(in + "/bad/half.xlsx", xlsx.substr(0, xlsx.size() / 2));
        WriteFile(in + "/bad/text.xlsx", "plain text, not a workbook\n");
        WriteFile(in + "/bad/quote.csv", "a,\"never closed\n");
        WriteFile(in + "/bad/cut.xml", SpreadsheetMl(1).substr(0, 400));
        std::string gz = ReadFile(in + "/gnumeric/g0.gnumeric");
        WriteFile(in + "/bad/cut.gnumeric", gz.substr(0, gz.size() / 2));
        e["bad/empty.xlsx"] = {"damaged", ""};
        e["bad/half.xlsx"] = {"failed", ""};
        e["bad/text.xlsx"] = {"unknown-format", ""};
        e["bad/quote.csv"] = {"damaged", ""};
        e["bad/cut.xml"] = {"damaged", ""};
        e["bad/cut.gnumeric"] = {"failed", ""};
        // A reader that waits for ever: a named pipe that nobody writes.
        mkfifo((in + "/bad/hang.csv").c_str(), 0600);
        e["bad/hang.csv"] = {"timeout", ""};
    }
    static void TearDownTestSuite() {
        delete root_;
        delete expect_;
        root_ = nullptr;
        expect_ = nullptr;
    }
    static std::string In() { return root_->path + "/in"; }

    static TempDir* root_;
    static std::map<std::string, Expect>* expect_;
    TempDir work;
};

TempDir* BatchTest::root_ = nullptr;
std::map<std::string, Expect>* BatchTest::expect_ = nullptr;

// The output a file gives: the csv beside its relative path, or for several sheets their files.
std::string OutputOf(const std::string& rel) {
    return rel.substr(0, rel.rfind('.')) + ".csv";
}

timespec MTime(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return timespec{0, 0};
    return st.st_mtim;
}

TEST_F(BatchTest, ConvertsEveryGoodFileAndReportsEveryBadOneByKind) {
    const std::string out = work.path + "/out", report = work.path + "/report.jsonl";
    const double timeout = 3;
    Outcome r = Ssconv({"--recursive", "--jobs", "4", "--timeout", "3", "--report", report, "--out-dir", out, In()},
                   work.path);
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_NE(r.err.find(" failed ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 timeout"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("slowest:"), std::string::npos) << r.err;

    // The report: one parsable line per input, each input once, as expected.
    size_t lines = 0;
    bool parsed = false;
    std::map<std::string, Record> byInput = ReadReport(report, lines, parsed);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(lines, expect_->size());
    ASSERT_EQ(byInput.size(), expect_->size());
    for (auto& [rel, want] : *expect_) {
        SCOPED_TRACE(rel);
        auto it = byInput.find(In() + "/" + rel);
        ASSERT_NE(it, byInput.end());
        Record& got = it->second;
        if (want.status == "failed") {
            // The kind and message its conversion on its own gives.
            Outcome single = Ssconv({In() + "/" + rel, work.path + "/single.csv"}, work.path);
            want.status = StatusOfExit(single.status);
            EXPECT_TRUE(want.status == "damaged" || want.status == "unknown-format") << single.err;
            EXPECT_EQ("ssconv: " + got["message"] + "\n", single.err);
        }
        EXPECT_EQ(got["status"], want.status) << got["message"];
        EXPECT_GE(std::stod(got["seconds"]), 0.0);
        EXPECT_GT(std::stol(got["peak_memory_kb"]), 0);
        if (want.status == "converted") {
            EXPECT_EQ(got["format"], want.format);
            EXPECT_EQ(got["output"], out + "/" + OutputOf(rel));
            EXPECT_GT(std::stol(got["cells"]), 0);
            EXPECT_EQ(got["exit"], "0");
            EXPECT_EQ(got["message"], "");
        } else {
            EXPECT_EQ(got["output"], "null");
            EXPECT_FALSE(got["message"].empty());
        }
        if (want.status == "timeout") {
            EXPECT_GE(std::stod(got["seconds"]), timeout);
            EXPECT_LT(std::stod(got["seconds"]), timeout + 30);
        }
    }

    // Each good file's output equals its single-file conversion; nothing else is left, no
    // output of a failure and no temporary file.
    const std::string ref = work.path + "/ref";
    for (const auto& [rel, want] : *expect_) {
        if (want.status != "converted") continue;
        std::string target = ref + "/" + OutputOf(rel);
        std::system(("mkdir -p " + Quote(target.substr(0, target.rfind('/')))).c_str());
        Outcome single = Ssconv({In() + "/" + rel, target}, work.path);
        ASSERT_EQ(single.status, 0) << rel << ": " << single.err;
    }
    std::vector<std::string> got = Tree(out), want = Tree(ref);
    EXPECT_EQ(got, want);
    for (const std::string& f : want) EXPECT_EQ(ReadFile(out + "/" + f), ReadFile(ref + "/" + f)) << f;
    // Several sheets give one file per sheet.
    EXPECT_TRUE(FileExists(out + "/xml/book3-2-S2.csv"));

    // --resume: nothing converted again, the failures tried again.
    std::map<std::string, timespec> before;
    for (const std::string& f : got) before[f] = MTime(out + "/" + f);
    const std::string report2 = work.path + "/report2.jsonl";
    Outcome again = Ssconv({"--recursive", "--resume", "--jobs", "4", "--timeout", "3", "--report", report2, "--out-dir",
                        out, In()},
                       work.path);
    EXPECT_EQ(again.status, 7) << again.err;
    std::map<std::string, Record> second = ReadReport(report2, lines, parsed);
    EXPECT_TRUE(parsed);
    ASSERT_EQ(second.size(), expect_->size());
    for (const auto& [rel, want] : *expect_) {
        Record& g = second[In() + "/" + rel];
        EXPECT_EQ(g["status"], want.status == "converted" ? "skipped" : want.status) << rel;
    }
    for (const std::string& f : got) {
        timespec t = MTime(out + "/" + f);
        EXPECT_TRUE(t.tv_sec == before[f].tv_sec && t.tv_nsec == before[f].tv_nsec) << f;
    }
    // An input newer than its output is converted again, and only that one.
    const std::string touched = In() + "/csv/c100.csv";
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += 5;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, touched.c_str(), times, 0), 0);
    const std::string report3 = work.path + "/report3.jsonl";
    Outcome third = Ssconv({"--resume", "--report", report3, "--out-dir", out + "/csv", In() + "/csv"}, work.path);
    EXPECT_EQ(third.status, 0) << third.err;
    std::map<std::string, Record> thirdReport = ReadReport(report3, lines, parsed);
    long converted = 0;
    for (auto& [input, rec] : thirdReport) {
        if (rec["status"] == "converted") {
            ++converted;
            EXPECT_EQ(input, touched);
        } else {
            EXPECT_EQ(rec["status"], "skipped") << input;
        }
    }
    EXPECT_EQ(converted, 1);
}

// A worker that needs more memory than allowed ends with its status; the others convert.
TEST_F(BatchTest, MemoryLimitEndsOnlyTheFileThatExceedsIt) {
    const std::string big = work.path + "/big.csv";
    {
        std::ofstream f(big, std::ios::binary);
        std::string line;
        for (int i = 0; i < 20; ++i) line += std::to_string(i * 1000) + ",";
        line += "end\r\n";
        for (int i = 0; i < 1500000; ++i) f << line;
    }
    const std::string small = work.path + "/small.csv";
    WriteFile(small, Csv(3));
    const std::string report = work.path + "/r.jsonl";
    Outcome r = Ssconv({"--max-memory", "96", "--report", report, "--out-dir", work.path + "/out", big, small}, work.path);
    EXPECT_EQ(r.status, 7) << r.err;
    size_t lines = 0;
    bool parsed = false;
    std::map<std::string, Record> rep = ReadReport(report, lines, parsed);
    EXPECT_EQ(rep[big]["status"], "memory") << rep[big]["message"];
    EXPECT_EQ(rep[small]["status"], "converted") << rep[small]["message"];
    EXPECT_FALSE(FileExists(work.path + "/out/big.csv"));
    EXPECT_EQ(Tree(work.path + "/out"), std::vector<std::string>{"small.csv"});
}

// Inputs from several folders into one output folder: names that meet keep their whole name.
TEST_F(BatchTest, OutputsThatWouldMeetKeepTheirInputsNames) {
    WriteFile(work.path + "/a.csv", "1\r\n");
    Outcome made = Ssconv({"--quiet", "--to", "xlsx", work.path + "/a.csv", work.path + "/a.xlsx"}, work.path);
    ASSERT_EQ(made.status, 0) << made.err;
    Outcome r = Ssconv({"--out-dir", work.path + "/out", work.path + "/a.csv", work.path + "/a.xlsx"}, work.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Tree(work.path + "/out"), (std::vector<std::string>{"a.csv", "a.xlsx.csv"}));
    EXPECT_EQ(ReadFile(work.path + "/out/a.xlsx.csv"), "1\r\n");
}

TEST_F(BatchTest, StandardInputAndOutputInSingleFileMode) {
    const std::string csv = In() + "/csv/c100.csv", xml = In() + "/xml/book2.xml";
    Outcome file = Ssconv({csv, work.path + "/c.csv"}, work.path);
    ASSERT_EQ(file.status, 0) << file.err;
    Outcome piped = Ssconv({"-", "-"}, work.path, csv);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, ReadFile(work.path + "/c.csv"));
    // Content tells the format of standard input.
    Outcome sheet = Ssconv({"--sheet", "S2", "-", "-"}, work.path, xml);
    EXPECT_EQ(sheet.status, 0) << sheet.err;
    EXPECT_EQ(sheet.out.substr(0, sheet.out.find("\r\n")), "row 0 of 2,20.25,2023-03-17");
    Outcome dump = Ssconv({"--to", "dump", xml, "-"}, work.path);
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("'S2'!A1 LABEL \"row 0 of 2\""), std::string::npos);
    // Several sheets cannot share one stream unless asked to.
    Outcome several = Ssconv({xml, "-"}, work.path);
    EXPECT_NE(several.status, 0);
    EXPECT_NE(several.err.find("--sheet"), std::string::npos) << several.err;
    EXPECT_EQ(several.out, "");
    Outcome xlsx = Ssconv({"--to", "xlsx", csv, "-"}, work.path);
    EXPECT_EQ(xlsx.status, 5);
    EXPECT_NE(xlsx.err.find("standard output"), std::string::npos) << xlsx.err;
    EXPECT_EQ(work.Entries(), std::vector<std::string>{"c.csv"});
}

// The processes whose parent is `pid`.
std::vector<pid_t> Children(pid_t pid) {
    std::vector<pid_t> out;
    DIR* d = opendir("/proc");
    if (d == nullptr) return out;
    while (dirent* e = readdir(d)) {
        pid_t p = static_cast<pid_t>(std::atol(e->d_name));
        if (p <= 0) continue;
        std::string stat = ReadFile("/proc/" + std::string(e->d_name) + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == pid) out.push_back(p);
    }
    closedir(d);
    return out;
}

// Starts ssconv with the arguments, standard error into `err`.
pid_t Start(const std::vector<std::string>& args, const std::string& err) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        std::vector<char*> argv = {const_cast<char*>(SSMOD_SSCONV)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SSMOD_SSCONV, argv.data());
        _exit(127);
    }
    return pid;
}

// The conversion processes of a running batch (the children of its runners), waiting up to
// ten seconds for `count` of them.
std::vector<pid_t> Workers(pid_t batch, size_t count) {
    std::vector<pid_t> workers;
    for (int i = 0; i < 200 && workers.size() < count; ++i) {
        usleep(50000);
        workers.clear();
        for (pid_t runner : Children(batch)) {
            for (pid_t w : Children(runner)) workers.push_back(w);
        }
    }
    return workers;
}

// A worker that crashes (here: aborted by a signal while it waits for its input) ends only its
// file, reported with the signal; the others convert.
TEST_F(BatchTest, ACrashEndsOnlyItsFile) {
    const std::string fifo = work.path + "/stuck.csv", good = In() + "/csv/c100.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string report = work.path + "/r.jsonl";
    pid_t batch = Start({"--jobs", "2", "--report", report, "--out-dir", work.path + "/out", fifo, good},
                        work.path + "/err");
    std::vector<pid_t> workers = Workers(batch, 1);
    ASSERT_EQ(workers.size(), 1u);
    kill(workers[0], SIGABRT);
    int status = 0;
    ASSERT_EQ(waitpid(batch, &status, 0), batch);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << ReadFile(work.path + "/err");
    size_t lines = 0;
    bool parsed = false;
    std::map<std::string, Record> rep = ReadReport(report, lines, parsed);
    EXPECT_EQ(rep[fifo]["status"], "crash");
    EXPECT_NE(rep[fifo]["message"].find("SIGABRT"), std::string::npos) << rep[fifo]["message"];
    EXPECT_EQ(rep[good]["status"], "converted");
    EXPECT_EQ(Tree(work.path + "/out"), std::vector<std::string>{"c100.csv"});
}

// An interrupted batch stops its conversions, leaves no process and no partial output, and
// says how many inputs it did not convert.
TEST_F(BatchTest, InterruptStopsEveryConversion) {
    const std::string a = work.path + "/a.csv", b = work.path + "/b.csv";
    ASSERT_EQ(mkfifo(a.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(b.c_str(), 0600), 0);
    pid_t batch = Start({"--jobs", "2", "--out-dir", work.path + "/out", a, b}, work.path + "/err");
    std::vector<pid_t> workers = Workers(batch, 2);
    ASSERT_EQ(workers.size(), 2u);
    kill(batch, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(batch, &status, 0), batch);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130);
    EXPECT_NE(ReadFile(work.path + "/err").find("interrupted, 2 not converted"), std::string::npos)
        << ReadFile(work.path + "/err");
    for (pid_t w : workers) EXPECT_NE(kill(w, 0), 0) << "worker " << w << " still runs";
    EXPECT_TRUE(Tree(work.path + "/out").empty());
}

TEST_F(BatchTest, UsageErrors) {
    const std::string csv = In() + "/csv/c100.csv";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{csv, csv, csv}, "--out-dir"},
        {{"--jobs", "0", "--out-dir", work.path, csv}, "--jobs"},
        {{"--timeout", "x", "--out-dir", work.path, csv}, "--timeout"},
        {{"--encoding", "klingon", csv, work.path + "/o.csv"}, "character set"},
        {{"--delimiter", "ab", csv, work.path + "/o.csv"}, "--delimiter"},
        {{"--out-dir", work.path, "-"}, "standard input"},
    };
    for (const Case& c : cases) {
        Outcome r = Ssconv(c.args, work.path);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
