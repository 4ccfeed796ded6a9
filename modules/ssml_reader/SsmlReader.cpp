// SpreadsheetML 2003 workbooks: a first pass for the sheet names (formulas may name sheets
// that come later), then the walk that hands cells over as the rows come.
#include "ssml_reader/SsmlReader.h"

#include "format/DFormatRunList.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "package/Source.h"
#include "package/Xml.h"
#include "reader_common/DateSerial.h"
#include "reader_common/SheetDelivery.h"
#include "reader_common/StyleBuilder.h"
#include "reader_common/Captions.h"
#include "settings/DCaption.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "ssml_reader/SsmlStyles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace ssmod {
namespace {

using sspkg::XmlReader;

constexpr char kKind[] = "xls-xml";
constexpr char kSpreadsheetUri[] = "urn:schemas-microsoft-com:office:spreadsheet";
constexpr long kMaxSheets = 10000;
// The tokenizer copies what it is handed into its buffer: the text goes over in pieces.
constexpr size_t kXmlChunk = 256 * 1024;

void MapNamespaces(XmlReader& x) {
    x.MapNamespace(kSpreadsheetUri, SSML_NS);
    x.MapNamespace("urn:schemas-microsoft-com:office:office", SSML_OFFICE);
    x.MapNamespace("urn:schemas-microsoft-com:office:excel", SSML_EXCEL);
    x.MapNamespace("http://www.w3.org/TR/REC-html40", SSML_HTML);
}

bool LongOf(const std::string_view* v, long& out) {
    if (v == nullptr) return false;
    auto r = std::from_chars(v->data(), v->data() + v->size(), out);
    if (r.ec == std::errc::result_out_of_range) {
        out = v->empty() || (*v)[0] != '-' ? 0x7FFFFFFFFFFFFFFFL : -0x7FFFFFFFFFFFFFFFL;
        return true;
    }
    return r.ec == std::errc() && r.ptr == v->data() + v->size();
}

bool DoubleOf(std::string_view v, double& out) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    auto r = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(out);
}

// The names of the worksheets in order, from a pass that skips their content. A workbook that
// cannot hold two worksheets (the word occurs twice at most: one start and one end tag) needs
// no pass: its formulas can name no sheet that comes later.
std::vector<std::string> SheetNames(std::string_view data) {
    std::vector<std::string> names;
    int seen = 0;
    for (size_t at = data.find("Worksheet"); at != std::string_view::npos && seen < 3;
         at = data.find("Worksheet", at + 9))
        ++seen;
    if (seen <= 2) return names;
    sspkg::MemorySource source(data, kXmlChunk);
    XmlReader x(source);
    MapNamespaces(x);
    if (x.Next() != XmlReader::START) return names;
    for (;;) {
        XmlReader::Event e = x.Next();
        if (e != XmlReader::START) {
            if (e == XmlReader::TEXT) continue;
            break;
        }
        if (x.Name() == "Worksheet" && names.size() < static_cast<size_t>(kMaxSheets)) {
            const std::string_view* n = SsmlAttr(x, "Name");
            names.emplace_back(n != nullptr ? std::string(n->substr(0, 1024)) : std::string());
        }
        if (!x.Skip()) break;
    }
    return names;
}

// One run of rich text: UTF-16 positions and the font over them.
struct Segment {
    long from, to;
    FontDesc font;
};

class SsmlWalk {
public:
    SsmlWalk(XmlReader& xml, DWorkbook& workbook, CellSink& sink, const ReadOptions& options)
        : x_(xml), workbook_(workbook), out_(workbook, sink, options), builder_(workbook), styles_(builder_) {}

    bool Run(const std::vector<std::string>& names, std::string& why) {
        for (size_t i = 0; i < names.size(); ++i) {
            std::string n = names[i].empty() ? "Sheet" + std::to_string(i + 1) : names[i];
            if (out_.AddSheet(n) == nullptr) {
                why = "a sheet could not be made";
                return false;
            }
        }
        if (!Document()) {
            if (out_.Refused() != 0) return false;
            why = why_.empty() ? x_.Error() : why_;
            if (why.empty()) why = "the XML is not well formed";
            return false;
        }
        if (sheetNo_ == 0) {
            why = "the workbook has no worksheet";
            return false;
        }
        return out_.Finish();
    }
    SheetDelivery& Out() { return out_; }
    long activeSheet = -1;     // the first worksheet marked selected
    long workbookActive = -1;  // the workbook's ActiveSheet

private:
    template <typename F>
    bool Children(F&& f) {
        for (;;) {
            XmlReader::Event e = x_.Next();
            if (e == XmlReader::ERROR || e == XmlReader::DONE) return false;
            if (e == XmlReader::END) return true;
            if (e == XmlReader::START && !f()) return false;
        }
    }
    bool Text(std::string& out) {
        out.clear();
        return x_.ReadText(out);
    }

