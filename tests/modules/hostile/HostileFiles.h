// Test support: small files of every input format, sound and damaged, built at test time
// from fixed seeds, for the hostile-input campaign on ssconv.
#ifndef SSTESTS_MODULES_HOSTILE_HOSTILEFILES_H
#define SSTESTS_MODULES_HOSTILE_HOSTILEFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

// What a run of ssconv on a case must give, beyond ending cleanly in bounded time and memory.
enum class Expect {
    ANY,      // success, or a clear failure
    SUCCESS,  // a sound file: converts
    FAILURE,  // plainly damaged: never reported as success
};

// One input file of the campaign.
struct Case {
    std::string name;    // what it shows, unique
    std::string format;  // the reader's format name (skipped when ssconv does not know it)
    std::string ext;     // file extension, with the dot
    std::string bytes;   // the file
    Expect expect = Expect::ANY;
};

// One member of a zip package. `claimedSize`, when not -1, is written as the member's
// uncompressed size in place of the true one.
struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    int64_t claimedSize = -1;
};

// A zip package of the entries, in order, with local headers and a central directory;
// `offsets` receives each local header's offset and, last, the central directory's.
std::string Zip(const std::vector<ZipEntry>& entries, std::vector<size_t>* offsets = nullptr);
// `data` as a gzip stream; `claimedSize` (when not -1) written as its length in the trailer.
std::string Gzip(const std::string& data, int64_t claimedSize = -1);

// The parts of a one-sheet xlsx package whose sheet part holds `sheetData` (the rows) and
// `afterSheetData` (merges and the like), with a shared-string part when `sharedStrings` is
// not empty and the sheet called `sheetName` (already XML-escaped).
std::vector<ZipEntry> XlsxParts(const std::string& sheetData, const std::string& afterSheetData = "",
                                const std::string& sharedStrings = "", const std::string& sheetName = "Data",
                                const std::string& beforeSheetData = "");
// The parts of an ods package whose one table holds `rows` (table:table-row elements) and
// may carry `columns` (table:table-column elements) before them.
std::vector<ZipEntry> OdsParts(const std::string& rows, const std::string& columns = "",
                               const std::string& tableName = "Data");
// A Gnumeric document (plain XML) whose one sheet holds `cells` (gnm:Cell elements).
std::string GnumericXml(const std::string& cells, const std::string& sheetName = "Data",
                        const std::string& extra = "");
// A SpreadsheetML 2003 document whose one worksheet holds `rows` (Row elements).
std::string SpreadsheetMl(const std::string& rows, const std::string& sheetName = "Data",
                          const std::string& tableAttributes = "");

// `unit` repeated `n` times.
std::string Repeat(const std::string& unit, size_t n);

// Every case of one class of the campaign: "sound", "truncated", "bombs", "nesting",
// "spans", "indexes", "control", "chains", "noise".
std::vector<Case> CasesOf(const std::string& kind);
// The class names, in order.
std::vector<std::string> Kinds();

}  // namespace hostile

#endif
