// ssmodel: the spreadsheet object model shared by reader and writer modules.
// Including this header brings in every public header of the library.
#ifndef SSMODEL_SSMODEL_H
#define SSMODEL_SSMODEL_H

#include "SSExport.h"
#include "SSStatus.h"

// --- foundation: lists, strings, character sets, length units ---
#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"

// --- model: coordinates, cells, worksheets, ranges, workbook ---

// --- formula: tokens, streams, formula cells ---

// --- format: format records, colours, borders, attributes, fonts, styles, runs ---

// --- numfmt: number formats ---

// --- mapping: relational databases, font database ---

// --- settings: print, captions, page breaks, view, charts, document info ---

#endif  // SSMODEL_SSMODEL_H