    bool Document() {
        if (x_.Next() != XmlReader::START) return false;
        if (x_.Namespace() != SSML_NS || x_.Name() != "Workbook") {
            why_ = "the root element is not a SpreadsheetML workbook";
            return false;
        }
        if (!Children([&] { return WorkbookChild(); })) return false;
        return x_.Next() == XmlReader::DONE;
    }

    bool WorkbookChild() {
        std::string_view n = x_.Name();
        if (n == "DocumentProperties") return Properties();
        if (n == "ExcelWorkbook") {
            return Children([&] {
                // Serials counted from 1904 (dates written as such stay what they are).
                if (x_.Name() == "Date1904") {
                    date1904_ = true;
                    return x_.Skip();
                }
                if (x_.Name() != "ActiveSheet") return x_.Skip();
                if (!Text(text_)) return false;
                long sheet = -1;
                std::string_view t = text_;
                if (LongOf(&t, sheet) && sheet >= 0) workbookActive = sheet;
                return true;
            });
        }
        if (n == "Styles") {
            return Children([&] { return x_.Name() == "Style" ? styles_.ReadStyle(x_) : x_.Skip(); });
        }
        if (n == "Names") return Names();
        if (n == "Worksheet") return Worksheet();
        return x_.Skip();
    }

    bool Properties() {
        static const char* const kFields[] = {"Title", "Subject", "Author", "Keywords", "Description", "LastAuthor"};
        return Children([&] {
            int field = -1;
            for (int i = 0; i < 6; ++i) {
                if (x_.Name() == kFields[i]) field = i;
            }
            if (field < 0) return x_.Skip();
            if (!Text(text_)) return false;
            if (text_.empty()) return true;
            DDocInfo* info = workbook_.GetDocInfo();
            DString v = Utf8ToDString(text_.substr(0, 65536));
            switch (field) {
                case 0: info->SetTitle(v); break;
                case 1: info->SetSubject(v); break;
                case 2: info->SetAuthor(v); break;
                case 3: info->SetKeywords(v); break;
                case 4: info->SetDescription(v); break;
                default: info->SetLastRevisor(v); break;
            }
            return true;
        });
    }

    static FormulaGrammar GrammarOf(std::string_view& formula) {
        if (formula.size() >= 3 && formula.compare(0, 3, "of:") == 0) return FormulaGrammar::OPENFORMULA;
        return FormulaGrammar::R1C1;
    }

    bool Names(long sheet = -1) {
        return Children([&] {
            if (x_.Name() != "NamedRange") return x_.Skip();
            const std::string_view* name = SsmlAttr(x_, "Name");
            const std::string_view* refers = SsmlAttr(x_, "RefersTo");
            // A sheet's print area belongs to its page setup.
            if (sheet >= 0 && name != nullptr && refers != nullptr && *name == "Print_Area") {
                std::string r(*refers);
                std::string_view rv = r;
                FormulaGrammar grammar = GrammarOf(rv);
                DSSDimension area;
                if (out_.BlockOf(rv, grammar, sheet, area)) {
                    printArea_ = area;
                    havePrintArea_ = true;
                }
                return x_.Skip();
            }
            if (name != nullptr && refers != nullptr && !name->empty() && name->size() <= 255 &&
                out_.Names().FindName(*name) < 0) {
                std::string n(*name), r(*refers);
                std::string_view rv = r;
                out_.AddName(n, rv, GrammarOf(rv));
            }
            return x_.Skip();
        });
    }

