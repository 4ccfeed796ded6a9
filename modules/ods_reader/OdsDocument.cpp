// The sections of an OpenDocument spreadsheet: meta data, settings, styles and the body with
// its tables, rows and cells, handed to the workbook and the sink as they are read.
#include "ods_reader/OdsDocument.h"

#include "SSStatus.h"
#include "format/DColor.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "ods_reader/OdsValues.h"
#include "ods_reader/OdsXml.h"
#include "settings/DDocInfo.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "sink/CellSink.h"

#include <algorithm>
#include <cstring>

namespace ssods {

using sspkg::XmlReader;

namespace {

// Manual page breaks kept per table and direction.
constexpr size_t kMaxBreaks = 1026;
// Cells that repeats may add beyond the cells the file spells out; repeats past it are cut.
constexpr long kRepeatBudget = 1L << 25;
// Characters of one cell's text, and of one note.
constexpr size_t kMaxText = 1u << 24;
// Spaces that text:s elements may add in the whole document (one element claims up to 65536).
constexpr long kSpaceBudget = 1L << 26;

// What handing over a copy of a cell costs against the repeat budget: long texts count more.
long Weight(const Document::CellBuf& c) {
    return 1 + static_cast<long>((c.text.size() + c.note.size() * (c.hasNote ? 1 : 0)) / 16);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Paragraph text as the file spells it: character data is kept as it stands (runs of
// spaces, tabs and line feeds included, as the applications that write these files read
// them), and text:s, text:tab and text:line-break add theirs.
struct ParagraphText {
    std::basic_string<unsigned short>& out;
    long* spaceBudget;
    void Text(std::string_view s) {
        if (out.size() < kMaxText) ssmod::AppendUtf8ToUtf16(out, s);
    }
    void Literal(unsigned short c, long count) {
        if (count > 1) {
            count = std::min(count, *spaceBudget);
            if (count < 1) count = 1;
            *spaceBudget -= count;
        }
        if (out.size() + static_cast<size_t>(count) < kMaxText) out.append(static_cast<size_t>(count), c);
    }
};

long FoldedFind(const std::unordered_map<std::string, long>& map, std::string_view name) {
    auto it = map.find(ssmod::FoldName(name));
    return it == map.end() ? -1 : it->second;
}

// The plain text of a config item, as a whole number.
long ConfigLong(std::string_view text, long fallback) {
    long v = 0;
    return ParseLong(text, v) ? v : fallback;
}

}  // namespace

// --- Names --------------------------------------------------------------------------------

void Names::AddSheet(std::string_view name) {
    std::string key = ssmod::FoldName(name);
    sheetIndex_.emplace(key, static_cast<long>(sheets_.size()));
    sheets_.emplace_back(name);
}

long Names::Intern(std::string_view name) {
    std::string key = ssmod::FoldName(name);
    auto it = nameIndex_.find(key);
    if (it != nameIndex_.end()) return it->second;
    long id = static_cast<long>(names_.size());
    nameIndex_.emplace(key, id);
    names_.emplace_back(name);
    return id;
}

bool Names::Miss() const {
    if (missed_ || !onMiss_) return false;
    missed_ = true;
    // The handler only adds sheets and names that later parts of the file define.
    onMiss_(const_cast<Names&>(*this));
    return true;
}

long Names::FindSheet(std::string_view name) const {
    long s = FoldedFind(sheetIndex_, name);
    if (s < 0 && Miss()) s = FoldedFind(sheetIndex_, name);
    return s;
}

std::string Names::SheetName(long sheet) const {
    return sheet >= 0 && sheet < static_cast<long>(sheets_.size()) ? sheets_[static_cast<size_t>(sheet)] : std::string();
}

long Names::FindName(std::string_view name) const {
    long id = FoldedFind(nameIndex_, name);
    if (id < 0 && Miss()) id = FoldedFind(nameIndex_, name);
    return id;
}

std::string Names::NameOf(long id) const {
    return id >= 0 && id < static_cast<long>(names_.size()) ? names_[static_cast<size_t>(id)] : std::string();
}

// --- Prescan ------------------------------------------------------------------------------

namespace {

// The decoded value of attribute `name` in a start tag; false when absent.
bool TagAttribute(std::string_view tag, std::string_view name, std::string& out) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        size_t after = pos + name.size();
        bool startOk = pos > 0 && IsBlank(tag[pos - 1]);
        size_t eq = after;
        while (eq < tag.size() && IsBlank(tag[eq])) ++eq;
        if (!startOk || eq >= tag.size() || tag[eq] != '=') {
            pos = after;
            continue;
        }
        size_t q = eq + 1;
        while (q < tag.size() && IsBlank(tag[q])) ++q;
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return false;
        size_t end = tag.find(tag[q], q + 1);
        if (end == std::string_view::npos) return false;
        std::string_view raw = tag.substr(q + 1, end - q - 1);
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) return false;
            std::string_view ent = raw.substr(i + 1, semi - i - 1);
            if (ent == "amp") out += '&';
            else if (ent == "lt") out += '<';
            else if (ent == "gt") out += '>';
            else if (ent == "quot") out += '"';
            else if (ent == "apos") out += '\'';
            else if (!ent.empty() && ent[0] == '#') {
                unsigned long cp = 0;
                bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
                for (size_t k = hex ? 2 : 1; k < ent.size() && cp < 0x110000; ++k) {
                    char c = ent[k];
                    int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                           : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                    if (d < 0) return false;
                    cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                }
                if (cp == 0 || cp >= 0x110000) return false;
                // Through UTF-16, so that a surrogate code point becomes U+FFFD.
                std::basic_string<unsigned short> w;
                ssmod::AppendUtf16(w, cp);
                out += ssmod::Utf16ToUtf8(w.data(), w.size());
            } else {
                return false;
            }
            i = semi;
        }
        return true;
    }
    return false;
}

