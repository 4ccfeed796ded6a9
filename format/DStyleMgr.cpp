// DStyleMgr: six lazily created format lists and the lookups through a style.
#include "format/DStyleMgr.h"

#include "diagnostics/DumpHelpers.h"

namespace {

// The list, created on first use.
DFormatList* Ensure(std::unique_ptr<DFormatList>& list) {
    // The list is made only while the pointer is empty, so later calls return the same list and
    // its records stay in place.
    if (!list) list = std::make_unique<DFormatList>();
    return list.get();
}

// Adds a clone of `record` (or joins its equal) and returns the canonical record.
template <class Record>
Record* Add(std::unique_ptr<DFormatList>& list, Record* record) {
    // Tested before Ensure runs, so adding null does not create an empty list.
    if (record == nullptr) return nullptr;
    // The list works with the base class DFormat; the cast gives back the caller's type, or null
    // when the record returned is of another class.
    return dynamic_cast<Record*>(Ensure(list)->AddFormat(record));
}

// Record cannot be deduced from the list, so callers name it, as in ByIndex<DBorder>. The result
// is null when there is no list yet or when the record found is not a Record.
template <class Record>
Record* ByIndex(const std::unique_ptr<DFormatList>& list, long index) {
    // A lookup does not create the list, which is why it can take the pointer by const reference.
    if (!list) return nullptr;
    return dynamic_cast<Record*>(list->GetFormatByIndex(index));
}

// Same as ByIndex, but searches by the record's ID. The two numbers are not interchangeable:
// styles refer to records by index.
template <class Record>
Record* ByID(const std::unique_ptr<DFormatList>& list, long id) {
    if (!list) return nullptr;
    return dynamic_cast<Record*>(list->GetFormatByID(id));
}

long IndexByID(const std::unique_ptr<DFormatList>& list, long id) {
    // -1 stands for "no index", the same mark that the style dump shows as UNDEFINED.
    if (!list) return -1;
    return list->GetIndexByID(id);
}

}  // namespace

DStyleMgr::DStyleMgr() = default;

DStyleMgr::~DStyleMgr() = default;

// Unlike the lookups below, asking for the list creates it. From then on DumpData prints a border
// section, even if nothing was ever added.
DFormatList* DStyleMgr::GetBorderList() { return Ensure(borderList_); }
DBorder* DStyleMgr::AddBorder(DBorder* border) { return Add(borderList_, border); }
DBorder* DStyleMgr::GetBorderByIndex(long index) { return ByIndex<DBorder>(borderList_, index); }
DBorder* DStyleMgr::GetBorderByID(long id) { return ByID<DBorder>(borderList_, id); }
// Turns an ID into the index form that DStyle::SetBorder stores and GetBorderByStyle reads back.
long DStyleMgr::GetBorderIndexByID(long id) { return IndexByID(borderList_, id); }

DFormatList* DStyleMgr::GetNumFmtList() { return Ensure(numFmtList_); }
DNumFmt* DStyleMgr::AddNumFmt(DNumFmt* numFmt) { return Add(numFmtList_, numFmt); }
DNumFmt* DStyleMgr::GetNumFmtByIndex(long index) { return ByIndex<DNumFmt>(numFmtList_, index); }
DNumFmt* DStyleMgr::GetNumFmtByID(long id) { return ByID<DNumFmt>(numFmtList_, id); }
long DStyleMgr::GetNumFmtIndexByID(long id) { return IndexByID(numFmtList_, id); }

DFormatList* DStyleMgr::GetFontList() { return Ensure(fontList_); }
DFont* DStyleMgr::AddFont(DFont* font) { return Add(fontList_, font); }
DFont* DStyleMgr::GetFontByIndex(long index) { return ByIndex<DFont>(fontList_, index); }
DFont* DStyleMgr::GetFontByID(long id) { return ByID<DFont>(fontList_, id); }
long DStyleMgr::GetFontIndexByID(long id) { return IndexByID(fontList_, id); }

DFormatList* DStyleMgr::GetTextAttrList() { return Ensure(textAttrList_); }
DTextAttr* DStyleMgr::AddTextAttr(DTextAttr* textAttr) { return Add(textAttrList_, textAttr); }
DTextAttr* DStyleMgr::GetTextAttrByIndex(long index) { return ByIndex<DTextAttr>(textAttrList_, index); }
DTextAttr* DStyleMgr::GetTextAttrByID(long id) { return ByID<DTextAttr>(textAttrList_, id); }
long DStyleMgr::GetTextAttrIndexByID(long id) { return IndexByID(textAttrList_, id); }

DFormatList* DStyleMgr::GetCellAttrList() { return Ensure(cellAttrList_); }
DCellAttr* DStyleMgr::AddCellAttr(DCellAttr* cellAttr) { return Add(cellAttrList_, cellAttr); }
DCellAttr* DStyleMgr::GetCellAttrByIndex(long index) { return ByIndex<DCellAttr>(cellAttrList_, index); }
DCellAttr* DStyleMgr::GetCellAttrByID(long id) { return ByID<DCellAttr>(cellAttrList_, id); }
long DStyleMgr::GetCellAttrIndexByID(long id) { return IndexByID(cellAttrList_, id); }