    bool Worksheet() {
        const long sheet = sheetNo_++;
        if (sheet >= out_.SheetCount()) {
            // A worksheet no first pass announced: named here.
            const std::string_view* n = SsmlAttr(x_, "Name");
            std::string name = n != nullptr && !n->empty() ? std::string(n->substr(0, 1024))
                                                           : "Sheet" + std::to_string(sheet + 1);
            if (out_.SheetCount() >= kMaxSheets || out_.AddSheet(name) == nullptr) {
                why_ = "too many worksheets";
                return false;
            }
        }
        print_ = DPrintData();
        havePrint_ = havePrintArea_ = false;
        // A protected sheet: the worksheet's attribute, or ProtectContents among its options.
        bool protectedSheet = Flag(SsmlAttr(x_, "Protected"));
        bool ok = Children([&] {
            std::string_view n = x_.Name();
            if (n == "Table") return Table(sheet);
            if (n == "WorksheetOptions") return Options(sheet, protectedSheet);
            if (n == "Names") return Names(sheet);
            return x_.Skip();
        });
        if (!ok) return false;
        DWorksheet* ws = workbook_.GetWorksheetList()->GetWorksheet(sheet);
        if (protectedSheet && ws != nullptr) ws->SetProtection(DWorksheet::PROTECTED);
        if ((havePrint_ || havePrintArea_) && ws != nullptr) {
            ws->SetPrintData(&print_);
            // The sheet's copy leaves the print area out: it is set on the sheet's own record.
            if (havePrintArea_ && ws->GetPrintData() != nullptr) ws->GetPrintData()->SetPrintArea(&printArea_);
        }
        return true;
    }

    long StyleOf(const std::string_view* id, long fallback) const {
        if (id == nullptr) return fallback;
        long s = styles_.IdOf(*id);
        return s >= 0 ? s : fallback;
    }

    bool Table(long sheet) {
        // Cells that name no style (nor their row, column or table) are left without one.
        const long tableStyle = StyleOf(SsmlAttr(x_, "StyleID"), -1);
        const long defaultWidth = Twips(SsmlAttr(x_, "DefaultColumnWidth"));
        const long defaultHeight = Twips(SsmlAttr(x_, "DefaultRowHeight"));
        if (defaultWidth > 0 || defaultHeight > 0) {
            if (DWorksheet* ws = workbook_.GetWorksheetList()->GetWorksheet(sheet)) {
                DDefaults defaults;
                DTwip width(defaultWidth), height(defaultHeight);
                if (defaultWidth > 0) defaults.SetColWidth(&width);
                if (defaultHeight > 0) defaults.SetRowHeight(&height);
                ws->SetDefaults(&defaults);
            }
        }
        columnStyles_.clear();
        long nextColumn = 0;  // 0-based
        long nextRow = 0;
        return Children([&] {
            std::string_view n = x_.Name();
            if (n == "Column") {
                long index = nextColumn + 1, span = 0;
                if (LongOf(SsmlAttr(x_, "Index"), index) && index - 1 < nextColumn) {
                    why_ = "a column index goes back over columns already described";
                    return false;
                }
                LongOf(SsmlAttr(x_, "Span"), span);
                if (span < 0) span = 0;
                if (index > kSheetColumns + 1) index = kSheetColumns + 1;
                long first = index - 1;
                long last = span > kSheetColumns ? kSheetColumns : first + span;
                if (last >= kSheetColumns) last = kSheetColumns - 1;
                long twips = Twips(SsmlAttr(x_, "Width"));
                bool hidden = Flag(SsmlAttr(x_, "Hidden"));
                long style = StyleOf(SsmlAttr(x_, "StyleID"), -1);
                for (long c = first; c <= last && c < kSheetColumns; ++c) {
                    if ((twips >= 0 || hidden) && !out_.Line(sheet, true, c, twips, hidden)) return false;
                    if (style >= 0) {
                        if (columnStyles_.empty()) columnStyles_.assign(static_cast<size_t>(kSheetColumns), -1);
                        columnStyles_[static_cast<size_t>(c)] = style;
                    }
                }
                nextColumn = first >= kSheetColumns ? kSheetColumns : std::max(first, last) + 1;
                return x_.Skip();
            }
            if (n == "Row") return Row(sheet, tableStyle, nextRow);
            return x_.Skip();
        });
    }

    static long Twips(const std::string_view* points) {
        double p = 0;
        if (points == nullptr || !DoubleOf(*points, p) || p < 0 || p > 100000) return -1;
        return std::lround(p * 20.0);
    }
    static bool Flag(const std::string_view* v) { return v != nullptr && (*v == "1" || *v == "true" || *v == "True"); }