const char kTablePattern[] = "<table:table";
const char kNamedPattern[] = "<table:named-";

}  // namespace

void Prescan::Tag(std::string_view tag) {
    std::string name;
    if (tag.size() > 12 && tag.compare(0, 12, kTablePattern) == 0 && IsBlank(tag[12])) {
        if (TagAttribute(tag, "table:name", name) && tables_++ >= names_.SheetCount() && names_.SheetCount() < kMaxSheets)
            names_.AddSheet(name);
    } else if (tag.compare(0, 13, kNamedPattern) == 0) {
        if ((tag.compare(0, 19, "<table:named-range ") == 0 || tag.compare(0, 24, "<table:named-expression ") == 0) &&
            TagAttribute(tag, "table:name", name) && names_.NameCount() < kMaxNames)
            names_.Intern(name);
    }
}

void Prescan::Feed(std::string_view chunk) {
    if (!carry_.empty()) {
        size_t gt = chunk.find('>');
        if (gt == std::string_view::npos) {
            if (carry_.size() + chunk.size() < (1u << 20)) carry_.append(chunk.data(), chunk.size());
            else carry_.clear();
            return;
        }
        carry_.append(chunk.data(), gt + 1);
        Tag(carry_);
        carry_.clear();
        chunk.remove_prefix(gt + 1);
    }
    for (const char* pattern : {kTablePattern, kNamedPattern}) {
        size_t pos = 0;
        const size_t plen = std::strlen(pattern);
        while ((pos = chunk.find(pattern, pos)) != std::string_view::npos) {
            size_t gt = chunk.find('>', pos);
            if (gt == std::string_view::npos) break;  // carried below
            Tag(chunk.substr(pos, gt - pos + 1));
            pos += plen;
        }
    }
    // A tag of interest cut by the chunk's end is carried into the next chunk.
    size_t lt = chunk.rfind('<');
    if (lt != std::string_view::npos && chunk.find('>', lt) == std::string_view::npos) {
        std::string_view rest = chunk.substr(lt);
        auto prefixOf = [&](const char* pattern) {
            size_t n = std::min(rest.size(), std::strlen(pattern));
            return rest.compare(0, n, pattern, n) == 0;
        };
        if (prefixOf(kTablePattern) || prefixOf(kNamedPattern)) carry_.assign(rest.data(), rest.size());
    }
}

// --- Document -----------------------------------------------------------------------------

Document::Document(DWorkbook& workbook, ssmod::CellSink& sink)
    : workbook_(workbook),
      sink_(sink),
      styles_(workbook),
      parser_(&names_),
      originDays_(DaysFromCivil(1899, 12, 30)),
      repeatBudget_(kRepeatBudget),
      spaceBudget_(kSpaceBudget) {}

Document::~Document() = default;

bool Document::Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
}

bool Document::Refused(long status) {
    if (!SSIsError(status)) return false;
    sinkStatus_ = status;
    error_ = "the output refused the data";
    return true;
}

bool Document::ReadPart(sspkg::ByteSource& source, const char* what) {
    XmlReader xml(source);
    MapNamespaces(xml);
    XmlReader::Event ev;
    do {
        ev = xml.Next();
    } while (ev == XmlReader::TEXT);
    if (ev != XmlReader::START) {
        if (!source.Error().empty()) return Fail(std::string(what) + ": " + source.Error());
        return Fail(std::string(what) + ": " + (xml.Error().empty() ? "no root element" : xml.Error()));
    }
    bool ok = ForChildren(xml, [&]() {
        if (xml.Namespace() != NS_OFFICE) return xml.Skip();
        std::string_view n = xml.Name();
        if (n == "meta") return ReadMeta(xml);
        if (n == "settings") return ReadSettings(xml);
        if (n == "font-face-decls") return styles_.ReadFontFaces(xml);
        if (n == "styles") return styles_.ReadStyles(xml, true);
        if (n == "automatic-styles") return styles_.ReadStyles(xml, false);
        if (n == "master-styles") return styles_.ReadMasterStyles(xml);
        if (n == "body") return ReadBody(xml);
        return xml.Skip();
    });
    if (!ok) {
        if (!error_.empty()) return false;
        if (!source.Error().empty()) return Fail(std::string(what) + ": " + source.Error());
        return Fail(std::string(what) + ": " + (xml.Error().empty() ? "malformed XML" : xml.Error()));
    }
    // Nothing but white space, comments and processing instructions may follow the root.
    do {
        ev = xml.Next();
    } while (ev == XmlReader::TEXT);
    if (ev != XmlReader::DONE) {
        if (!source.Error().empty()) return Fail(std::string(what) + ": " + source.Error());
        return Fail(std::string(what) + ": " + (xml.Error().empty() ? "content after the root element" : xml.Error()));
    }
    return true;
}

// --- meta ---------------------------------------------------------------------------------

bool Document::ReadMeta(XmlReader& xml) {
    DDocInfo* info = workbook_.GetDocInfo();
    std::string keywords;
    bool ok = ForChildren(xml, [&]() {
        long (DDocInfo::*set)(const DString&) = nullptr;
        bool keyword = false;
        if (Is(xml, NS_DC, "title")) set = &DDocInfo::SetTitle;
        else if (Is(xml, NS_DC, "subject")) set = &DDocInfo::SetSubject;
        else if (Is(xml, NS_META, "initial-creator")) set = &DDocInfo::SetAuthor;
        else if (Is(xml, NS_DC, "description")) set = &DDocInfo::SetDescription;
        else if (Is(xml, NS_DC, "creator")) set = &DDocInfo::SetLastRevisor;
        else if (Is(xml, NS_META, "keyword")) keyword = true;
        if (set == nullptr && !keyword) return xml.Skip();
        std::string text;
        if (!xml.ReadText(text)) return false;
        if (text.size() > 65536) text.resize(65536);
        if (keyword) {
            if (!text.empty() && keywords.size() < 65536) {
                if (!keywords.empty()) keywords += ", ";
                keywords += text;
            }
        } else if (!text.empty()) {
            (info->*set)(ssmod::Utf8ToDString(text));
        }
        return true;
    });
    if (!keywords.empty()) info->SetKeywords(ssmod::Utf8ToDString(keywords));
    return ok;
}

