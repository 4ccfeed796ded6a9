// One conversion: map the input (or read standard input), choose the reader and the writer, run them.
#include "Convert.h"

#include "model/DWorkbook.h"
#include "package/Input.h"
#include "registry/Reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace ssconv {
namespace {

// Inputs above this size are refused before they are read.
constexpr unsigned long long kMaxInput = 4ull << 30;

// Maps the input (or reads standard input for "-"); false with the reason.
bool ReadInput(const std::string& path, sspkg::InputFile& input, std::string& why) {
    if (path != "-") {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            why = std::strerror(errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            why = "it is a folder";
            return false;
        }
        if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > kMaxInput) {
            why = "it is larger than 4 GiB";
            return false;
        }
    }
    if (input.Open(path, why, kMaxInput)) return true;
    // The package layer names the file first; the message here names it already.
    const std::string named = (path == "-" ? std::string("standard input") : path) + ": ";
    if (why.compare(0, named.size(), named) == 0) why.erase(0, named.size());
    return false;
}

void ShowProgress(long cells, void* data) {
    *static_cast<bool*>(data) = true;
    std::fprintf(stderr, "\rssconv: %ld cells read", cells);
    std::fflush(stderr);
}

ConvertOutcome Failed(int exit, std::string message) {
    ConvertOutcome o;
    o.exit = exit;
    o.message = std::move(message);
    return o;
}

ConvertOutcome Run(const ConvertRequest& request) {
    const ssmod::WriterRegistry& writers = ssmod::WriterRegistry::Builtin();
    const ssmod::WriterModule* writer = !request.writer.empty() ? writers.ByName(request.writer)
                                        : request.output == "-" ? writers.ByName("csv")
                                                                : writers.ByExtension(request.output);
    if (writer == nullptr) {
        if (!request.writer.empty()) return Failed(EXIT_UNKNOWN_FORMAT, "unknown output format '" + request.writer + "'");
        return Failed(EXIT_UNKNOWN_FORMAT, "cannot tell the output format of '" + request.output + "' (use --to)");
    }
    const ssmod::ReaderRegistry& readers = ssmod::ReaderRegistry::Builtin();
    const ssmod::ReaderModule* forced = nullptr;
    if (!request.reader.empty()) {
        forced = readers.ByName(request.reader);
        if (forced == nullptr) return Failed(EXIT_UNKNOWN_FORMAT, "unknown input format '" + request.reader + "'");
    }

    std::string why;
    sspkg::InputFile input;
    if (!ReadInput(request.input, input, why)) {
        if (why.find("out of memory") != std::string::npos)
            return Failed(EXIT_INTERNAL, "out of memory reading '" + request.input + "'");
        return Failed(EXIT_UNREADABLE, "cannot read '" + request.input + "': " + why);
    }
    const std::string_view data = input.View();
    const ssmod::ReaderModule* reader = forced != nullptr ? forced : readers.Choose(data, request.input == "-" ? "-.csv" : request.input);
    if (reader == nullptr) {
        if (data.empty()) return Failed(EXIT_DAMAGED, "'" + request.input + "' is not a readable file: the file is empty");
        return Failed(EXIT_UNKNOWN_FORMAT, "cannot tell the format of '" + request.input +
                                               "': no reader recognises its content");
    }

    DWorkbook workbook;
    std::unique_ptr<ssmod::OutputWriter> out = writer->create(workbook, request.options);
    if (request.output == "-" && !out->WritesToStream())
        return Failed(EXIT_UNWRITABLE, "the " + writer->name + " output cannot be written to standard output");
    // The output place is checked before reading.
    if (!out->Open(request.output, why)) return Failed(EXIT_UNWRITABLE, why);

    bool shown = false;
    ssmod::ReadOptions options;
    options.name = request.input;
    if (request.progress && data.size() > (4u << 20)) {
        options.progress = ShowProgress;
        options.progressData = &shown;
    }
    ssmod::ReadResult r = reader->read(data, options, workbook, *out);
    if (shown) std::fputs("\n", stderr);
    ConvertOutcome outcome;
    outcome.format = reader->name;
    outcome.cells = r.cells;
    switch (r.error) {
        case ssmod::ReadError::NONE: break;
        case ssmod::ReadError::UNREADABLE: outcome.exit = EXIT_UNREADABLE; break;
        case ssmod::ReadError::UNKNOWN_FORMAT: outcome.exit = EXIT_UNKNOWN_FORMAT; break;
        case ssmod::ReadError::DAMAGED:
        case ssmod::ReadError::UNSUPPORTED: outcome.exit = EXIT_DAMAGED; break;
        case ssmod::ReadError::SINK: {
            // A writer that failed while the reader ran says why.
            std::string w = out->Failure();
            if (!w.empty()) {
                outcome.exit = EXIT_UNWRITABLE;
                outcome.message = w;
                return outcome;
            }
            outcome.exit = EXIT_INTERNAL;
            break;
        }
    }
    if (outcome.exit != EXIT_OK) {
        outcome.message = r.message;
        return outcome;
    }
    switch (out->Commit(workbook, r, why)) {
        case ssmod::WriteError::NONE: break;
        case ssmod::WriteError::UNWRITABLE: return Failed(EXIT_UNWRITABLE, why);
        case ssmod::WriteError::REFUSED: return Failed(EXIT_DAMAGED, why);
    }
    if (request.explain != nullptr) out->Explain(*request.explain);
    outcome.replaced = out->ReplacedCharacters();
    return outcome;
}

}  // namespace

ConvertOutcome ConvertFile(const ConvertRequest& request) {
    try {
        return Run(request);
    } catch (const std::bad_alloc&) {
        return Failed(EXIT_INTERNAL, "out of memory");
    } catch (const std::exception& e) {
        return Failed(EXIT_INTERNAL, e.what());
    } catch (...) {
        return Failed(EXIT_INTERNAL, "unexpected failure");
    }
}

}  // namespace ssconv