    bool Row(long sheet, long tableStyle, long& nextRow) {
        long index = nextRow + 1, span = 0;
        if (LongOf(SsmlAttr(x_, "Index"), index) && index - 1 < nextRow) {
            why_ = "a row index goes back over rows already read";
            return false;
        }
        LongOf(SsmlAttr(x_, "Span"), span);
        if (span < 0) span = 0;
        if (index > kSheetRows + 1) index = kSheetRows + 1;
        const long row = index - 1;
        long last = span >= kSheetRows ? kSheetRows - 1 : row + span;
        if (last >= kSheetRows) last = kSheetRows - 1;
        long twips = Twips(SsmlAttr(x_, "Height"));
        bool hidden = Flag(SsmlAttr(x_, "Hidden"));
        const long rowStyle = StyleOf(SsmlAttr(x_, "StyleID"), -1);
        for (long r = row; r <= last && r < kSheetRows; ++r) {
            if ((twips >= 0 || hidden) && !out_.Line(sheet, false, r, twips, hidden)) return false;
        }
        nextRow = row >= kSheetRows ? kSheetRows : std::max(row, last) + 1;
        long nextCell = 0;
        return Children([&] {
            if (x_.Name() != "Cell") return x_.Skip();
            return Cell(sheet, row, nextCell, rowStyle >= 0 ? rowStyle : tableStyle);
        });
    }

    bool Cell(long sheet, long row, long& nextCell, long inherited) {
        long index = nextCell + 1;
        if (LongOf(SsmlAttr(x_, "Index"), index) && index - 1 < nextCell) {
            why_ = "a cell index goes back over cells already read";
            return false;
        }
        if (index > kSheetColumns + 1) index = kSheetColumns + 1;
        const long col = index - 1;
        long across = 0, down = 0;
        LongOf(SsmlAttr(x_, "MergeAcross"), across);
        LongOf(SsmlAttr(x_, "MergeDown"), down);
        if (across < 0) across = 0;
        if (down < 0) down = 0;
        if (across > kSheetColumns) across = kSheetColumns;
        if (down > kSheetRows) down = kSheetRows;
        nextCell = col >= kSheetColumns ? kSheetColumns : std::min(col + across, kSheetColumns) + 1;
        long style = -1;
        if (const std::string_view* id = SsmlAttr(x_, "StyleID")) style = StyleOf(id, -1);
        if (style < 0 && col >= 0 && col < static_cast<long>(columnStyles_.size()))
            style = columnStyles_[static_cast<size_t>(col)];
        if (style < 0) style = inherited;
        formula_.clear();
        note_.clear();
        if (const std::string_view* f = SsmlAttr(x_, "Formula")) formula_.assign(f->data(), f->size());
        bool haveData = false;
        std::string type;
        text_.clear();
        segments_.clear();
        rich_ = false;
        if (!Children([&] {
                if ((x_.Name() == "Data" && (x_.Namespace() == SSML_NS || x_.Namespace() == sspkg::kNoNamespace)) &&
                    !haveData) {
                    haveData = true;
                    if (const std::string_view* t = SsmlAttr(x_, "Type")) type.assign(t->data(), t->size());
                    return Data(style);
                }
                if (x_.Name() == "Comment") {
                    // A note: the text of its Data, formatting left aside.
                    if (!Text(note_)) return false;
                    if (note_.size() > 32767) note_.resize(32767);
                    return true;
                }
                return x_.Skip();
            }))
            return false;
        bool ok = true;
        if (across > 0 || down > 0) ok = out_.Merge(sheet, row, col, row + down, col + across);
        if (!ok) return false;
        if (col >= kSheetColumns || row >= kSheetRows) return true;
        if (!note_.empty()) out_.NoteForNextCell(note_);
        if (!formula_.empty()) {
            FormulaResult result;
            double number = 0;
            if (haveData) {
                if (type == "Number" && DoubleOf(text_, number)) {
                    result.kind = FormulaResult::NUMBER;
                    result.number = number;
                } else if (type == "Boolean") {
                    result.kind = FormulaResult::LOGICAL;
                    result.number = text_ == "1" || text_ == "TRUE" || text_ == "true" ? 1 : 0;
                } else if (type == "Error") {
                    result.kind = FormulaResult::ERROR;
                    result.text = text_;
                } else if (type == "DateTime" && ParseIsoDateTime(text_, number)) {
                    result.kind = FormulaResult::NUMBER;
                    result.number = number;
                } else {
                    result.kind = FormulaResult::TEXT;
                    result.text = text_;
                }
            }
            if (result.kind == FormulaResult::NUMBER && type == "Number") result.number = Serial(result.number, style);
            std::string_view f = formula_;
            FormulaGrammar grammar = GrammarOf(f);
            return out_.Formula(sheet, row, col, style, f, grammar, nullptr, result);
        }
        // A cell with only a note carries it as an empty label.
        if (!haveData) return note_.empty() || out_.Label(sheet, row, col, style, {}, nullptr);
        double number = 0;
        if (type == "Number") {
            if (DoubleOf(text_, number)) return out_.Number(sheet, row, col, style, Serial(number, style));
        } else if (type == "Boolean") {
            return out_.Logical(sheet, row, col, style, text_ == "1" || text_ == "TRUE" || text_ == "true");
        } else if (type == "Error") {
            return out_.Error(sheet, row, col, style, text_);
        } else if (type == "DateTime") {
            if (ParseIsoDateTime(text_, number)) return out_.Number(sheet, row, col, style, number);
        }
        if (text_.empty()) return note_.empty() || out_.Label(sheet, row, col, style, {}, nullptr);
        if (rich_) {
            DFormatRunList runs;
            for (const Segment& s : segments_) {
                long attr = builder_.TextAttr(s.font);
                if (attr >= 0 && s.to >= s.from) runs.SetValue(s.from, s.to, attr);
            }
            return out_.Label(sheet, row, col, style, text_, &runs);
        }
        return out_.Label(sheet, row, col, style, text_, nullptr);
    }

