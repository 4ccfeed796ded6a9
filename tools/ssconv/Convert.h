// One conversion of ssconv: an input read by the reader module its content calls for, into the
// writer module its output name or format calls for.
#ifndef SSCONV_CONVERT_H
#define SSCONV_CONVERT_H

#include "registry/Writer.h"

#include <ostream>
#include <string>

namespace ssconv {

// Exit statuses, one per kind of failure.
enum Exit {
    EXIT_OK = 0,
    EXIT_USAGE = 1,           // bad command line
    EXIT_UNREADABLE = 2,      // the input cannot be opened or read
    EXIT_UNKNOWN_FORMAT = 3,  // the input or output format cannot be told
    EXIT_DAMAGED = 4,         // the input is not a sound file of its format (or is unsupported)
    EXIT_UNWRITABLE = 5,      // the output cannot be written
    EXIT_INTERNAL = 6         // anything else (out of memory)
};

// What to convert and how.
struct ConvertRequest {
    std::string input;             // a path
    std::string output;            // a path
    std::string reader;            // a reader module's name; empty: chosen by content, then name
    std::string writer;            // a writer module's name; empty: from the output's extension
    ssmod::WriteOptions options;
    bool progress = false;         // show progress on standard error
    std::ostream* explain = nullptr;  // where --explain prints, or null
};

// How it went.
struct ConvertOutcome {
    int exit = EXIT_OK;
    std::string message;   // one line on failure
    std::string format;    // the reader module's name, when one was chosen
    long cells = 0;        // cells read
    long replaced = 0;     // characters the output could not hold, replaced
};

// Converts one file. Never throws; the output appears only when the conversion succeeded.
ConvertOutcome ConvertFile(const ConvertRequest& request);

}  // namespace ssconv

#endif  // SSCONV_CONVERT_H
