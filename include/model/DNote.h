// DNote: the comment attached to a cell, a text with the style index of that text.
// A value type owned by the cell it is attached to (see DCell::SetNote).
#ifndef SSMODEL_MODEL_DNOTE_H
#define SSMODEL_MODEL_DNOTE_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DString.h"

// A note: style index (default 0) and text (default empty, kept in its string type).
// Setters return 0 on success; the text setters refuse null with 0x80220401.
class SSMODEL_API DNote {
public:
    // Style 0, empty text.
    DNote();
    // Copies text and style.
    DNote(const DNote& other);
    // Copies text and style; self-assignment changes nothing.
    DNote& operator=(const DNote& other);
    ~DNote();

    // Copies the string (text and type); 0, or 0x80220401 for null s (no change).
    long SetNoteText(const DString* s);
    // Stores s as a TYPE_WIN_ANSI string; 0, or 0x80220401 for null s (no change).
    long SetNoteText(const char* s);
    // A copy of the text.
    DString GetNoteText() const;
    // Stores the style index unchecked; returns 0.
    long SetNoteStyle(long style);
    // The style index of the note text.
    long GetNoteStyle() const;

    // Writes "*** Note Data ***" (depth 0) or "Note Data:", the text's dump and the style.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    long style;
    DString text;
};

#endif  // SSMODEL_MODEL_DNOTE_H
