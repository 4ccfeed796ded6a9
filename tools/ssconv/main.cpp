// ssconv: converts a spreadsheet file into another form through the ssmodel object model.
//   ssconv [options] INPUT OUTPUT
//   ssconv [options] --out-dir DIR INPUT...
#include "Batch.h"
#include "Convert.h"

#include "registry/Reader.h"
#include "registry/Writer.h"
#include "text_writer/Writers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    "       ssconv [options] --out-dir DIR INPUT...\n"
    "Converts a spreadsheet file, or many. The input format is told from INPUT's content (then\n"
    "from its extension, for formats without a signature such as csv); the output format from\n"
    "OUTPUT's extension or --to. INPUT or OUTPUT '-' is standard input or output (csv, dump).\n"
    "\n"
    "options:\n"
    "  --to FORMAT      write FORMAT whatever OUTPUT's extension (batch: csv by default)\n"
    "  --reader FORMAT  read INPUT as FORMAT whatever its content\n"
    "  --one-sheet      all sheets on one, one below the other (otherwise csv writes one file\n"
    "                   per sheet, named OUTPUT-N-SHEET.csv when there are several)\n"
    "  --explain        after the conversion, print what was mapped and what was lost\n"
    "  --quiet          no progress display (a batch: no summary unless some file failed)\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "csv:\n"
    "  --raw            dates and times as serial numbers (default: ISO 8601)\n"
    "  --sheet NAME|N   only the sheet of that name, or the Nth sheet\n"
    "  --delimiter C    the field separator (default ','; 'tab' for a tab)\n"
    "  --bom            a byte-order mark before UTF-8 text (UTF-16 always has one)\n"
    "  --encoding SET   utf-8 (default), utf-16, windows-1252, macintosh, shift_jis, cp437, cp850\n"
    "  --safe-text      a ' before text that begins with = + - @ tab or CR, for csv opened in a\n"
    "                   spreadsheet application\n"
    "batch (several inputs or folders):\n"
    "  --out-dir DIR    where the outputs go, keeping paths relative to each folder given\n"
    "  --recursive      walk folders' subfolders too\n"
    "  --jobs N         conversions at once (default: the machine's cores)\n"
    "  --timeout S      stop a conversion after S seconds\n"
    "  --max-memory MB  stop a conversion that needs more memory\n"
    "  --resume         skip inputs whose output exists and is newer\n"
    "  --report FILE    one JSON line per input\n"
    "\n"
    "exit status: 0 success, 1 usage, 2 unreadable input, 3 unknown format,\n"
    "4 damaged input, 5 unwritable output, 6 internal failure; a batch: 0 when every input\n"
    "converted, 7 when some did not\n";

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

bool Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && out >= 0 && std::isfinite(out);
}

int Run(int argc, char** argv) {
    std::vector<std::string> files;
    ConvertRequest request;
    BatchRequest batch;
    bool quiet = false, explain = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --name VALUE or --name=VALUE
        std::string v;
        auto value = [&](const char* name) {
            std::string n = name;
            if (a == n) {
                if (i + 1 >= argc) return false;
                v = argv[++i];
                return true;
            }
            if (a.rfind(n + "=", 0) == 0) {
                v = a.substr(n.size() + 1);
                return true;
            }
            return false;
        };
        auto is = [&](const char* name) { return a == name || a.rfind(std::string(name) + "=", 0) == 0; };
        auto need = [&](const char* what) {
            return Fail(EXIT_USAGE, a.substr(0, a.find('=')) + " needs " + what + " (see --help)");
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
        } else if (a == "--raw" || a == "--bom" || a == "--safe-text") {
            if (a == "--raw") request.options.raw = true;
            if (a == "--bom") request.options.bom = true;
            if (a == "--safe-text") request.options.safeText = true;
        } else if (a == "--recursive") {
            batch.recursive = true;
        } else if (a == "--resume") {
            batch.resume = true;
        } else if (is("--to")) {
            if (!value("--to")) return need("a format");
            request.writer = v;
            if (ssmod::WriterRegistry::Builtin().ByName(request.writer) == nullptr)
                return Fail(EXIT_UNKNOWN_FORMAT, "unknown output format '" + request.writer + "' (see --help)");
        } else if (is("--reader")) {
            if (!value("--reader")) return need("a format");
            request.reader = v;
            if (ssmod::ReaderRegistry::Builtin().ByName(request.reader) == nullptr)
                return Fail(EXIT_UNKNOWN_FORMAT, "unknown input format '" + request.reader + "' (see --help)");
        } else if (is("--sheet")) {
            if (!value("--sheet") || v.empty()) return need("a sheet name or number");
            request.options.sheet = v;
        } else if (is("--delimiter")) {
            if (!value("--delimiter")) return need("a character");
            std::string d = v == "tab" || v == "\\t" ? std::string("\t") : v;
            if (d.size() != 1 || d[0] == '"' || d[0] == '\r' || d[0] == '\n' || static_cast<unsigned char>(d[0]) >= 0x80)
                return Fail(EXIT_USAGE, "--delimiter needs one ASCII character other than a quote or a line break");
            request.options.delimiter = d[0];
        } else if (is("--encoding")) {
            if (!value("--encoding")) return need("a character set");
            CsvEncoding e;
            if (!CsvEncodingByName(v, e)) return Fail(EXIT_USAGE, "unknown character set '" + v + "' (see --help)");
            request.options.encoding = v;
        } else if (is("--out-dir")) {
            if (!value("--out-dir") || v.empty()) return need("a folder");
            batch.outDir = v;
        } else if (is("--jobs")) {
            double n;
            if (!value("--jobs") || !Number(v, n) || n < 1 || n > 4096 || n != std::floor(n)) return need("a count from 1");
            batch.jobs = static_cast<unsigned>(n);
        } else if (is("--timeout")) {
            double n;
            if (!value("--timeout") || !Number(v, n) || n <= 0) return need("a number of seconds");
            batch.timeout = n;
        } else if (is("--max-memory")) {
            double n;
            if (!value("--max-memory") || !Number(v, n) || n < 1 || n > 1e9) return need("a number of megabytes");
            batch.maxMemoryMB = static_cast<unsigned long>(n);
        } else if (is("--report")) {
            if (!value("--report") || v.empty()) return need("a file");
            batch.report = v;
        } else if (a == "--") {
            for (++i; i < argc; ++i) files.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail(EXIT_USAGE, "unknown option '" + a + "' (see --help)");
        } else {
            files.push_back(a);
        }
    }
    if (!batch.outDir.empty()) {
        if (files.empty()) return Fail(EXIT_USAGE, "expected inputs to convert into " + batch.outDir + " (see --help)");
        for (const std::string& f : files) {
            if (f == "-") return Fail(EXIT_USAGE, "standard input cannot be part of a batch");
        }
        batch.inputs = files;
        batch.convert = request;
        if (batch.convert.writer.empty()) batch.convert.writer = "csv";
        batch.progress = !quiet && isatty(2);
        batch.quiet = quiet;
        return RunBatch(batch);
    }
    if (files.size() != 2) {
        if (files.size() > 2) return Fail(EXIT_USAGE, "several inputs need --out-dir (see --help)");
        return Fail(EXIT_USAGE, "expected INPUT and OUTPUT (see --help)");
    }
    request.input = files[0];
    request.output = files[1];
    request.progress = !quiet && isatty(2);
    if (explain) request.explain = request.output == "-" ? &std::cerr : &std::cout;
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
