// The order in which an xlsb package is read: package, workbook part (sheets, names, date
// system, views, external sheets), theme and styles, shared strings, then each sheet with its
// comments, and the document properties.
#include "xlsb_reader/XlsbReader.h"

#include "SSStatus.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/TextUtf8.h"
#include "model/DCell.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "package/Opc.h"
#include "reader_common/DocProperties.h"
#include "settings/DPrintData.h"
#include "sink/CellSink.h"
#include "xls_reader/BiffText.h"
#include "xlsb_reader/Biff12Records.h"
#include "xlsb_reader/XlsbBook.h"
#include "xlsx_reader/XlsxPackage.h"

#include <algorithm>
#include <new>

namespace ssmod {
namespace {

// Entries of one style table or of the shared strings kept before a part is called damaged.
constexpr size_t kMaxEntries = 1u << 20;
constexpr size_t kMaxStrings = 1u << 26;
constexpr long kMaxSheets = 65535;

std::string Utf8(const std::u16string& units) {
    return Utf16ToUtf8(reinterpret_cast<const unsigned short*>(units.data()), units.size());
}

// A BrtColor: its kind (automatic, indexed, RGB, theme), index, tint and RGB.
xlsx::ColorDesc ReadColor(BiffCursor& c) {
    uint8_t kind = c.U8();
    uint8_t index = c.U8();
    int16_t tint = c.I16();
    uint8_t r = c.U8(), g = c.U8(), b = c.U8();
    c.U8();
    xlsx::ColorDesc desc;
    switch (kind >> 1) {
        case 1:
            desc.kind = xlsx::ColorDesc::INDEXED;
            desc.value = index;
            break;
        case 2:
            desc.kind = xlsx::ColorDesc::RGB;
            desc.value = (static_cast<unsigned long>(r) << 16) | (static_cast<unsigned long>(g) << 8) | b;
            break;
        case 3:
            desc.kind = xlsx::ColorDesc::THEME;
            desc.value = index;
            break;
        default:
            desc.kind = xlsx::ColorDesc::AUTO;
            break;
    }
    desc.tint = tint / 32767.0;
    return desc;
}

// Border line styles by their number, as the library's line kinds.
long BorderKind(uint8_t dg) {
    static const long kinds[] = {DBorderLine::NONE,          DBorderLine::THIN_SINGLE,   DBorderLine::THICK_SINGLE,
                                 DBorderLine::THIN_DASH,     DBorderLine::THIN_DOT,      DBorderLine::EXTRA_THICK,
                                 DBorderLine::DOUBLE,        DBorderLine::THIN_SINGLE,   DBorderLine::THICK_DASH,
                                 DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH, DBorderLine::THIN_DOT_DASH,
                                 DBorderLine::THICK_DOT_DASH, DBorderLine::THICK_DOT_DASH};
    return dg < sizeof kinds / sizeof kinds[0] ? kinds[dg] : static_cast<long>(DBorderLine::THIN_SINGLE);
}

const long kHorizontal[] = {DCellAttr::GENERAL, DCellAttr::LEFT,    DCellAttr::CENTER, DCellAttr::RIGHT,
                            DCellAttr::FILL,    DCellAttr::JUSTIFY, DCellAttr::CENTER, DCellAttr::JUSTIFY};
const long kVertical[] = {DCellAttr::TOP, DCellAttr::VERTICAL_CENTER, DCellAttr::BOTTOM, DCellAttr::VERTICAL_CENTER,
                          DCellAttr::VERTICAL_CENTER};

// One defined name as its record gives it.
struct NameRecord {
    std::u16string name;
    long sheet = -1;  // the sheet it is scoped to, -1 for the workbook
    bool function = false;
    std::string tokens, extra;
};

struct SheetEntry {
    std::u16string name, relId;
};

class PackageReader {
public:
    PackageReader(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink)
        : data_(data), book_(workbook, sink, options) {}

    ReadResult Run() {
        ReadResult result;
        Read();
        result.error = book_.error;
        result.status = book_.status;
        if (book_.error == ReadError::DAMAGED || book_.error == ReadError::UNSUPPORTED)
            result.message = "'" + book_.options.name + "' is not a readable xlsb file: " + book_.message;
        else
            result.message = book_.message;
        result.cells = book_.cells;
        result.activeSheet = activeSheet_;
        result.invalidFormulas = book_.invalidFormulas;
        return result;
    }

private:
    bool Fail(const std::string& why) { return book_.Damaged(why); }