// --- settings -----------------------------------------------------------------------------

// Walks config items: level 0 the view settings, level 1 inside a Tables entry.
bool Document::ReadConfigItems(XmlReader& xml, TableView* view, int level) {
    return ForChildren(xml, [&]() {
        if (xml.Namespace() != NS_CONFIG) return xml.Skip();
        std::string_view el = xml.Name();
        std::string name(Attr(xml, NS_CONFIG, "name"));
        if (el == "config-item") {
            std::string text;
            if (!xml.ReadText(text)) return false;
            TableView& v = view != nullptr ? *view : globalView_;
            if (view == nullptr && name == "ActiveTable") activeTable_ = text;
            else if (name == "HorizontalSplitMode") v.hMode = ConfigLong(text, 0);
            else if (name == "VerticalSplitMode") v.vMode = ConfigLong(text, 0);
            else if (name == "HorizontalSplitPosition") v.hPos = ConfigLong(text, 0);
            else if (name == "VerticalSplitPosition") v.vPos = ConfigLong(text, 0);
            else if (name == "ActiveSplitRange") v.activePane = ConfigLong(text, -1);
            else if (name == "PositionLeft") v.left = ConfigLong(text, 0);
            else if (name == "PositionRight") v.right = ConfigLong(text, 0);
            else if (name == "PositionTop") v.top = ConfigLong(text, 0);
            else if (name == "PositionBottom") v.bottom = ConfigLong(text, 0);
            else if (name == "ZoomValue") v.zoom = ConfigLong(text, -1);
            else if (name == "ShowGrid") v.grid = text == "true" ? 1 : 0;
            else if (name == "TabColor") {
                long c = ConfigLong(text, -1);
                if (c >= 0 && c <= 0xFFFFFF) v.tabColor = static_cast<unsigned long>(c);
            }
            if (view == nullptr) haveGlobalView_ = true;
            return true;
        }
        if (el == "config-item-map-named" && name == "Tables" && view == nullptr) {
            return ForChildren(xml, [&]() {
                if (!Is(xml, NS_CONFIG, "config-item-map-entry")) return xml.Skip();
                std::string table(Attr(xml, NS_CONFIG, "name"));
                TableView tv;
                if (!ReadConfigItems(xml, &tv, level + 1)) return false;
                if (views_.size() < static_cast<size_t>(kMaxSheets)) views_[table] = tv;
                return true;
            });
        }
        if (el == "config-item-set" || el == "config-item-map-indexed" || el == "config-item-map-entry") {
            if (level > 8) return xml.Skip();
            // Only the first view of the view settings counts.
            if (el == "config-item-set" && name != "ooo:view-settings") return xml.Skip();
            return ReadConfigItems(xml, view, level + 1);
        }
        return xml.Skip();
    });
}

bool Document::ReadSettings(XmlReader& xml) { return ReadConfigItems(xml, nullptr, 0); }

void Document::ApplyViews() {
    DWorksheetList* list = workbook_.GetWorksheetList();
    for (long s = 0; s < sheetCount_; ++s) {
        const std::string& name = tables_[static_cast<size_t>(s)].first;
        if (!activeTable_.empty() && name == activeTable_) activeSheet_ = s;
        auto it = views_.find(name);
        if (it == views_.end()) continue;
        TableView v = it->second;
        if (v.zoom < 0) v.zoom = globalView_.zoom;
        if (v.grid < 0) v.grid = globalView_.grid;
        DWorksheet* ws = list->GetWorksheet(s);
        if (ws == nullptr) continue;
        DViewInfo view;
        if (DViewInfo* old = ws->GetViewInfo()) view.Copy(old);
        if (v.zoom > 0 && v.zoom <= 1000) view.SetZoom(v.zoom);
        if (v.grid == 0) view.SetGrids(DViewInfo::NO_GRIDS);
        if (v.hMode != 0 || v.vMode != 0) {
            DSplitInfo split;
            bool frozen = v.hMode == 2 || v.vMode == 2;
            split.SetMode(frozen ? DSplitInfo::FREEZE : DSplitInfo::SPLIT);
            if (frozen) {
                long cols = v.hMode == 2 ? std::clamp(v.hPos, 0L, kMaxColumns) : 0;
                long rows = v.vMode == 2 ? std::clamp(v.vPos, 0L, kMaxRows) : 0;
                split.SetNumColFromLeft(cols);
                split.SetNumRowsFromTop(rows);
            } else {
                // Split positions are pixels.
                if (v.hMode == 1 && v.hPos > 0 && v.hPos < 100000000) split.SetDistFromLeft(DTwip(v.hPos * 15));
                if (v.vMode == 1 && v.vPos > 0 && v.vPos < 100000000) split.SetDistFromTop(DTwip(v.vPos * 15));
            }
            DCoord tl, br;
            tl.SetSheet(s);
            tl.SetColumn(std::clamp(v.left, 0L, kMaxColumns - 1));
            tl.SetRow(std::clamp(v.top, 0L, kMaxRows - 1));
            br.SetSheet(s);
            br.SetColumn(std::clamp(v.hMode != 0 ? v.right : v.left, 0L, kMaxColumns - 1));
            br.SetRow(std::clamp(v.vMode != 0 ? v.bottom : v.top, 0L, kMaxRows - 1));
            split.SetTopLeftPaneCoord(&tl);
            split.SetBottomRightPaneCoord(&br);
            if (v.activePane >= 0 && v.activePane <= 3) split.SetActivePane(v.activePane);
            view.SetSplitInfo(&split);
        }
        ws->SetViewInfo(&view);
        if (v.tabColor != kNoColor) {
            DColor c;
            c.SetRGB(v.tabColor, workbook_.GetColorPalette());
            ws->SetTabColor(&c);
        }
    }
}

