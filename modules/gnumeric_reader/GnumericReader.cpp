// Gnumeric workbooks: the walk over the XML, cells collected per sheet and handed over in row
// order with the style of the region that holds them.
#include "gnumeric_reader/GnumericReader.h"

#include "format/DColor.h"
#include "format/DFormatRunList.h"
#include "formula/DFormulaStream.h"
#include "formula/TextUtf8.h"
#include "gnumeric_reader/GnumericStyles.h"
#include "gnumeric_reader/GnumericText.h"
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
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "reader_common/Captions.h"
#include "settings/DCaption.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace ssmod {
namespace {

using sspkg::XmlReader;

constexpr char kKind[] = "gnumeric";

// Namespace ids.
enum : uint32_t { NS_GNM = 1, NS_OFFICE = 2, NS_DC = 3, NS_META = 4 };

// The namespaces Gnumeric has written its workbooks in, newest first.
const char* const kGnumericUris[] = {
    "http://www.gnumeric.org/v10.dtd", "http://www.gnumeric.org/v9.dtd", "http://www.gnumeric.org/v8.dtd",
    "http://www.gnome.org/gnumeric/v7", "http://www.gnome.org/gnumeric/v6", "http://www.gnome.org/gnumeric/v5",
    "http://www.gnome.org/gnumeric/v4", "http://www.gnome.org/gnumeric/v3", "http://www.gnome.org/gnumeric/v2",
    "http://www.gnome.org/gnumeric/",
};

// More sheets than this are refused: each one is a worksheet of the model.
constexpr long kMaxSheets = 10000;

// Cell value types of the file.
enum ValueType { VT_EMPTY = 10, VT_BOOLEAN = 20, VT_INTEGER = 30, VT_FLOAT = 40, VT_ERROR = 50, VT_STRING = 60 };

// One cell as collected (40 bytes): its text lives in the sheet's arena.
struct CellRecord {
    enum Kind : uint8_t { NUMBER, LOGICAL, ERROR, LABEL, FORMULA, SHARED, NOTE_ONLY };
    int32_t row, col;           // inside the sheet
    double number;
    uint32_t text, textLen;     // value or formula text
    uint32_t format, formatLen; // value format (rich-text markup)
    int32_t expr;               // shared expression ID, -1 for none
    Kind kind;
};

// A shared expression of a sheet: the formula text at its first cell, read once.
struct Expression {
    uint32_t text = 0, textLen = 0;
    long row = 0, col = 0;
    bool known = false;
    std::unique_ptr<DFormulaStream> tokens;
};

const std::string_view* Attr(XmlReader& x, std::string_view name) {
    for (const sspkg::XmlAttribute& a : x.Attributes()) {
        if (a.name == name) return &a.value;
    }
    return nullptr;
}

bool LongOf(const std::string_view* v, long& out) {
    if (v == nullptr) return false;
    auto r = std::from_chars(v->data(), v->data() + v->size(), out);
    return r.ec == std::errc() && r.ptr == v->data() + v->size();
}

bool DoubleOf(std::string_view v, double& out) {
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    auto r = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(out);
}

class GnumericWalk {
public:
    GnumericWalk(XmlReader& xml, DWorkbook& workbook, CellSink& sink, const ReadOptions& options)
        : x_(xml), workbook_(workbook), out_(workbook, sink, options), builder_(workbook), styles_(builder_) {}

    // Reads the document; false with `why` when it is damaged (a sink refusal is Refused()).
    bool Run(std::string& why) {
        if (!Document()) {
            if (out_.Refused() != 0) return false;
            why = why_.empty() ? x_.Error() : why_;
            if (why.empty()) why = "the XML is not well formed";
            return false;
        }
        if (out_.SheetCount() == 0) {
            why = "the workbook has no sheet";
            return false;
        }
        return out_.Finish();
    }
    SheetDelivery& Out() { return out_; }
    long activeSheet = -1;

private:
    // Calls `f` on every child element (standing on its START); `f` reads the child to its
    // end. Returns at the parent's END; false on an XML failure or when `f` fails.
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
        XmlReader::Event e = x_.Next();
        if (e != XmlReader::START) return false;
        if (x_.Namespace() != NS_GNM || x_.Name() != "Workbook") {
            why_ = "the root element is not a Gnumeric workbook";
            return false;
        }
        if (!Children([&] { return WorkbookChild(); })) return false;
        return x_.Next() == XmlReader::DONE;
    }