    // Reads the records of a part through `handle(type, cursor)`; false (damage recorded) when
    // the part is missing or its records are damaged, or `handle` returns false.
    template <typename Handle>
    bool Records(const std::string& part, Handle handle) {
        const sspkg::ZipEntry* entry = book_.archive.Find(part);
        if (entry == nullptr) return Fail("the package has no part " + part);
        std::unique_ptr<sspkg::ByteSource> source = book_.archive.OpenEntry(*entry);
        if (!source) return Fail("cannot open part " + part);
        Biff12RecordReader reader(*source, entry->size);
        uint32_t type = 0;
        std::string_view body;
        while (reader.Next(type, body)) {
            BiffCursor c(body, nullptr);
            if (!handle(type, c)) return false;
        }
        if (reader.Damaged()) return Fail("part " + part + ": " + reader.Why());
        return true;
    }

    bool Read() {
        std::string why;
        if (data_.empty()) return Fail("the file is empty");
        if (!book_.archive.Open(data_, why)) return Fail(why);
        sspkg::ContentTypes types;
        if (!types.Read(book_.archive, why)) return Fail(why);
        sspkg::Relationships root;
        if (!root.Read(book_.archive, "", why)) return Fail(why);
        const sspkg::Relationship* office = root.FirstOfKind("officeDocument");
        if (office == nullptr || !xlsx::IsBinaryWorkbookType(types.TypeOf(office->target)))
            return Fail("the package has no binary workbook part");
        workbookPart_ = office->target;
        if (!workbookRels_.Read(book_.archive, workbookPart_, why)) return Fail(why);

        if (const sspkg::Relationship* theme = workbookRels_.FirstOfKind("theme")) {
            if (const sspkg::ZipEntry* entry = book_.archive.Find(theme->target)) {
                std::unique_ptr<sspkg::ByteSource> s = book_.archive.OpenEntry(*entry);
                if (!s || !book_.styles.Colors().GetTheme().Read(*s, why)) return Fail("part " + theme->target + ": " + why);
            }
        }
        const sspkg::Relationship* styles = workbookRels_.FirstOfKind("styles");
        if (styles != nullptr && book_.archive.Find(styles->target) != nullptr && !Styles(styles->target)) return false;
        book_.styles.AddDefaults();

        if (!Workbook()) return false;
        if (const sspkg::Relationship* strings = workbookRels_.FirstOfKind("sharedStrings")) {
            if (book_.archive.Find(strings->target) != nullptr && !SharedStrings(strings->target)) return false;
        }
        for (size_t i = 0; i < sheetParts_.size(); ++i) {
            if (sheetParts_[i].empty()) continue;
            std::vector<XlsbNote> notes;
            if (!Comments(sheetParts_[i], notes)) return false;
            bool selected = false;
            if (!ReadXlsbSheet(book_, sheetParts_[i], static_cast<long>(i), std::move(notes), selected)) return false;
            if (selected && activeSheet_ < 0) activeSheet_ = static_cast<long>(i);
        }
        if (activeTab_ >= 0 && activeTab_ < static_cast<long>(sheetParts_.size())) activeSheet_ = activeTab_;
        if (const sspkg::Relationship* core = root.FirstOfKind("core-properties")) {
            if (const sspkg::ZipEntry* entry = book_.archive.Find(core->target)) {
                // A damaged property part costs the properties only.
                if (std::unique_ptr<sspkg::ByteSource> s = book_.archive.OpenEntry(*entry))
                    ReadDocProperties(*s, PropertyPart::OOXML_CORE, book_.workbook);
            }
        }
        return book_.SinkOk(book_.sink.Finish(book_.workbook));
    }

