// DCellLine: the description of one row or column, handed from reader to writer like a cell.
// It carries the line's index, its size, its default style and a hidden flag.
#ifndef SSMODEL_MODEL_DCELLLINE_H
#define SSMODEL_MODEL_DCELLLINE_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DTwip.h"

class SSMODEL_API DCellLine {
public:
    // Index 0, size 0 twips, default style 0, not hidden.
    DCellLine();
    ~DCellLine();
    DCellLine(const DCellLine& other) = default;
    DCellLine& operator=(const DCellLine& other) = default;

    // Copies the row height or column width; null: 0x80220401. Returns 0 otherwise.
    long SetSize(const DTwip* size);
    const DTwip* GetSize() const;
    // Store the row or column number (0-based) and the style of the line's cells; return 0.
    long SetIndex(long index);
    long GetIndex() const;
    long SetDefaultStyle(long style);
    long GetDefaultStyle() const;
    // Set and clear the hidden flag (bit 0 of the flags); return 0x00220000.
    long SetHidden();
    long SetNotHidden();
    bool IsHidden() const;
    // Writes the line's dump: index, size and default style (the hidden flag is not shown).
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    long index_ = 0;
    DTwip size_;
    long defaultStyle_ = 0;
    unsigned long flags_ = 0;
};

#endif  // SSMODEL_MODEL_DCELLLINE_H
