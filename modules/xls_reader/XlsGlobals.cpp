// The workbook globals: sheets, code page, date system, strings, styles, names, links, views.
#include "SSStatus.h"
#include "format/DFormatRunList.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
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
#include "settings/DPrintData.h"
#include "sink/CellSink.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/XlsBook.h"

#include <array>

namespace ssmod {
namespace {

// A defined name as its record gives it.
struct NameRecord {
    DString name;
    int builtIn = -1;  // the built-in name's code, -1 for a user name
    long sheet = -1;   // the sheet it belongs to, -1 for the workbook
    bool function = false;
    std::string_view tokens;
    std::string tokenCopy;
};

// One block that a built-in name's tokens give: the first 3-D area of the expression.
struct Block {
    long sheet = -1, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};

// The 3-D areas and references of a name's tokens, in order (print titles give two).
std::vector<Block> Blocks(const XlsBook& book, std::string_view tokens) {
    std::vector<Block> blocks;
    BiffCursor c(tokens, nullptr);
    while (c.Remaining() > 0 && c.Ok()) {
        uint8_t raw = c.U8();
        uint8_t ptg = raw >= 0x20 && raw < 0x80 ? static_cast<uint8_t>((raw & 0x1F) | 0x20) : raw;
        if (ptg == 0x3A || ptg == 0x3B) {
            Block b;
            long first = -1;
            if (book.biff8) {
                uint16_t ixti = c.U16();
                if (ixti < book.links.externSheets.size()) first = book.links.externSheets[ixti].first;
            } else {
                int16_t ixals = c.I16();
                c.Skip(8);
                int16_t a = c.I16();
                c.Skip(2);
                first = ixals < 0 ? a : -1;
            }
            if (ptg == 0x3A) {
                if (book.biff8) {
                    b.r1 = b.r2 = c.U16();
                    b.c1 = b.c2 = c.U16() & 0x3FFF;
                } else {
                    b.r1 = b.r2 = c.U16() & 0x3FFF;
                    b.c1 = b.c2 = c.U8();
                }
            } else if (book.biff8) {
                b.r1 = c.U16();
                b.r2 = c.U16();
                b.c1 = c.U16() & 0x3FFF;
                b.c2 = c.U16() & 0x3FFF;
            } else {
                b.r1 = c.U16() & 0x3FFF;
                b.r2 = c.U16() & 0x3FFF;
                b.c1 = c.U8();
                b.c2 = c.U8();
            }
            b.sheet = first;
            if (c.Ok() && first >= 0) blocks.push_back(b);
        } else if (ptg == 0x29) {
            c.Skip(2);  // the length of the union that follows
        } else if (ptg == 0x26) {
            c.Skip(6);
        } else if (ptg == 0x10 || ptg == 0x15) {
            // the union of the blocks, parentheses
        } else {
            break;
        }
    }
    return blocks;
}

DSSDimension BlockOf(const Block& b) {
    DSSDimension block;
    DCoord s, e;
    s.SetSheet(b.sheet);
    s.SetRow(b.r1);
    s.SetColumn(b.c1);
    e.SetSheet(b.sheet);
    e.SetRow(b.r2);
    e.SetColumn(b.c2);
    block.SetStart(&s);
    block.SetEnd(&e);
    return block;
}

}  // namespace

void XlsBook::Deliver(DCell& cell, const DFormatRunList* runs) {
    // Files store cells in row order; a cell that comes again or out of order is left out, so
    // that the sink sees every sheet in row order.
    const DCoord* at = cell.GetCellLocation();
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(at->GetRow())) << 32) | static_cast<uint32_t>(at->GetColumn());
    if (at->GetSheet() == orderSheet && key <= lastKey) {
        ++outOfOrder;
        return;
    }
    orderSheet = at->GetSheet();
    lastKey = key;
    long st = sink.Cell(cell, runs);
    if (SSIsError(st)) throw XlsSinkStop{st};
    ++cells;
    if (progress != nullptr && (cells & 0xFFFF) == 0) progress(cells, progressData);
}

