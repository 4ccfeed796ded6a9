// Writes the workbook the conversion benchmark reads: CELLS cells in rows of ten (numbers,
// shared strings, a few hundred styles, a date column, a formula column) as xlsx, and the
// same cells (formulas as their results) as csv.
//   generate-workbook CELLS OUT.xlsx OUT.csv
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The row count is derived by dividing by this, but the row loop writes columns 0 to 9 one by one,
// and the csv line lists the same ten fields. Changing this value alone would make the two
// disagree.
const int kColumns = 10;
const int kStyles = 300;
// Word numbers wrap here, so the three text columns together draw on at most 2000 distinct
// strings: Word(2001) is "item 1" again.
const int kWords = 2000;

std::string Word(long i) { return "item " + std::to_string(i % kWords); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: generate-workbook CELLS OUT.xlsx OUT.csv\n");
        return 1;
    }
    long cells = std::strtol(argv[1], nullptr, 10);
    // Integer division drops an incomplete row: 1005 cells give 100 rows, that is 1000 cells.
    long rows = cells / kColumns;
    lxw_workbook* book = workbook_new(argv[2]);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    FILE* csv = std::fopen(argv[3], "w");
    if (book == nullptr || sheet == nullptr || csv == nullptr) {
        std::fprintf(stderr, "generate-workbook: cannot create the outputs\n");
        return 1;
    }
    std::vector<lxw_format*> styles;
    const char* const numFormats[] = {"0.00", "#,##0", "0%", "0.000", "#,##0.00;[Red]-#,##0.00"};
    // Differing periods mix the properties. Style 21 is bold, italic, coloured 0x606060 (21 % 15 =
    // 6), filled with 0xFFFEEB and formatted "#,##0", without a bottom line.
    for (int i = 0; i < kStyles; ++i) {
        lxw_format* f = workbook_add_format(book);
        if (i % 2) format_set_bold(f);
        if (i % 3 == 0) format_set_italic(f);
        format_set_font_color(f, static_cast<lxw_color_t>(0x101010 * (i % 15)));
        if (i % 5 == 0) format_set_bottom(f, LXW_BORDER_THIN);
        if (i % 7 == 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, static_cast<lxw_color_t>(0xFFFF00 - i));
        }
        format_set_num_format(f, numFormats[i % 5]);
        styles.push_back(f);
    }
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (long r = 0; r < rows; ++r) {
        lxw_row_t row = static_cast<lxw_row_t>(r);
        double a = static_cast<double>(r);
        double c = (r % 977) * 1.25;
        // Serial day numbers from 40000 to 43649; the date format is what makes them show as
        // dates.
        double d = 40000 + (r % 3650);
        double e = r * 0.001;
        worksheet_write_number(sheet, row, 0, a, nullptr);
        worksheet_write_string(sheet, row, 1, Word(r).c_str(), nullptr);
        worksheet_write_number(sheet, row, 2, c, styles[static_cast<size_t>(r % kStyles)]);
        worksheet_write_number(sheet, row, 3, d, date);
        worksheet_write_number(sheet, row, 4, e, nullptr);
        worksheet_write_string(sheet, row, 5, Word(r * 7).c_str(), nullptr);
        worksheet_write_number(sheet, row, 6, r % 100, nullptr);
        // Rows count from 0 in the library but from 1 in formula text, so row 0 gets =A1+C1. Its
        // result is passed along as the cached value, which matches the csv.
        std::string formula = "=A" + std::to_string(r + 1) + "+C" + std::to_string(r + 1);
        worksheet_write_formula_num(sheet, row, 7, formula.c_str(), nullptr, a + c);
        worksheet_write_number(sheet, row, 8, -a, nullptr);
        worksheet_write_string(sheet, row, 9, Word(r * 13).c_str(), nullptr);
        // Seventeen significant digits let a double be read back unchanged.
        std::fprintf(csv, "%ld,%s,%.17g,%.17g,%.17g,%s,%ld,%.17g,%.17g,%s\n", r, Word(r).c_str(), c, d, e,
                     Word(r * 7).c_str(), r % 100, a + c, -a, Word(r * 13).c_str());
    }
    // Closing the workbook writes the xlsx and frees the book with its formats, so it must follow
    // the last cell.
    if (workbook_close(book) != LXW_NO_ERROR || std::fclose(csv) != 0) {
        std::fprintf(stderr, "generate-workbook: cannot write the outputs\n");
        return 1;
    }
    return 0;
}