    // A number as the model keeps it: a date of the 1904 system counted from 1899-12-30.
    double Serial(double v, long style) const {
        return date1904_ && styles_.IsDate(style) ? v + kDays1904To1900 : v;
    }

    // UTF-16 units of UTF-8 text.
    static long Units(std::string_view t) {
        long units = 0;
        for (char ch : t) {
            auto c = static_cast<unsigned char>(ch);
            if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
        }
        return units;
    }

    // The Data element's text; HTML formatting inside (B, I, U, S, Sub, Sup, Font) becomes runs.
    bool Data(long style) {
        const FontDesc* base = styles_.FontOf(style);
        std::vector<FontDesc>& stack = fontStack_;
        stack.assign(1, base != nullptr ? *base : FontDesc());
        long units = 0;
        for (;;) {
            XmlReader::Event e = x_.Next();
            if (e == XmlReader::ERROR || e == XmlReader::DONE) return false;
            if (e == XmlReader::TEXT) {
                std::string_view t = x_.Text();
                if (text_.size() + t.size() > (64u << 20)) continue;
                text_.append(t.data(), t.size());
                long n = Units(t);
                if (n > 0 && stack.size() > 1) {
                    rich_ = true;
                    if (segments_.size() < 4096) segments_.push_back({units, units + n - 1, stack.back()});
                } else if (n > 0 && segments_.size() < 4096) {
                    segments_.push_back({units, units + n - 1, stack.front()});
                }
                units += n;
                continue;
            }
            if (e == XmlReader::END) {
                if (stack.size() == 1) return true;
                stack.pop_back();
                continue;
            }
            // START of a formatting element.
            FontDesc f = stack.back();
            std::string_view n = x_.Name();
            if (n == "B") f.bold = true;
            else if (n == "I") f.italic = true;
            else if (n == "U") f.underline = 1;
            else if (n == "S") f.strike = true;
            else if (n == "Sup") f.superscript = true;
            else if (n == "Sub") f.subscript = true;
            else if (n == "Font") {
                for (const sspkg::XmlAttribute& a : x_.Attributes()) {
                    if (a.name == "Face") f.name = std::string(a.value.substr(0, 255));
                    else if (a.name == "Color") f.color = ParseHexColor(a.value);
                    else if (a.name == "Size") {
                        double p = 0;
                        if (DoubleOf(a.value, p) && p > 0) f.points = p;
                    }
                }
            }
            stack.push_back(f);
        }
    }

    // An attribute of the excel namespace (or without one).
    const std::string_view* XAttr(std::string_view name) const {
        const std::string_view* v = x_.Attribute(SSML_EXCEL, name);
        return v != nullptr ? v : x_.Attribute(sspkg::kNoNamespace, name);
    }

