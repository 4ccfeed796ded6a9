// DStyleMgr: the workbook's owner of all deduplicated formatting.
// It holds six format lists (borders, number formats, fonts, text attributes, cell attributes,
// styles), each created on first use, with the same add and lookup operations per kind.
#ifndef SSMODEL_FORMAT_DSTYLEMGR_H
#define SSMODEL_FORMAT_DSTYLEMGR_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DBorder.h"
#include "format/DCellAttr.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyle.h"
#include "format/DTextAttr.h"
#include "numfmt/DNumFmt.h"

class SSMODEL_API DStyleMgr {
public:
    // A manager with no lists yet.
    DStyleMgr();
    // Deletes every list that exists, and with it its records.
    ~DStyleMgr();
    // A manager owns its lists: it is neither copied nor assigned.
    DStyleMgr(const DStyleMgr&) = delete;
    DStyleMgr& operator=(const DStyleMgr&) = delete;

    // For each kind: the list (created empty on first call); Add (the canonical record that a
    // clone of the argument became or joined, null for null); ByIndex and ByID (the record, or
    // null); IndexByID (the record's index, or -1). Lookups never create a list.
    DFormatList* GetBorderList();
    DBorder* AddBorder(DBorder* border);
    DBorder* GetBorderByIndex(long index);
    DBorder* GetBorderByID(long id);
    long GetBorderIndexByID(long id);

    // The same operations for number formats.
    DFormatList* GetNumFmtList();
    DNumFmt* AddNumFmt(DNumFmt* numFmt);
    DNumFmt* GetNumFmtByIndex(long index);
    DNumFmt* GetNumFmtByID(long id);
    long GetNumFmtIndexByID(long id);

    // The same operations for fonts.
    DFormatList* GetFontList();
    DFont* AddFont(DFont* font);
    DFont* GetFontByIndex(long index);
    DFont* GetFontByID(long id);
    long GetFontIndexByID(long id);

    // The same operations for text attributes.
    DFormatList* GetTextAttrList();
    DTextAttr* AddTextAttr(DTextAttr* textAttr);
    DTextAttr* GetTextAttrByIndex(long index);
    DTextAttr* GetTextAttrByID(long id);
    long GetTextAttrIndexByID(long id);

    // The same operations for cell attributes.
    DFormatList* GetCellAttrList();
    DCellAttr* AddCellAttr(DCellAttr* cellAttr);
    DCellAttr* GetCellAttrByIndex(long index);
    DCellAttr* GetCellAttrByID(long id);
    long GetCellAttrIndexByID(long id);

    // The same operations for styles.
    DFormatList* GetStyleList();
    DStyle* AddStyle(DStyle* style);
    DStyle* GetStyleByIndex(long index);
    DStyle* GetStyleByID(long id);
    long GetStyleIndexByID(long id);

    // The parts of a style, reached through the style given as an object (must not be null),
    // a style ID or a style index: null when the style, its reference or the record is missing.
    DBorder* GetBorderByStyle(DStyle* style);
    DBorder* GetBorderByStyleID(long styleID);
    DBorder* GetBorderByStyleIndex(long styleIndex);

    // The number format of a style, reached the same three ways.
    DNumFmt* GetNumFmtByStyle(DStyle* style);
    DNumFmt* GetNumFmtByStyleID(long styleID);
    DNumFmt* GetNumFmtByStyleIndex(long styleIndex);

    // The text attribute of a style, reached the same three ways.
    DTextAttr* GetTextAttrByStyle(DStyle* style);
    DTextAttr* GetTextAttrByStyleID(long styleID);
    DTextAttr* GetTextAttrByStyleIndex(long styleIndex);

    // The cell attribute of a style, reached the same three ways.
    DCellAttr* GetCellAttrByStyle(DStyle* style);
    DCellAttr* GetCellAttrByStyleID(long styleID);
    DCellAttr* GetCellAttrByStyleIndex(long styleIndex);

    // The font of a style: style -> text attribute -> font; null when any link is missing.
    DFont* GetFontByStyle(DStyle* style);
    DFont* GetFontByStyleID(long styleID);
    DFont* GetFontByStyleIndex(long styleIndex);

    // Writes the manager's dump: every list that exists, a one-line notice for each that doesn't.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    std::unique_ptr<DFormatList> borderList_;
    std::unique_ptr<DFormatList> numFmtList_;
    std::unique_ptr<DFormatList> fontList_;
    std::unique_ptr<DFormatList> textAttrList_;
    std::unique_ptr<DFormatList> cellAttrList_;
    std::unique_ptr<DFormatList> styleList_;
};

#endif  // SSMODEL_FORMAT_DSTYLEMGR_H
