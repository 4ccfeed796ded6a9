// The record layer of the binary workbook stream: records as type and body, CONTINUE records
// joined to the record they continue, and a bounds-checked cursor over a record's body that
// knows where its CONTINUE parts begin (strings split across them change their width there).
#ifndef SSMOD_XLS_READER_BIFFRECORDS_H
#define SSMOD_XLS_READER_BIFFRECORDS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ssmod {

// Record types the reader knows.
enum BiffRecordType : uint16_t {
    BIFF_FORMULA = 0x0006, BIFF_EOF = 0x000A, BIFF_CALCCOUNT = 0x000C, BIFF_HEADER = 0x0014,
    BIFF_FOOTER = 0x0015, BIFF_EXTERNSHEET = 0x0017, BIFF_NAME = 0x0018, BIFF_NOTE = 0x001C,
    BIFF_VERTICALPAGEBREAKS = 0x001A, BIFF_HORIZONTALPAGEBREAKS = 0x001B, BIFF_DATEMODE = 0x0022,
    BIFF_LEFTMARGIN = 0x0026, BIFF_RIGHTMARGIN = 0x0027, BIFF_TOPMARGIN = 0x0028,
    BIFF_BOTTOMMARGIN = 0x0029, BIFF_PRINTGRIDLINES = 0x002B, BIFF_FILEPASS = 0x002F,
    BIFF_FONT = 0x0031, BIFF_CONTINUE = 0x003C, BIFF_WINDOW1 = 0x003D, BIFF_PANE = 0x0041,
    BIFF_CODEPAGE = 0x0042, BIFF_DEFCOLWIDTH = 0x0055, BIFF_OBJ = 0x005D, BIFF_COLINFO = 0x007D,
    BIFF_HCENTER = 0x0083, BIFF_VCENTER = 0x0084, BIFF_BOUNDSHEET = 0x0085, BIFF_PALETTE = 0x0092,
    BIFF_STANDARDWIDTH = 0x0099, BIFF_SCL = 0x00A0, BIFF_SETUP = 0x00A1, BIFF_MULRK = 0x00BD,
    BIFF_MULBLANK = 0x00BE, BIFF_RSTRING = 0x00D6, BIFF_XF = 0x00E0, BIFF_MERGEDCELLS = 0x00E5,
    BIFF_SST = 0x00FC, BIFF_LABELSST = 0x00FD, BIFF_SUPBOOK = 0x01AE, BIFF_TXO = 0x01B6,
    BIFF_BLANK = 0x0201, BIFF_NUMBER = 0x0203, BIFF_LABEL = 0x0204, BIFF_BOOLERR = 0x0205,
    BIFF_STRING = 0x0207, BIFF_ROW = 0x0208, BIFF_INDEX = 0x020B, BIFF_ARRAY = 0x0221,
    BIFF_DEFAULTROWHEIGHT = 0x0225, BIFF_TABLE = 0x0236, BIFF_WINDOW2 = 0x023E, BIFF_RK = 0x027E,
    BIFF_STYLE = 0x0293, BIFF_FORMAT = 0x041E, BIFF_SHRFMLA = 0x04BC, BIFF_BOF = 0x0809,
    BIFF_SHEETEXT = 0x0862,
    // Chart substream records.
    BIFF_CHART_SERIES = 0x1003, BIFF_CHART_BAR = 0x1017, BIFF_CHART_LINE = 0x1018,
    BIFF_CHART_PIE = 0x1019, BIFF_CHART_AREA = 0x101A, BIFF_CHART_SCATTER = 0x101B,
    BIFF_CHART_RADAR = 0x103E, BIFF_CHART_AI = 0x1051, BIFF_CHART_BEGIN = 0x1033,
    BIFF_CHART_END = 0x1034,
    // Beginnings of worksheets of versions this reader does not read.
    BIFF2_BOF = 0x0009, BIFF3_BOF = 0x0209, BIFF4_BOF = 0x0409
};

// A bounds-checked little-endian cursor over a record body. Reads past the end set a failure
// flag and give zeros, so a caller checks Ok() once after a group of reads.
class BiffCursor {
public:
    BiffCursor() = default;
    // A cursor over `body`, whose CONTINUE parts begin at the offsets in `breaks` (ascending;
    // may be null for a body without parts).
    BiffCursor(std::string_view body, const std::vector<uint32_t>* breaks) : body_(body), breaks_(breaks) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    double F64();
    // Skips n bytes (fails when fewer remain).
    void Skip(size_t n);
    // The next n bytes (empty and failing when fewer remain).
    std::string_view Bytes(size_t n);
    size_t Pos() const { return pos_; }
    size_t Remaining() const { return pos_ <= body_.size() ? body_.size() - pos_ : 0; }
    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    std::string_view Body() const { return body_; }
    // The offset of the first CONTINUE part boundary after the cursor, or the body's size.
    size_t NextBreak() const;
    // True when the cursor stands where a CONTINUE part begins.
    bool AtBreak() const;

    // Reads `count` characters of a string whose first part has the width given by `wide`;
    // at each CONTINUE boundary inside the characters a new option byte gives the width of
    // the rest. Appends UTF-16 units to `out` (bytes stand for the code points U+0000-U+00FF).
    void Chars16(uint32_t count, bool wide, std::u16string& out);

private:
    std::string_view body_;
    const std::vector<uint32_t>* breaks_ = nullptr;
    size_t pos_ = 0;
    bool ok_ = true;
};

// One record: its type and body (CONTINUE parts joined), with the offsets where parts begin.
struct BiffRecord {
    uint16_t type = 0;
    size_t offset = 0;  // the record's offset in the stream
    std::string_view body;
    const std::vector<uint32_t>* breaks = nullptr;
    BiffCursor Cursor() const { return BiffCursor(body, breaks); }
};

// Walks the records of a stream from a start offset. A record's CONTINUE records are joined
// into a buffer the reader keeps (valid until the next call), so record bodies stay views
// into the stream when nothing is continued.
class BiffRecordReader {
public:
    // A reader over `stream`, starting at `offset`.
    BiffRecordReader(std::string_view stream, size_t offset) : stream_(stream), pos_(offset) {}
    // Reads the next record into `rec`. Returns false at the end of the stream or when a
    // record's length runs past the stream's end (then Damaged() is true and Why() says why).
    bool Next(BiffRecord& rec);
    bool Damaged() const { return !why_.empty(); }
    const std::string& Why() const { return why_; }
    size_t Pos() const { return pos_; }
    // Moves to another offset of the stream.
    void Seek(size_t offset) { pos_ = offset; }

private:
    std::string_view stream_;
    size_t pos_;
    std::string joined_;
    std::vector<uint32_t> breaks_;
    std::string why_;
};

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_BIFFRECORDS_H
