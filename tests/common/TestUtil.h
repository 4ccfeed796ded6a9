// Helpers shared by the test suites: capturing a dump as text, temporary files and folders.
#ifndef SSMODEL_TESTS_COMMON_TESTUTIL_H
#define SSMODEL_TESTS_COMMON_TESTUTIL_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sstest {

// Reads a whole file as bytes.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ssmodel-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (made != nullptr) path_ = made;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes a folder the working directory for the lifetime of the object.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedWorkingDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// Runs dump(out, depth, indent) into a temporary file with an indent of `depth` blanks and
// returns what it wrote. Fails the test when the dump leaves the indent changed.
template <class DumpFn>
std::string CaptureDump(DumpFn&& dump, long depth = 0) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "dump.txt";
    char indent[256];
    for (long i = 0; i < depth; ++i) indent[i] = ' ';
    indent[depth] = '\0';
    const std::string before(indent);
    {
        std::ofstream out(file);
        dump(out, depth, indent);
    }
    EXPECT_EQ(std::string(indent), before) << "the dump left the indent changed";
    EXPECT_EQ(indent[depth], '\0');
    return ReadFile(file);
}

// Dumps an object with its DumpData at the given depth and returns the text.
template <class T>
std::string DumpOf(T& object, long depth = 0) {
    return CaptureDump([&](std::ofstream& out, long d, char* indent) { object.DumpData(out, d, indent); }, depth);
}

}  // namespace sstest

#endif  // SSMODEL_TESTS_COMMON_TESTUTIL_H
