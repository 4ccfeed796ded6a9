// A page header or footer: its height and its left, centre and right parts.
#ifndef SSMODEL_SETTINGS_DCAPTION_H
#define SSMODEL_SETTINGS_DCAPTION_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "foundation/DTwip.h"

class DTokenStream;

// A page header or footer: a height and three parts (left, centre, right), each a token
// stream of text and field tokens printed in the style whose ID the part names.
class SSMODEL_API DCaption {
public:
    // Undefined height, style IDs -1, no streams.
    DCaption();
    // Deletes the streams that exist.
    ~DCaption();
    // A deep copy: the new caption owns copies of the streams that other has.
    DCaption(const DCaption& other);
    // Replaces this caption's whole state with a deep copy of other (streams absent in other
    // are deleted here); pointers obtained from the stream getters become invalid.
    DCaption& operator=(const DCaption& other);

    // Stores the style ID of the left part, unchecked; SS_OK.
    long SetLeftStyle(long styleID);
    // Stores the style ID of the centre part, unchecked; SS_OK.
    long SetCenterStyle(long styleID);
    // Stores the style ID of the right part, unchecked; SS_OK.
    long SetRightStyle(long styleID);
    // The style ID of the left part, -1 for none.
    long GetLeftStyle() const { return leftStyle_; }
    // The style ID of the centre part, -1 for none.
    long GetCenterStyle() const { return centerStyle_; }
    // The style ID of the right part, -1 for none.
    long GetRightStyle() const { return rightStyle_; }

    // Copies the height (NULL leaves it unchanged); SS_OK always.
    long SetHeight(const DTwip* height);
    // The height held by this caption.
    const DTwip* GetHeight() const { return &height_; }

    // The left part's stream, created empty on first call; never NULL; owned by the caption.
    DTokenStream* GetLeftPrintStream();
    // The centre part's stream, created empty on first call; never NULL; owned by the caption.
    DTokenStream* GetCenterPrintStream();
    // The right part's stream, created empty on first call; never NULL; owned by the caption.
    DTokenStream* GetRightPrintStream();

    // Copies height, style IDs and the streams that src has into this caption's streams
    // (creating all three); a part without a stream in src stays as it was. NULL changes
    // nothing. Returns SS_OK.
    long Copy(const DCaption* src);

    // Writes the "<<** Caption Data : **>>" record with the parts' token streams.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void Swap(DCaption& other) noexcept;

    DTwip height_;
    long leftStyle_;
    long centerStyle_;
    long rightStyle_;
    std::unique_ptr<DTokenStream> leftStream_;
    std::unique_ptr<DTokenStream> centerStream_;
    std::unique_ptr<DTokenStream> rightStream_;
};

#endif  // SSMODEL_SETTINGS_DCAPTION_H