// --- body ---------------------------------------------------------------------------------

bool Document::ReadBody(XmlReader& xml) {
    return ForChildren(xml, [&]() {
        if (!Is(xml, NS_OFFICE, "spreadsheet")) return xml.Skip();
        sawSpreadsheet_ = true;
        if (Attr(xml, NS_TABLE, "structure-protected") == "true") workbook_.SetProtection(DWorkbook::PROTECTED);
        return ForChildren(xml, [&]() {
            if (Is(xml, NS_TABLE, "calculation-settings")) {
                return ForChildren(xml, [&]() {
                    if (Is(xml, NS_TABLE, "null-date")) {
                        long y = 0, m = 0, d = 0;
                        std::string_view v = Attr(xml, NS_TABLE, "date-value");
                        if (ParseIsoDay(v, y, m, d) && y > 0 && y < 10000) originDays_ = DaysFromCivil(y, m, d);
                    }
                    return xml.Skip();
                });
            }
            if (Is(xml, NS_TABLE, "table")) return ReadTable(xml);
            if (Is(xml, NS_TABLE, "named-expressions")) return ReadNamedExpressions(xml);
            return xml.Skip();
        });
    });
}

bool Document::ReadNamedExpressions(XmlReader& xml) {
    return ForChildren(xml, [&]() {
        bool range = Is(xml, NS_TABLE, "named-range");
        bool expression = Is(xml, NS_TABLE, "named-expression");
        if ((range || expression) && namedRanges_.size() < static_cast<size_t>(kMaxNames)) {
            NamedRange n;
            n.name = std::string(Attr(xml, NS_TABLE, "name"));
            n.expression = std::string(Attr(xml, NS_TABLE, range ? "cell-range-address" : "expression"));
            n.base = std::string(Attr(xml, NS_TABLE, "base-cell-address"));
            n.isRange = range;
            n.sheet = sheet_;
            if (!n.name.empty()) namedRanges_.push_back(std::move(n));
        }
        return xml.Skip();
    });
}

bool Document::BlockOf(std::string_view address, long sheet, long& s1, long& c1, long& r1, long& c2, long& r2) {
    std::string text = "[" + std::string(address) + "]";
    ssmod::FormulaPosition pos;
    pos.sheet = 0;
    DFormulaStream stream;
    if (parser_.Parse(text, ssmod::FormulaGrammar::OPENFORMULA, pos, stream) != 0) return false;
    DToken* root = stream.GetLast();
    if (root == nullptr || !root->IsLocationToken() || root->GetType() == KPL_NAMED_RANGE) return false;
    auto* loc = static_cast<DLocationToken*>(root);
    DLocationCoord* a = loc->GetStartCoord();
    DLocationCoord* b = loc->GetEndCoord();
    if (a == nullptr) return false;
    bool hasSheet = root->GetType() == KPL_CELL3D || root->GetType() == KPL_RANGE3D;
    s1 = hasSheet ? a->GetSheet() : sheet;
    c1 = a->GetColumn();
    r1 = a->GetRow();
    c2 = c1;
    r2 = r1;
    if (b != nullptr && (root->GetType() == KPL_RANGE || root->GetType() == KPL_RANGE3D)) {
        c2 = b->GetColumn();
        r2 = b->GetRow();
    }
    return c1 >= 0 && r1 >= 0 && c2 >= c1 && r2 >= r1;
}

