// The record layer of the binary workbook's parts: records with a type and a size of variable
// length (7 bits per byte, the top bit saying another byte follows), read from a part's bytes
// as they are inflated, each record's size checked against what the part holds.
#ifndef SSMOD_XLSB_READER_BIFF12RECORDS_H
#define SSMOD_XLSB_READER_BIFF12RECORDS_H

#include "package/Source.h"
#include "xls_reader/BiffRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ssmod {

// Record types the reader knows.
enum Biff12Type : uint32_t {
    BRT_ROWHDR = 0, BRT_CELLBLANK = 1, BRT_CELLRK = 2, BRT_CELLERROR = 3, BRT_CELLBOOL = 4,
    BRT_CELLREAL = 5, BRT_CELLST = 6, BRT_CELLISST = 7, BRT_FMLASTRING = 8, BRT_FMLANUM = 9,
    BRT_FMLABOOL = 10, BRT_FMLAERROR = 11, BRT_SSTITEM = 19, BRT_NAME = 39, BRT_FONT = 43,
    BRT_FMT = 44, BRT_FILL = 45, BRT_BORDER = 46, BRT_XF = 47, BRT_STYLE = 48, BRT_COLINFO = 60,
    BRT_CELLRSTRING = 62, BRT_BEGINWSVIEW = 137, BRT_ENDWSVIEW = 138, BRT_PANE = 151, BRT_WBPROP = 153,
    BRT_BUNDLESH = 156, BRT_BOOKVIEW = 158, BRT_MERGECELL = 176, BRT_SUPBOOKSRC = 355,
    BRT_SUPSELF = 357, BRT_SUPSAME = 358, BRT_EXTERNSHEET = 362, BRT_BEGINRWBRK = 392,
    BRT_ENDRWBRK = 393, BRT_BEGINCOLBRK = 394, BRT_ENDCOLBRK = 395, BRT_BRK = 396,
    BRT_ARRFMLA = 426, BRT_SHRFMLA = 427, BRT_MARGINS = 476, BRT_PRINTOPTIONS = 477,
    BRT_PAGESETUP = 478, BRT_HEADERFOOTER = 479, BRT_BEGINCELLXFS = 617, BRT_ENDCELLXFS = 618,
    BRT_BEGINCELLSTYLEXFS = 626, BRT_ENDCELLSTYLEXFS = 627, BRT_BEGINCOMMENT = 635,
    BRT_ENDCOMMENT = 636, BRT_COMMENTTEXT = 637
};

// Reads the records of one part in order. Memory holds the record being read and at most
// one chunk of the source beyond it.
class Biff12RecordReader {
public:
    // `partSize` is the size the package's directory gives the part: no record may claim more.
    Biff12RecordReader(sspkg::ByteSource& source, uint64_t partSize) : source_(source), partSize_(partSize) {}
    // The next record (its body valid until the next call); false at the end of the part or on
    // damage, which Damaged() and Why() tell.
    bool Next(uint32_t& type, std::string_view& body);
    bool Damaged() const { return !why_.empty(); }
    const std::string& Why() const { return why_; }

private:
    bool Fill(size_t n);
    bool Fail(const std::string& why) {
        if (why_.empty()) why_ = why;
        return false;
    }
    sspkg::ByteSource& source_;
    uint64_t partSize_;
    uint64_t consumed_ = 0;  // bytes of the part before buf_[pos_]
    std::string buf_;
    size_t pos_ = 0;
    bool end_ = false;
    std::string why_;
};

// Reads an XLWideString (a 4-byte character count, then UTF-16 units) into `out`; a count
// past the record fails the cursor.
void ReadWideString(BiffCursor& c, std::u16string& out);
// The same for the nullable form, whose count 0xFFFFFFFF stands for no string (`out` empty).
void ReadNullableWideString(BiffCursor& c, std::u16string& out);

}  // namespace ssmod

#endif  // SSMOD_XLSB_READER_BIFF12RECORDS_H