    bool Styles(const std::string& part) {
        // XFs before the cell-XF collection are cell style XFs.
        bool inCellXfs = false;
        size_t xfs = 0, fills = 0, borders = 0;
        bool ok = Records(part, [&](uint32_t type, BiffCursor& c) {
            std::u16string text;
            switch (type) {
                case BRT_BEGINCELLXFS: inCellXfs = true; break;
                case BRT_ENDCELLXFS:
                case BRT_BEGINCELLSTYLEXFS: inCellXfs = false; break;
                case BRT_FMT: {
                    uint16_t id = c.U16();
                    ReadWideString(c, text);
                    if (!c.Ok()) return Fail("a number format record is too short");
                    book_.styles.AddNumFmt(id, Utf8(text));
                    break;
                }
                case BRT_FONT: {
                    xlsx::FontDesc f;
                    uint16_t height = c.U16();
                    uint16_t flags = c.U16();
                    uint16_t weight = c.U16();
                    uint16_t script = c.U16();
                    uint8_t underline = c.U8();
                    c.Skip(3);
                    f.color = ReadColor(c);
                    c.U8();
                    ReadWideString(c, text);
                    if (!c.Ok()) return Fail("a font record is too short");
                    if (height >= 20 && height < 8192) f.size = height / 20.0;
                    f.italic = (flags & 0x02) != 0;
                    f.strike = (flags & 0x08) != 0;
                    f.bold = weight >= 600;
                    f.superscript = script == 1;
                    f.subscript = script == 2;
                    f.underline = underline == 1 ? DTextAttr::SINGLE : underline == 2 ? DTextAttr::DOUBLE
                                  : underline == 0x21 ? DTextAttr::SINGLE_ACCOUNTING
                                  : underline == 0x22 ? DTextAttr::DOUBLE_ACCOUNTING : DTextAttr::NONE;
                    f.name = Utf8(text);
                    f.any = true;
                    if (book_.fonts.size() >= kMaxEntries) return Fail("too many fonts");
                    book_.fonts.push_back(f);
                    book_.styles.AddFont(f);
                    break;
                }
                case BRT_FILL: {
                    xlsx::StyleSheet::Fill fill;
                    uint32_t pattern = c.U32();
                    fill.fg = ReadColor(c);
                    fill.bg = ReadColor(c);
                    uint32_t gradient = c.U32();
                    if (!c.Ok()) return Fail("a fill record is too short");
                    fill.none = pattern == 0;
                    if (pattern == 0x28 && gradient <= 1) {
                        // A gradient: its first stop's colour stands for it.
                        c.Skip(40);
                        uint32_t stops = c.U32();
                        if (c.Ok() && stops > 0) {
                            fill.fg = ReadColor(c);
                            fill.none = !c.Ok();
                        }
                    }
                    if (++fills > kMaxEntries) return Fail("too many fills");
                    book_.styles.AddFill(fill);
                    break;
                }
                case BRT_BORDER: {
                    xlsx::StyleSheet::Border border;
                    c.U8();
                    xlsx::StyleSheet::Side* sides[] = {&border.top, &border.bottom, &border.left, &border.right};
                    for (xlsx::StyleSheet::Side* side : sides) {
                        uint8_t dg = c.U8();
                        c.U8();
                        side->color = ReadColor(c);
                        side->kind = BorderKind(dg);
                    }
                    if (!c.Ok()) return Fail("a border record is too short");
                    if (++borders > kMaxEntries) return Fail("too many borders");
                    book_.styles.AddBorder(border);
                    break;
                }
                case BRT_XF: {
                    xlsx::StyleSheet::Xf xf;
                    uint16_t parent = c.U16();
                    xf.numFmt = c.U16();
                    xf.font = c.U16();
                    xf.fill = c.U16();
                    xf.border = c.U16();
                    uint8_t rotation = c.U8();
                    c.U8();
                    uint16_t align = c.U16();
                    c.U16();
                    if (!c.Ok()) return Fail("a cell format record is too short");
                    // A cell format gives all its properties itself.
                    xf.hasNumFmt = xf.hasFont = xf.hasFill = xf.hasBorder = xf.hasAlignment = xf.hasProtection = true;
                    xf.hAlign = kHorizontal[align & 0x07];
                    long v = (align >> 3) & 0x07;
                    xf.vAlign = v < 5 ? kVertical[v] : static_cast<long>(DCellAttr::BOTTOM);
                    xf.wrap = (align & 0x40) != 0;
                    xf.locked = (align & 0x1000) != 0 ? 1 : 0;
                    xf.rotation = rotation;
                    bool cell = inCellXfs;
                    if (cell) xf.parent = parent == 0xFFFF ? -1 : parent;
                    if (++xfs > kMaxEntries) return Fail("too many cell formats");
                    book_.styles.AddXf(xf, cell);
                    break;
                }
                case BRT_STYLE: {  // a named cell style
                    uint32_t xf = c.U32();
                    c.Skip(4);
                    ReadWideString(c, text);
                    if (c.Ok() && xf < kMaxEntries) book_.styles.AddCellStyle(Utf8(text), static_cast<long>(xf));
                    break;
                }
                default: break;
            }
            return true;
        });
        if (!ok) return false;
        book_.runAttrs.assign(book_.fonts.size(), -2);
        book_.styles.BuildTables(std::vector<unsigned long>());
        return true;
    }

