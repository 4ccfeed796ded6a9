// ssconv: converts a spreadsheet file into another form through the ssmodel object model.
//   ssconv [--to dump|csv] [--one-sheet] [--quiet] INPUT OUTPUT
#include "CellText.h"
#include "Writers.h"

#include "SSStatus.h"
#include "model/DWorkbook.h"
#include "orcus_reader/SpreadsheetReader.h"
#ifdef SSCONV_HAVE_XLSX
#include "xlsx_writer/XlsxWriter.h"
#endif

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef SSCONV_VERSION
#define SSCONV_VERSION "0.0.0"
#endif

namespace {

// Exit statuses, one per kind of failure.
enum Exit {
    EXIT_OK = 0,
    EXIT_USAGE = 1,           // bad command line
    EXIT_UNREADABLE = 2,      // the input cannot be opened or read
    EXIT_UNKNOWN_FORMAT = 3,  // the input or output format cannot be told
    EXIT_DAMAGED = 4,         // the input is not a sound file of its format
    EXIT_UNWRITABLE = 5,      // the output cannot be written
    EXIT_INTERNAL = 6         // anything else (out of memory)
};

enum class OutputKind { UNKNOWN, DUMP, CSV, XLSX };

const char* const kUsage =
    "usage: ssconv [options] INPUT OUTPUT\n"
    "Converts a spreadsheet file. The input format is taken from INPUT's extension\n"
    "(.xlsx .xlsm .ods .xml .gnumeric .csv), the output format from OUTPUT's\n"
    "(.xlsx .csv; .txt or .dump for the diagnostic dump).\n"
    "\n"
    "options:\n"
    "  --to FORMAT   write FORMAT whatever OUTPUT's extension: xlsx, dump or csv\n"
    "  --one-sheet   xlsx and csv: all sheets on one, one below the other (otherwise csv\n"
    "                writes one file per sheet, named OUTPUT-N-SHEET.csv when there are several)\n"
    "  --explain     xlsx: after the conversion, print what was mapped and what was lost\n"
    "  --quiet       no progress display\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "exit status: 0 success, 1 usage, 2 unreadable input, 3 unknown format,\n"
    "4 damaged input, 5 unwritable output, 6 internal failure\n";

OutputKind KindFromName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto ends = [&](const char* ext) {
        size_t n = std::strlen(ext);
        return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
    };
    if (ends(".csv")) return OutputKind::CSV;
    if (ends(".xlsx")) return OutputKind::XLSX;
    if (ends(".txt") || ends(".dump")) return OutputKind::DUMP;
    return OutputKind::UNKNOWN;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "ssconv: %s\n", message.c_str());
    return code;
}

struct Progress {
    bool shown = false;
};

void ShowProgress(long cells, void* data) {
    auto* p = static_cast<Progress*>(data);
    p->shown = true;
    std::fprintf(stderr, "\rssconv: %ld cells read", cells);
    std::fflush(stderr);
}

