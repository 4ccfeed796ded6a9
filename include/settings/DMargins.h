// Page margins of a page setup.
#ifndef SSMODEL_SETTINGS_DMARGINS_H
#define SSMODEL_SETTINGS_DMARGINS_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DTwip.h"

// The four page margins of a page setup, each a length in twips (undefined until set).
// A plain value: copying and assignment copy the four lengths.
class SSMODEL_API DMargins {
public:
    // Four undefined margins.
    DMargins();
    ~DMargins();

    // Copies the top margin; refuses NULL with SSR_NULL_ARG (no error bit), else SS_OK.
    long SetTop(const DTwip* top);
    // Copies the bottom margin; refuses NULL with SSR_NULL_ARG (no error bit), else SS_OK.
    long SetBottom(const DTwip* bottom);
    // Copies the left margin; refuses NULL with SSR_NULL_ARG (no error bit), else SS_OK.
    long SetLeft(const DTwip* left);
    // Copies the right margin; refuses NULL with SSR_NULL_ARG (no error bit), else SS_OK.
    long SetRight(const DTwip* right);

    // The top margin held by this object.
    const DTwip* GetTop() const { return &top_; }
    // The bottom margin held by this object.
    const DTwip* GetBottom() const { return &bottom_; }
    // The left margin held by this object.
    const DTwip* GetLeft() const { return &left_; }
    // The right margin held by this object.
    const DTwip* GetRight() const { return &right_; }

    // Copies all four margins of src; NULL changes nothing. Returns SS_OK.
    long Copy(const DMargins* src);

    // Writes the "<<** Margins Data : **>>" record with the four margins.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    DTwip top_;
    DTwip bottom_;
    DTwip left_;
    DTwip right_;
};

#endif  // SSMODEL_SETTINGS_DMARGINS_H