    bool Workbook() {
        std::vector<SheetEntry> sheets;
        std::vector<NameRecord> names;
        struct Xti {
            long book, first, last;
        };
        std::vector<Xti> xti;
        std::vector<bool> selfBooks;  // by supporting link: this workbook
        bool ok = Records(workbookPart_, [&](uint32_t type, BiffCursor& c) {
            switch (type) {
                case BRT_WBPROP: {
                    uint32_t flags = c.U32();
                    if (c.Ok()) book_.date1904 = (flags & 0x01) != 0;
                    break;
                }
                case BRT_BUNDLESH: {
                    SheetEntry s;
                    c.U32();
                    c.U32();
                    ReadNullableWideString(c, s.relId);
                    ReadWideString(c, s.name);
                    if (!c.Ok()) return Fail("a sheet record is too short");
                    if (static_cast<long>(sheets.size()) >= kMaxSheets) return Fail("too many sheets");
                    sheets.push_back(std::move(s));
                    break;
                }
                case BRT_BOOKVIEW: {
                    c.Skip(24);
                    uint32_t current = c.U32();
                    if (c.Ok() && activeTab_ < 0 && current < static_cast<uint32_t>(kMaxSheets)) activeTab_ = static_cast<long>(current);
                    break;
                }
                case BRT_SUPSELF:
                case BRT_SUPSAME:
                    selfBooks.push_back(true);
                    break;
                case BRT_SUPBOOKSRC:
                    selfBooks.push_back(false);
                    break;
                case BRT_EXTERNSHEET: {
                    uint32_t n = c.U32();
                    if (!c.Ok() || n > c.Remaining() / 12) return Fail("the external-sheet table claims more entries than its record holds");
                    for (uint32_t i = 0; i < n; ++i) {
                        long b = static_cast<long>(c.U32());
                        long first = static_cast<int32_t>(c.U32());
                        long last = static_cast<int32_t>(c.U32());
                        xti.push_back({b, first, last});
                    }
                    break;
                }
                case BRT_NAME: {
                    NameRecord n;
                    uint32_t flags = c.U32();
                    c.U8();
                    uint32_t itab = c.U32();
                    ReadWideString(c, n.name);
                    uint32_t cce = c.U32();
                    if (!c.Ok() || cce > c.Remaining()) return Fail("a name record is too short");
                    n.tokens.assign(c.Bytes(cce));
                    uint32_t cb = c.U32();
                    if (c.Ok() && cb <= c.Remaining()) n.extra.assign(c.Bytes(cb));
                    n.function = (flags & 0x06) != 0;
                    n.sheet = itab == 0xFFFFFFFFu ? -1 : static_cast<long>(itab);
                    if (names.size() >= kMaxEntries) return Fail("too many names");
                    names.push_back(std::move(n));
                    break;
                }
                default: break;
            }
            return true;
        });
        if (!ok) return false;
        if (sheets.empty()) return Fail("the workbook lists no sheets");

        DWorksheetList* list = book_.workbook.GetWorksheetList();
        for (const SheetEntry& s : sheets) {
            const sspkg::Relationship* rel = workbookRels_.ById(Utf8(s.relId));
            std::string part;
            if (rel != nullptr && !rel->external && sspkg::RelationshipIs(rel->type, "worksheet")) {
                if (book_.archive.Find(rel->target) == nullptr) return Fail("the package has no part " + rel->target);
                part = rel->target;
            } else if (rel == nullptr) {
                return Fail("sheet '" + Utf8(s.name) + "' has no part");
            }
            DWorksheet* ws = list->NewWorksheet();
            if (ws == nullptr) return Fail("too many sheets");
            DString name = BiffUnicodeString(s.name);
            ws->SetName(&name);
            if (part.empty() && rel != nullptr && sspkg::RelationshipIs(rel->type, "chartsheet")) ws->SetType(DWorksheet::CHART);
            sheetParts_.push_back(part);
        }
        book_.links.sheetCount = static_cast<long>(sheets.size());
        for (const Xti& x : xti) {
            BiffFormulaLinks::SheetSpan span;
            if (x.book >= 0 && static_cast<size_t>(x.book) < selfBooks.size() && selfBooks[static_cast<size_t>(x.book)] &&
                x.first >= 0 && x.last >= x.first && x.last < book_.links.sheetCount) {
                span.first = x.first;
                span.last = x.last;
            }
            book_.links.externSheets.push_back(span);
        }
        Names(names);
        return true;
    }

