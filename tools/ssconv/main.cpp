// ssconv: converts a spreadsheet file into another form through the ssmodel object model.
//   ssconv [options] INPUT OUTPUT
#include "Convert.h"

#include "registry/Reader.h"
#include "registry/Writer.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef SSCONV_VERSION
#define SSCONV_VERSION "0.0.0"
#endif

namespace {

using namespace ssconv;

const char* const kUsage =
    "usage: ssconv [options] INPUT OUTPUT\n"
    "Converts a spreadsheet file. The input format is told from INPUT's content (then from its\n"
    "extension, for formats without a signature such as csv); the output format from OUTPUT's\n"
    "extension or --to.\n"
    "\n"
    "options:\n"
    "  --to FORMAT      write FORMAT whatever OUTPUT's extension\n"
    "  --reader FORMAT  read INPUT as FORMAT whatever its content\n"
    "  --one-sheet      all sheets on one, one below the other (otherwise csv writes one file\n"
    "                   per sheet, named OUTPUT-N-SHEET.csv when there are several)\n"
    "  --explain        after the conversion, print what was mapped and what was lost\n"
    "  --quiet          no progress display\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "exit status: 0 success, 1 usage, 2 unreadable input, 3 unknown format,\n"
    "4 damaged input, 5 unwritable output, 6 internal failure\n";

void PrintFormats() {
    std::fputs("\ninput formats:\n", stdout);
    for (const ssmod::ReaderModule& m : ssmod::ReaderRegistry::Builtin().Modules()) {
        std::string ext;
        for (const std::string& e : m.extensions) ext += " " + e;
        std::printf("  %-12s %s%s%s\n", m.name.c_str(), m.description.c_str(), ext.empty() ? "" : " (", ext.empty() ? "" : (ext.substr(1) + ")").c_str());
    }
    std::fputs("output formats:\n", stdout);
    for (const ssmod::WriterModule& m : ssmod::WriterRegistry::Builtin().Modules()) {
        std::string ext;
        for (const std::string& e : m.extensions) ext += " " + e;
        std::printf("  %-12s %s%s%s\n", m.name.c_str(), m.description.c_str(), ext.empty() ? "" : " (", ext.empty() ? "" : (ext.substr(1) + ")").c_str());
    }
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "ssconv: %s\n", message.c_str());
    return code;
}

int Run(int argc, char** argv) {
    std::vector<std::string> files;
    ConvertRequest request;
    bool quiet = false, explain = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --name VALUE or --name=VALUE
        auto value = [&](const char* name, std::string& out) {
            std::string n = name;
            if (a == n) {
                if (i + 1 >= argc) return false;
                out = argv[++i];
                return true;
            }
            if (a.rfind(n + "=", 0) == 0) {
                out = a.substr(n.size() + 1);
                return true;
            }
            return false;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            PrintFormats();
            return EXIT_OK;
        }
        if (a == "--version") {
            std::printf("ssconv %s\n", SSCONV_VERSION);
            return EXIT_OK;
        }
        if (a == "--one-sheet") {
            request.options.oneSheet = true;
        } else if (a == "--explain") {
            explain = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--to" || a.rfind("--to=", 0) == 0) {
            if (!value("--to", request.writer)) return Fail(EXIT_USAGE, "--to needs a format (see --help)");
            if (ssmod::WriterRegistry::Builtin().ByName(request.writer) == nullptr)
                return Fail(EXIT_UNKNOWN_FORMAT, "unknown output format '" + request.writer + "' (see --help)");
        } else if (a == "--reader" || a.rfind("--reader=", 0) == 0) {
            if (!value("--reader", request.reader)) return Fail(EXIT_USAGE, "--reader needs a format (see --help)");
            if (ssmod::ReaderRegistry::Builtin().ByName(request.reader) == nullptr)
                return Fail(EXIT_UNKNOWN_FORMAT, "unknown input format '" + request.reader + "' (see --help)");
        } else if (a == "--") {
            for (++i; i < argc; ++i) files.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail(EXIT_USAGE, "unknown option '" + a + "' (see --help)");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return Fail(EXIT_USAGE, "expected INPUT and OUTPUT (see --help)");
    request.input = files[0];
    request.output = files[1];
    request.progress = !quiet && isatty(2);
    if (explain) request.explain = &std::cout;
    ConvertOutcome outcome = ConvertFile(request);
    if (outcome.exit != EXIT_OK) return Fail(outcome.exit, outcome.message);
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (...) {
        return Fail(EXIT_INTERNAL, "unexpected failure");
    }
}