bool XlsSharedStrings::Read(BiffCursor& c, XlsStyles& styles, std::string& why) {
    c.U32();  // total uses
    uint32_t unique = c.U32();
    if (!c.Ok()) {
        why = "the shared-string table is too short";
        return false;
    }
    // Each string takes at least three bytes: the count claimed is checked against the body.
    uint32_t possible = static_cast<uint32_t>(c.Remaining() / 3);
    entries_.reserve(unique < possible ? unique : possible);
    std::u16string text;
    for (uint32_t i = 0; i < unique; ++i) {
        if (c.Remaining() == 0) break;  // fewer strings than claimed: keep those read
        uint16_t count = c.U16();
        uint8_t flags = c.U8();
        uint16_t runCount = (flags & 0x08) ? c.U16() : 0;
        uint32_t ext = (flags & 0x04) ? c.U32() : 0;
        text.clear();
        c.Chars16(count, (flags & 0x01) != 0, text);
        if (!c.Ok()) {
            why = "a shared string runs past the end of its table";
            return false;
        }
        Entry e;
        e.offset = static_cast<uint32_t>(units_.size());
        e.length = static_cast<uint32_t>(text.size());
        e.runs = -1;
        units_.insert(units_.end(), text.begin(), text.end());
        if (runCount > 0) {
            if (static_cast<size_t>(runCount) * 4 > c.Remaining()) {
                why = "a shared string's runs run past the end of its table";
                return false;
            }
            auto list = std::make_unique<DFormatRunList>();
            std::vector<std::pair<long, long>> runs;
            for (uint16_t r = 0; r < runCount; ++r) {
                long start = c.U16();
                long font = c.U16();
                runs.emplace_back(start, font);
            }
            for (size_t r = 0; r < runs.size(); ++r) {
                long start = runs[r].first;
                long end = r + 1 < runs.size() ? runs[r + 1].first - 1 : static_cast<long>(text.size()) - 1;
                long attr = styles.TextAttrOfFont(runs[r].second);
                if (start < 0 || end < start || end >= static_cast<long>(text.size()) || attr < 0) continue;
                list->SetValue(start, end, attr);
            }
            if (list->GetNumberOfRuns() > 0) {
                e.runs = static_cast<int32_t>(runs_.size());
                runs_.push_back(std::move(list));
            }
        }
        c.Skip(ext > c.Remaining() ? c.Remaining() : ext);
        entries_.push_back(e);
    }
    return true;
}

const unsigned short* XlsSharedStrings::Text(size_t i) {
    const Entry& e = entries_[i];
    scratch_.assign(units_.begin() + e.offset, units_.begin() + e.offset + e.length);
    return scratch_.c_str();
}

const DFormatRunList* XlsSharedStrings::Runs(size_t i) const {
    const Entry& e = entries_[i];
    return e.runs >= 0 ? runs_[static_cast<size_t>(e.runs)].get() : nullptr;
}

