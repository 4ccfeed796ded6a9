// The ods writer's Commit: the document's parts written from the complete workbook and the
// spool, into a package (or one flat file), then moved to the output path.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "SSStatus.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaRenderer.h"
#include "formula/TextUtf8.h"
#include "foundation/DDimension.h"
#include "foundation/DString.h"
#include "foundation/DTwip.h"
#include "format/DColor.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "settings/DPageBreakList.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "ods_writer/OdsStyles.h"
#include "ods_writer/OdsText.h"
#include "ods_writer/OdsWriter.h"
#include "package/XmlWriter.h"
#include "package/ZipWriter.h"
#include "settings/DCaption.h"
#include "settings/DChartList.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

namespace ssods {

namespace {

const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";

void Namespaces(sspkg::XmlWriter& xml) {
    static const char* const kNamespaces[][2] = {
        {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
        {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
        {"xmlns:of", "urn:oasis:names:tc:opendocument:xmlns:of:1.2"},
        {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
        {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
        {"xmlns:config", "urn:oasis:names:tc:opendocument:xmlns:config:1.0"},
        {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
        {"xmlns:tableooo", "http://openoffice.org/2009/table"},
    };
    for (const auto& ns : kNamespaces) xml.Attribute(ns[0], ns[1]);
    xml.Attribute("office:version", "1.3");
}

std::string Inches(double twips) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4fin", twips / 1440.0);
    return buf;
}

// $'Sheet'.$A$1, the form ods attributes give cell addresses in.
std::string Address(const std::string& sheet, long row, long col, bool withSheet = true) {
    std::string out;
    if (withSheet) {
        out = "$'";
        for (char c : sheet) {
            if (c == '\'') out += '\'';
            out += c;
        }
        out += "'";
    }
    out += ".$" + ssmod::ColumnName(col) + "$" + std::to_string(row + 1);
    return out;
}

bool ValidRangeName(const std::string& name) {
    if (name.empty()) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.') return false;
    }
    size_t i = 0;
    while (i < name.size() && ((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z'))) ++i;
    bool address = i > 0 && i <= 3 && i < name.size() && name.find_first_not_of("0123456789", i) == std::string::npos;
    std::string folded = ssmod::FoldName(name);
    return !address && folded != "TRUE" && folded != "FALSE";
}

// Header and footer parts: text and fields.
void CaptionPart(sspkg::XmlWriter& xml, DTokenStream* part, uint64_t& dropped) {
    xml.Start("text:p");
    if (part != nullptr) {
        for (DToken* t = part->GetFirst(); t != nullptr; t = part->GetNext()) {
            switch (t->GetType()) {
                case KPL_STRING: {
                    std::string text = ssmod::DStringToUtf8(static_cast<DStringToken*>(t)->GetString());
                    std::string clean;
                    dropped += sspkg::XmlWriter::Sanitize(text, clean);
                    xml.Text(clean);
                    break;
                }
                case KPL_PAGE_NUMBER: xml.Start("text:page-number"); xml.Text("1"); xml.End(); break;
                case KPL_NUM_PAGES: xml.Start("text:page-count"); xml.Text("1"); xml.End(); break;
                case KPL_DATE: xml.Start("text:date"); xml.End(); break;
                case KPL_TIME: xml.Start("text:time"); xml.End(); break;
                case KPL_FILE_NAME: xml.Start("text:file-name"); xml.End(); break;
                default: break;
            }
        }
    }
    xml.End();
}

void Caption(sspkg::XmlWriter& xml, const char* element, DCaption* caption, uint64_t& dropped) {
    if (caption == nullptr) return;
    DCaption copy(*caption);  // the stream getters create missing parts: read a copy
    xml.Start(element);
    xml.Start("style:region-left");
    CaptionPart(xml, copy.GetLeftPrintStream(), dropped);
    xml.End();
    xml.Start("style:region-center");
    CaptionPart(xml, copy.GetCenterPrintStream(), dropped);
    xml.End();
    xml.Start("style:region-right");
    CaptionPart(xml, copy.GetRightPrintStream(), dropped);
    xml.End();
    xml.End();
}

void ConfigItem(sspkg::XmlWriter& xml, const char* name, const char* type, const std::string& value) {
    xml.Start("config:config-item");
    xml.Attribute("config:name", name);
    xml.Attribute("config:type", type);
    xml.Text(value);
    xml.End();
}

// A merged block, in the output table's rows and columns.
struct Block {
    long row1, col1, row2, col2;
};

// The style name of a row or column ("ro"/"co" and the size's number, "rb"/"cb" for one that
// starts a page, number 0 for no size of its own); empty for neither a size nor a break.
std::string LineStyle(bool row, long sizeIndex, bool pageBreak) {
    if (sizeIndex < 0 && !pageBreak) return std::string();
    std::string name = row ? (pageBreak ? "rb" : "ro") : (pageBreak ? "cb" : "co");
    return name + std::to_string(sizeIndex + 1);
}

bool Contains(const std::vector<long>& sorted, long v) { return std::binary_search(sorted.begin(), sorted.end(), v); }

// Positions of the page breaks of a list, sorted, without 0 (which starts no page).
std::vector<long> Breaks(DPageBreakList* list, long limit) {
    std::vector<long> out;
    for (long i = 0; list != nullptr && i < list->GetCount(); ++i) {
        long b = list->GetPageBreak(i);
        if (b > 0 && b <= limit) out.push_back(b);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Writes the rows of one output table, in order, with repeats for empty stretches and merged
// blocks as spanned and covered cells.
class TableBody {
public:
    // `defaultRow` is the row style (index into `rowHeights`) of rows without a description, or -1.
    // Rows `header1`..`header2` (-1: none) are the print titles, repeated on every page.
    // `breaks` are the rows that start a page, sorted.
    TableBody(sspkg::XmlWriter& xml, OdsStyles& styles, const std::vector<Block>& blocks,
              const std::vector<long>& rowHeights, long defaultRow, long header1, long header2,
              const std::vector<long>& breaks)
        : xml_(xml), styles_(styles), blocks_(blocks), rowHeights_(rowHeights), defaultRow_(defaultRow),
          header1_(header1), header2_(header2), breaks_(breaks) {}

    // Rows before `row` are written; `row` begins (its description, if any, in `line`).
    void Row(long row, const OdsCellRecord* line, std::vector<OdsCellRecord>& cells, size_t count) {
        Gap(row);
        WriteRow(row, line, cells, count);
        next_ = row + 1;
    }
    // Writes what remains (merged blocks below the last row) and at least one row.
    void End() {
        long last = next_;
        for (const Block& b : blocks_) last = std::max(last, b.row2 + 1);
        if (header1_ >= 0) last = std::max(last, header2_ + 1);
        if (!breaks_.empty()) last = std::max(last, breaks_.back() + 1);
        Gap(last);
        if (next_ == 0) {
            xml_.Start("table:table-row");
            xml_.Start("table:table-cell");
            xml_.End();
            xml_.End();
        }
    }
    long Next() const { return next_; }
    uint64_t Dropped() const { return dropped_; }

private:
    void Activate(long row) {
        while (nextBlock_ < blocks_.size() && blocks_[nextBlock_].row1 <= row) active_.push_back(blocks_[nextBlock_++]);
        active_.erase(std::remove_if(active_.begin(), active_.end(), [row](const Block& b) { return b.row2 < row; }),
                      active_.end());
        std::sort(active_.begin(), active_.end(), [](const Block& a, const Block& b) { return a.col1 < b.col1; });
    }
    void Gap(long row) {
        static std::vector<OdsCellRecord> none;
        while (next_ < row) {
            Activate(next_);
            if (!active_.empty()) {
                WriteRow(next_, nullptr, none, 0);
                ++next_;
                continue;
            }
            long to = row;
            if (nextBlock_ < blocks_.size()) to = std::min(to, blocks_[nextBlock_].row1);
            // A run of rows does not cross the print titles' edges.
            if (header1_ > next_) to = std::min(to, header1_);
            if (header1_ >= 0 && header2_ >= next_) to = std::min(to, header2_ + 1);
            // A row that starts a page stands alone.
            bool pageBreak = Contains(breaks_, next_);
            auto later = std::upper_bound(breaks_.begin(), breaks_.end(), next_);
            if (pageBreak) to = next_ + 1;
            else if (later != breaks_.end()) to = std::min(to, *later);
            Enter(next_);
            xml_.Start("table:table-row");
            std::string style = LineStyle(true, defaultRow_, pageBreak);
            if (!style.empty()) xml_.Attribute("table:style-name", style);
            if (to - next_ > 1) xml_.Attribute("table:number-rows-repeated", static_cast<long long>(to - next_));
            xml_.Start("table:table-cell");
            xml_.End();
            xml_.End();
            Leave(to - 1);
            next_ = to;
        }
    }
    void Enter(long row) {
        if (header1_ >= 0 && row == header1_) xml_.Start("table:table-header-rows");
    }
    void Leave(long row) {
        if (header1_ >= 0 && row == header2_) xml_.End();
    }
    void Empty(const char* element, long n) {
        if (n <= 0) return;
        xml_.Start(element);
        if (n > 1) xml_.Attribute("table:number-columns-repeated", static_cast<long long>(n));
        xml_.End();
    }
    void WriteRow(long row, const OdsCellRecord* line, std::vector<OdsCellRecord>& cells, size_t count) {
        Activate(row);
        Enter(row);
        xml_.Start("table:table-row");
        long twips = line != nullptr ? static_cast<long>(line->number) : 0;
        long size = defaultRow_;
        if (twips > 0) size = static_cast<long>(std::find(rowHeights_.begin(), rowHeights_.end(), twips) - rowHeights_.begin());
        std::string style = LineStyle(true, size, Contains(breaks_, row));
        if (!style.empty()) xml_.Attribute("table:style-name", style);
        if (line != nullptr) {
            if (line->hidden) xml_.Attribute("table:visibility", "collapse");
            if (line->style >= 0 && !styles_.CellStyleName(line->style).empty()) {
                xml_.Attribute("table:default-cell-style-name", styles_.CellStyleName(line->style));
            }
        }
        long col = 0;
        size_t ci = 0;
        size_t bi = 0;
        bool wrote = false;
        const long kEnd = 0x7FFFFFFF;
        for (;;) {
            while (bi < active_.size() && active_[bi].col2 < col) ++bi;
            const Block* b = bi < active_.size() ? &active_[bi] : nullptr;
            long nextCell = ci < count ? cells[ci].column : kEnd;
            if (b != nullptr && b->col1 <= col) {
                bool anchor = row == b->row1 && col == b->col1;
                if (nextCell == col) {
                    Write(cells[ci++], anchor ? b : nullptr, !anchor);
                    ++col;
                } else if (anchor) {
                    OdsCellRecord empty;
                    empty.kind = OdsCellRecord::BLANK;
                    Write(empty, b, false);
                    ++col;
                } else {
                    long end = std::min(nextCell, b->col2 + 1);
                    Empty("table:covered-table-cell", end - col);
                    col = end;
                }
                wrote = true;
                continue;
            }
            long nextBlock = b != nullptr ? b->col1 : kEnd;
            if (nextCell == col) {
                Write(cells[ci++], nullptr, false);
                ++col;
                wrote = true;
                continue;
            }
            long end = std::min(nextCell, nextBlock);
            if (end == kEnd) break;
            Empty("table:table-cell", end - col);
            col = end;
            wrote = true;
        }
        if (!wrote) Empty("table:table-cell", 1);
        xml_.End();
        Leave(row);
    }

    void Value(const OdsCellRecord& r, uint8_t kind) {
        switch (kind) {
            case OdsCellRecord::STRING:
                xml_.Attribute("office:value-type", "string");
                break;
            case OdsCellRecord::BOOLEAN:
                xml_.Attribute("office:value-type", "boolean");
                xml_.Attribute("office:boolean-value", r.number != 0 ? "true" : "false");
                break;
            case OdsCellRecord::NUMBER: {
                OdsValueKind k = styles_.ValueKind(r.style);
                std::string iso;
                if (k == OdsValueKind::DATE && SerialToIsoDate(r.number, false, iso)) {
                    xml_.Attribute("office:value-type", "date");
                    xml_.Attribute("office:date-value", iso);
                } else if (k == OdsValueKind::TIME) {
                    xml_.Attribute("office:value-type", "time");
                    xml_.Attribute("office:time-value", SerialToIsoDuration(r.number));
                } else {
                    xml_.Attribute("office:value-type", k == OdsValueKind::PERCENT ? "percentage" : "float");
                    xml_.AttributeNumber("office:value", r.number);
                }
                break;
            }
            case OdsCellRecord::NA:
            case OdsCellRecord::ERROR:
                xml_.Attribute("office:value-type", "string");
                xml_.Attribute("office:string-value", kind == OdsCellRecord::NA ? "#N/A" : "#VALUE!");
                break;
            default:
                break;
        }
    }

    void Write(const OdsCellRecord& r, const Block* anchor, bool covered) {
        xml_.Start(covered ? "table:covered-table-cell" : "table:table-cell");
        const std::string& style = styles_.CellStyleName(r.style);
        if (!style.empty()) xml_.Attribute("table:style-name", style);
        if (anchor != nullptr) {
            xml_.Attribute("table:number-columns-spanned", static_cast<long long>(anchor->col2 - anchor->col1 + 1));
            xml_.Attribute("table:number-rows-spanned", static_cast<long long>(anchor->row2 - anchor->row1 + 1));
        }
        bool text = false;
        switch (r.kind) {
            case OdsCellRecord::FORMULA:
                xml_.Attribute("table:formula", "of:=" + r.formula);
                if (r.cached == OdsCellRecord::STRING) {
                    xml_.Attribute("office:value-type", "string");
                    std::string value;
                    dropped_ += sspkg::XmlWriter::SanitizeUtf16(r.text.data(), r.text.size(), value);
                    xml_.Attribute("office:string-value", value);
                } else {
                    Value(r, r.cached);
                }
                text = r.cached == OdsCellRecord::STRING;
                break;
            case OdsCellRecord::NA:
                xml_.Attribute("table:formula", "of:=NA()");
                Value(r, r.kind);
                break;
            case OdsCellRecord::ERROR:
                xml_.Attribute("table:formula", "of:=#VALUE!");
                Value(r, r.kind);
                break;
            default:
                Value(r, r.kind);
                text = r.kind == OdsCellRecord::STRING;
                break;
        }
        if (!r.note.empty()) {
            xml_.Start("office:annotation");
            dropped_ += WriteParagraphs(xml_, r.note, std::vector<int32_t>(), nullptr);
            xml_.End();
        }
        if (text) dropped_ += WriteParagraphs(xml_, r.text, r.kind == OdsCellRecord::STRING ? r.runs : std::vector<int32_t>(), &styles_);
        xml_.End();
    }

    sspkg::XmlWriter& xml_;
    OdsStyles& styles_;
    const std::vector<Block>& blocks_;  // sorted by first row
    const std::vector<long>& rowHeights_;
    long defaultRow_;
    long header1_, header2_;
    const std::vector<long>& breaks_;
    std::vector<Block> active_;
    size_t nextBlock_ = 0;
    long next_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace

long OdsWriter::SizeStyle(std::vector<long>& sizes, long twips) {
    if (twips <= 0) return -1;
    auto found = std::find(sizes.begin(), sizes.end(), twips);
    if (found != sizes.end()) return static_cast<long>(found - sizes.begin());
    sizes.push_back(twips);
    return static_cast<long>(sizes.size() - 1);
}

void OdsWriter::WriteAutomaticStyles(sspkg::XmlWriter& xml) {
    for (size_t i = 0; i < columnWidths_.size(); ++i) {
        xml.Start("style:style");
        xml.Attribute("style:name", "co" + std::to_string(i + 1));
        xml.Attribute("style:family", "table-column");
        xml.Start("style:table-column-properties");
        xml.Attribute("fo:break-before", "auto");
        xml.Attribute("style:column-width", Inches(static_cast<double>(columnWidths_[i])));
        xml.End();
        xml.End();
    }
    for (size_t i = 0; i < rowHeights_.size(); ++i) {
        xml.Start("style:style");
        xml.Attribute("style:name", "ro" + std::to_string(i + 1));
        xml.Attribute("style:family", "table-row");
        xml.Start("style:table-row-properties");
        xml.Attribute("style:row-height", Inches(static_cast<double>(rowHeights_[i])));
        xml.Attribute("fo:break-before", "auto");
        xml.Attribute("style:use-optimal-row-height", "false");
        xml.End();
        xml.End();
    }
    // Rows and columns that start a page: one style per size (0: the default size).
    if (anyBreaks_) {
        for (int row = 0; row < 2; ++row) {
            const std::vector<long>& sizes = row ? rowHeights_ : columnWidths_;
            for (size_t i = 0; i <= sizes.size(); ++i) {
                xml.Start("style:style");
                xml.Attribute("style:name", LineStyle(row != 0, static_cast<long>(i) - 1, true));
                xml.Attribute("style:family", row ? "table-row" : "table-column");
                xml.Start(row ? "style:table-row-properties" : "style:table-column-properties");
                xml.Attribute("fo:break-before", "page");
                if (i > 0) xml.Attribute(row ? "style:row-height" : "style:column-width", Inches(static_cast<double>(sizes[i - 1])));
                if (row) xml.Attribute("style:use-optimal-row-height", i > 0 ? "false" : "true");
                xml.End();
                xml.End();
            }
        }
    }
    for (size_t i = 0; i < tables_.size(); ++i) {
        xml.Start("style:style");
        xml.Attribute("style:name", "ta" + std::to_string(i + 1));
        xml.Attribute("style:family", "table");
        if (tables_[i].print != nullptr) xml.Attribute("style:master-page-name", "mp" + std::to_string(i + 1));
        xml.Start("style:table-properties");
        xml.Attribute("table:display", "true");
        xml.Attribute("style:writing-mode", "lr-tb");
        DWorksheet* ws = tables_[i].settings;
        std::string tab = ws != nullptr ? colors_->Resolve(ws->GetTabColor()) : std::string();
        if (!tab.empty()) xml.Attribute("tableooo:tab-color", tab);
        xml.End();
        xml.End();
    }
    styles_->WriteAutomatic(xml);
}

void OdsWriter::WritePageStyles(sspkg::XmlWriter& xml, bool automatic) {
    uint64_t dropped = 0;
    for (size_t i = 0; i < tables_.size(); ++i) {
        DPrintData* print = tables_[i].print;
        if (print == nullptr) continue;  // the default page style serves
        if (automatic) {
            xml.Start("style:page-layout");
            xml.Attribute("style:name", "pm" + std::to_string(i + 1));
            xml.Start("style:page-layout-properties");
            if (print != nullptr) {
                if (DDimension* paper = print->GetPaperSize()) {
                    long w = paper->GetWidth()->GetTwips(), h = paper->GetHeight()->GetTwips();
                    bool landscape = print->GetOrientation() == DPrintData::LANDSCAPE;
                    if (w > 0 && h > 0) {
                        xml.Attribute("fo:page-width", Inches(static_cast<double>(landscape ? std::max(w, h) : std::min(w, h))));
                        xml.Attribute("fo:page-height", Inches(static_cast<double>(landscape ? std::min(w, h) : std::max(w, h))));
                    }
                }
                if (print->GetOrientation() == DPrintData::LANDSCAPE) xml.Attribute("style:print-orientation", "landscape");
                if (print->GetOrientation() == DPrintData::PORTRAIT) xml.Attribute("style:print-orientation", "portrait");
                if (DMargins* m = print->GetMargins()) {
                    if (m->GetTop()->GetTwips() >= 0) xml.Attribute("fo:margin-top", Inches(m->GetTop()->GetTwips()));
                    if (m->GetBottom()->GetTwips() >= 0) xml.Attribute("fo:margin-bottom", Inches(m->GetBottom()->GetTwips()));
                    if (m->GetLeft()->GetTwips() >= 0) xml.Attribute("fo:margin-left", Inches(m->GetLeft()->GetTwips()));
                    if (m->GetRight()->GetTwips() >= 0) xml.Attribute("fo:margin-right", Inches(m->GetRight()->GetTwips()));
                }
                long scale = print->GetCompression();
                if (scale >= 10 && scale <= 400) xml.Attribute("style:scale-to", std::to_string(scale) + "%");
                long centering = print->GetCentering();
                if (centering == DPrintData::LEFT_TO_RIGHT) xml.Attribute("style:table-centering", "horizontal");
                if (centering == DPrintData::TOP_TO_BOTTOM) xml.Attribute("style:table-centering", "vertical");
                if (centering == DPrintData::BOTH_CENTERING) xml.Attribute("style:table-centering", "both");
                std::string print_;
                long grids = print->GetGrids();
                if (grids == DPrintData::BOTH_GRIDS || grids == DPrintData::HORIZONTAL || grids == DPrintData::VERTICAL) print_ += "grid ";
                long headings = print->GetHeadings();
                if (headings == DPrintData::BOTH_HEADINGS || headings == DPrintData::ROW || headings == DPrintData::COLUMN) print_ += "headers ";
                if (!print_.empty()) xml.Attribute("style:print", print_ + "charts drawings objects zero-values");
                if (print->GetNumOfCopies() > 1) explain_.Lost("number of copies");
            }
            xml.End();
            for (const char* part : {"style:header-style", "style:footer-style"}) {
                DCaption* c = print == nullptr ? nullptr
                              : std::strcmp(part, "style:header-style") == 0 ? print->GetHeader() : print->GetFooter();
                xml.Start(part);
                if (c != nullptr && c->GetHeight()->GetTwips() > 0) {
                    xml.Start("style:header-footer-properties");
                    xml.Attribute("fo:min-height", Inches(c->GetHeight()->GetTwips()));
                    xml.End();
                }
                xml.End();
            }
            xml.End();
        } else {
            xml.Start("style:master-page");
            xml.Attribute("style:name", "mp" + std::to_string(i + 1));
            xml.Attribute("style:page-layout-name", "pm" + std::to_string(i + 1));
            if (print != nullptr) {
                Caption(xml, "style:header", print->GetHeader(), dropped);
                Caption(xml, "style:footer", print->GetFooter(), dropped);
            }
            xml.End();
        }
    }
    explain_.CharactersDropped(dropped);
}

void OdsWriter::WriteCommonStyles(sspkg::XmlWriter& xml) {
    // No named styles: every cell style is automatic, over the application's default (a named
    // style would come back from a reader as one more style of the workbook).
    xml.Start("office:styles");
    xml.End();
}

bool OdsWriter::HasMeta() {
    const DDocInfo* info = workbook_->GetDocInfo();
    if (info == nullptr) return false;
    for (const DString& s : {info->GetTitle(), info->GetSubject(), info->GetKeywords(), info->GetDescription(),
                             info->GetAuthor(), info->GetLastRevisor()}) {
        if (!ssmod::DStringToUtf8(s).empty()) return true;
    }
    return false;
}

void OdsWriter::WriteMeta(sspkg::XmlWriter& xml) {
    xml.Start("office:meta");
    xml.Start("meta:generator");
    xml.Text("ssmodel ods writer");
    xml.End();
    const DDocInfo* info = workbook_->GetDocInfo();
    if (info != nullptr) {
        struct Item {
            const char* element;
            DString value;
        };
        const Item items[] = {
            {"dc:title", info->GetTitle()},           {"dc:subject", info->GetSubject()},
            {"meta:keyword", info->GetKeywords()},    {"dc:description", info->GetDescription()},
            {"meta:initial-creator", info->GetAuthor()}, {"dc:creator", info->GetLastRevisor()},
        };
        for (const Item& item : items) {
            std::string text = ssmod::DStringToUtf8(item.value);
            if (text.empty()) continue;
            xml.Start(item.element);
            xml.Text(text);
            xml.End();
        }
    }
    xml.End();
}

void OdsWriter::WriteSettings(sspkg::XmlWriter& xml, const ssmod::ReadResult& read) {
    xml.Start("office:settings");
    xml.Start("config:config-item-set");
    xml.Attribute("config:name", "ooo:view-settings");
    xml.Start("config:config-item-map-indexed");
    xml.Attribute("config:name", "Views");
    xml.Start("config:config-item-map-entry");
    ConfigItem(xml, "ViewId", "string", "view1");
    xml.Start("config:config-item-map-named");
    xml.Attribute("config:name", "Tables");
    bool anyGrid = false;
    for (const Table& t : tables_) {
        DViewInfo* view = t.view;
        if (view == nullptr) continue;  // LibreOffice's defaults serve
        xml.Start("config:config-item-map-entry");
        xml.Attribute("config:name", t.name);
        bool grid = true;
        long zoom = -1;
        long pane = -1;
        long hMode = 0, vMode = 0, hPos = 0, vPos = 0, left = 0, top = 0;
        if (view != nullptr) {
            if (view->GetGrids() == DViewInfo::NO_GRIDS) grid = false;
            if (view->GetZoom() >= 10 && view->GetZoom() <= 400) zoom = view->GetZoom();
            if (view->GetHeadings() == DViewInfo::NO_HEADINGS) explain_.Lost("hidden headings");
            DSplitInfo* split = view->GetSplitInfo();
            if (split != nullptr && split->GetActivePane() >= DSplitInfo::TOP_LEFT &&
                split->GetActivePane() <= DSplitInfo::BOTTOM_RIGHT) {
                pane = split->GetActivePane();
            }
            if (split != nullptr && split->GetMode() == DSplitInfo::FREEZE) {
                long cols = std::max(0L, split->GetNumColFromLeft()), rows = std::max(0L, split->GetNumRowsFromTop());
                if (cols > 0) { hMode = 2; hPos = cols; }
                if (rows > 0) { vMode = 2; vPos = rows; }
                DCoord* scrolled = split->GetBottomRightPaneCoord();
                left = cols;
                top = rows;
                if (scrolled != nullptr && scrolled->GetRow() >= rows && scrolled->GetColumn() >= cols) {
                    left = scrolled->GetColumn();
                    top = scrolled->GetRow();
                }
            } else if (split != nullptr && split->GetMode() == DSplitInfo::SPLIT) {
                // Split positions are in pixels (15 twips each).
                long x = split->GetDistFromLeft().GetTwips(), y = split->GetDistFromTop().GetTwips();
                if (x > 0) { hMode = 1; hPos = x / 15; }
                if (y > 0) { vMode = 1; vPos = y / 15; }
                DCoord* scrolled = split->GetBottomRightPaneCoord();
                if (scrolled != nullptr) {
                    left = scrolled->GetColumn();
                    top = scrolled->GetRow();
                }
            }
        }
        anyGrid = anyGrid || grid;
        ConfigItem(xml, "HorizontalSplitMode", "short", std::to_string(hMode));
        ConfigItem(xml, "VerticalSplitMode", "short", std::to_string(vMode));
        ConfigItem(xml, "HorizontalSplitPosition", "int", std::to_string(hPos));
        ConfigItem(xml, "VerticalSplitPosition", "int", std::to_string(vPos));
        if (pane < 0) pane = vMode != 0 ? (hMode != 0 ? 3 : 2) : (hMode != 0 ? 1 : 2);
        ConfigItem(xml, "ActiveSplitRange", "short", std::to_string(pane));
        ConfigItem(xml, "PositionLeft", "int", "0");
        ConfigItem(xml, "PositionRight", "int", std::to_string(left));
        ConfigItem(xml, "PositionTop", "int", "0");
        ConfigItem(xml, "PositionBottom", "int", std::to_string(top));
        if (zoom > 0) {
            ConfigItem(xml, "ZoomType", "short", "0");
            ConfigItem(xml, "ZoomValue", "int", std::to_string(zoom));
        }
        ConfigItem(xml, "ShowGrid", "boolean", grid ? "true" : "false");
        xml.End();
    }
    xml.End();
    long active = read.activeSheet;
    if (options_.oneSheet && active >= 0) active = 0;
    if (active >= 0 && active < static_cast<long>(tables_.size())) {
        ConfigItem(xml, "ActiveTable", "string", tables_[static_cast<size_t>(active)].name);
    }
    ConfigItem(xml, "ShowGrid", "boolean", anyGrid || tables_.empty() ? "true" : "false");
    xml.End();
    xml.End();
    xml.End();
    xml.End();
}

void OdsWriter::WriteNamedRanges(sspkg::XmlWriter& xml) {
    DRangeList* ranges = workbook_->GetRangeList();
    bool open = false;
    for (long i = 0; i < ranges->GetCount(); ++i) {
        DRange* range = ranges->GetRange(i);
        if (range == nullptr) continue;
        std::string name = ssmod::DStringToUtf8(range->GetName());
        DSSDimension* dim = range->GetDimension();
        DCoord* start = dim != nullptr ? dim->GetStart() : nullptr;
        if (name.empty() || start == nullptr) {
            explain_.Lost("named range without a name or cells");
            continue;
        }
        if (!ValidRangeName(name)) {
            explain_.Lost("named range with a name ods refuses");
            continue;
        }
        DCoord* end = dim->GetEnd() != nullptr ? dim->GetEnd() : start;
        long sheet = options_.oneSheet ? 0 : start->GetSheet();
        if (sheet < 0 || sheet >= static_cast<long>(tables_.size()) || start->GetRow() < 0 || start->GetColumn() < 0 ||
            end->GetRow() > kMaxRow || end->GetColumn() > kMaxColumn || end->GetRow() < start->GetRow() ||
            end->GetColumn() < start->GetColumn()) {
            explain_.Lost("named range outside the written sheets");
            continue;
        }
        if (!open) {
            xml.Start("table:named-expressions");
            open = true;
        }
        const std::string& table = tables_[static_cast<size_t>(sheet)].name;
        xml.Start("table:named-range");
        xml.Attribute("table:name", name);
        xml.Attribute("table:base-cell-address", Address(table, start->GetRow(), start->GetColumn()));
        xml.Attribute("table:cell-range-address", Address(table, start->GetRow(), start->GetColumn()) + ":" +
                                                      Address(table, end->GetRow(), end->GetColumn(), false));
        xml.End();
    }
    if (open) xml.End();
}

bool OdsWriter::WriteTable(sspkg::XmlWriter& xml, size_t index) {
    const Table& t = tables_[index];
    xml.Start("table:table");
    xml.Attribute("table:name", t.name);
    xml.Attribute("table:style-name", "ta" + std::to_string(index + 1));
    if (t.settings != nullptr && t.settings->GetProtection() == 0) xml.Attribute("table:protected", "true");
    if (t.print != nullptr && t.print->GetPrintArea() != nullptr && t.print->GetPrintArea()->GetStart() != nullptr) {
        DSSDimension* area = t.print->GetPrintArea();
        DCoord* a = area->GetStart();
        DCoord* b = area->GetEnd() != nullptr ? area->GetEnd() : a;
        if (a->GetRow() >= 0 && a->GetColumn() >= 0 && b->GetRow() >= a->GetRow() && b->GetColumn() >= a->GetColumn() &&
            b->GetRow() <= kMaxRow && b->GetColumn() <= kMaxColumn) {
            xml.Attribute("table:print-ranges", Address(t.name, a->GetRow(), a->GetColumn()) + ":" +
                                                    Address(t.name, b->GetRow(), b->GetColumn()));
        }
    }
    // Print titles: rows and columns repeated on every page.
    long titleRow1 = -1, titleRow2 = -1, titleCol1 = -1, titleCol2 = -1;
    auto titles = [](DSSDimension* block, bool rows, long& first, long& last) {
        if (block == nullptr || block->GetStart() == nullptr) return;
        DCoord* a = block->GetStart();
        DCoord* b = block->GetEnd() != nullptr ? block->GetEnd() : a;
        long from = rows ? a->GetRow() : a->GetColumn(), to = rows ? b->GetRow() : b->GetColumn();
        if (from < 0 || to < from || to > (rows ? kMaxRow : kMaxColumn)) return;
        first = from;
        last = to;
    };
    if (t.print != nullptr) {
        titles(t.print->GetRowTitles(), true, titleRow1, titleRow2);
        titles(t.print->GetColumnTitles(), false, titleCol1, titleCol2);
    }
    // Merged blocks of the table, moved with their sheets, without overlaps.
    std::vector<Block> blocks;
    for (const auto& s : t.sheets) {
        for (const Merged& m : merges_) {
            if (m.sheet != s.first) continue;
            Block b{m.row1 + s.second, m.col1, m.row2 + s.second, m.col2};
            if (b.row1 < 0 || b.col1 < 0 || b.row2 < b.row1 || b.col2 < b.col1 || b.row2 > kMaxRow || b.col2 > kMaxColumn ||
                (b.row1 == b.row2 && b.col1 == b.col2)) {
                explain_.Lost("merged block outside the sheet");
                continue;
            }
            blocks.push_back(b);
        }
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
    });
    std::vector<Block> kept;
    for (const Block& b : blocks) {
        bool overlaps = false;
        for (const Block& k : kept) {
            if (b.row1 <= k.row2 && k.row1 <= b.row2 && b.col1 <= k.col2 && k.col1 <= b.col2) overlaps = true;
        }
        if (overlaps) explain_.Lost("merged block overlapping another");
        else kept.push_back(b);
    }

    std::vector<long> rowBreaks = t.print != nullptr ? Breaks(t.print->GetRowPageBreakList(), kMaxRow) : std::vector<long>();
    std::vector<long> columnBreaks = t.print != nullptr ? Breaks(t.print->GetColumnPageBreakList(), kMaxColumn) : std::vector<long>();
    TableBody body(xml, *styles_, kept, rowHeights_, t.defaultRow, titleRow1, titleRow2, rowBreaks);
    std::vector<OdsCellRecord> cells;
    size_t count = 0;
    OdsCellRecord line;
    bool haveLine = false;
    long current = -1;
    bool columnsDone = false;
    long nextColumn = 0;
    DWorksheet* first = t.settings;
    // Columns: described ones with their width, style and visibility; the rest plain, or of the
    // sheet's default width.
    auto enterColumn = [&](long col) {
        if (titleCol1 >= 0 && col == titleCol1) xml.Start("table:table-header-columns");
    };
    auto leaveColumn = [&](long col) {
        if (titleCol1 >= 0 && col == titleCol2) xml.End();
    };
    auto plainColumns = [&](long to) {
        while (to > nextColumn) {
            // A run of columns does not cross the print titles' edges.
            long end = to;
            if (titleCol1 > nextColumn) end = std::min(end, titleCol1);
            if (titleCol1 >= 0 && titleCol2 >= nextColumn) end = std::min(end, titleCol2 + 1);
            // A column that starts a page stands alone.
            bool pageBreak = Contains(columnBreaks, nextColumn);
            auto later = std::upper_bound(columnBreaks.begin(), columnBreaks.end(), nextColumn);
            if (pageBreak) end = nextColumn + 1;
            else if (later != columnBreaks.end()) end = std::min(end, *later);
            enterColumn(nextColumn);
            xml.Start("table:table-column");
            std::string style = LineStyle(false, t.defaultColumn, pageBreak);
            if (!style.empty()) xml.Attribute("table:style-name", style);
            if (end - nextColumn > 1) xml.Attribute("table:number-columns-repeated", static_cast<long long>(end - nextColumn));
            xml.End();
            leaveColumn(end - 1);
            nextColumn = end;
        }
    };
    auto column = [&](const OdsCellRecord* c) {
        long index = c->column;
        if (index < nextColumn) return;
        plainColumns(index);
        enterColumn(index);
        xml.Start("table:table-column");
        long twips = static_cast<long>(c->number);
        long size = t.defaultColumn;
        if (twips > 0) size = static_cast<long>(std::find(columnWidths_.begin(), columnWidths_.end(), twips) - columnWidths_.begin());
        std::string style = LineStyle(false, size, Contains(columnBreaks, index));
        if (!style.empty()) xml.Attribute("table:style-name", style);
        if (c->hidden) xml.Attribute("table:visibility", "collapse");
        if (c->style >= 0 && !styles_->CellStyleName(c->style).empty()) {
            xml.Attribute("table:default-cell-style-name", styles_->CellStyleName(c->style));
        }
        xml.End();
        leaveColumn(index);
        nextColumn = index + 1;
    };
    auto endColumns = [&]() {
        if (columnsDone) return;
        columnsDone = true;
        // The default width holds for the sheet's columns (rows and columns past the extent
        // are left out: a reader would take every one of them as described).
        long extent = first != nullptr && first->GetMaxCol() > 0 ? std::min(first->GetMaxCol(), kMaxColumn + 1) : 0;
        if (titleCol1 >= 0 && titleCol2 + 1 > nextColumn) plainColumns(titleCol2 + 1);
        if (!columnBreaks.empty() && columnBreaks.back() + 1 > nextColumn) plainColumns(columnBreaks.back() + 1);
        if (t.defaultColumn >= 0 && extent > nextColumn) {
            plainColumns(extent);
        } else if (nextColumn == 0) {
            long cols = first != nullptr && first->GetMaxCol() > 0 ? std::min(first->GetMaxCol(), kMaxColumn + 1) : 1;
            xml.Start("table:table-column");
            if (cols > 1) xml.Attribute("table:number-columns-repeated", static_cast<long long>(cols));
            xml.End();
        }
    };
    auto flush = [&]() {
        if (current < 0) return;
        body.Row(current, haveLine ? &line : nullptr, cells, count);
        current = -1;
        count = 0;
        haveLine = false;
    };
    bool ok = true;
    for (size_t si = 0; ok && si < t.sheets.size(); ++si) {
        long sheet = t.sheets[si].first, offset = t.sheets[si].second;
        bool laterSheets = options_.oneSheet && si + 1 < t.sheets.size();
        DWorksheet* ws = workbook_->GetWorksheetList()->GetWorksheet(sheet);
        long maxRow = ws != nullptr ? ws->GetMaxRow() : 0;
        ok = spool_.ForEach(static_cast<int32_t>(sheet), [&](const OdsCellRecord& r) {
            if (r.kind == OdsCellRecord::COLUMN_LINE) {
                if (si > 0) explain_.Lost("column widths of sheets after the first (one sheet)");
                else if (!columnsDone) column(&r);
                return true;
            }
            endColumns();
            long row = r.row + offset;
            if (laterSheets && r.row >= maxRow) explain_.Lost("cells beyond the sheet's extent (one sheet: may overlap the next sheet)");
            if (row > kMaxRow || row < body.Next() || (row < current)) {
                explain_.Lost("cell overlapping an earlier sheet's rows or outside the sheet (one sheet)");
                return true;
            }
            if (row != current) {
                flush();
                current = row;
            }
            if (r.kind == OdsCellRecord::ROW_LINE) {
                line = r;
                haveLine = true;
                return true;
            }
            // A second record for the same cell replaces the first.
            if (count > 0 && cells[count - 1].column == r.column) --count;
            if (count == cells.size()) cells.emplace_back();
            cells[count] = r;
            OdsCellRecord& c = cells[count];
            ++count;
            if (c.kind == OdsCellRecord::FORMULA) {
                if (!ResolveNames(c.formula)) {
                    explain_.FormulaRejected("reference to a sheet or named range the output does not have");
                    c.kind = c.cached;
                } else if (options_.oneSheet && !ReplayFormula(c, offset)) {
                    c.kind = c.cached;
                }
                if (c.kind == OdsCellRecord::FORMULA) explain_.FormulaWritten();
            }
            return true;
        });
        if (!ok) Fail("cannot read the cell spool back");
    }
    endColumns();
    flush();
    body.End();
    explain_.CharactersDropped(body.Dropped());
    xml.End();
    return ok;
}

bool OdsWriter::WriteBody(sspkg::XmlWriter& xml) {
    xml.Start("office:body");
    xml.Start("office:spreadsheet");
    bool ok = true;
    for (size_t i = 0; ok && i < tables_.size(); ++i) ok = WriteTable(xml, i);
    WriteNamedRanges(xml);
    xml.End();
    xml.End();
    return ok;
}

// part: 0 content, 1 styles, 2 meta, 3 settings; the flat document holds them all.
bool OdsWriter::WriteDocument(sspkg::XmlWriter& xml, const ssmod::ReadResult& read, bool flat, int part) {
    xml.Declaration();
    static const char* const kRoots[] = {"office:document-content", "office:document-styles", "office:document-meta",
                                         "office:document-settings"};
    xml.Start(flat ? "office:document" : kRoots[part]);
    Namespaces(xml);
    if (flat) xml.Attribute("office:mimetype", kMime);
    bool ok = true;
    if ((flat && HasMeta()) || part == 2) WriteMeta(xml);
    if (flat || part == 3) WriteSettings(xml, read);
    if (flat || part == 0 || part == 1) styles_->WriteFontFaces(xml);
    if (flat || part == 1) WriteCommonStyles(xml);
    if (flat || part == 0 || part == 1) {
        xml.Start("office:automatic-styles");
        if (flat || part == 0) WriteAutomaticStyles(xml);
        if (flat || part == 1) WritePageStyles(xml, true);
        xml.End();
    }
    if (flat || part == 1) {
        xml.Start("office:master-styles");
        WritePageStyles(xml, false);
        xml.End();
    }
    if (flat || part == 0) ok = WriteBody(xml);
    xml.EndAll();
    explain_.CharactersDropped(xml.Dropped());
    return xml.Flush() && ok;
}

ssmod::WriteError OdsWriter::Commit(DWorkbook& workbook, const ssmod::ReadResult& read, std::string& why) {
    workbook_ = &workbook;
    if (failed_ || !opened_) {
        why = error_.empty() ? "the ods output is not open" : error_;
        Abort();
        return ssmod::WriteError::UNWRITABLE;
    }
    OdsSupport::Declare(workbook);
    colors_.reset(new OdsColors(workbook.GetColorPalette()));
    colors_->Declare();
    styles_.reset(new OdsStyles(workbook, *colors_, explain_));
    styles_->Prepare();

    long count = workbook.GetWorksheetList()->GetNumOfWorksheets();
    if (spool_.LastSheet() >= count) explain_.Lost("cells of sheets the workbook does not have");
    sheetNames_ = OdsSheetNames(workbook);
    for (long s = 0; s < count; ++s) {
        DWorksheet* ws = workbook.GetWorksheetList()->GetWorksheet(s);
        std::string source = ws != nullptr ? ssmod::DStringToUtf8(*ws->GetName()) : std::string();
        if (source != sheetNames_[static_cast<size_t>(s)]) explain_.SheetRenamed(source, sheetNames_[static_cast<size_t>(s)]);
    }
    rangeNames_.clear();
    DRangeList* ranges = workbook.GetRangeList();
    for (long i = 0; i < ranges->GetCount(); ++i) {
        DRange* r = ranges->GetRange(i);
        if (r == nullptr || r->GetID() == -1) continue;
        std::string name = ssmod::DStringToUtf8(r->GetName());
        if (ValidRangeName(name)) rangeNames_[r->GetID()] = name;
    }
    tables_.clear();
    if (options_.oneSheet && count > 0) {
        workbook.Convert3DTo2D();
        Table t;
        t.name = sheetNames_[0];
        for (long s = 0; s < count; ++s) {
            t.sheets.push_back({s, SheetOffset(s)});
            DWorksheet* ws = workbook.GetWorksheetList()->GetWorksheet(s);
            long charts = ws != nullptr ? ws->GetChartList()->GetNumOfCharts() : 0;
            for (long c = 0; c < charts; ++c) explain_.Lost("chart");
        }
        t.settings = workbook.GetWorksheetList()->GetWorksheet(0);
        t.print = workbook.GetPrintData();
        t.view = workbook.GetViewInfo();
        tables_.push_back(t);
    } else {
        for (long s = 0; s < count; ++s) {
            Table t;
            t.name = sheetNames_[static_cast<size_t>(s)];
            t.sheets.push_back({s, 0});
            t.settings = workbook.GetWorksheetList()->GetWorksheet(s);
            t.print = t.settings != nullptr ? t.settings->GetPrintData() : nullptr;
            t.view = t.settings != nullptr ? t.settings->GetViewInfo() : nullptr;
            long charts = t.settings != nullptr ? t.settings->GetChartList()->GetNumOfCharts() : 0;
            for (long c = 0; c < charts; ++c) explain_.Lost("chart");
            tables_.push_back(t);
        }
    }
    if (tables_.empty()) {
        Table t;
        t.name = "Sheet1";
        tables_.push_back(t);
    }
    for (Table& t : tables_) {
        DDefaults* defaults = options_.oneSheet ? workbook.GetDefaults()
                              : t.settings != nullptr ? t.settings->GetDefaults() : nullptr;
        if (defaults != nullptr) {
            t.defaultColumn = SizeStyle(columnWidths_, defaults->GetColWidth()->GetTwips());
            t.defaultRow = SizeStyle(rowHeights_, defaults->GetRowHeight()->GetTwips());
            if (defaults->GetCellStyle() > 0) explain_.Lost("default cell style of a sheet");
        }
        if (t.print != nullptr && (!Breaks(t.print->GetRowPageBreakList(), kMaxRow).empty() ||
                                   !Breaks(t.print->GetColumnPageBreakList(), kMaxColumn).empty())) {
            anyBreaks_ = true;
        }
    }
    if (workbook.GetProtection() == 0) explain_.Lost("workbook protection");

    bool ok = true;
    std::string failure;
    if (flat_) {
        sspkg::FileSink file;
        ok = file.Open(tempPath_, failure);
        if (ok) {
            sspkg::XmlWriter xml(file);
            ok = WriteDocument(xml, read, true, 0);
        }
        if (!file.Close()) ok = false;
        if (!ok && failure.empty()) failure = error_.empty() ? "cannot write the file" : error_;
    } else {
        sspkg::ZipWriter zip;
        ok = zip.Open(tempPath_) && zip.AddStored("mimetype", kMime);
        static const char* const kParts[] = {"content.xml", "styles.xml", "meta.xml", "settings.xml"};
        // Document properties only when there are some: a reader would create empty ones.
        bool meta = HasMeta();
        for (int part = 0; ok && part < 4; ++part) {
            if (part == 2 && !meta) continue;
            ok = zip.Begin(kParts[part]);
            if (ok) {
                sspkg::XmlWriter xml(zip);
                ok = WriteDocument(xml, read, false, part);
            }
            ok = ok && zip.End();
        }
        if (ok && zip.Begin("META-INF/manifest.xml")) {
            sspkg::XmlWriter xml(zip);
            xml.Declaration();
            xml.Start("manifest:manifest");
            xml.Attribute("xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
            xml.Attribute("manifest:version", "1.3");
            xml.Start("manifest:file-entry");
            xml.Attribute("manifest:full-path", "/");
            xml.Attribute("manifest:version", "1.3");
            xml.Attribute("manifest:media-type", kMime);
            xml.End();
            for (const char* p : kParts) {
                if (!meta && std::strcmp(p, "meta.xml") == 0) continue;
                xml.Start("manifest:file-entry");
                xml.Attribute("manifest:full-path", p);
                xml.Attribute("manifest:media-type", "text/xml");
                xml.End();
            }
            xml.EndAll();
            ok = xml.Flush();
        } else {
            ok = false;
        }
        ok = ok && zip.End() && zip.Finish();
        if (!ok) failure = !zip.Error().empty() ? zip.Error() : error_.empty() ? "cannot write the package" : error_;
    }
    if (!ok || failed_) {
        why = "cannot write '" + path_ + "': " + (failure.empty() ? error_ : failure);
        Abort();
        return ssmod::WriteError::UNWRITABLE;
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        why = "cannot write '" + path_ + "': " + std::strerror(errno);
        Abort();
        return ssmod::WriteError::UNWRITABLE;
    }
    tempPath_.clear();
    committed_ = true;
    return ssmod::WriteError::NONE;
}

}  // namespace ssods
