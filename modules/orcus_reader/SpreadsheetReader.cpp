// Reading a spreadsheet file: format checks, the liborcus filter, and failure reporting.
#include "orcus_reader/SpreadsheetReader.h"

#include "orcus_reader/DocProperties.h"
#include "orcus_reader/Factory.h"
#include "orcus_reader/ReaderState.h"
#include "orcus_reader/ZipGuard.h"
#include "sink/CellSink.h"

#include <orcus/format_detection.hpp>
#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_gnumeric.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xls_xml.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/sax_parser.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ssmod {
namespace {

// Files above this size are refused before they are read into memory.
constexpr unsigned long long kMaxFileSize = 2ull << 30;

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) {
        why = "cannot tell the file's size";
        return false;
    }
    if (static_cast<unsigned long long>(size) > kMaxFileSize) {
        why = "the file is larger than 2 GiB";
        return false;
    }
    in.seekg(0, std::ios::beg);
    data.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(&data[0], size)) {
        why = "read error";
        return false;
    }
    return true;
}

// Checks that XML text is well formed: the SpreadsheetML importer reports its parse errors
// only on standard error and carries on, so the reader parses the text once beforehand.
class NestingCheck : public orcus::sax_handler {
public:
    void start_element(const orcus::sax::parser_element& e) { open_.emplace_back(e.ns, e.name); }
    void end_element(const orcus::sax::parser_element& e) {
        if (open_.empty() || open_.back() != std::make_pair(e.ns, e.name))
            throw std::runtime_error("mismatched closing element");
        open_.pop_back();
    }
    bool Closed() const { return open_.empty(); }

private:
    std::vector<std::pair<std::string_view, std::string_view>> open_;
};

