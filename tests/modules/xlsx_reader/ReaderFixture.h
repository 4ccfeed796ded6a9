// The fixture of the xlsx reader tests: reads a package into a fresh workbook and a sink that
// keeps every cell, line and merged block.
#ifndef SSMOD_TESTS_XLSX_READER_READERFIXTURE_H
#define SSMOD_TESTS_XLSX_READER_READERFIXTURE_H

#include "../ModuleTestSupport.h"
#include "XlsxBuilder.h"
#include "xlsx_reader/XlsxReader.h"

#include <gtest/gtest.h>

#include <memory>

namespace xlsxtest {

// Keeps what CollectingSink keeps, and every line with its size and hidden flag, and the
// order in which cells arrived.
class RecordingSink : public ssmodtest::CollectingSink {
public:
    struct LineRecord {
        long sheet, index;
        bool column, hidden;
        long twips, style;
    };
    long Line(long sheet, bool isColumn, DCellLine& line) override {
        lines.push_back({sheet, line.GetIndex(), isColumn, line.IsHidden(), line.GetSize()->GetTwips(), line.GetDefaultStyle()});
        return CollectingSink::Line(sheet, isColumn, line);
    }
    const LineRecord* FindLine(long sheet, bool column, long index) const {
        for (const LineRecord& l : lines) {
            if (l.sheet == sheet && l.column == column && l.index == index) return &l;
        }
        return nullptr;
    }
    std::vector<LineRecord> lines;
};

class XlsxReaderTest : public ::testing::Test {
public:
    // Reads `bytes`; the result is kept in `result`.
    void ReadBytes(const std::string& bytes) {
        workbook = std::make_unique<DWorkbook>();
        sink = std::make_unique<RecordingSink>();
        ssmod::ReadOptions options;
        options.name = "test.xlsx";
        result = ssmod::ReadXlsx(bytes, options, *workbook, *sink);
    }
    void Read(const XlsxBuilder& b) { ReadBytes(b.Build()); }
    // Reads and expects success.
    void ReadOk(const XlsxBuilder& b) {
        Read(b);
        ASSERT_EQ(result.error, ssmod::ReadError::NONE) << result.message;
    }
    std::string Rendered(const std::string& key) {
        ssmod::WorkbookFormulaContext ctx(*workbook);
        return sink->Rendered(key, ctx);
    }
    // One sheet "S" holding `sheetData` (the content of <sheetData>) and `more` after it.
    static XlsxBuilder OneSheet(const std::string& sheetData, const std::string& more = std::string()) {
        XlsxBuilder b;
        b.sheets.push_back({"S", "<sheetData>" + sheetData + "</sheetData>" + more, "", {}});
        return b;
    }

    std::unique_ptr<DWorkbook> workbook;
    std::unique_ptr<RecordingSink> sink;
    ssmod::ReadResult result;
};

}  // namespace xlsxtest

#endif  // SSMOD_TESTS_XLSX_READER_READERFIXTURE_H