int Run(int argc, char** argv) {
    std::vector<std::string> files;
    OutputKind forced = OutputKind::UNKNOWN;
    bool oneSheet = false, quiet = false, explain = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return EXIT_OK;
        }
        if (a == "--version") {
            std::printf("ssconv %s\n", SSCONV_VERSION);
            return EXIT_OK;
        }
        if (a == "--one-sheet") {
            oneSheet = true;
        } else if (a == "--explain") {
            explain = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--to" || a.rfind("--to=", 0) == 0) {
            std::string v;
            if (a == "--to") {
                if (i + 1 >= argc) return Fail(EXIT_USAGE, "--to needs a format (xlsx, dump or csv)");
                v = argv[++i];
            } else {
                v = a.substr(5);
            }
            if (v == "dump") forced = OutputKind::DUMP;
            else if (v == "csv") forced = OutputKind::CSV;
            else if (v == "xlsx") forced = OutputKind::XLSX;
            else return Fail(EXIT_UNKNOWN_FORMAT, "unknown output format '" + v + "' (xlsx, dump or csv)");
        } else if (a == "--") {
            for (++i; i < argc; ++i) files.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail(EXIT_USAGE, "unknown option '" + a + "' (see --help)");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return Fail(EXIT_USAGE, "expected INPUT and OUTPUT (see --help)");
    const std::string& input = files[0];
    const std::string& output = files[1];
    OutputKind kind = forced != OutputKind::UNKNOWN ? forced : KindFromName(output);
    if (kind == OutputKind::UNKNOWN)
        return Fail(EXIT_UNKNOWN_FORMAT, "cannot tell the output format of '" + output + "' (use --to)");
    if (ssmod::FormatFromFileName(input) == ssmod::InputFormat::UNKNOWN) {
        if (access(input.c_str(), R_OK) != 0) return Fail(EXIT_UNREADABLE, "cannot read '" + input + "'");
        return Fail(EXIT_UNKNOWN_FORMAT, "cannot tell the format of '" + input + "' from its name");
    }

    Progress progress;
    ssmod::ReadOptions options;
    struct stat st;
    if (!quiet && isatty(2) && stat(input.c_str(), &st) == 0 && st.st_size > (4 << 20)) {
        options.progress = ShowProgress;
        options.progressData = &progress;
    }
    DWorkbook workbook;
    std::unique_ptr<ssconv::DumpWriter> dump;
    std::unique_ptr<ssconv::CsvWriter> csv;
    ssmod::CellSink* sink;
#ifdef SSCONV_HAVE_XLSX
    std::unique_ptr<ssxlsx::XlsxWriter> xlsx;
    if (kind == OutputKind::XLSX) {
        ssxlsx::XlsxWriterOptions xlsxOptions;
        xlsxOptions.oneSheet = oneSheet;
        xlsx = std::make_unique<ssxlsx::XlsxWriter>(&workbook, xlsxOptions);
        // The output place is checked before reading; the file is written once the reader is done.
        if (!xlsx->Open(output)) return Fail(EXIT_UNWRITABLE, xlsx->Error());
        sink = xlsx.get();
    } else
#else
    (void)explain;
    if (kind == OutputKind::XLSX) return Fail(EXIT_UNKNOWN_FORMAT, "this ssconv was built without the xlsx output");
#endif
    if (kind == OutputKind::DUMP) sink = (dump = std::make_unique<ssconv::DumpWriter>()).get();
    else sink = (csv = std::make_unique<ssconv::CsvWriter>()).get();
    ssmod::ReadResult r = ssmod::ReadSpreadsheet(input, options, workbook, *sink);
    if (progress.shown) std::fputs("\n", stderr);
    switch (r.error) {
        case ssmod::ReadError::NONE: break;
        case ssmod::ReadError::UNREADABLE: return Fail(EXIT_UNREADABLE, r.message);
        case ssmod::ReadError::UNKNOWN_FORMAT: return Fail(EXIT_UNKNOWN_FORMAT, r.message);
        case ssmod::ReadError::DAMAGED: return Fail(EXIT_DAMAGED, r.message);
        case ssmod::ReadError::SINK:
#ifdef SSCONV_HAVE_XLSX
            if (xlsx && !xlsx->Error().empty()) return Fail(EXIT_UNWRITABLE, xlsx->Error());
#endif
            return Fail(EXIT_INTERNAL, r.message);
    }
#ifdef SSCONV_HAVE_XLSX
    if (kind == OutputKind::XLSX) {
        if (explain) xlsx->Explain().Print(std::cout);
        return EXIT_OK;
    }
#endif

    std::string why;
    if (kind == OutputKind::DUMP) {
        ssconv::OutputFile file(output);
        if (!file.Open(why)) return Fail(EXIT_UNWRITABLE, why);
        dump->Write(workbook, r.activeSheet, file.Stream());
        if (!file.Commit(why)) return Fail(EXIT_UNWRITABLE, why);
        return EXIT_OK;
    }
    // One sheet: the workbook-level items move as the library's flattening lays the sheets out;
    // the writer places each sheet's rows at the same offsets.
    if (oneSheet) workbook.Convert3DTo2D();
    std::vector<std::string> names = ssconv::CsvWriter::FileNames(workbook, output, oneSheet);
    std::vector<std::unique_ptr<ssconv::OutputFile>> files_out;
    for (size_t i = 0; i < names.size(); ++i) {
        files_out.push_back(std::make_unique<ssconv::OutputFile>(names[i]));
        if (!files_out.back()->Open(why)) return Fail(EXIT_UNWRITABLE, why);
        csv->Write(workbook, names.size() == 1 && oneSheet ? -1 : static_cast<long>(i), files_out.back()->Stream());
    }
    for (auto& f : files_out) {
        if (!f->Commit(why)) return Fail(EXIT_UNWRITABLE, why);
    }
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(EXIT_INTERNAL, "out of memory");
    } catch (const std::exception& e) {
        return Fail(EXIT_INTERNAL, e.what());
    }
}