bool WellFormedXml(const std::string& d, std::string& why) {
    try {
        NestingCheck check;
        orcus::sax_parser<NestingCheck> parser(d.data(), d.size(), check);
        parser.parse();
        if (!check.Closed()) {
            why = "the XML ends before its elements are closed";
            return false;
        }
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

// Prepares csv text for the importer, which reports its parse errors only on standard error
// and stops: CRLF line ends become LF (the importer refuses a CR after a closing quote), and
// a quoted field must close with a quote followed by a comma, a line end or the end.
bool PrepareCsv(std::string& d, std::string& why) {
    std::string out;
    out.reserve(d.size());
    bool quoted = false;
    for (size_t i = 0; i < d.size(); ++i) {
        char c = d[i];
        if (c == '\r' && i + 1 < d.size() && d[i + 1] == '\n') continue;
        out.push_back(c);
        if (c != '"') continue;
        bool fieldStart = out.size() == 1 || out[out.size() - 2] == ',' || out[out.size() - 2] == '\n';
        if (!quoted) {
            if (fieldStart) quoted = true;
            continue;
        }
        size_t next = i + 1;
        if (next + 1 < d.size() && d[next] == '\r' && d[next + 1] == '\n') ++next;
        if (next < d.size() && d[next] == '"') {
            out.push_back('"');
            i = next;
            continue;
        }
        if (next < d.size() && d[next] != ',' && d[next] != '\n') {
            why = "a quoted field is followed by text at byte " + std::to_string(next);
            return false;
        }
        quoted = false;
    }
    if (quoted) {
        why = "a quoted field is not closed";
        return false;
    }
    d.swap(out);
    return true;
}

bool IsZip(const std::string& d) { return d.size() >= 4 && d.compare(0, 4, "PK\x03\x04", 4) == 0; }

}  // namespace

InputFormat FormatFromFileName(const std::string& path) {
    std::string lower = Lower(path);
    size_t dot = lower.rfind('.');
    size_t slash = lower.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return InputFormat::UNKNOWN;
    std::string ext = lower.substr(dot + 1);
    if (ext == "xlsx" || ext == "xlsm") return InputFormat::XLSX;
    if (ext == "ods") return InputFormat::ODS;
    if (ext == "xml") return InputFormat::XLS_XML;
    if (ext == "gnumeric") return InputFormat::GNUMERIC;
    if (ext == "csv") return InputFormat::CSV;
    return InputFormat::UNKNOWN;
}

const char* FormatName(InputFormat format) {
    switch (format) {
        case InputFormat::XLSX: return "xlsx";
        case InputFormat::ODS: return "ods";
        case InputFormat::XLS_XML: return "xls-xml";
        case InputFormat::GNUMERIC: return "gnumeric";
        case InputFormat::CSV: return "csv";
        default: return "unknown";
    }
}

ReadResult ReadSpreadsheet(const std::string& path, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    ReadResult result;
    InputFormat format = FormatFromFileName(path);
    std::string data;
    std::string why;
    if (!ReadWholeFile(path, data, why)) {
        result.error = ReadError::UNREADABLE;
        result.message = "cannot read '" + path + "': " + why;
        return result;
    }
    if (format == InputFormat::UNKNOWN) {
        result.error = ReadError::UNKNOWN_FORMAT;
        result.message = "cannot tell the format of '" + path + "' from its name";
        return result;
    }
    ReadOptions named = options;
    if (named.name.empty()) named.name = path;
    return ReadSpreadsheetData(data, format, named, workbook, sink);
}

ReadResult ReadSpreadsheetData(std::string_view input, InputFormat format, const ReadOptions& options,
                               DWorkbook& workbook, CellSink& sink) {
    ReadResult result;
    const std::string& path = options.name;
    std::string data(input);
    std::string why;
    const std::string kind = FormatName(format);
    auto damaged = [&](const std::string& reason) {
        result.error = ReadError::DAMAGED;
        result.message = "'" + path + "' is not a readable " + kind + " file: " + reason;
        return result;
    };
    if (data.empty()) return damaged("the file is empty");
    if (format == InputFormat::XLSX || format == InputFormat::ODS) {
        if (!IsZip(data)) return damaged("it is not a zip container");
        if (!CheckZip(data, ZipLimits(), why)) return damaged(why);
    }
    if (format == InputFormat::CSV && !PrepareCsv(data, why)) return damaged(why);
    if (format != InputFormat::CSV) {
        orcus::format_t detected = orcus::format_t::unknown;
        try {
            detected = orcus::detect(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        } catch (...) {
            detected = orcus::format_t::unknown;
        }
        orcus::format_t expected = format == InputFormat::XLSX   ? orcus::format_t::xlsx
                                   : format == InputFormat::ODS  ? orcus::format_t::ods
                                   : format == InputFormat::XLS_XML ? orcus::format_t::xls_xml
                                                                    : orcus::format_t::gnumeric;
        if (detected != expected) return damaged("its content is not of that format");
        if (format == InputFormat::XLS_XML && !WellFormedXml(data, why)) return damaged(why);
    }

    ReaderState state(workbook, sink);
    state.progress = options.progress;
    state.progressData = options.progressData;
    state.originDays = DaysFromCivil(1899, 12, 30);
    state.grammar = format == InputFormat::ODS       ? FormulaGrammar::OPENFORMULA
                    : format == InputFormat::XLS_XML ? FormulaGrammar::R1C1
                                                     : FormulaGrammar::A1;
    try {
        Factory factory(state);
        switch (format) {
            case InputFormat::XLSX: {
                orcus::orcus_xlsx filter(&factory);
                filter.read_stream(data);
                break;
            }
            case InputFormat::ODS: {
                orcus::orcus_ods filter(&factory);
                filter.read_stream(data);
                break;
            }
            case InputFormat::XLS_XML: {
                orcus::orcus_xls_xml filter(&factory);
                filter.read_stream(data);
                break;
            }
            case InputFormat::GNUMERIC: {
                orcus::orcus_gnumeric filter(&factory);
                filter.read_stream(data);
                break;
            }
            case InputFormat::CSV: {
                orcus::orcus_csv filter(&factory);
                filter.read_stream(data);
                break;
            }
            default:
                break;
        }
        factory.Complete();
        if (format == InputFormat::XLSX) ReadDocProperties(data, PropertySource::XLSX_CORE, workbook);
        if (format == InputFormat::ODS) ReadDocProperties(data, PropertySource::ODS_META, workbook);
        if (format == InputFormat::XLS_XML) ReadDocProperties(data, PropertySource::XML_INLINE, workbook);
        long st = sink.Finish(workbook);
        if ((st & 0x80000000L) != 0) throw SinkStop{st};
    } catch (const SinkStop& stop) {
        result.error = ReadError::SINK;
        result.status = stop.status;
        result.message = "the output refused the data of '" + path + "'";
    } catch (const std::bad_alloc&) {
        damaged("it needs more memory than is available");
    } catch (const std::exception& e) {
        damaged(e.what());
    } catch (...) {
        damaged("unexpected failure");
    }
    result.cells = state.cells;
    result.activeSheet = state.activeSheet;
    result.invalidFormulas = state.invalidFormulas;
    return result;
}

}  // namespace ssmod