bool Document::ReadTable(XmlReader& xml) {
    if (sheetCount_ >= kMaxSheets) return Fail("more than 10000 tables");
    std::string name(Attr(xml, NS_TABLE, "name"));
    std::string styleName(Attr(xml, NS_TABLE, "style-name"));
    std::string printRanges(Attr(xml, NS_TABLE, "print-ranges"));
    sheet_ = sheetCount_++;
    if (names_.SheetCount() < sheetCount_) names_.AddSheet(name);
    worksheet_ = workbook_.GetWorksheetList()->NewWorksheet();
    DString dname = ssmod::Utf8ToDString(name);
    worksheet_->SetName(&dname);
    const StyleDef* tableStyle = styles_.Find(Styles::TABLE, styleName);
    tables_.emplace_back(name, tableStyle != nullptr && tableStyle->display == 0);
    if (tableStyle != nullptr && tableStyle->tabColor != kNoColor) {
        DColor c;
        c.SetRGB(tableStyle->tabColor, workbook_.GetColorPalette());
        worksheet_->SetTabColor(&c);
    }
    DPrintData print;
    if (styles_.PageSetup(styleName, print)) worksheet_->SetPrintData(&print);
    if (Attr(xml, NS_TABLE, "protected") == "true") worksheet_->SetProtection(DWorksheet::PROTECTED);
    row_ = 0;
    maxRow_ = maxCol_ = 0;
    columns_.clear();
    columnCount_ = 0;
    columnsDelivered_ = false;
    headerRowStart_ = headerRowEnd_ = -1;
    headerColStart_ = headerColEnd_ = -1;
    rowBreaks_.clear();
    columnBreaks_.clear();
    bool ok = ForChildren(xml, [&]() {
        if (xml.Namespace() == NS_TABLE) {
            std::string_view n = xml.Name();
            if (n == "table-column") return ReadColumn(xml);
            if (n == "table-columns" || n == "table-column-group") return ReadColumns(xml, false);
            if (n == "table-header-columns") return ReadColumns(xml, true);
            if (n == "table-row") return ReadRow(xml);
            if (n == "table-rows" || n == "table-row-group") return ReadRows(xml, false);
            if (n == "table-header-rows") return ReadRows(xml, true);
            if (n == "named-expressions") return ReadNamedExpressions(xml);
        }
        return xml.Skip();
    });
    if (!ok) return false;
    if (!DeliverColumns()) return false;
    worksheet_->SetMaxRow(maxRow_);
    worksheet_->SetMaxCol(maxCol_);
    // Print ranges and repeated header rows.
    long s1, c1, r1, c2, r2;
    std::string_view first = printRanges;
    size_t sp = first.find(' ');
    if (sp != std::string_view::npos) first = first.substr(0, sp);
    bool area = !first.empty() && BlockOf(first, sheet_, s1, c1, r1, c2, r2);
    if (area || headerRowStart_ >= 0 || headerColStart_ >= 0 || !rowBreaks_.empty() || !columnBreaks_.empty()) {
        if (worksheet_->GetPrintData() == nullptr) {
            DPrintData empty;
            worksheet_->SetPrintData(&empty);
        }
        DPrintData* pd = worksheet_->GetPrintData();
        if (area) {
            DSSDimension block;
            DCoord a, b;
            a.SetSheet(sheet_);
            a.SetColumn(c1);
            a.SetRow(r1);
            b.SetSheet(sheet_);
            b.SetColumn(c2);
            b.SetRow(r2);
            block.SetStart(&a);
            block.SetEnd(&b);
            pd->SetPrintArea(&block);
        }
        if (headerRowStart_ >= 0) {
            DSSDimension block;
            DCoord a, b;
            a.SetSheet(sheet_);
            a.SetColumn(0);
            a.SetRow(headerRowStart_);
            b.SetSheet(sheet_);
            b.SetColumn(kMaxColumns - 1);
            b.SetRow(headerRowEnd_);
            block.SetStart(&a);
            block.SetEnd(&b);
            pd->SetRowTitles(&block);
        }
        DPageBreakList breaks;
        for (long b : rowBreaks_) breaks.SetPageBreak(b);
        if (!rowBreaks_.empty()) pd->SetRowPageBreakList(&breaks);
        DPageBreakList columnBreaks;
        for (long b : columnBreaks_) columnBreaks.SetPageBreak(b);
        if (!columnBreaks_.empty()) pd->SetColumnPageBreakList(&columnBreaks);
        if (headerColStart_ >= 0) {
            DSSDimension block;
            DCoord a, b;
            a.SetSheet(sheet_);
            a.SetColumn(headerColStart_);
            a.SetRow(0);
            b.SetSheet(sheet_);
            b.SetColumn(headerColEnd_);
            b.SetRow(kMaxRows - 1);
            block.SetStart(&a);
            block.SetEnd(&b);
            pd->SetColumnTitles(&block);
        }
    }
    worksheet_ = nullptr;
    return true;
}

bool Document::ReadColumns(XmlReader& xml, bool header) {
    long start = columnCount_;
    bool ok = ForChildren(xml, [&]() {
        if (xml.Namespace() == NS_TABLE) {
            std::string_view n = xml.Name();
            if (n == "table-column") return ReadColumn(xml);
            if (n == "table-columns" || n == "table-header-columns" || n == "table-column-group") {
                if (xml.Depth() > 64) return xml.Skip();
                return ReadColumns(xml, header || n == "table-header-columns");
            }
        }
        return xml.Skip();
    });
    if (ok && header && columnCount_ > start && headerColStart_ < 0) {
        headerColStart_ = start;
        headerColEnd_ = columnCount_ - 1;
    }
    return ok;
}

bool Document::ReadColumn(XmlReader& xml) {
    long count = ParseCount(Attr(xml, NS_TABLE, "number-columns-repeated"), kMaxColumns);
    if (columnCount_ < kMaxColumns) {
        count = std::min(count, kMaxColumns - columnCount_);
        ColumnRun run;
        run.start = columnCount_;
        run.count = count;
        run.style = styles_.CellStyleID(Attr(xml, NS_TABLE, "default-cell-style-name"));
        const StyleDef* def = styles_.Find(Styles::COLUMN, Attr(xml, NS_TABLE, "style-name"));
        run.width = def != nullptr ? def->width : -1;
        if (def != nullptr && def->pageBreak && columnCount_ > 0 && columnBreaks_.size() < kMaxBreaks)
            columnBreaks_.push_back(columnCount_);
        std::string_view vis = Attr(xml, NS_TABLE, "visibility");
        run.hidden = vis == "collapse" || vis == "filter";
        columns_.push_back(run);
        columnCount_ += count;
    }
    return xml.Skip();
}

bool Document::DeliverLine(bool isColumn, long index, long twips, bool hidden, long style) {
    DCellLine line;
    line.SetIndex(index);
    if (twips >= 0) {
        DTwip size(twips);
        line.SetSize(&size);
    }
    if (hidden) line.SetHidden();
    if (style >= 0) line.SetDefaultStyle(style);
    return !Refused(sink_.Line(sheet_, isColumn, line));
}

// Column descriptions go out before the first row: the first 1024 columns with a width, and
// every hidden column.
bool Document::DeliverColumns() {
    if (columnsDelivered_) return true;
    columnsDelivered_ = true;
    for (const ColumnRun& run : columns_) {
        for (long c = run.start; c < run.start + run.count; ++c) {
            if (!run.hidden && (c >= 1024 || run.width < 0)) break;
            if (!DeliverLine(true, c, run.width, run.hidden, run.style)) return false;
        }
    }
    return true;
}