    bool WorkbookChild() {
        std::string_view n = x_.Name();
        if (x_.Namespace() == NS_OFFICE && n == "document-meta") return Meta();
        if (n == "SheetNameIndex") {
            return Children([&] {
                if (x_.Name() != "SheetName") return x_.Skip();
                if (!Text(text_)) return false;
                return NewSheet(text_);
            });
        }
        if (n == "Names") return Names(true);
        if (n == "Sheets") {
            return Children([&] { return x_.Name() == "Sheet" ? Sheet() : x_.Skip(); });
        }
        // Serials counted from 1904: the element, or the attribute of the calculation settings.
        if (n == "DateConvention") {
            if (!Text(text_)) return false;
            if (text_.find("1904") != std::string::npos) date1904_ = true;
            return true;
        }
        if (n == "Calculation") {
            const std::string_view* conv = Attr(x_, "DateConvention");
            if (conv != nullptr && conv->find("1904") != std::string_view::npos) date1904_ = true;
            return x_.Skip();
        }
        if (n == "UIData") {
            long tab = -1;
            if (LongOf(Attr(x_, "SelectedTab"), tab) && tab >= 0) activeSheet = tab;
            return x_.Skip();
        }
        return x_.Skip();
    }

    bool NewSheet(std::string_view name) {
        if (out_.SheetCount() >= kMaxSheets) {
            why_ = "the workbook has more than " + std::to_string(kMaxSheets) + " sheets";
            return false;
        }
        std::string n(name.substr(0, 1024));
        if (out_.AddSheet(n) == nullptr) {
            why_ = "a sheet could not be made";
            return false;
        }
        return true;
    }