DFormatList* DStyleMgr::GetStyleList() { return Ensure(styleList_); }
// The style's indexes are not checked against the other lists here; they are first used when a
// lookup such as GetBorderByStyle follows them.
DStyle* DStyleMgr::AddStyle(DStyle* style) { return Add(styleList_, style); }
DStyle* DStyleMgr::GetStyleByIndex(long index) { return ByIndex<DStyle>(styleList_, index); }
DStyle* DStyleMgr::GetStyleByID(long id) { return ByID<DStyle>(styleList_, id); }
long DStyleMgr::GetStyleIndexByID(long id) { return IndexByID(styleList_, id); }

// The style holds an index, so the second step must be the lookup by index. Null in gives null
// out, which lets the two variants below pass on a failed style lookup without a test of their
// own.
DBorder* DStyleMgr::GetBorderByStyle(DStyle* style) {
    return style == nullptr ? nullptr : GetBorderByIndex(style->GetBorder());
}
// Two lookups in a row: the ID selects the style, then the style's index selects the border. If
// style ID 12 holds border index 3, the result is GetBorderByIndex(3).
DBorder* DStyleMgr::GetBorderByStyleID(long styleID) { return GetBorderByStyle(GetStyleByID(styleID)); }
DBorder* DStyleMgr::GetBorderByStyleIndex(long styleIndex) { return GetBorderByStyle(GetStyleByIndex(styleIndex)); }

DNumFmt* DStyleMgr::GetNumFmtByStyle(DStyle* style) {
    return style == nullptr ? nullptr : GetNumFmtByIndex(style->GetNumFmt());
}
DNumFmt* DStyleMgr::GetNumFmtByStyleID(long styleID) { return GetNumFmtByStyle(GetStyleByID(styleID)); }
DNumFmt* DStyleMgr::GetNumFmtByStyleIndex(long styleIndex) { return GetNumFmtByStyle(GetStyleByIndex(styleIndex)); }

DTextAttr* DStyleMgr::GetTextAttrByStyle(DStyle* style) {
    return style == nullptr ? nullptr : GetTextAttrByIndex(style->GetTextAttr());
}
DTextAttr* DStyleMgr::GetTextAttrByStyleID(long styleID) { return GetTextAttrByStyle(GetStyleByID(styleID)); }
DTextAttr* DStyleMgr::GetTextAttrByStyleIndex(long styleIndex) {
    return GetTextAttrByStyle(GetStyleByIndex(styleIndex));
}

DCellAttr* DStyleMgr::GetCellAttrByStyle(DStyle* style) {
    return style == nullptr ? nullptr : GetCellAttrByIndex(style->GetCellAttr());
}
DCellAttr* DStyleMgr::GetCellAttrByStyleID(long styleID) { return GetCellAttrByStyle(GetStyleByID(styleID)); }
DCellAttr* DStyleMgr::GetCellAttrByStyleIndex(long styleIndex) {
    return GetCellAttrByStyle(GetStyleByIndex(styleIndex));
}

// A style has no font index of its own, so the font is reached through its text attributes. With
// text attribute index 2, whose font index is 5, this calls GetTextAttrByIndex(2) and then
// GetFontByIndex(5).
DFont* DStyleMgr::GetFontByStyle(DStyle* style) {
    DTextAttr* textAttr = GetTextAttrByStyle(style);
    // Null here covers both a null style and a text attribute index that leads to no record.
    return textAttr == nullptr ? nullptr : GetFontByIndex(textAttr->GetFont());
}
DFont* DStyleMgr::GetFontByStyleID(long styleID) { return GetFontByStyle(GetStyleByID(styleID)); }
DFont* DStyleMgr::GetFontByStyleIndex(long styleIndex) { return GetFontByStyle(GetStyleByIndex(styleIndex)); }

// Reads the list members directly and not through GetBorderList and its siblings, because those
// would create the missing lists and hide that they were undefined.
void DStyleMgr::DumpData(std::ofstream& out, long depth, char* indent) {
    out << "\n" << indent << "<<******** Style Manager Data ********>>\n";
    // Declared after the title is written, so the title uses the caller's indentation and the six
    // sections the deeper one.
    ssmodel_detail::IndentScope scope(indent, depth);
    const struct {
        // A reference, since a unique_ptr cannot be copied into the table; the members outlive
        // this local array.
        const std::unique_ptr<DFormatList>& list;
        const char* heading;
        const char* undefined;
    } lists[] = {
        {borderList_, "<<** BORDER LIST DATA **>>\n", "\tBorderList Object is Undefined\n"},
        {numFmtList_, "<<** NUMBER FORMAT LIST DATA **>>\n", "\tNumFmtList Object is Undefined\n"},
        {fontList_, "<<** FONT LIST DATA **>>\n", "\t** FontList Object is Undefined\n"},
        {textAttrList_, "<<** TEXT ATTRIBUTES LIST DATA **>>\n", "\t** TextAttrList Object is Undefined\n"},
        {cellAttrList_, "<<** CELL ATTRIBUTES LIST DATA **>>\n", "\t** CellAttrList Object is Undefined\n"},
        {styleList_, "<<** STYLE LIST DATA **>>\n", "\t** StyleList Object is Undefined\n"},
    };
    for (const auto& entry : lists) {
        if (entry.list) {
            out << indent << entry.heading;
            entry.list->DumpData(out, scope.Depth(), indent);
        } else {
            out << entry.undefined;
        }
    }
}
