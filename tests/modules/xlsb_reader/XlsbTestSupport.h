// The fixture of the xlsb reader tests: a package assembled from records read into a fresh
// workbook and a sink that keeps every cell, line and merged block.
#ifndef SSMOD_TESTS_XLSB_READER_XLSBTESTSUPPORT_H
#define SSMOD_TESTS_XLSB_READER_XLSBTESTSUPPORT_H

#include "../ModuleTestSupport.h"
#include "xlsb_reader/XlsbReader.h"
#include "xlsb_reader/bench/XlsbBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xlsbtest {

using namespace xlsbbuild;

// Keeps what CollectingSink keeps, and the rows and columns described.
class LineSink : public ssmodtest::CollectingSink {
public:
    struct LineRecord {
        long sheet, index;
        bool column, hidden;
        long twips;
    };
    long Line(long sheet, bool isColumn, DCellLine& line) override {
        lines.push_back({sheet, line.GetIndex(), isColumn, line.IsHidden(), line.GetSize()->GetTwips()});
        return CollectingSink::Line(sheet, isColumn, line);
    }
    const LineRecord* FindLine(bool column, long index) const {
        for (const LineRecord& l : lines) {
            if (l.column == column && l.index == index) return &l;
        }
        return nullptr;
    }
    std::vector<LineRecord> lines;
};

// A worksheet part of the given sheet-data records and records after them.
inline std::string SheetPart(const std::string& data, const std::string& after = std::string(),
                             const std::string& before = std::string()) {
    return Record(BEGINSHEET) + before + Record(BEGINSHEETDATA) + data + Record(ENDSHEETDATA) + after + Record(ENDSHEET);
}

class XlsbTest : public ::testing::Test {
public:
    void ReadBytes(const std::string& bytes) {
        workbook = std::make_unique<DWorkbook>();
        sink = std::make_unique<LineSink>();
        ssmod::ReadOptions options;
        options.name = "test.xlsb";
        result = ssmod::ReadXlsb(bytes, options, *workbook, *sink);
    }
    void Read(const Package& p) { ReadBytes(StoredZip(p.Parts())); }
    void ReadOk(const Package& p) {
        Read(p);
        ASSERT_EQ(result.error, ssmod::ReadError::NONE) << result.message;
    }
    std::string Rendered(const std::string& key) {
        ssmod::WorkbookFormulaContext ctx(*workbook);
        return sink->Rendered(key, ctx);
    }
    // One sheet "S" of `data` (sheet-data records) and `after`.
    static Package OneSheet(const std::string& data, const std::string& after = std::string()) {
        Package p;
        p.sheetNames = {"S"};
        p.sheets = {SheetPart(data, after)};
        return p;
    }

    std::unique_ptr<DWorkbook> workbook;
    std::unique_ptr<LineSink> sink;
    ssmod::ReadResult result;
};

}  // namespace xlsbtest

#endif  // SSMOD_TESTS_XLSB_READER_XLSBTESTSUPPORT_H
