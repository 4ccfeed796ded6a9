// The default CellSink operations accept and ignore what they are given.
#include "sink/CellSink.h"

namespace ssmod {

CellSink::~CellSink() = default;
long CellSink::Line(long, bool, DCellLine&) { return 0; }
long CellSink::Merge(long, DSSDimension&) { return 0; }
long CellSink::Finish(DWorkbook&) { return 0; }

}  // namespace ssmod
