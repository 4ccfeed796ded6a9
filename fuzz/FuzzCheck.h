// Shared helpers of the fuzz targets: a check that stops the fuzzer with a message, and a
// dump stream that discards what it is given.
#ifndef SSMODEL_FUZZ_FUZZCHECK_H
#define SSMODEL_FUZZ_FUZZCHECK_H

#include <cstdio>
#include <cstdlib>
#include <fstream>

// Stops the run (a finding) when a model and the library disagree.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace fuzz {

// An output file stream on /dev/null, opened once, for exercising every dump.
inline std::ofstream& NullDump() {
    static std::ofstream out("/dev/null");
    out.clear();
    return out;
}

// A writable indent buffer as the dumps expect it: room for deep nesting, starting empty.
struct Indent {
    char text[512] = {};
    char* get() {
        text[0] = '\0';
        return text;
    }
};

}  // namespace fuzz

#endif  // SSMODEL_FUZZ_FUZZCHECK_H
