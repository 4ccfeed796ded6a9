// The liborcus-based readers as registered reader modules, with content checks of their own
// (liborcus's format detection reads past the end of damaged input).
#include "orcus_reader/SpreadsheetReader.h"

#include <cstring>

namespace ssmod {
namespace {

bool Contains(std::string_view data, size_t within, std::string_view what) {
    return data.substr(0, within).find(what) != std::string_view::npos;
}

bool StartsZip(std::string_view d) { return d.size() >= 4 && std::memcmp(d.data(), "PK\x03\x04", 4) == 0; }

Recognition RecognizeXlsx(std::string_view d) {
    if (!StartsZip(d)) return Recognition::NO;
    return Contains(d, d.size(), "xl/workbook.xml") ? Recognition::CERTAIN : Recognition::PLAUSIBLE;
}
Recognition RecognizeOds(std::string_view d) {
    if (!StartsZip(d)) return Recognition::NO;
    return Contains(d, 128, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet") ? Recognition::CERTAIN
                                                                                      : Recognition::PLAUSIBLE;
}
Recognition RecognizeXmlSpreadsheet(std::string_view d) {
    return !d.empty() && Contains(d, 4096, "urn:schemas-microsoft-com:office:spreadsheet") ? Recognition::CERTAIN
                                                                                           : Recognition::NO;
}
Recognition RecognizeGnumeric(std::string_view d) {
    if (d.size() >= 2 && static_cast<unsigned char>(d[0]) == 0x1f && static_cast<unsigned char>(d[1]) == 0x8b)
        return Recognition::PLAUSIBLE;
    return Contains(d, 4096, "http://www.gnumeric.org/v10.dtd") ? Recognition::CERTAIN : Recognition::NO;
}
Recognition RecognizeCsv(std::string_view d) {
    return d.substr(0, 4096).find('\0') == std::string_view::npos ? Recognition::PLAUSIBLE : Recognition::NO;
}

template <InputFormat F>
ReadResult Read(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    return ReadSpreadsheetData(data, F, options, workbook, sink);
}

ReaderModule Module(const char* name, const char* description, std::vector<std::string> extensions,
                    Recognition (*recognize)(std::string_view),
                    ReadResult (*read)(std::string_view, const ReadOptions&, DWorkbook&, CellSink&)) {
    ReaderModule m;
    m.name = name;
    m.description = description;
    m.extensions = std::move(extensions);
    m.recognize = recognize;
    m.read = read;
    return m;
}

}  // namespace

void RegisterOrcusReaders(ReaderRegistry& registry) {
    registry.Add(Module("xlsx", "Office Open XML workbook (liborcus)", {".xlsx", ".xlsm"}, RecognizeXlsx,
                        Read<InputFormat::XLSX>));
    // Chosen only by name (ssconv --reader xlsx-orcus), for comparisons with the xlsx reader.
    registry.Add(Module("xlsx-orcus", "Office Open XML workbook through liborcus", {}, nullptr,
                        Read<InputFormat::XLSX>));
    registry.Add(Module("ods", "OpenDocument spreadsheet (liborcus)", {".ods"}, RecognizeOds,
                        Read<InputFormat::ODS>));
    registry.Add(Module("xls-xml", "SpreadsheetML 2003 (liborcus)", {".xml"}, RecognizeXmlSpreadsheet,
                        Read<InputFormat::XLS_XML>));
    registry.Add(Module("gnumeric", "Gnumeric workbook (liborcus)", {".gnumeric"}, RecognizeGnumeric,
                        Read<InputFormat::GNUMERIC>));
    registry.Add(Module("csv", "comma-separated values (liborcus)", {".csv"}, RecognizeCsv,
                        Read<InputFormat::CSV>));
}

}  // namespace ssmod