bool Document::ReadRows(XmlReader& xml, bool header) {
    long start = row_;
    bool ok = ForChildren(xml, [&]() {
        if (xml.Namespace() == NS_TABLE) {
            std::string_view n = xml.Name();
            if (n == "table-row") return ReadRow(xml);
            if (n == "table-rows" || n == "table-row-group" || n == "table-header-rows") {
                if (xml.Depth() > 64) return xml.Skip();
                return ReadRows(xml, header || n == "table-header-rows");
            }
        }
        return xml.Skip();
    });
    if (ok && header && row_ > start && headerRowStart_ < 0) {
        headerRowStart_ = start;
        headerRowEnd_ = std::min(row_, kMaxRows) - 1;
    }
    return ok;
}

bool Document::ReadRow(XmlReader& xml) {
    if (!DeliverColumns()) return false;
    long repeat = ParseCount(Attr(xml, NS_TABLE, "number-rows-repeated"), 2147483647L);
    const StyleDef* def = styles_.Find(Styles::ROW, Attr(xml, NS_TABLE, "style-name"));
    std::string_view vis = Attr(xml, NS_TABLE, "visibility");
    bool hidden = vis == "collapse" || vis == "filter";
    rowDefaultStyle_ = styles_.CellStyleID(Attr(xml, NS_TABLE, "default-cell-style-name"));
    used_ = 0;
    col_ = 0;
    columnCursor_ = 0;
    if (row_ >= kMaxRows) {
        // Past the sheet's last row: nothing more of this table is kept.
        return xml.Skip();
    }
    if (def != nullptr && def->pageBreak && row_ > 0 && rowBreaks_.size() < kMaxBreaks) rowBreaks_.push_back(row_);
    bool ok = ForChildren(xml, [&]() {
        if (Is(xml, NS_TABLE, "table-cell")) return ReadCell(xml, false);
        if (Is(xml, NS_TABLE, "covered-table-cell")) return ReadCell(xml, true);
        return xml.Skip();
    });
    if (!ok) return false;
    long n = std::min(repeat, kMaxRows - row_);
    long height = def != nullptr ? def->height : -1;
    bool custom = def != nullptr && def->optimalHeight == 0;
    bool content = used_ > 0;
    if (content) {
        // Each copy of the row after the first costs its cells against the repeat budget.
        long cost = 0;
        for (size_t i = 0; i < used_; ++i) cost += buffer_[i].repeat * Weight(buffer_[i]);
        for (long r = 0; r < n; ++r) {
            if (r > 0) {
                if (cost > repeatBudget_) break;
                repeatBudget_ -= cost;
            }
            if ((height >= 0 || hidden) && !DeliverLine(false, row_ + r, height, hidden, rowDefaultStyle_)) return false;
            if (!EmitRow(row_ + r, r == 0)) return false;
        }
    } else if (hidden || custom) {
        // Empty rows keep their descriptions, one per row up to the sheet's end.
        for (long r = 0; r < n; ++r) {
            if (!DeliverLine(false, row_ + r, height, hidden, rowDefaultStyle_)) return false;
        }
    }
    row_ = repeat >= kMaxRows - row_ ? kMaxRows : row_ + repeat;
    return true;
}

bool Document::ReadAnnotation(XmlReader& xml, CellBuf& cell) {
    cell.note.clear();
    bool first = true;
    bool ok = ForChildren(xml, [&]() {
        if (!Is(xml, NS_TEXT, "p")) return xml.Skip();  // dc:creator, dc:date
        if (!first && cell.note.size() < kMaxText) cell.note.push_back('\n');
        first = false;
        return ReadParagraph(xml, cell.note, false);
    });
    cell.hasNote = ok;
    return ok;
}

bool Document::ReadParagraph(XmlReader& xml, std::basic_string<unsigned short>& out, bool runs) {
    ParagraphText text{out, &spaceBudget_};
    long level = 0;
    // Open spans: the text attribute and start of each (-1 attribute: not a styled span).
    long spanStart[64];
    long spanAttr[64];
    for (;;) {
        XmlReader::Event ev = xml.Next();
        switch (ev) {
            case XmlReader::TEXT:
                text.Text(xml.Text());
                break;
            case XmlReader::START: {
                if (xml.Namespace() == NS_TEXT) {
                    std::string_view n = xml.Name();
                    if (n == "s") {
                        text.Literal(' ', ParseCount(Attr(xml, NS_TEXT, "c"), 65536));
                        if (!xml.Skip()) return false;
                        break;
                    }
                    if (n == "tab") {
                        text.Literal('\t', 1);
                        if (!xml.Skip()) return false;
                        break;
                    }
                    if (n == "line-break") {
                        text.Literal('\n', 1);
                        if (!xml.Skip()) return false;
                        break;
                    }
                    if (n == "note" || n == "ruby-text") {
                        if (!xml.Skip()) return false;
                        break;
                    }
                }
                if (Is(xml, NS_OFFICE, "annotation")) {
                    if (!xml.Skip()) return false;
                    break;
                }
                if (level < 64) {
                    spanAttr[level] = -1;
                    spanStart[level] = 0;
                    if (runs && Is(xml, NS_TEXT, "span")) {
                        spanAttr[level] = styles_.TextAttrIndex(Attr(xml, NS_TEXT, "style-name"));
                        spanStart[level] = static_cast<long>(out.size());
                    }
                }
                ++level;
                break;
            }
            case XmlReader::END:
                if (level == 0) return true;
                --level;
                if (level < 64 && spanAttr[level] >= 0) {
                    long end = static_cast<long>(out.size());
                    if (end > spanStart[level] && runs_.size() < 100000)
                        runs_.push_back({spanStart[level], end - 1, spanAttr[level], level});
                }
                break;
            default:
                return false;
        }
    }
}