    // Page layout, margins (in inches), header and footer.
    bool PageSetup(long sheet, DPrintData& print) {
        const std::string sheetName = out_.Names().SheetName(sheet);
        return Children([&] {
            std::string_view n = x_.Name();
            if (n == "Layout") {
                if (const std::string_view* o = XAttr("Orientation"))
                    print.SetOrientation(*o == "Landscape" ? DPrintData::LANDSCAPE : DPrintData::PORTRAIT);
                int centering = (Flag(XAttr("CenterHorizontal")) ? 1 : 0) | (Flag(XAttr("CenterVertical")) ? 2 : 0);
                if (centering != 0)
                    print.SetCentering(centering == 3 ? DPrintData::BOTH_CENTERING
                                       : centering == 2 ? DPrintData::TOP_TO_BOTTOM
                                                        : DPrintData::LEFT_TO_RIGHT);
            } else if (n == "PageMargins") {
                DMargins margins;
                auto inches = [&](const char* name, long (DMargins::*set)(const DTwip*)) {
                    double v = 0;
                    const std::string_view* a = XAttr(name);
                    if (a != nullptr && DoubleOf(*a, v) && v >= 0 && v < 1000) {
                        DTwip t(std::lround(v * 1440.0));
                        (margins.*set)(&t);
                    }
                };
                inches("Top", &DMargins::SetTop);
                inches("Bottom", &DMargins::SetBottom);
                inches("Left", &DMargins::SetLeft);
                inches("Right", &DMargins::SetRight);
                print.SetMargins(&margins);
            } else if (n == "Header" || n == "Footer") {
                if (const std::string_view* data = XAttr("Data")) {
                    DCaption caption;
                    FillSpreadsheetCaption(data->substr(0, 8192), sheetName, caption);
                    if (n == "Header") print.SetHeader(&caption);
                    else print.SetFooter(&caption);
                }
            }
            return x_.Skip();
        });
    }

    bool Options(long sheet, bool& protectedSheet) {
        bool frozen = false, selected = false, haveSplit = false;
        long splitH = 0, splitV = 0, topRow = -1, leftCol = -1, pane = -1, zoom = -1;
        DPrintData& print = print_;
        bool& havePrint = havePrint_;
        bool ok = Children([&] {
            std::string_view n = x_.Name();
            if (n == "PageSetup") {
                havePrint = true;
                return PageSetup(sheet, print);
            }
            if (n == "Print") {
                havePrint = true;
                return Children([&] {
                    if (x_.Name() == "Gridlines") {
                        print.SetGrids(DPrintData::BOTH_GRIDS);
                        return x_.Skip();
                    }
                    if (x_.Name() != "PaperSizeIndex") return x_.Skip();
                    if (!Text(text_)) return false;
                    long code = 0;
                    std::string_view t = text_;
                    if (LongOf(&t, code)) print.SetStdWinPaperType(code);
                    return true;
                });
            }
            if (n == "ProtectContents") {
                if (!Text(text_)) return false;
                if (text_ == "True" || text_ == "true" || text_ == "1") protectedSheet = true;
                return true;
            }
            if (n == "Selected") selected = true;
            if (n == "FreezePanes") frozen = true;
            long* target = n == "SplitHorizontal"       ? &splitH
                           : n == "SplitVertical"       ? &splitV
                           : n == "TopRowBottomPane"    ? &topRow
                           : n == "LeftColumnRightPane" ? &leftCol
                           : n == "ActivePane"          ? &pane
                           : n == "Zoom"                ? &zoom
                                                        : nullptr;
            if (target == nullptr) return x_.Skip();
            if (!Text(text_)) return false;
            std::string_view t = text_;
            long v = 0;
            if (LongOf(&t, v) && v >= 0 && v < 0x7FFFFFFF) {
                *target = v;
                if (target == &splitH || target == &splitV) haveSplit = true;
            }
            return true;
        });
        if (!ok) return false;
        if (selected && activeSheet < 0) activeSheet = sheet;
        DWorksheet* ws = workbook_.GetWorksheetList()->GetWorksheet(sheet);
        if (ws == nullptr) return true;
        if (zoom > 0 && zoom != 100 && zoom <= 4000) {
            DViewInfo view;
            if (DViewInfo* old = ws->GetViewInfo()) view.Copy(old);
            view.SetZoom(zoom);
            ws->SetViewInfo(&view);
        }
        if (!haveSplit || (splitH <= 0 && splitV <= 0)) return true;
        DViewInfo view;
        if (DViewInfo* old = ws->GetViewInfo()) view.Copy(old);
        DSplitInfo split;
        const long rows = std::min(splitH, kSheetRows - 1), cols = std::min(splitV, kSheetColumns - 1);
        if (frozen) {
            split.SetMode(DSplitInfo::FREEZE);
            split.SetNumColFromLeft(cols);
            split.SetNumRowsFromTop(rows);
        } else {
            split.SetMode(DSplitInfo::SPLIT);
            split.SetDistFromLeft(DTwip(splitV));
            split.SetDistFromTop(DTwip(splitH));
        }
        DCoord br;
        br.SetSheet(sheet);
        br.SetColumn(leftCol >= 0 ? std::min(leftCol, kSheetColumns - 1) : frozen ? cols : 0);
        br.SetRow(topRow >= 0 ? std::min(topRow, kSheetRows - 1) : frozen ? rows : 0);
        split.SetBottomRightPaneCoord(&br);
        static const long kPanes[] = {DSplitInfo::BOTTOM_RIGHT, DSplitInfo::TOP_RIGHT, DSplitInfo::BOTTOM_LEFT,
                                      DSplitInfo::TOP_LEFT};
        split.SetActivePane(pane >= 0 && pane < 4 ? kPanes[pane] : static_cast<long>(DSplitInfo::BOTTOM_RIGHT));
        view.SetSplitInfo(&split);
        ws->SetViewInfo(&view);
        return true;
    }