    void Names(std::vector<NameRecord>& names) {
        // IDs first, so that names may refer to names after them.
        book_.links.nameIDs.assign(names.size(), -1);
        for (size_t i = 0; i < names.size(); ++i) {
            if (!names[i].function) book_.links.nameIDs[i] = static_cast<long>(i);
        }
        DRangeList* ranges = book_.workbook.GetRangeList();
        DWorksheetList* list = book_.workbook.GetWorksheetList();
        for (size_t i = 0; i < names.size(); ++i) {
            NameRecord& n = names[i];
            if (book_.links.nameIDs[i] < 0) continue;
            FormulaPosition pos;
            pos.sheet = n.sheet >= 0 && n.sheet < book_.links.sheetCount ? n.sheet : 0;
            DFormulaStream stream;
            DSSDimension block;
            bool isBlock = false;
            if (book_.converter.Convert(n.tokens, n.extra, pos, true, stream)) {
                DToken* root = stream.GetLast();
                if (root != nullptr && root->IsLocationToken() && root->GetType() != KPL_NAMED_RANGE) {
                    auto* loc = static_cast<DLocationToken*>(root);
                    DLocationCoord* a = loc->GetStartCoord();
                    DLocationCoord* b = loc->GetEndCoord();
                    if (a != nullptr && !a->IsRowRelative() && !a->IsColumnRelative()) {
                        DCoord start, end;
                        start.SetSheet(a->GetSheet());
                        start.SetColumn(a->GetColumn());
                        start.SetRow(a->GetRow());
                        block.SetStart(&start);
                        if (b != nullptr) {
                            end.SetSheet(b->GetSheet());
                            end.SetColumn(b->GetColumn());
                            end.SetRow(b->GetRow());
                            block.SetEnd(&end);
                        }
                        isBlock = true;
                    }
                }
            }
            std::string name = Utf8(n.name);
            if (name == "_xlnm.Print_Area") {
                long sheet = isBlock ? block.GetStart()->GetSheet() : -1;
                if (sheet < 0) sheet = n.sheet;
                DWorksheet* ws = sheet >= 0 ? list->GetWorksheet(sheet) : nullptr;
                if (ws != nullptr && isBlock) {
                    if (ws->GetPrintData() == nullptr) {
                        DPrintData fresh;
                        ws->SetPrintData(&fresh);
                    }
                    ws->GetPrintData()->SetPrintArea(&block);
                }
                continue;
            }
            if (name == "_xlnm.Print_Titles") {
                PrintTitles(n);
                continue;
            }
            if (name.compare(0, 6, "_xlnm.") == 0) continue;
            DRange range;
            range.SetName(BiffUnicodeString(n.name));
            range.SetID(book_.links.nameIDs[i]);
            if (isBlock) range.SetDimension(&block);
            ranges->AddRange(&range);
        }
    }