// One child of a cell: a paragraph (directly or in a list, in order) or an annotation.
bool Document::ReadCellContent(XmlReader& xml, CellBuf& cell, bool skipText, bool& firstParagraph) {
    if (Is(xml, NS_TEXT, "p") || Is(xml, NS_TEXT, "h")) {
        if (skipText) return xml.Skip();
        if (!firstParagraph && cell.text.size() < kMaxText) cell.text.push_back('\n');
        firstParagraph = false;
        return ReadParagraph(xml, cell.text, true);
    }
    if ((Is(xml, NS_TEXT, "list") || Is(xml, NS_TEXT, "list-item") || Is(xml, NS_TEXT, "list-header")) && !skipText)
        return ForChildren(xml, [&]() { return ReadCellContent(xml, cell, skipText, firstParagraph); });
    if (Is(xml, NS_OFFICE, "annotation")) return ReadAnnotation(xml, cell);
    return xml.Skip();
}

bool Document::ReadCell(XmlReader& xml, bool covered) {
    long repeat = ParseCount(Attr(xml, NS_TABLE, "number-columns-repeated"), kMaxColumns);
    if (col_ >= kMaxColumns) {
        // Past the sheet's last column.
        return xml.Skip();
    }
    repeat = std::min(repeat, kMaxColumns - col_);
    if (used_ == buffer_.size()) buffer_.emplace_back();
    CellBuf& cell = buffer_[used_];
    cell.kind = CellBuf::EMPTY;
    cell.col = col_;
    cell.repeat = repeat;
    cell.colSpan = covered ? 1 : ParseCount(Attr(xml, NS_TABLE, "number-columns-spanned"), kMaxColumns);
    cell.rowSpan = covered ? 1 : ParseCount(Attr(xml, NS_TABLE, "number-rows-spanned"), kMaxRows);
    cell.text.clear();
    cell.hasRuns = false;
    cell.hasNote = false;
    cell.result = 0;
    cell.number = 0;
    // The cell's style: its own, else the row's default, else the column's.
    std::string_view styleName = Attr(xml, NS_TABLE, "style-name");
    long style = styles_.CellStyleID(styleName);
    if (styleName.empty()) {
        style = rowDefaultStyle_;
        if (style < 0) {
            while (columnCursor_ < columns_.size() &&
                   columns_[columnCursor_].start + columns_[columnCursor_].count <= col_)
                ++columnCursor_;
            if (columnCursor_ < columns_.size() && columns_[columnCursor_].start <= col_)
                style = columns_[columnCursor_].style;
        }
    }
    cell.style = style;

    std::string_view type = Attr(xml, NS_OFFICE, "value-type");
    const bool calcError = Attr(xml, NS_CALCEXT, "value-type") == "error";
    std::string_view formula = Attr(xml, NS_TABLE, "formula");
    const std::string_view* stringValue = xml.Attribute(NS_OFFICE, "string-value");
    double number = 0;
    bool haveNumber = false;
    bool isText = false, isBool = false;
    if (type == "float" || type == "percentage" || type == "currency") {
        haveNumber = ParseDouble(Attr(xml, NS_OFFICE, "value"), number);
    } else if (type == "date") {
        haveNumber = ParseIsoDate(Attr(xml, NS_OFFICE, "date-value"), originDays_, number);
    } else if (type == "time") {
        haveNumber = ParseDuration(Attr(xml, NS_OFFICE, "time-value"), number);
    } else if (type == "boolean") {
        std::string_view b = Attr(xml, NS_OFFICE, "boolean-value");
        isBool = b == "true" || b == "false" || b == "1" || b == "0";
        number = b == "true" || b == "1" ? 1 : 0;
    } else if (type == "string") {
        isText = true;
    }
    // A copy of the formula before the reader moves on.
    std::string formulaText;
    if (!formula.empty()) formulaText.assign(formula.data(), formula.size());
    if (stringValue != nullptr) ssmod::AppendUtf8ToUtf16(cell.text, *stringValue);

    // Content: paragraphs (the shown text) and an annotation.
    runs_.clear();
    bool firstParagraph = true;
    // The shown text is kept for strings, and for values whose attribute is missing or
    // malformed; a value read from its attribute needs none.
    bool fromAttribute = stringValue != nullptr || haveNumber || isBool;
    bool ok = ForChildren(xml, [&]() { return ReadCellContent(xml, cell, fromAttribute, firstParagraph); });
    if (!ok) return false;
    if (!runs_.empty()) {
        std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.depth < b.depth; });
        cell.runs.Clear();
        for (const Run& r : runs_) cell.runs.SetValue(r.start, r.end, r.attr);
        cell.hasRuns = cell.runs.GetNumberOfRuns() > 0;
    }
    col_ = repeat >= kMaxColumns - col_ ? kMaxColumns : col_ + repeat;

    if (!formulaText.empty()) {
        cell.kind = CellBuf::FORMULA;
        if (calcError) cell.result = 4;
        else if (haveNumber) cell.result = 1, cell.number = number;
        else if (isBool) cell.result = 3, cell.number = number;
        else if (isText || !cell.text.empty()) cell.result = 2;
        if (!cell.formula) cell.formula = std::make_unique<DFormulaCell>();
        std::string_view f = formulaText;
        ssmod::FormulaGrammar grammar = ssmod::FormulaGrammar::OPENFORMULA;
        if (f.substr(0, 6) == "msoxl:") {
            f.remove_prefix(6);
            grammar = ssmod::FormulaGrammar::A1;
        } else if (f.substr(0, 5) == "oooc:") {
            f.remove_prefix(5);
        }
        ssmod::FormulaPosition pos;
        pos.sheet = sheet_;
        pos.row = row_;
        pos.column = cell.col;
        DFormulaStream& stream = *cell.formula->GetFormula();
        cell.formulaValid = parser_.Parse(f, grammar, pos, stream) == 0;
    } else if (haveNumber) {
        cell.kind = CellBuf::NUMBER;
        cell.number = number;
    } else if (isBool) {
        cell.kind = CellBuf::BOOLEAN;
        cell.number = number;
    } else if (!cell.text.empty()) {
        // Strings, and values whose attribute is malformed: the shown text is kept.
        cell.kind = CellBuf::TEXT;
    } else if (isText) {
        cell.kind = CellBuf::TEXT;  // an empty string
    }
    if (cell.kind == CellBuf::EMPTY && !cell.hasNote && cell.colSpan <= 1 && cell.rowSpan <= 1) return true;
    ++used_;
    return true;
}

