/*
 * Runs the soffice and unzip programs through the shell and hands what they produce back to tests
 * as strings. A LibreOffice object prepares its profile in the constructor, and each later
 * conversion starts soffice on that same profile, so the settings written there apply to every
 * run. SheetsAsCsv converts into a scratch TempDir, reads the files found there and lets the
 * directory go on return.
 */
#include "LibreOffice.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sstest {

namespace {

// The Calc settings that make LibreOffice recalculate xlsx and ods formulas on load (0 is
// "always"), so the csv shows computed results rather than cached ones.
const char kRegistry[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
    "oor:op=\"fuse\"><value>0</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
    "oor:op=\"fuse\"><value>0</value></prop></item>\n"
    "</oor:items>\n";

// UTF-8, values as shown or raw, every sheet into a file of its own.
const char kCsvShown[] = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
// Differs from kCsvShown only in the ninth comma-separated field, where false asks for raw values.
const char kCsvRaw[] = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";

// Makes one shell word of any text. Within single quotes only the quote itself is special, so each
// one closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

void RemoveTree(const std::string& path) {
    std::string cmd = "rm -rf " + Quote(path);
    if (std::system(cmd.c_str()) != 0) {
        // Nothing more can be done about a directory that will not go.
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/ssxlsx-test-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // On failure path_ stays empty, which tells the destructor that there is nothing to remove.
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) RemoveTree(path_);
}

std::vector<std::string> TempDir::List() const {
    std::vector<std::string> names;
    DIR* d = opendir(path_.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    // readdir promises no order; sorting lets tests compare the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

bool LibreOffice::Available() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// home_ is constructed before this body runs. The settings have to be in profile/user before the
// first soffice start, because Convert names the profile directory above it as the user
// installation.
LibreOffice::LibreOffice() {
    std::string user = home_.File("profile/user");
    std::string cmd = "mkdir -p " + Quote(user);
    if (std::system(cmd.c_str()) == 0) {
        std::ofstream(user + "/registrymodifications.xcu") << kRegistry;
    }
}

bool LibreOffice::Convert(const std::string& input, const std::string& filter, const std::string& outDir) {
    std::string cmd = "HOME=" + Quote(home_.Path()) + " soffice -env:UserInstallation=file://" + home_.Path() +
                      "/profile --headless --norestore --nolockcheck --convert-to " + Quote(filter) + " --outdir " +
                      Quote(outDir) + " " + Quote(input) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::map<std::string, std::string> LibreOffice::SheetsAsCsv(const std::string& input, bool asShown) {
    std::map<std::string, std::string> sheets;
    TempDir out;
    if (!Convert(input, asShown ? kCsvShown : kCsvRaw, out.Path())) return sheets;
    // One file per sheet, named "<input name>-<sheet name>.csv".
    std::string stem = input.substr(input.find_last_of('/') + 1);
    // For /tmp/a/book.xlsx the stem goes from book.xlsx to book, so book-Sales.csv is stored under
    // the key Sales.
    stem = stem.substr(0, stem.find_last_of('.'));
    for (const std::string& f : out.List()) {
        std::string sheet = f;
        // A file name without the stem prefix keeps its full name, less .csv, as the key.
        if (sheet.compare(0, stem.size() + 1, stem + "-") == 0) sheet = sheet.substr(stem.size() + 1);
        if (sheet.size() > 4 && sheet.compare(sheet.size() - 4, 4, ".csv") == 0) sheet.resize(sheet.size() - 4);
        sheets[sheet] = ReadFile(out.File(f));
    }
    return sheets;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // An empty file makes this insertion set failbit on s, but str() still returns "".
    s << in.rdbuf();
    return s.str();
}

std::string ZipMember(const std::string& zip, const std::string& member) {
    std::string cmd = "unzip -p " + Quote(zip) + " " + Quote(member) + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

}  // namespace sstest