    // Print titles: whole rows and whole columns, each a 3-D block, one or two of them.
    void PrintTitles(const NameRecord& n) {
        BiffCursor c(n.tokens, nullptr);
        DWorksheetList* list = book_.workbook.GetWorksheetList();
        while (c.Remaining() > 0 && c.Ok()) {
            uint8_t raw = c.U8();
            uint8_t ptg = raw >= 0x20 && raw < 0x80 ? static_cast<uint8_t>((raw & 0x1F) | 0x20) : raw;
            if (ptg == 0x29) {
                c.Skip(2);  // the size of the union that follows
                continue;
            }
            if (ptg == 0x10 || ptg == 0x15) continue;  // the union, parentheses
            if (ptg != 0x3B) break;
            uint16_t ixti = c.U16();
            uint32_t r1 = c.U32(), r2 = c.U32();
            uint32_t c1 = c.U16() & 0x3FFF, c2 = c.U16() & 0x3FFF;
            if (!c.Ok() || ixti >= book_.links.externSheets.size()) break;
            long sheet = book_.links.externSheets[ixti].first;
            DWorksheet* ws = sheet >= 0 ? list->GetWorksheet(sheet) : nullptr;
            if (ws == nullptr || r1 > r2 || c1 > c2 || r2 >= 1048576) continue;
            if (ws->GetPrintData() == nullptr) {
                DPrintData fresh;
                ws->SetPrintData(&fresh);
            }
            DSSDimension block;
            DCoord a, b;
            a.SetSheet(sheet);
            a.SetRow(static_cast<long>(r1));
            a.SetColumn(static_cast<long>(c1));
            b.SetSheet(sheet);
            b.SetRow(static_cast<long>(r2));
            b.SetColumn(static_cast<long>(c2));
            block.SetStart(&a);
            block.SetEnd(&b);
            if (c1 == 0 && c2 == 16383) ws->GetPrintData()->SetRowTitles(&block);
            else if (r1 == 0 && r2 == 1048575) ws->GetPrintData()->SetColumnTitles(&block);
        }
    }

    bool SharedStrings(const std::string& part) {
        std::u16string text;
        std::unique_ptr<DFormatRunList> runs;
        return Records(part, [&](uint32_t type, BiffCursor& c) {
            if (type != BRT_SSTITEM) return true;
            if (!ReadRichString(c, book_, text, runs)) return Fail("a shared string runs past its record");
            if (book_.strings.Size() >= kMaxStrings) return Fail("too many shared strings");
            book_.strings.Add(text, std::move(runs));
            return true;
        });
    }