    // Document properties of the embedded OpenDocument meta element.
    bool Meta() {
        return Children([&] {
            if (x_.Name() != "meta") return x_.Skip();
            return Children([&] {
                std::string_view n = x_.Name();
                uint32_t ns = x_.Namespace();
                int field = ns == NS_DC && n == "title"             ? 0
                            : ns == NS_DC && n == "subject"         ? 1
                            : ns == NS_META && n == "initial-creator" ? 2
                            : ns == NS_META && n == "keyword"       ? 3
                            : ns == NS_DC && n == "description"     ? 4
                            : ns == NS_DC && n == "creator"         ? 5
                                                                    : -1;
                if (field < 0) return x_.Skip();
                if (!Text(text_)) return false;
                if (text_.empty() || metaSet_[field]) return true;
                metaSet_[field] = true;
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
        });
    }

    // Named ranges and expressions; a sheet's own print area and title are left out.
    bool Names(bool workbookScope, long sheet = -1) {
        return Children([&] {
            if (x_.Name() != "Name") return x_.Skip();
            std::string name, value;
            bool ok = Children([&] {
                if (x_.Name() == "name") return Text(name);
                if (x_.Name() == "value") return Text(value);
                return x_.Skip();
            });
            if (!ok) return false;
            if (!workbookScope && name == "Print_Area") {
                DSSDimension area;
                if (out_.BlockOf(value, FormulaGrammar::A1, sheet, area)) {
                    printArea_ = area;
                    havePrintArea_ = true;
                }
                return true;
            }
            if (!workbookScope && name == "Sheet_Title") return true;
            if (name.size() <= 255 && !value.empty() && out_.Names().FindName(name) < 0)
                out_.AddName(name, value, FormulaGrammar::A1);
            return true;
        });
    }

    bool Sheet() {
        const long index = sheetNo_++;
        cells_.clear();
        arena_.clear();
        exprs_.clear();
        merges_.clear();
        notes_.clear();
        regions_ = StyleRegions();
        sorted_ = true;
        frozen_ = false;
        nextLine_[0] = nextLine_[1] = 0;
        zoom_ = -1;
        tabColor_ = kNoColor;
        havePrint_ = haveHeader_ = haveFooter_ = havePrintArea_ = false;
        printArea_ = DSSDimension();
        print_ = DPrintData();
        margins_ = DMargins();
        centering_ = 0;
        for (std::string& h : header_) h.clear();
        for (std::string& f : footer_) f.clear();
        defaultSize_[0] = defaultSize_[1] = -1;
        if (const std::string_view* tab = Attr(x_, "TabColor")) {
            unsigned long rgb = 0;
            if (ParseGnumericColor(*tab, rgb)) tabColor_ = rgb;
        }
        bool ok = Children([&] { return SheetChild(index); });
        if (!ok) return false;
        if (index >= out_.SheetCount() && !NewSheet("Sheet" + std::to_string(index + 1))) return false;
        return DeliverSheet(index);
    }

    bool SheetChild(long index) {
        std::string_view n = x_.Name();
        if (n == "Name") {
            if (!Text(text_)) return false;
            if (index >= out_.SheetCount()) return NewSheet(text_);
            return true;
        }
        // Everything else describes the sheet, which must exist by now.
        if (index >= out_.SheetCount() && !NewSheet("Sheet" + std::to_string(index + 1))) return false;
        if (n == "Styles") {
            return Children([&] { return x_.Name() == "StyleRegion" ? StyleRegion() : x_.Skip(); });
        }
        if (n == "Cols" || n == "Rows") {
            const bool columns = n == "Cols";
            double points = 0;
            const std::string_view* size = Attr(x_, "DefaultSizePts");
            if (size != nullptr && DoubleOf(*size, points) && points > 0 && points < 100000)
                defaultSize_[columns ? 0 : 1] = std::lround(points * 20.0);
            return Children([&] {
                if (x_.Name() != (columns ? "ColInfo" : "RowInfo")) return x_.Skip();
                Line(index, columns);
                return x_.Skip();
            });
        }
        if (n == "Cells") {
            return Children([&] { return x_.Name() == "Cell" ? Cell() : x_.Skip(); });
        }
        if (n == "MergedRegions") {
            return Children([&] {
                if (x_.Name() != "Merge") return x_.Skip();
                if (!Text(text_)) return false;
                long r1, c1, r2, c2;
                if (ParseA1Block(text_, r1, c1, r2, c2)) merges_.push_back({r1, c1, r2, c2});
                return true;
            });
        }
        if (n == "SheetLayout") {
            return Children([&] {
                if (x_.Name() == "FreezePanes") {
                    const std::string_view* a = Attr(x_, "FrozenTopLeft");
                    const std::string_view* b = Attr(x_, "UnfrozenTopLeft");
                    if (a != nullptr && b != nullptr && ParseA1Cell(*a, frozenRow_, frozenCol_) &&
                        ParseA1Cell(*b, unfrozenRow_, unfrozenCol_) && unfrozenRow_ >= frozenRow_ &&
                        unfrozenCol_ >= frozenCol_)
                        frozen_ = true;
                }
                return x_.Skip();
            });
        }
        if (n == "Names") return Names(false, index);
        if (n == "PrintInformation") return PrintInformation();
        if (n == "Objects") {
            return Children([&] {
                if (x_.Name() == "CellComment") {
                    const std::string_view* at = Attr(x_, "ObjectBound");
                    const std::string_view* text = Attr(x_, "Text");
                    long row = 0, col = 0;
                    if (at != nullptr && text != nullptr && !text->empty() && ParseA1Cell(*at, row, col)) {
                        std::string& note = notes_[(static_cast<uint64_t>(row) << 32) | static_cast<uint64_t>(col)];
                        note.assign(text->data(), std::min<size_t>(text->size(), 32767));
                    }
                }
                return x_.Skip();
            });
        }
        if (n == "Zoom") {
            if (!Text(text_)) return false;
            double factor = 0;
            if (DoubleOf(text_, factor) && factor > 0 && factor <= 40) zoom_ = std::lround(factor * 100);
            return true;
        }
        return x_.Skip();
    }

    // Page setup: margins, orientation, paper, centring, grid lines, header and footer.
    bool PrintInformation() {
        havePrint_ = true;
        return Children([&] {
            std::string_view n = x_.Name();
            if (n == "Margins") {
                return Children([&] {
                    std::string_view side = x_.Name();
                    double points = 0;
                    const std::string_view* v = Attr(x_, "Points");
                    if (v != nullptr && DoubleOf(*v, points) && points >= 0 && points < 100000) {
                        DTwip t(std::lround(points * 20.0));
                        if (side == "top") margins_.SetTop(&t);
                        else if (side == "bottom") margins_.SetBottom(&t);
                        else if (side == "left") margins_.SetLeft(&t);
                        else if (side == "right") margins_.SetRight(&t);
                    }
                    return x_.Skip();
                });
            }
            if (n == "orientation" || n == "paper") {
                if (!Text(text_)) return false;
                if (n == "orientation") {
                    if (text_ == "landscape" || text_ == "reverse_landscape") print_.SetOrientation(DPrintData::LANDSCAPE);
                    else if (text_ == "portrait" || text_ == "reverse_portrait") print_.SetOrientation(DPrintData::PORTRAIT);
                } else {
                    long paper = PaperOf(text_);
                    if (paper >= 0) print_.SetPaperType(paper);
                }
                return true;
            }
            if (n == "hcenter" || n == "vcenter") {
                const std::string_view* v = Attr(x_, "value");
                if (v != nullptr && *v == "1") centering_ |= n == "hcenter" ? 1 : 2;
                return x_.Skip();
            }
            if (n == "grid") {
                const std::string_view* v = Attr(x_, "value");
                if (v != nullptr) print_.SetGrids(*v == "1" ? DPrintData::BOTH_GRIDS : DPrintData::NO_GRIDS);
                return x_.Skip();
            }
            if (n == "Header" || n == "Footer") {
                std::string& left = n == "Header" ? header_[0] : footer_[0];
                std::string& middle = n == "Header" ? header_[1] : footer_[1];
                std::string& right = n == "Header" ? header_[2] : footer_[2];
                if (const std::string_view* v = Attr(x_, "Left")) left.assign(v->substr(0, 4096));
                if (const std::string_view* v = Attr(x_, "Middle")) middle.assign(v->substr(0, 4096));
                if (const std::string_view* v = Attr(x_, "Right")) right.assign(v->substr(0, 4096));
                (n == "Header" ? haveHeader_ : haveFooter_) = true;
                return x_.Skip();
            }
            return x_.Skip();
        });
    }

    // Gnumeric's paper names of the common sizes.
    static long PaperOf(std::string_view name) {
        static const struct {
            const char* name;
            long paper;
        } kPapers[] = {
            {"iso_a3", DPrintData::PAPER_A3}, {"iso_a4", DPrintData::PAPER_A4}, {"iso_a5", DPrintData::PAPER_A5},
            {"iso_b4", DPrintData::PAPER_B4}, {"iso_b5", DPrintData::PAPER_B5}, {"na_letter", DPrintData::PAPER_LETTER},
            {"na_legal", DPrintData::PAPER_LEGAL}, {"na_executive", DPrintData::PAPER_EXECUTIVE},
            {"na_ledger", DPrintData::PAPER_LEDGER},
        };
        // Names may carry a size after an underscore ("iso_a4_210x297mm").
        for (const auto& p : kPapers) {
            std::string_view n(p.name);
            if (name == n || (name.size() > n.size() && name.compare(0, n.size(), n) == 0 && name[n.size()] == '_'))
                return p.paper;
        }
        return -1;
    }

    // A part of a Gnumeric header or footer: text with &[PAGE], &[PAGES], &[DATE], &[TIME],
    // &[FILE] fields and &[TAB] for the sheet's name; other fields are dropped.
    static void CaptionPart(std::string_view text, std::string_view sheet, DTokenStream& part) {
        std::string run;
        size_t i = 0;
        while (i < text.size()) {
            if (text.compare(i, 2, "&[") == 0) {
                size_t close = text.find(']', i);
                if (close != std::string_view::npos) {
                    std::string_view field = text.substr(i + 2, close - i - 2);
                    long type = field == "PAGE" ? KPL_PAGE_NUMBER : field == "PAGES" ? KPL_NUM_PAGES
                                : field == "DATE" ? KPL_DATE : field == "TIME" ? KPL_TIME
                                : field == "FILE" ? KPL_FILE_NAME : -1;
                    if (field == "TAB") {
                        run.append(sheet.data(), sheet.size());
                    } else if (type >= 0) {
                        AppendCaptionText(part, run);
                        run.clear();
                        AppendCaptionField(part, type);
                    }
                    i = close + 1;
                    continue;
                }
            }
            run.push_back(text[i++]);
        }
        AppendCaptionText(part, run);
    }

    void ApplyPrint(long index, DWorksheet* ws) {
        if ((!havePrint_ && !havePrintArea_) || ws == nullptr) return;
        std::string sheet = out_.Names().SheetName(index);
        print_.SetMargins(&margins_);
        print_.SetCentering(centering_ == 3 ? DPrintData::BOTH_CENTERING
                            : centering_ == 2 ? DPrintData::TOP_TO_BOTTOM
                            : centering_ == 1 ? DPrintData::LEFT_TO_RIGHT
                                              : DPrintData::NO_CENTERING);
        for (int k = 0; k < 2; ++k) {
            if (!(k == 0 ? haveHeader_ : haveFooter_)) continue;
            const std::string* parts = k == 0 ? header_ : footer_;
            DCaption caption;
            CaptionPart(parts[0], sheet, *caption.GetLeftPrintStream());
            CaptionPart(parts[1], sheet, *caption.GetCenterPrintStream());
            CaptionPart(parts[2], sheet, *caption.GetRightPrintStream());
            if (k == 0) print_.SetHeader(&caption);
            else print_.SetFooter(&caption);
        }
        ws->SetPrintData(&print_);
        // The sheet's copy leaves the print area out: it is set on the sheet's own record.
        if (havePrintArea_ && ws->GetPrintData() != nullptr) ws->GetPrintData()->SetPrintArea(&printArea_);
    }

    bool StyleRegion() {
        long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        bool have = LongOf(Attr(x_, "startRow"), r1) && LongOf(Attr(x_, "startCol"), c1) &&
                    LongOf(Attr(x_, "endRow"), r2) && LongOf(Attr(x_, "endCol"), c2);
        return Children([&] {
            if (x_.Name() != "Style") return x_.Skip();
            StyleDesc desc;
            if (!ReadGnumericStyle(x_, desc)) return false;
            if (have) regions_.Add(r1, c1, r2, c2, styles_.IdOf(desc));
            return true;
        });
    }

    // A column or row description: its repeat is clipped to the sheet, and descriptions that
    // go back over lines already described are cut, so each line is described once at most.
    void Line(long index, bool columns) {
        long no = 0, count = 1;
        if (!LongOf(Attr(x_, "No"), no) || no < 0) return;
        LongOf(Attr(x_, "Count"), count);
        const long limit = columns ? kSheetColumns : kSheetRows;
        long& next = nextLine_[columns ? 0 : 1];
        long first = std::max(no, next);
        if (count < 1 || first >= limit || no > limit) return;
        long last = count > limit - no ? limit - 1 : no + count - 1;
        if (last < first) return;
        long twips = -1;
        const std::string_view* unit = Attr(x_, "Unit");
        double points = 0;
        if (unit != nullptr && DoubleOf(*unit, points) && points >= 0 && points < 100000) {
            twips = std::lround(points * 20.0);
        }
        const std::string_view* hidden = Attr(x_, "Hidden");
        bool isHidden = hidden != nullptr && *hidden != "0" && *hidden != "false" && !hidden->empty();
        for (long i = first; i <= last; ++i) {
            if (!out_.Line(index, columns, i, twips, isHidden)) break;
        }
        next = last + 1;
    }

    uint32_t Keep(std::string_view s) {
        if (arena_.size() + s.size() > 0xFFFFFFFFull) throw std::bad_alloc();
        auto at = static_cast<uint32_t>(arena_.size());
        arena_.append(s.data(), s.size());
        return at;
    }

    bool Cell() {
        long row = -1, col = -1, type = 0, expr = -1;
        bool placed = LongOf(Attr(x_, "Row"), row) && LongOf(Attr(x_, "Col"), col);
        bool typed = LongOf(Attr(x_, "ValueType"), type);
        LongOf(Attr(x_, "ExprID"), expr);
        std::string_view format;
        std::string formatCopy;
        if (const std::string_view* f = Attr(x_, "ValueFormat")) formatCopy.assign(f->data(), f->size());
        format = formatCopy;
        if (!Text(text_)) return false;
        if (!placed || row < 0 || col < 0 || row >= kSheetRows || col >= kSheetColumns) return true;
        // Shared expression IDs past 32 bits are no IDs.
        if (expr > 0x7FFFFFFFL) expr = -1;
        CellRecord rec{static_cast<int32_t>(row), static_cast<int32_t>(col), 0, 0, 0, 0, 0, -1, CellRecord::LABEL};
        std::string_view t = text_;
        if (typed) {
            switch (type) {
                case VT_EMPTY: return true;
                case VT_BOOLEAN:
                    rec.kind = CellRecord::LOGICAL;
                    rec.number = t == "TRUE" || t == "true" || t == "1" ? 1 : 0;
                    break;
                case VT_INTEGER:
                case VT_FLOAT:
                    rec.kind = DoubleOf(t, rec.number) ? CellRecord::NUMBER : CellRecord::LABEL;
                    break;
                case VT_ERROR: rec.kind = CellRecord::ERROR; break;
                default: rec.kind = CellRecord::LABEL; break;
            }
        } else if (expr >= 0 && t.empty()) {
            rec.kind = CellRecord::SHARED;
            rec.expr = static_cast<int32_t>(expr);
        } else if (!t.empty() && t[0] == '=') {
            rec.kind = CellRecord::FORMULA;
            rec.expr = static_cast<int32_t>(expr);
        } else if (t.empty()) {
            return true;
        } else {
            rec.kind = DoubleOf(t, rec.number) ? CellRecord::NUMBER : CellRecord::LABEL;
        }
        if (rec.kind == CellRecord::LABEL || rec.kind == CellRecord::FORMULA || rec.kind == CellRecord::ERROR) {
            rec.text = Keep(t);
            rec.textLen = static_cast<uint32_t>(t.size());
        }
        // The value's own format: the markup of rich text, or a number format of the value.
        if ((rec.kind == CellRecord::LABEL && format.size() > 2 && format[0] == '@' && format[1] == '[') ||
            (rec.kind == CellRecord::NUMBER && !format.empty())) {
            rec.format = Keep(format);
            rec.formatLen = static_cast<uint32_t>(format.size());
        }
        if (rec.kind == CellRecord::FORMULA && expr >= 0) {
            Expression& e = exprs_[expr];
            if (!e.known) {
                e.known = true;
                e.text = rec.text;
                e.textLen = rec.textLen;
                e.row = row;
                e.col = col;
            }
        }
        if (!cells_.empty()) {
            const CellRecord& last = cells_.back();
            if (row < last.row || (row == last.row && col <= last.col)) sorted_ = false;
        }
        cells_.push_back(rec);
        return true;
    }

    std::string_view ArenaText(uint32_t at, uint32_t len) const { return std::string_view(arena_).substr(at, len); }

    // The tokens of a shared expression, read at its first cell.
    DFormulaStream* SharedTokens(long sheet, long expr) {
        auto it = exprs_.find(expr);
        if (it == exprs_.end() || !it->second.known) return nullptr;
        Expression& e = it->second;
        if (!e.tokens) {
            e.tokens = std::make_unique<DFormulaStream>();
            FormulaPosition pos;
            pos.sheet = sheet;
            pos.row = e.row;
            pos.column = e.col;
            out_.Parser().Parse(ArenaText(e.text, e.textLen), FormulaGrammar::A1, pos, *e.tokens);
        }
        return e.tokens.get();
    }

    static uint64_t Key(long row, long col) { return (static_cast<uint64_t>(row) << 32) | static_cast<uint64_t>(col); }

    bool DeliverSheet(long index) {
        if (!notes_.empty()) {
            // Notes of cells without a value are carried by empty labels.
            std::unordered_map<uint64_t, bool> present;
            for (const CellRecord& c : cells_) present[Key(c.row, c.col)] = true;
            for (const auto& [key, text] : notes_) {
                if (present.count(key) != 0) continue;
                CellRecord rec{static_cast<int32_t>(key >> 32), static_cast<int32_t>(key & 0xFFFFFFFFu), 0, 0, 0, 0, 0,
                               -1, CellRecord::NOTE_ONLY};
                cells_.push_back(rec);
                sorted_ = false;
            }
        }
        if (!sorted_) {
            std::stable_sort(cells_.begin(), cells_.end(), [](const CellRecord& a, const CellRecord& b) {
                return a.row < b.row || (a.row == b.row && a.col < b.col);
            });
        }
        regions_.Start();
        for (size_t i = 0; i < cells_.size(); ++i) {
            const CellRecord& c = cells_[i];
            // A cell given twice: the later one stands.
            if (i + 1 < cells_.size() && cells_[i + 1].row == c.row && cells_[i + 1].col == c.col) continue;
            long style = regions_.StyleAt(c.row, c.col);
            if (!notes_.empty()) {
                auto note = notes_.find(Key(c.row, c.col));
                if (note != notes_.end()) out_.NoteForNextCell(note->second);
            }
            bool ok = true;
            switch (c.kind) {
                case CellRecord::NOTE_ONLY: ok = out_.Label(index, c.row, c.col, style, {}, nullptr); break;
                case CellRecord::NUMBER: {
                    if (c.formatLen > 0) style = styles_.WithFormat(style, ArenaText(c.format, c.formatLen));
                    // The model counts dates from 1899-12-30.
                    double v = date1904_ && styles_.IsDate(style) ? c.number + kDays1904To1900 : c.number;
                    ok = out_.Number(index, c.row, c.col, style, v);
                    break;
                }
                case CellRecord::LOGICAL: ok = out_.Logical(index, c.row, c.col, style, c.number != 0); break;
                case CellRecord::ERROR:
                    ok = out_.Error(index, c.row, c.col, style, ArenaText(c.text, c.textLen));
                    break;
                case CellRecord::LABEL: {
                    std::string_view text = ArenaText(c.text, c.textLen);
                    DFormatRunList runs;
                    bool rich = false;
                    if (c.formatLen > 0) {
                        const FontDesc* base = styles_.FontOf(style);
                        rich = MarkupRuns(ArenaText(c.format, c.formatLen), text, base ? *base : FontDesc(),
                                          builder_, runs);
                    }
                    ok = out_.Label(index, c.row, c.col, style, text, rich ? &runs : nullptr);
                    break;
                }
                case CellRecord::FORMULA: {
                    FormulaResult none;
                    DFormulaStream* shared = nullptr;
                    if (c.expr >= 0) {
                        auto it = exprs_.find(c.expr);
                        // Cells after the first of a shared expression copy its tokens.
                        if (it != exprs_.end() && (it->second.row != c.row || it->second.col != c.col))
                            shared = SharedTokens(index, c.expr);
                    }
                    ok = shared != nullptr
                             ? out_.Formula(index, c.row, c.col, style, {}, FormulaGrammar::A1, shared, none)
                             : out_.Formula(index, c.row, c.col, style, ArenaText(c.text, c.textLen),
                                            FormulaGrammar::A1, nullptr, none);
                    break;
                }
                case CellRecord::SHARED: {
                    FormulaResult none;
                    ok = out_.Formula(index, c.row, c.col, style, {}, FormulaGrammar::A1,
                                      SharedTokens(index, c.expr), none);
                    break;
                }
            }
            if (!ok) return false;
        }
        for (const Block& m : merges_) {
            if (!out_.Merge(index, m.r1, m.c1, m.r2, m.c2)) return false;
        }
        // The sheet's worksheet is the index-th of the workbook.
        DWorksheet* ws = workbook_.GetWorksheetList()->GetWorksheet(index);
        if (ws != nullptr && (defaultSize_[0] > 0 || defaultSize_[1] > 0)) {
            DDefaults defaults;
            DTwip width(defaultSize_[0]), height(defaultSize_[1]);
            if (defaultSize_[0] > 0) defaults.SetColWidth(&width);
            if (defaultSize_[1] > 0) defaults.SetRowHeight(&height);
            ws->SetDefaults(&defaults);
        }
        ApplyPrint(index, ws);
        if (ws != nullptr && tabColor_ != kNoColor) {
            DColor c;
            c.SetRGB(tabColor_, workbook_.GetColorPalette());
            ws->SetTabColor(&c);
        }
        if (ws != nullptr && zoom_ > 0 && zoom_ != 100) {
            DViewInfo view;
            if (DViewInfo* old = ws->GetViewInfo()) view.Copy(old);
            view.SetZoom(zoom_);
            ws->SetViewInfo(&view);
        }
        if (frozen_ && (unfrozenRow_ > frozenRow_ || unfrozenCol_ > frozenCol_)) {
            if (ws != nullptr) {
                DViewInfo view;
                if (DViewInfo* old = ws->GetViewInfo()) view.Copy(old);
                DSplitInfo split;
                split.SetMode(DSplitInfo::FREEZE);
                split.SetNumColFromLeft(unfrozenCol_ - frozenCol_);
                split.SetNumRowsFromTop(unfrozenRow_ - frozenRow_);
                DCoord br;
                br.SetSheet(index);
                br.SetColumn(unfrozenCol_);
                br.SetRow(unfrozenRow_);
                split.SetBottomRightPaneCoord(&br);
                split.SetActivePane(DSplitInfo::BOTTOM_RIGHT);
                view.SetSplitInfo(&split);
                ws->SetViewInfo(&view);
            }
        }
        return true;
    }

    struct Block {
        long r1, c1, r2, c2;
    };

    XmlReader& x_;
    DWorkbook& workbook_;
    SheetDelivery out_;
    StyleBuilder builder_;
    GnumericStyleTable styles_;
    std::string why_;
    std::string text_;
    bool metaSet_[6] = {};
    bool date1904_ = false;
    long sheetNo_ = 0;
    // The sheet being read.
    std::vector<CellRecord> cells_;
    std::string arena_;
    std::unordered_map<long, Expression> exprs_;
    std::vector<Block> merges_;
    std::unordered_map<uint64_t, std::string> notes_;
    StyleRegions regions_;
    bool sorted_ = true;
    bool frozen_ = false;
    long frozenRow_ = 0, frozenCol_ = 0, unfrozenRow_ = 0, unfrozenCol_ = 0;
    long nextLine_[2] = {0, 0};
    long zoom_ = -1;
    unsigned long tabColor_ = kNoColor;
    bool havePrint_ = false, haveHeader_ = false, haveFooter_ = false, havePrintArea_ = false;
    DSSDimension printArea_;
    DPrintData print_;
    DMargins margins_;
    int centering_ = 0;  // 1 horizontal, 2 vertical
    std::string header_[3], footer_[3];
    long defaultSize_[2] = {-1, -1};  // column width and row height in twips
};

void MapNamespaces(XmlReader& x) {
    for (const char* uri : kGnumericUris) x.MapNamespace(uri, NS_GNM);
    x.MapNamespace("urn:oasis:names:tc:opendocument:xmlns:office:1.0", NS_OFFICE);
    x.MapNamespace("http://purl.org/dc/elements/1.1/", NS_DC);
    x.MapNamespace("urn:oasis:names:tc:opendocument:xmlns:meta:1.0", NS_META);
}

bool GnumericRoot(std::string_view xml) {
    for (const char* uri : kGnumericUris) {
        if (sspkg::XmlRootIs(xml, uri, "Workbook")) return true;
    }
    return false;
}

}  // namespace

Recognition RecognizeGnumeric(std::string_view data) {
    if (!sspkg::IsGzip(data)) return GnumericRoot(data) ? Recognition::CERTAIN : Recognition::NO;
    std::unique_ptr<sspkg::ByteSource> gz = sspkg::OpenGzip(data, kGnumericMaxInflated);
    std::string head;
    std::string_view chunk;
    while (head.size() < 64 * 1024 && gz->Next(chunk) && !chunk.empty()) {
        head.append(chunk.data(), std::min(chunk.size(), 64 * 1024 - head.size()));
    }
    return !head.empty() && GnumericRoot(head) ? Recognition::CERTAIN : Recognition::NO;
}

ReadResult ReadGnumericLimited(std::string_view data, const ReadOptions& options, DWorkbook& workbook,
                               CellSink& sink, uint64_t maxInflated) {
    try {
        if (data.empty()) return DamagedRead(options, kKind, "the file is empty");
        std::unique_ptr<sspkg::ByteSource> source;
        if (sspkg::IsGzip(data)) {
            source = sspkg::OpenGzip(data, maxInflated);
            if (data.size() > (1u << 20)) source = sspkg::Prefetch(std::move(source));
        } else {
            if (data.size() > maxInflated) return DamagedRead(options, kKind, "the file is larger than the limit");
            // The tokenizer copies what it is handed into its buffer: the text goes over in pieces.
            source = std::make_unique<sspkg::MemorySource>(data, 256 * 1024);
        }
        XmlReader xml(*source);
        MapNamespaces(xml);
        GnumericWalk walk(xml, workbook, sink, options);
        std::string why;
        bool ok = walk.Run(why);
        ReadResult r;
        SheetDelivery& out = walk.Out();
        if (!ok && out.Refused() == 0) {
            std::string reason = why;
            if (!source->Error().empty() && reason.find(source->Error()) == std::string::npos)
                reason = source->Error();
            r = DamagedRead(options, kKind, reason);
        } else if (!ok) {
            r.error = ReadError::SINK;
            r.status = out.Refused();
            r.message = "the output refused the data of '" + options.name + "'";
        }
        r.cells = out.cells;
        r.invalidFormulas = out.invalidFormulas;
        r.activeSheet = walk.activeSheet >= 0 && walk.activeSheet < out.SheetCount() ? walk.activeSheet : -1;
        return r;
    } catch (const std::bad_alloc&) {
        return DamagedRead(options, kKind, "it needs more memory than is available");
    } catch (...) {
        return DamagedRead(options, kKind, "unexpected failure");
    }
}

ReadResult ReadGnumeric(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    return ReadGnumericLimited(data, options, workbook, sink, kGnumericMaxInflated);
}

void RegisterGnumericReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "gnumeric";
    m.description = "Gnumeric workbook (gzip-compressed or plain XML)";
    m.extensions = {".gnumeric"};
    m.recognize = RecognizeGnumeric;
    m.read = ReadGnumeric;
    registry.Add(m);
}

}  // namespace ssmod
