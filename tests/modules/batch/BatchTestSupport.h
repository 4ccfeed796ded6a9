// Helpers of the batch and csv tests: running ssconv with its output captured, reading the
// JSON-lines report, listing a folder tree.
#ifndef SSMOD_TESTS_BATCHTESTSUPPORT_H
#define SSMOD_TESTS_BATCHTESTSUPPORT_H

#include "ModuleTestSupport.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace batchtest {

using ssmodtest::ReadFile;

struct Outcome {
    int status = -1;  // exit status, -1 when ended by a signal
    std::string out, err;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q.push_back(c);
    }
    return q + "'";
}

// Runs ssconv with the arguments, standard input from `input` (or /dev/null), bounded in time.
inline Outcome Ssconv(const std::vector<std::string>& args, const std::string& scratch, const std::string& input = "") {
    std::string cmd = "timeout 300 " + Quote(SSMOD_SSCONV);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " <" + Quote(input.empty() ? "/dev/null" : input) + " >" + Quote(scratch + "/.out") + " 2>" +
           Quote(scratch + "/.err");
    int rc = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = ReadFile(scratch + "/.out");
    r.err = ReadFile(scratch + "/.err");
    std::remove((scratch + "/.out").c_str());
    std::remove((scratch + "/.err").c_str());
    return r;
}

// One report line: its keys and values; strings unescaped, numbers and null as written.
using Record = std::map<std::string, std::string>;

// Parses one flat JSON object of strings, numbers and null; false when it is not one.
inline bool ParseRecord(const std::string& line, Record& out) {
    out.clear();
    size_t i = 0;
    auto space = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    auto string = [&](std::string& s) {
        if (i >= line.size() || line[i] != '"') return false;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] != '\\') {
                s.push_back(line[i]);
                continue;
            }
            if (++i >= line.size()) return false;
            switch (line[i]) {
                case 'n': s.push_back('\n'); break;
                case 'r': s.push_back('\r'); break;
                case 't': s.push_back('\t'); break;
                case 'u': {
                    if (i + 4 >= line.size()) return false;
                    s.push_back(static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16)));
                    i += 4;
                    break;
                }
                default: s.push_back(line[i]);
            }
        }
        if (i >= line.size()) return false;
        ++i;
        return true;
    };
    space();
    if (i >= line.size() || line[i++] != '{') return false;
    for (;;) {
        space();
        std::string key, value;
        if (!string(key)) return false;
        space();
        if (i >= line.size() || line[i++] != ':') return false;
        space();
        if (i < line.size() && line[i] == '"') {
            if (!string(value)) return false;
        } else {
            size_t end = line.find_first_of(",}", i);
            if (end == std::string::npos) return false;
            value = line.substr(i, end - i);
            if (value.empty()) return false;
            i = end;
        }
        out[key] = value;
        space();
        if (i < line.size() && line[i] == ',') {
            ++i;
            continue;
        }
        if (i < line.size() && line[i] == '}') return true;
        return false;
    }
}

// The records of a report file, by input; `lines` counts the lines read.
inline std::map<std::string, Record> ReadReport(const std::string& path, size_t& lines, bool& parsed) {
    std::map<std::string, Record> byInput;
    std::string text = ReadFile(path);
    lines = 0;
    parsed = true;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        ++lines;
        Record r;
        if (!ParseRecord(line, r)) {
            parsed = false;
            continue;
        }
        byInput[r["input"]] = r;
    }
    return byInput;
}

// Every file under `root` (hidden ones too), as paths relative to it, sorted.
inline void ListTree(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    DIR* d = opendir((root + (rel.empty() ? "" : "/" + rel)).c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    for (const std::string& n : names) {
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) ListTree(root, r, out);
        else out.push_back(r);
    }
}

inline std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> out;
    ListTree(root, "", out);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace batchtest

#endif  // SSMOD_TESTS_BATCHTESTSUPPORT_H
