// DDimension: a width and a height, each a DTwip; the page setup keeps paper sizes in it.
// Both start undefined; the setters refuse null pointers and negative lengths.
#ifndef SSMODEL_FOUNDATION_DDIMENSION_H
#define SSMODEL_FOUNDATION_DDIMENSION_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DTwip.h"

// A width and a height in twips. A refused set keeps the old value. Copying copies both.
class SSMODEL_API DDimension {
public:
    // Width and height undefined.
    DDimension();
    DDimension(const DDimension& other) = default;
    DDimension& operator=(const DDimension& other) = default;
    ~DDimension();

    // Copies *w into the width: 0x00220000; 0x00220401 for null w, 0x00220607 for a length
    // below 0 twips (undefined included), both without the error bit and without change.
    long SetWidth(const DTwip* w);
    // Copies *h into the height; statuses as SetWidth.
    long SetHeight(const DTwip* h);
    // The embedded width, owned by the dimension.
    const DTwip* GetWidth() const;
    // The embedded height, owned by the dimension.
    const DTwip* GetHeight() const;
    // Copies width and height of src: 0x00220000; 0x00220401 for null src.
    long Copy(const DDimension* src);

    // Writes "Dimension Data :" and the width and height lines one blank deeper.
    void DumpData(std::ofstream& out, long depth, char* indent) const;

private:
    DTwip width;
    DTwip height;
};

#endif  // SSMODEL_FOUNDATION_DDIMENSION_H
