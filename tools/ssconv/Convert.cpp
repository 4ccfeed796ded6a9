// One conversion: read the input into memory, choose the reader and the writer, run them.
#include "Convert.h"

#include "model/DWorkbook.h"
#include "registry/Reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/stat.h>

namespace ssconv {
namespace {

// Inputs above this size are refused before they are read.
constexpr unsigned long long kMaxInput = 4ull << 30;

bool ReadInput(const std::string& path, std::string& data, std::string& why) {
    if (path == "-") {
        // Standard input, to its end.
        char chunk[1 << 16];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
            if (data.size() + n > kMaxInput) {
                why = "it is larger than 4 GiB";
                return false;
            }
            data.append(chunk, n);
        }
        if (std::ferror(stdin)) {
            why = "read error";
            return false;
        }
        return true;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxInput) {
        why = "it is larger than 4 GiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    data.resize(static_cast<size_t>(st.st_size));
    if (!data.empty() && !in.read(&data[0], static_cast<std::streamsize>(data.size()))) {
        why = "read error";
        return false;
    }
    return true;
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

    std::string data, why;
    if (!ReadInput(request.input, data, why)) return Failed(EXIT_UNREADABLE, "cannot read '" + request.input + "': " + why);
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
