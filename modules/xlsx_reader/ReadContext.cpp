// Sink statuses and opening of parts.
#include "xlsx_reader/ReadContext.h"

#include "SSStatus.h"
#include "model/DCell.h"
#include "sink/CellSink.h"

namespace ssmod {
namespace xlsx {

bool ReadContext::SinkOk(long st) {
    if (!SSIsError(st)) return true;
    if (error == ReadError::NONE) {
        error = ReadError::SINK;
        status = st;
        message = "the output refused the data of '" + options.name + "'";
    }
    return false;
}

std::unique_ptr<sspkg::ByteSource> ReadContext::OpenPart(const std::string& part, bool prefetch) {
    const sspkg::ZipEntry* entry = archive.Find(part);
    if (entry == nullptr) {
        Damaged("the package has no part " + part);
        return nullptr;
    }
    std::unique_ptr<sspkg::ByteSource> source = archive.OpenEntry(*entry);
    if (!source) {
        Damaged("cannot open part " + part);
        return nullptr;
    }
    return prefetch ? sspkg::Prefetch(std::move(source)) : std::move(source);
}

}  // namespace xlsx
}  // namespace ssmod