    bool Comments(const std::string& sheetPart, std::vector<XlsbNote>& notes) {
        sspkg::Relationships rels;
        std::string why;
        if (!rels.Read(book_.archive, sheetPart, why)) return Fail(why);
        const sspkg::Relationship* rel = rels.FirstOfKind("comments");
        if (rel == nullptr || rel->external || book_.archive.Find(rel->target) == nullptr) return true;
        long row = -1, col = -1;
        std::u16string text;
        std::unique_ptr<DFormatRunList> runs;
        bool ok = Records(rel->target, [&](uint32_t type, BiffCursor& c) {
            if (type == BRT_BEGINCOMMENT) {
                c.U32();
                uint32_t r1 = c.U32();
                c.U32();
                uint32_t c1 = c.U32();
                row = c.Ok() && r1 < 1048576 ? static_cast<long>(r1) : -1;
                col = c.Ok() && c1 < 16384 ? static_cast<long>(c1) : -1;
            } else if (type == BRT_COMMENTTEXT && row >= 0 && col >= 0) {
                if (!ReadRichString(c, book_, text, runs)) return Fail("a comment runs past its record");
                if (notes.size() >= kMaxEntries) return Fail("too many comments");
                notes.push_back({row, col, BiffUnicodeString(text)});
                row = col = -1;
            }
            return true;
        });
        if (!ok) return false;
        std::stable_sort(notes.begin(), notes.end(), [](const XlsbNote& a, const XlsbNote& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        // One note per cell: the first.
        notes.erase(std::unique(notes.begin(), notes.end(),
                                [](const XlsbNote& a, const XlsbNote& b) { return a.row == b.row && a.col == b.col; }),
                    notes.end());
        return true;
    }

    std::string_view data_;
    XlsbBook book_;
    std::string workbookPart_;
    sspkg::Relationships workbookRels_;
    std::vector<std::string> sheetParts_;  // by sheet; empty for sheets without cells
    long activeTab_ = -1;
    long activeSheet_ = -1;
};

}  // namespace

// --- XlsbStrings and the book ----------------------------------------------------------------

void XlsbStrings::Add(const std::u16string& text, std::unique_ptr<DFormatRunList> runs) {
    strings_.push_back(BiffUnicodeString(text));
    runIndex_.push_back(-1);
    if (runs) {
        runIndex_.back() = static_cast<int32_t>(runs_.size());
        runs_.push_back(std::move(runs));
    }
}

const DFormatRunList* XlsbStrings::Runs(size_t i) const {
    int32_t r = runIndex_[i];
    return r >= 0 ? runs_[static_cast<size_t>(r)].get() : nullptr;
}

bool XlsbBook::Damaged(const std::string& why) {
    if (error == ReadError::NONE) {
        error = ReadError::DAMAGED;
        message = why;
    }
    return false;
}

bool XlsbBook::SinkOk(long st) {
    if (!SSIsError(st)) return true;
    if (error == ReadError::NONE) {
        error = ReadError::SINK;
        status = st;
        message = "the output refused the data of '" + options.name + "'";
    }
    return false;
}

bool XlsbBook::Deliver(DCell& cell, const DFormatRunList* runs) {
    if (!SinkOk(sink.Cell(cell, runs))) return false;
    ++cells;
    if (options.progress != nullptr && (cells & 0xFFFF) == 0) options.progress(cells, options.progressData);
    return true;
}

long XlsbBook::RunAttr(long font) {
    if (font < 0 || static_cast<size_t>(font) >= fonts.size()) return -1;
    long& attr = runAttrs[static_cast<size_t>(font)];
    if (attr == -2) attr = styles.RunTextAttr(fonts[static_cast<size_t>(font)]);
    return attr;
}

bool ReadRichStringParts(BiffCursor& c, std::u16string& text, std::vector<std::pair<long, long>>& starts) {
    starts.clear();
    uint8_t flags = c.U8();
    ReadWideString(c, text);
    if (!c.Ok()) return false;
    if (flags & 0x01) {
        uint32_t n = c.U32();
        if (!c.Ok() || n > c.Remaining() / 4) return false;
        starts.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            long start = c.U16();
            long font = c.U16();
            starts.emplace_back(start, font);
        }
    }
    if (flags & 0x02) {
        // Phonetic text and its runs: checked and passed over.
        std::u16string phonetic;
        ReadWideString(c, phonetic);
        uint32_t n = c.U32();
        if (!c.Ok() || n > c.Remaining() / 12) return false;
        c.Skip(static_cast<size_t>(n) * 12);
    }
    return c.Ok();
}

std::unique_ptr<DFormatRunList> MakeRuns(XlsbBook& book, const std::pair<long, long>* starts, size_t n, long length) {
    std::unique_ptr<DFormatRunList> runs;
    for (size_t i = 0; i < n; ++i) {
        long end = i + 1 < n ? starts[i + 1].first - 1 : length - 1;
        long attr = book.RunAttr(starts[i].second);
        if (starts[i].first >= 0 && end >= starts[i].first && end < length && attr >= 0) {
            if (!runs) runs = std::make_unique<DFormatRunList>();
            runs->SetValue(starts[i].first, end, attr);
        }
    }
    return runs;
}

bool ReadRichString(BiffCursor& c, XlsbBook& book, std::u16string& text, std::unique_ptr<DFormatRunList>& runs) {
    std::vector<std::pair<long, long>> starts;
    if (!ReadRichStringParts(c, text, starts)) return false;
    runs = MakeRuns(book, starts.data(), starts.size(), static_cast<long>(text.size()));
    return true;
}

Recognition RecognizeXlsb(std::string_view data) {
    try {
        if (!sspkg::IsZip(data)) return Recognition::NO;
        sspkg::ZipArchive archive;
        std::string why;
        if (!archive.Open(data, why)) return Recognition::PLAUSIBLE;
        sspkg::ContentTypes types;
        if (!types.Read(archive, why)) return Recognition::NO;
        sspkg::Relationships root;
        if (!root.Read(archive, "", why)) return Recognition::NO;
        const sspkg::Relationship* office = root.FirstOfKind("officeDocument");
        return office != nullptr && xlsx::IsBinaryWorkbookType(types.TypeOf(office->target)) ? Recognition::CERTAIN
                                                                                              : Recognition::NO;
    } catch (...) {
        return Recognition::NO;
    }
}

ReadResult ReadXlsb(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    ReadResult result;
    try {
        PackageReader reader(data, options, workbook, sink);
        return reader.Run();
    } catch (const std::bad_alloc&) {
        result.message = "'" + options.name + "' is not a readable xlsb file: it needs more memory than is available";
    } catch (...) {
        result.message = "'" + options.name + "' is not a readable xlsb file: unexpected failure";
    }
    result.error = ReadError::DAMAGED;
    return result;
}

void RegisterXlsbReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "xlsb";
    m.description = "Excel binary workbook (xlsb)";
    m.extensions = {".xlsb"};
    m.recognize = RecognizeXlsb;
    m.read = ReadXlsb;
    registry.Add(m);
}

}  // namespace ssmod
