// One run of rich-text positions sharing a value.
#include "format/DFormatRun.h"

#include "diagnostics/DumpHelpers.h"

// Holds one span of character positions and the value attached to it, with -1 in start or end
// meaning that the bound is undefined. The setters treat the bounds independently and do not
// compare them; DFormatRunList::AddFormatRun checks their order before it stores a run.
DFormatRun::DFormatRun() : start(-1), end(-1), value(-1) {}

DFormatRun& DFormatRun::operator=(const DFormatRun& other) {
    if (this != &other) {
        start = other.start;
        end = other.end;
        value = other.value;
    }
    return *this;
}

long DFormatRun::SetStart(long s) {
    // A negative position becomes -1, so SetStart(-7) stores -1 and the dump's test against -1 is
    // enough.
    start = s < 0 ? -1 : s;
    return 0;
}

long DFormatRun::SetEnd(long e) {
    end = e < 0 ? -1 : e;
    return 0;
}

long DFormatRun::SetValue(long v) {
    // The value is kept as given: a -1 stays a plain number here and is dumped as one.
    value = v;
    return 0;
}

long DFormatRun::GetStart() const { return start; }
long DFormatRun::GetEnd() const { return end; }
long DFormatRun::GetValue() const { return value; }

void DFormatRun::DumpData(std::ofstream& out, long depth, char* indent) const {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "*** Format Run ***\n", "Format Run:\n");
    {
        IndentScope scope(indent, depth);
        out << indent << "Start: ";
        if (start == -1) {
            out << "UNDEFINED\n";
        } else {
            out << start << "\n";
        }
        out << indent << "End: ";
        if (end == -1) {
            out << "UNDEFINED\n";
        } else {
            out << end << "\n";
        }
        out << indent << "Value: " << value;
        EndLine(out);
    }
    WriteTopClosing(out, depth, indent, kTopClosing);
}
