// Cell notes.
#include "model/DNote.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "model/CoordText.h"

DNote::DNote() : style(0), text() {}

DNote::DNote(const DNote& other) : style(other.style), text(other.text) {}

DNote& DNote::operator=(const DNote& other) {
    if (this != &other) {
        style = other.style;
        text = other.text;
    }
    return *this;
}

DNote::~DNote() = default;

// A null pointer is refused with SSR_NULL_ARG_ERR and the earlier text stays in place. The const
// char* overload below keeps the same rule, which also stops a DString from being built from null.
long DNote::SetNoteText(const DString* s) {
    if (s == nullptr) return SSR_NULL_ARG_ERR;
    text = *s;
    return 0;
}

long DNote::SetNoteText(const char* s) {
    if (s == nullptr) return SSR_NULL_ARG_ERR;
    text = DString(s);
    return 0;
}

DString DNote::GetNoteText() const { return text; }

// The argument goes through To32 before it is stored, so GetNoteStyle returns the result of that
// conversion and not necessarily the number passed in.
long DNote::SetNoteStyle(long value) {
    style = ssmodel_detail::To32(value);
    return 0;
}

long DNote::GetNoteStyle() const { return style; }

void DNote::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "*** Note Data ***\n", "Note Data:\n");
    out << indent << "Note Text:\n";
    // The text is dumped with a depth two greater, while the indent buffer is handed on as it is.
    text.DumpData(out, depth + 2, indent);
    out << indent << "Note Style ID:  " << style << "\n";
    WriteTopClosing(out, depth, indent, kTopClosing);
}
