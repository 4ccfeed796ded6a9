// The OpenDocument spreadsheet reader: ods and ots packages and flat fods documents read into
// a workbook and a cell sink, registered as the reader module "ods".
#ifndef SSMOD_ODS_READER_ODSREADER_H
#define SSMOD_ODS_READER_ODSREADER_H

#include "registry/Reader.h"

#include <string_view>

namespace ssmod {

// CERTAIN for a zip whose mimetype entry names an OpenDocument spreadsheet (or template), or
// an XML document whose office:document root carries that mimetype; NO otherwise.
Recognition RecognizeOds(std::string_view data);
// Reads a package or a flat document from memory; never throws. A container that is not a
// sound OpenDocument spreadsheet (no content.xml, another mimetype, malformed XML, values the
// sheet cannot hold) is DAMAGED with one line saying why.
ReadResult ReadOds(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Adds the "ods" module (.ods, .ots, .fods) to `registry`.
void RegisterOdsReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_ODS_READER_ODSREADER_H