    XmlReader& x_;
    DWorkbook& workbook_;
    SheetDelivery out_;
    StyleBuilder builder_;
    SsmlStyles styles_;
    std::string why_;
    std::string text_;
    std::string formula_;
    std::string note_;
    std::vector<Segment> segments_;
    std::vector<FontDesc> fontStack_;
    std::vector<long> columnStyles_;
    bool rich_ = false;
    bool date1904_ = false;
    DPrintData print_;      // the page setup of the worksheet being read
    bool havePrint_ = false;
    DSSDimension printArea_;
    bool havePrintArea_ = false;
    long sheetNo_ = 0;
};

}  // namespace

Recognition RecognizeSsml(std::string_view data) {
    if (sspkg::XmlRootIs(data, kSpreadsheetUri, "Workbook")) return Recognition::CERTAIN;
    std::string_view head = data.substr(0, 4096);
    size_t pi = head.find("<?mso-application");
    if (pi != std::string_view::npos) {
        size_t end = head.find("?>", pi);
        std::string_view body = head.substr(pi, end == std::string_view::npos ? std::string_view::npos : end - pi);
        if (body.find("Excel.Sheet") != std::string_view::npos) return Recognition::CERTAIN;
    }
    return Recognition::NO;
}

ReadResult ReadSsml(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    try {
        if (data.empty()) return DamagedRead(options, kKind, "the file is empty");
        std::vector<std::string> names = SheetNames(data);
        sspkg::MemorySource source(data, kXmlChunk);
        XmlReader xml(source);
        MapNamespaces(xml);
        SsmlWalk walk(xml, workbook, sink, options);
        std::string why;
        bool ok = walk.Run(names, why);
        ReadResult r;
        SheetDelivery& out = walk.Out();
        if (!ok && out.Refused() == 0) {
            r = DamagedRead(options, kKind, why);
        } else if (!ok) {
            r.error = ReadError::SINK;
            r.status = out.Refused();
            r.message = "the output refused the data of '" + options.name + "'";
        }
        r.cells = out.cells;
        r.invalidFormulas = out.invalidFormulas;
        long active = walk.workbookActive >= 0 ? walk.workbookActive : walk.activeSheet;
        r.activeSheet = active >= 0 && active < out.SheetCount() ? active : -1;
        return r;
    } catch (const std::bad_alloc&) {
        return DamagedRead(options, kKind, "it needs more memory than is available");
    } catch (...) {
        return DamagedRead(options, kKind, "unexpected failure");
    }
}

void RegisterSsmlReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "xls-xml";
    m.description = "SpreadsheetML 2003 (XML Spreadsheet)";
    m.extensions = {".xml"};
    m.recognize = RecognizeSsml;
    m.read = ReadSsml;
    registry.Add(m);
}

}  // namespace ssmod
