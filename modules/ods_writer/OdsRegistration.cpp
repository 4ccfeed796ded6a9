// The ods writer as a registered writer module.
#include "ods_writer/OdsWriter.h"
#include "registry/Reader.h"

namespace ssods {

namespace {

std::unique_ptr<ssmod::OutputWriter> CreateOds(DWorkbook& workbook, const ssmod::WriteOptions& options) {
    return std::make_unique<OdsWriter>(workbook, options);
}

}  // namespace

void RegisterOdsWriter(ssmod::WriterRegistry& registry) {
    ssmod::WriterModule m;
    m.name = "ods";
    m.description = "OpenDocument spreadsheet (.ods package, .fods flat XML), streamed row by row";
    m.extensions = {".ods", ".fods"};
    m.create = CreateOds;
    registry.Add(m);
}

}  // namespace ssods

namespace ssmod {
void RegisterOdsWriter(WriterRegistry& registry) { ssods::RegisterOdsWriter(registry); }
}  // namespace ssmod