bool Document::DeliverCell(CellBuf& c, long row, long col) {
    DCell* out = nullptr;
    DCoord where;
    where.SetSheet(sheet_);
    where.SetColumn(col);
    where.SetRow(row);
    const DFormatRunList* runs = nullptr;
    // Cells that carry a style and cells that carry none are kept apart: a cell's style,
    // once set, cannot be taken back.
    const int styled = c.style >= 0 ? 1 : 0;
    switch (c.kind) {
        case CellBuf::NUMBER:
            value_[styled].SetValue(c.number);
            out = &value_[styled];
            break;
        case CellBuf::BOOLEAN:
            logical_[styled].SetBoolean();
            logical_[styled].SetValue(c.number != 0 ? 1 : 0);
            out = &logical_[styled];
            break;
        case CellBuf::TEXT:
            c.text.push_back(0);
            labelText_.SetWideString(c.text.data(), TYPE_UNICODE);
            c.text.pop_back();
            label_[styled].SetLabel(&labelText_);
            out = &label_[styled];
            if (c.hasRuns) runs = &c.runs;
            break;
        case CellBuf::FORMULA: {
            if (!styled && c.formula->GetStyle() >= 0) {
                // A cell once styled cannot lose its style: a fresh cell takes the formula.
                auto fresh = std::make_unique<DFormulaCell>();
                fresh->SetFormula(c.formula->GetFormula());
                c.formula = std::move(fresh);
            }
            DFormulaCell& f = *c.formula;
            switch (c.result) {
                case 1: f.SetValue(c.number); break;
                case 3:
                    f.SetValueBOOLEAN();
                    f.SetValue(c.number);
                    break;
                case 4: f.SetValueERR(); break;
                default: {
                    c.text.push_back(0);
                    DString s;
                    s.SetWideString(c.text.data(), TYPE_UNICODE);
                    c.text.pop_back();
                    f.SetValue(s);
                    break;
                }
            }
            out = &f;
            break;
        }
        case CellBuf::EMPTY:
            if (!c.hasNote) return true;
            out = &empty_[styled];
            break;
    }
    out->SetCellLocation(&where);
    if (c.style >= 0) out->SetStyle(c.style);
    if (c.hasNote) {
        c.note.push_back(0);
        DString text;
        text.SetWideString(c.note.data(), TYPE_UNICODE);
        c.note.pop_back();
        note_.SetNoteText(&text);
        out->SetNote(&note_);
    } else if (out->GetNote() != nullptr) {
        out->RemoveNote();
    }
    long st = sink_.Cell(*out, runs);
    if (Refused(st)) return false;
    ++cells_;
    if (progress_ != nullptr && (cells_ & 0xFFFF) == 0) progress_(cells_, progressData_);
    if (row + 1 > maxRow_) maxRow_ = row + 1;
    if (col + 1 > maxCol_) maxCol_ = col + 1;
    return true;
}

bool Document::EmitRow(long row, bool chargeRepeats) {
    for (size_t i = 0; i < used_; ++i) {
        CellBuf& c = buffer_[i];
        if (c.kind == CellBuf::FORMULA && !c.formulaValid) ++invalidFormulas_;
        bool content = c.kind != CellBuf::EMPTY || c.hasNote;
        long n = content ? c.repeat : 1;
        if (content && c.repeat > 1 && chargeRepeats) {
            const long w = Weight(c);
            if ((c.repeat - 1) * w > repeatBudget_) n = 1 + repeatBudget_ / w;
            repeatBudget_ -= (n - 1) * w;
        }
        for (long k = 0; k < n; ++k) {
            long col = c.col + k;
            if (content && !DeliverCell(c, row, col)) return false;
            if (c.colSpan > 1 || c.rowSpan > 1) {
                DSSDimension block;
                DCoord a, b;
                a.SetSheet(sheet_);
                a.SetColumn(col);
                a.SetRow(row);
                b.SetSheet(sheet_);
                b.SetColumn(std::min(col + c.colSpan - 1, kMaxColumns - 1));
                b.SetRow(std::min(row + c.rowSpan - 1, kMaxRows - 1));
                block.SetStart(&a);
                block.SetEnd(&b);
                if (Refused(sink_.Merge(sheet_, block))) return false;
                if (!content) break;
            }
        }
    }
    return true;
}

void Document::Complete() {
    ApplyViews();
    styles_.AddNamedCellStyles();
    // Named ranges and expressions, under the IDs formulas already used.
    DRangeList* list = workbook_.GetRangeList();
    for (NamedRange& n : namedRanges_) {
        DRange range;
        range.SetName(ssmod::Utf8ToDString(n.name));
        range.SetID(names_.Intern(n.name));
        bool block = false;
        if (n.isRange) {
            long s1, c1, r1, c2, r2;
            if (BlockOf(n.expression, n.sheet >= 0 ? n.sheet : 0, s1, c1, r1, c2, r2)) {
                DSSDimension dim;
                DCoord a, b;
                a.SetSheet(s1);
                a.SetColumn(c1);
                a.SetRow(r1);
                b.SetSheet(s1);
                b.SetColumn(c2);
                b.SetRow(r2);
                dim.SetStart(&a);
                if (c2 != c1 || r2 != r1) dim.SetEnd(&b);
                range.SetDimension(&dim);
                block = true;
            }
        }
        if (!block) range.SetDescription(ssmod::Utf8ToDString(n.expression));
        list->AddRange(&range);
    }
    namedRanges_.clear();
}

}  // namespace ssods
