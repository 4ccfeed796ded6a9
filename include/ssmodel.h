// ssmodel: the spreadsheet object model shared by reader and writer modules.
// Including this header brings in every public header of the library.
#ifndef SSMODEL_SSMODEL_H
#define SSMODEL_SSMODEL_H

#include "SSExport.h"
#include "SSStatus.h"

// --- foundation: lists, strings, character sets, length units ---
#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"
#include "foundation/DSSList.h"
#include "foundation/DTwip.h"
#include "foundation/DDimension.h"

// --- model: coordinates, cells, worksheets, ranges, workbook ---
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DNote.h"
#include "model/DCell.h"
#include "model/DIntCell.h"
#include "model/DValueCell.h"
#include "model/DLabelCell.h"
#include "model/DSSDimension.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DDefaults.h"
#include "model/DCellLine.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "model/DWorkbook.h"

// --- formula: tokens, streams, formula cells ---
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "formula/DStringToken.h"
#include "formula/DLocationToken.h"
#include "formula/DArrayToken.h"
#include "formula/DFunctionToken.h"
#include "formula/DTokenStream.h"
#include "formula/DFormulaStream.h"
#include "formula/DFormulaCell.h"

// --- format: format records, colours, borders, attributes, fonts, styles, runs ---
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"
#include "format/DFormat.h"
#include "format/DFormatList.h"
#include "format/ColorRep.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DBorderLine.h"
#include "format/DBorder.h"
#include "format/DCellAttr.h"
#include "format/DTextAttr.h"
#include "format/DFont.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"

// --- numfmt: number formats ---
#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "numfmt/FormatToken.h"
#include "numfmt/WeightFormatPair.h"

// --- mapping: relational databases, font database ---
#include "mapping/DRelation.h"
#include "mapping/DRelationalDB.h"
#include "mapping/DFontRelation.h"
#include "mapping/DRelationalFontDB.h"

// --- settings: print, captions, page breaks, view, charts, document info ---
#include "settings/DCaption.h"
#include "settings/DChart.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

#endif  // SSMODEL_SSMODEL_H