ReadError ReadXlsGlobals(XlsBook& book, std::string_view stream, size_t offset, std::string& why) {
    BiffRecordReader reader(stream, offset);
    BiffRecord rec;
    std::vector<NameRecord> names;
    struct SupBook {
        bool internal = false;
    };
    std::vector<SupBook> supbooks;
    std::vector<std::array<long, 3>> xti;
    bool sawEof = false;
    while (reader.Next(rec)) {
        BiffCursor c = rec.Cursor();
        switch (rec.type) {
            case BIFF_EOF:
                sawEof = true;
                break;
            case BIFF_FILEPASS:
                why = "the workbook is encrypted";
                return ReadError::UNSUPPORTED;
            case BIFF_CODEPAGE: {
                uint16_t cp = c.U16();
                if (c.Ok() && !book.biff8) {
                    book.strings.SetCodePageType(StringTypeOfCodePage(cp));
                    book.links.stringType = book.strings.CodePageType();
                }
                break;
            }
            case BIFF_DATEMODE:
                book.date1904 = c.U16() != 0;
                break;
            case BIFF_BOUNDSHEET: {
                XlsSheetInfo info;
                info.offset = c.U32();
                c.U8();  // visibility
                info.kind = c.U8();
                info.name = book.strings.Read(c, false);
                if (!c.Ok()) {
                    why = "a sheet record is too short";
                    return ReadError::DAMAGED;
                }
                if (book.sheets.size() >= 65535) {
                    why = "the workbook has too many sheets";
                    return ReadError::DAMAGED;
                }
                book.sheets.push_back(std::move(info));
                break;
            }
            case BIFF_FONT:
                if (!book.styles.AddFont(c, book.strings, why)) return ReadError::DAMAGED;
                break;
            case BIFF_FORMAT:
                if (!book.styles.AddFormat(c, book.strings, why)) return ReadError::DAMAGED;
                break;
            case BIFF_XF:
                if (!book.styles.AddXf(c, book.biff8, why)) return ReadError::DAMAGED;
                break;
            case BIFF_PALETTE:
                if (!book.styles.SetPalette(c, why)) return ReadError::DAMAGED;
                break;
            case BIFF_STYLE:
                book.styles.AddNamedStyle(c, book.strings);
                break;
            case BIFF_SST:
                if (!book.biff8) break;
                if (!book.sst.Read(c, book.styles, why)) return ReadError::DAMAGED;
                break;
            case BIFF_WINDOW1:
                c.Skip(10);
                {
                    uint16_t active = c.U16();
                    if (c.Ok()) book.activeSheet = active;
                }
                break;
            case BIFF_SUPBOOK: {
                c.U16();
                uint16_t cch = c.U16();
                SupBook s;
                s.internal = c.Ok() && cch == 0x0401 && rec.body.size() == 4;
                supbooks.push_back(s);
                break;
            }
            case BIFF_EXTERNSHEET:
                if (book.biff8) {
                    uint16_t n = c.U16();
                    if (static_cast<size_t>(n) * 6 > c.Remaining()) {
                        why = "the external-sheet table claims more entries than its record holds";
                        return ReadError::DAMAGED;
                    }
                    for (uint16_t i = 0; i < n; ++i) {
                        long sb = c.U16();
                        long first = c.I16();
                        long last = c.I16();
                        xti.push_back({sb, first, last});
                    }
                }
                break;
            case BIFF_NAME: {
                NameRecord n;
                uint16_t grbit = c.U16();
                c.U8();
                uint8_t cch = c.U8();
                uint16_t cce = c.U16();
                c.U16();
                uint16_t itab = c.U16();
                c.Skip(4);
                n.function = (grbit & 0x0002) != 0 || (grbit & 0x0004) != 0;
                bool builtIn = (grbit & 0x0020) != 0;
                if (book.biff8) {
                    n.name = book.strings.ReadChars(c, cch);
                } else {
                    n.name = BiffCodePageString(c.Bytes(cch), book.strings.CodePageType());
                }
                if (!c.Ok()) {
                    why = "a name record is too short";
                    return ReadError::DAMAGED;
                }
                if (builtIn) {
                    std::string u = DStringToUtf8(n.name);
                    n.builtIn = u.empty() ? -1 : static_cast<unsigned char>(u[0]);
                }
                n.sheet = itab > 0 ? static_cast<long>(itab) - 1 : -1;
                n.tokens = c.Bytes(cce > c.Remaining() ? c.Remaining() : cce);
                // The body may be a joined buffer that the next record replaces: keep a copy.
                n.tokenCopy.assign(n.tokens.data(), n.tokens.size());
                names.push_back(std::move(n));
                break;
            }
            case BIFF_BOF:
                why = "a substream begins inside the workbook globals";
                return ReadError::DAMAGED;
            case BIFF_CONTINUE:
                break;
            default:
                break;
        }
        if (sawEof) break;
    }
    if (reader.Damaged()) {
        why = reader.Why();
        return ReadError::DAMAGED;
    }
    if (!sawEof) {
        why = "the workbook globals end without their end record";
        return ReadError::DAMAGED;
    }
    if (book.sheets.empty()) {
        why = "the workbook lists no sheets";
        return ReadError::DAMAGED;
    }
    book.styles.Build();

    // Sheets, then the links formulas use.
    DWorksheetList* list = book.workbook.GetWorksheetList();
    for (XlsSheetInfo& info : book.sheets) {
        DWorksheet* ws = list->NewWorksheet();
        ws->SetName(&info.name);
        if (info.kind == 2) ws->SetType(DWorksheet::CHART);
    }
    book.links.sheetCount = static_cast<long>(book.sheets.size());
    for (const auto& x : xti) {
        BiffFormulaLinks::SheetSpan span;
        if (x[0] >= 0 && static_cast<size_t>(x[0]) < supbooks.size() && supbooks[static_cast<size_t>(x[0])].internal &&
            x[1] >= 0 && x[2] >= x[1]) {
            span.first = x[1];
            span.last = x[2];
        }
        book.links.externSheets.push_back(span);
    }

    // Defined names: IDs first (names may refer to later names), then their blocks.
    book.links.nameIDs.assign(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].builtIn < 0 && !names[i].function) book.links.nameIDs[i] = static_cast<long>(i);
    }
    DRangeList* ranges = book.workbook.GetRangeList();
    for (size_t i = 0; i < names.size(); ++i) {
        NameRecord& n = names[i];
        n.tokens = n.tokenCopy;
        if (n.builtIn == 0x06 || n.builtIn == 0x07) {
            std::vector<Block> blocks = Blocks(book, n.tokens);
            for (const Block& b : blocks) {
                if (b.sheet < 0 || b.sheet >= static_cast<long>(book.sheets.size())) continue;
                DWorksheet* ws = list->GetWorksheet(b.sheet);
                if (ws == nullptr) continue;
                if (ws->GetPrintData() == nullptr) {
                    DPrintData fresh;
                    ws->SetPrintData(&fresh);
                }
                DPrintData* print = ws->GetPrintData();
                DSSDimension block = BlockOf(b);
                if (n.builtIn == 0x06) {
                    print->SetPrintArea(&block);
                } else if (b.c1 == 0 && b.c2 >= book.widths.colLimit - 1) {
                    print->SetRowTitles(&block);
                } else if (b.r1 == 0 && b.r2 >= book.widths.rowLimit - 1) {
                    print->SetColumnTitles(&block);
                }
                if (n.builtIn == 0x06) break;
            }
            continue;
        }
        if (book.links.nameIDs[i] < 0) continue;
        DRange range;
        range.SetName(n.name);
        range.SetID(book.links.nameIDs[i]);
        FormulaPosition pos;
        pos.sheet = n.sheet >= 0 ? n.sheet : 0;
        DFormulaStream stream;
        if (book.converter.Convert(n.tokens, std::string_view(), pos, true, stream)) {
            DToken* root = stream.GetLast();
            if (root != nullptr && root->IsLocationToken() && root->GetType() != KPL_NAMED_RANGE) {
                auto* loc = static_cast<DLocationToken*>(root);
                DSSDimension block;
                DCoord start, end;
                DLocationCoord* a = loc->GetStartCoord();
                DLocationCoord* b = loc->GetEndCoord();
                if (a != nullptr) {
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
                    range.SetDimension(&block);
                }
            }
        }
        ranges->AddRange(&range);
    }
    return ReadError::NONE;
}

}  // namespace ssmod
