// The common part of every cell: kind, location, style index and note.
#include "model/DCell.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "model/CoordText.h"

// Holds what all cells share and is the base that the integer and label cells build on. Derived
// classes set their own type in their constructors and call this class for assignment and dumping
// of the common part. The cell owns its note, which is optional and copied in depth, while the
// location is a plain member. A style of -1 means that none has been set.
DCell::DCell() : type(CELL_EMPTY), location(), style(-1), note() {}

DCell::DCell(const DCell& other) : type(other.type), location(other.location), style(other.style), note() {
    if (other.note) note = std::make_unique<DNote>(*other.note);
}

DCell& DCell::operator=(const DCell& other) {
    if (this == &other) return *this;
    type = other.type;
    location = other.location;
    style = other.style;
    if (other.note) {
        // An existing note is overwritten in place, so a pointer from GetNote stays valid here. It
        // becomes invalid when the source has no note and ours is released.
        if (note) {
            *note = *other.note;
        } else {
            note = std::make_unique<DNote>(*other.note);
        }
    } else {
        note.reset();
    }
    return *this;
}

DCell::~DCell() = default;

void DCell::Copy(const DCell* src) {
    // The qualified call copies only the common part, including the type. A null source leaves the
    // cell unchanged.
    if (src != nullptr) DCell::operator=(*src);
}

// The caller owns the new cell.
DCell* DCell::Clone() const { return new DCell(*this); }

void DCell::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "<<********* Cell Data **********>>\n", "Cell Data:\n");
    {
        IndentScope scope(indent, depth);
        out << indent << "Cell Location: ";
        location.DumpDataCondensed(out);
        EndLine(out);
        out << indent << "Cell Style Index:  ";
        if (style == -1) {
            out << indent << "  UNDEFINED\n";
        } else {
            out << style;
        }
        out << indent << "\n";
        out << indent << "Cell Note: \n";
        if (note) {
            note->DumpData(out, depth + 2, indent);
        } else {
            out << indent << "  No Note\n";
        }
    }
    WriteTopClosing(out, depth, indent, kTopClosingAngled);
}

long DCell::GetType() const { return type; }

long DCell::SetType(long value) {
    type = ssmodel_detail::To32(value);
    return 0;
}

long DCell::SetCellLocation(const DCoord* c) {
    if (c == nullptr) return SSR_NULL_ARG_ERR;
    // Only the three numbers are taken, so the absolute or relative marks of a DLocationCoord are
    // not kept.
    location.SetSheet(c->GetSheet());
    location.SetColumn(c->GetColumn());
    location.SetRow(c->GetRow());
    return 0;
}

// Points into the cell: changes made through it move the cell, and it must not outlive the cell.
DCoord* DCell::GetCellLocation() { return &location; }

const DCoord* DCell::GetCellLocation() const { return &location; }

long DCell::SetStyle(long value) {
    // The style is a 32-bit value: a negative 32-bit pattern (0xFFFFFFFF included) is stored as 0.
    const long style32 = ssmodel_detail::To32(value);
    // Because negatives become 0, this setter cannot bring back the undefined style -1.
    style = style32 < 0 ? 0 : style32;
    return 0;
}

long DCell::GetStyle() const { return style; }

long DCell::SetNote(const DNote* n) {
    if (n == nullptr) return SSR_NULL_ARG_ERR;
    if (note) {
        *note = *n;
    } else {
        note = std::make_unique<DNote>(*n);
    }
    return 0;
}

// Null when there is no note. The cell keeps ownership, and RemoveNote ends the life of the
// object.
DNote* DCell::GetNote() const { return note.get(); }

long DCell::RemoveNote() {
    note.reset();
    return 0;
}
