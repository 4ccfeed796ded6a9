// DStyle: the format record that ties one complete cell format together.
// It names one border, number format, text attribute and cell attribute by their index in the
// style manager's lists, and may carry a name (named styles) and a reader-defined value.
#ifndef SSMODEL_FORMAT_DSTYLE_H
#define SSMODEL_FORMAT_DSTYLE_H

#include <fstream>

#include "SSExport.h"
#include "format/DFormat.h"
#include "foundation/DString.h"

class SSMODEL_API DStyle : public DFormat {
public:
    // The four references -1 (none), an empty name, special value -1, no IDs.
    DStyle();
    DStyle(const DStyle& other) = default;
    DStyle& operator=(const DStyle& other) = default;
    ~DStyle() override;

    // True when `other` is a style with the same four references and an equal name (same
    // string type and text); the special value is not compared. False for null.
    bool IsEqual(const DFormat* other) override;
    // Writes the style's record dump: name (when set), the four references, the IDs.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // A new style, default-constructed and filled by Copy from this one; the caller owns it.
    DFormat* Clone() const override;
    // Copies references, special value, name and the format part; null changes nothing.
    // Returns 0x00220000 always.
    long Copy(const DFormat* source) override;

    // Store the index of the part in its style-manager list, unchecked; 0x00220000.
    long SetBorder(long index);
    long SetNumFmt(long index);
    long SetTextAttr(long index);
    long SetCellAttr(long index);
    // Stores a reader-defined value carried along with the style (-1 until set); 0x00220000.
    long SetSpecial(long value);

    // The stored references (-1 for none) and the special value.
    long GetBorder() const;
    long GetNumFmt() const;
    long GetTextAttr() const;
    long GetCellAttr() const;
    long GetSpecial() const;

    // Sets the style's name; 0x00220000.
    long SetName(const DString& name);
    // A copy of the style's name.
    DString GetName() const;

protected:
    // Hash keys that follow IsEqual, for the format list's index (DFormat::GetEqualityKey).
    bool GetEqualityKey(EqualityKey* key) const override;

private:
    long border_ = -1;
    long numFmt_ = -1;
    long textAttr_ = -1;
    long cellAttr_ = -1;
    long special_ = -1;
    DString name_;
};

#endif  // SSMODEL_FORMAT_DSTYLE_H
