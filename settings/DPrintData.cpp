// The page setup of a workbook or worksheet, with the paper-size table.
#include "settings/DPrintData.h"

#include <new>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "model/DSSDimension.h"
#include "settings/DCaption.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"

using ssmodel_detail::EndLine;
using ssmodel_detail::IndentScope;

// Keeps one page setup: plain settings that start as UNDEFINED, and sub-objects that are created
// when first needed. Setters copy into objects owned here, so callers keep what they pass in. A
// paper-size table shared by all instances is filled once from kPaperTable; it turns a paper type
// into a size and a size back into a matching type. A second table translates Windows paper codes
// to these types and back. DumpData writes the setup as indented text and marks absent parts as
// undefined.
std::vector<DDimension> DPrintData::paperSizeVector;
// Guards the one-time fill of paperSizeVector. It belongs to the class, not to an instance, and is
// set just before the filling begins.
bool DPrintData::paperSizeVectorDifined = false;

namespace {

// One paper type: its dump name (none for PAPER_C7_6) and its portrait size in twips.
struct PaperEntry {
    // Must equal the row's own index, because PaperTypeName reads the table by position.
    long type;
    // A null name makes the dump print the same text as for a type out of range.
    const char* name;
    // A twip is 1/1440 inch, so letter paper of 8.5 by 11 inches is 12240 by 15840. No row is
    // wider than it is high.
    long width;
    long height;
};

// Every paper type in value order.
constexpr PaperEntry kPaperTable[DPrintData::NUM_PAPER_TYPES] = {
    {DPrintData::PAPER_A0, "PAPER_A0", 47685, 67416},
    {DPrintData::PAPER_A1, "PAPER_A1", 33680, 47685},
    {DPrintData::PAPER_A2, "PAPER_A2", 23814, 33680},
    {DPrintData::PAPER_A3, "PAPER_A3", 16840, 23814},
    {DPrintData::PAPER_A4, "PAPER_A4", 11907, 16840},
    {DPrintData::PAPER_A5, "PAPER_A5", 8392, 11907},
    {DPrintData::PAPER_A6, "PAPER_A6", 5954, 8392},
    {DPrintData::PAPER_A7, "PAPER_A7", 4196, 5954},
    {DPrintData::PAPER_A8, "PAPER_A8", 2948, 4196},
    {DPrintData::PAPER_A9, "PAPER_A9", 2098, 2948},
    {DPrintData::PAPER_A10, "PAPER_A10", 1474, 2098},
    {DPrintData::PAPER_B0, "PAPER_B0", 56700, 80174},
    {DPrintData::PAPER_B1, "PAPER_B1", 40087, 56700},
    {DPrintData::PAPER_B2, "PAPER_B2", 28350, 40087},
    {DPrintData::PAPER_B3, "PAPER_B3", 20015, 28350},
    {DPrintData::PAPER_B4, "PAPER_B4", 14175, 20015},
    {DPrintData::PAPER_B5, "PAPER_B5", 9979, 14175},
    {DPrintData::PAPER_B6, "PAPER_B6", 7088, 9979},
    {DPrintData::PAPER_B7, "PAPER_B7", 4990, 7088},
    {DPrintData::PAPER_B8, "PAPER_B8", 3515, 4990},
    {DPrintData::PAPER_B9, "PAPER_B9", 2495, 3515},
    {DPrintData::PAPER_B10, "PAPER_B10", 1758, 2495},
    {DPrintData::PAPER_C0, "PAPER_C0", 51840, 73728},
    {DPrintData::PAPER_C1, "PAPER_C1", 36864, 51840},
    {DPrintData::PAPER_C2, "PAPER_C2", 25920, 36864},
    {DPrintData::PAPER_C3, "PAPER_C3", 18432, 25920},
    {DPrintData::PAPER_C4, "PAPER_C4", 12960, 18432},
    {DPrintData::PAPER_C5, "PAPER_C5", 9216, 12960},
    {DPrintData::PAPER_C6, "PAPER_C6", 6480, 9216},
    {DPrintData::PAPER_C7, "PAPER_C7", 4608, 6480},
    {DPrintData::PAPER_C6_5, "PAPER_C6_5", 6480, 12960},
    {DPrintData::PAPER_C7_6, nullptr, 4608, 9216},
    {DPrintData::PAPER_DL, "PAPER_DL", 6237, 12474},
    {DPrintData::PAPER_LETTER, "PAPER_LETTER", 12240, 15840},
    {DPrintData::PAPER_LETTER_SMALL, "PAPER_LETTER_SMALL", 12240, 15840},
    {DPrintData::PAPER_TABLOID, "PAPER_TABLOID", 15840, 24480},
    {DPrintData::PAPER_LEDGER, "PAPER_LEDGER", 15840, 24480},
    {DPrintData::PAPER_LEGAL, "PAPER_LEGAL", 12240, 20160},
    {DPrintData::PAPER_STATEMENT, "PAPER_STATEMENT", 7920, 12240},
    {DPrintData::PAPER_EXECUTIVE, "PAPER_EXECUTIVE", 10440, 15120},
    {DPrintData::PAPER_FOLIO, "PAPER_FOLIO", 12240, 18720},
    {DPrintData::PAPER_QUARTO, "PAPER_QUARTO", 12191, 15593},
    {DPrintData::PAPER_10x14, "PAPER_10x14", 14400, 20160},
    {DPrintData::PAPER_10x11, "PAPER_10x11", 14400, 15840},
    {DPrintData::PAPER_12x11, "PAPER_12x11", 15840, 17280},
    {DPrintData::PAPER_15x11, "PAPER_15x11", 15840, 21600},
    {DPrintData::PAPER_9x11, "PAPER_9x11", 12960, 15840},
    {DPrintData::PAPER_11x17, "PAPER_11x17", 15840, 24480},
    {DPrintData::PAPER_NOTE, "PAPER_NOTE", 12240, 15840},
    {DPrintData::PAPER_ENV_9, "PAPER_ENV_9", 5580, 12780},
    {DPrintData::PAPER_ENV_10, "PAPER_ENV_10", 5940, 13680},
    {DPrintData::PAPER_ENV_11, "PAPER_ENV_11", 6480, 14940},
    {DPrintData::PAPER_ENV_12, "PAPER_ENV_12", 6480, 15840},
    {DPrintData::PAPER_ENV_14, "PAPER_ENV_14", 7200, 16560},
    {DPrintData::PAPER_C_SHEET, "PAPER_C_SHEET", 24480, 31680},
    {DPrintData::PAPER_D_SHEET, "PAPER_D_SHEET", 31680, 48960},
    {DPrintData::PAPER_E_SHEET, "PAPER_E_SHEET", 48960, 63360},
    {DPrintData::PAPER_ENVELOPE, "PAPER_ENVELOPE", 6237, 13041},
    {DPrintData::PAPER_ENV_MONARCH, "PAPER_ENV_MONARCH", 5580, 10800},
    {DPrintData::PAPER_ENV_PERSONAL, "PAPER_ENV_PERSONAL", 5220, 9360},
    {DPrintData::PAPER_ENV_INVITE, "PAPER_ENV_INVITE", 12474, 12474},
    {DPrintData::PAPER_FANFOLD_US, "PAPER_FANFOLD_US", 15840, 21420},
    {DPrintData::PAPER_FANFOLD_STD_GERM, "PAPER_FANFOLD_STD_GERM", 11808, 17280},
    {DPrintData::PAPER_FANFOLD_LGL_GERM, "PAPER_FANFOLD_LGL_GERM", 11808, 18720},
    {DPrintData::PAPER_JAP_POSTCARD, "PAPER_JAP_POSTCARD", 5670, 8392},
    {DPrintData::PAPER_JAP_POSTCARD_DBL, "PAPER_JAP_POSTCARD_DBL", 8392, 11340},
    {DPrintData::PAPER_LETTER_XTR, "PAPER_LETTER_XTR", 13680, 17280},
    {DPrintData::PAPER_LEGAL_XTR, "PAPER_LEGAL_XTR", 13680, 21600},
    {DPrintData::PAPER_TABLOID_XTR, "PAPER_TABLOID_XTR", 16834, 25920},
    {DPrintData::PAPER_A3_XTR, "PAPER_A3_XTR", 18257, 25232},
    {DPrintData::PAPER_A4_XTR, "PAPER_A4_XTR", 13349, 18274},
    {DPrintData::PAPER_A5_XTR, "PAPER_A5_XTR", 9864, 13320},
    {DPrintData::PAPER_B5_XTR, "PAPER_B5_XTR", 11397, 15649},
    {DPrintData::PAPER_A_PLUS, "PAPER_A_PLUS", 12871, 20185},
    {DPrintData::PAPER_A4_PLUS, "PAPER_A4_PLUS", 11907, 18711},
    {DPrintData::PAPER_B_PLUS, "PAPER_B_PLUS", 17294, 27613},
    {DPrintData::PAPER_LETTER_PLUS, "PAPER_LETTER_PLUS", 12240, 18274},
    {DPrintData::PAPER_B5_JIS, "PAPER_B5_JIS", 10319, 14572},
    {DPrintData::PAPER_B6_JIS, "PAPER_B6_JIS", 7258, 10319},
    {DPrintData::PAPER_P16K, "PAPER_P16K", 8278, 12191},
    {DPrintData::PAPER_P32K, "PAPER_P32K", 5500, 8562},
    {DPrintData::PAPER_PENV_1, "PAPER_PENV_1", 5783, 9356},
    {DPrintData::PAPER_PENV_2, "PAPER_PENV_2", 5783, 9979},
    {DPrintData::PAPER_PENV_3, "PAPER_PENV_3", 7088, 9979},
    {DPrintData::PAPER_PENV_4, "PAPER_PENV_4", 6237, 11794},
    {DPrintData::PAPER_PENV_5, "PAPER_PENV_5", 6237, 12474},
    {DPrintData::PAPER_PENV_6, "PAPER_PENV_6", 6804, 13041},
    {DPrintData::PAPER_PENV_7, "PAPER_PENV_7", 9072, 13041},
    {DPrintData::PAPER_PENV_8, "PAPER_PENV_8", 6804, 17520},
    {DPrintData::PAPER_PENV_9, "PAPER_PENV_9", 12984, 18371},
    {DPrintData::PAPER_PENV_10, "PAPER_PENV_10", 18371, 25969},
};

// One Windows paper code and the paper type it stands for. `reverse` marks the row that
// answers the way back from the paper type (A4 answers 9, B4 answers 33).
struct WinPaperCode {
    // Runs without gaps from 1, so that a code minus one is the row index.
    long code;
    long type;
    // False for codes 10 and 12, whose types also stand at codes 9 and 33. At most one row for a
    // type may be true, or the later one would never be found.
    bool reverse;
};

// The Windows printer interface's paper codes 1..41 in code order.
constexpr WinPaperCode kWinPaperCodes[] = {
    {1, DPrintData::PAPER_LETTER, true},
    {2, DPrintData::PAPER_LETTER_SMALL, true},
    {3, DPrintData::PAPER_TABLOID, true},
    {4, DPrintData::PAPER_LEDGER, true},
    {5, DPrintData::PAPER_LEGAL, true},
    {6, DPrintData::PAPER_STATEMENT, true},
    {7, DPrintData::PAPER_EXECUTIVE, true},
    {8, DPrintData::PAPER_A3, true},
    {9, DPrintData::PAPER_A4, true},
    {10, DPrintData::PAPER_A4, false},
    {11, DPrintData::PAPER_A5, true},
    {12, DPrintData::PAPER_B4, false},
    {13, DPrintData::PAPER_B5_JIS, true},
    {14, DPrintData::PAPER_FOLIO, true},
    {15, DPrintData::PAPER_QUARTO, true},
    {16, DPrintData::PAPER_10x14, true},
    {17, DPrintData::PAPER_11x17, true},
    {18, DPrintData::PAPER_NOTE, true},
    {19, DPrintData::PAPER_ENV_9, true},
    {20, DPrintData::PAPER_ENV_10, true},
    {21, DPrintData::PAPER_ENV_11, true},
    {22, DPrintData::PAPER_ENV_12, true},
    {23, DPrintData::PAPER_ENV_14, true},
    {24, DPrintData::PAPER_C_SHEET, true},
    {25, DPrintData::PAPER_D_SHEET, true},
    {26, DPrintData::PAPER_E_SHEET, true},
    {27, DPrintData::PAPER_DL, true},
    {28, DPrintData::PAPER_C5, true},
    {29, DPrintData::PAPER_C3, true},
    {30, DPrintData::PAPER_C4, true},
    {31, DPrintData::PAPER_C6, true},
    {32, DPrintData::PAPER_C6_5, true},
    {33, DPrintData::PAPER_B4, true},
    {34, DPrintData::PAPER_B5, true},
    {35, DPrintData::PAPER_B6, true},
    {36, DPrintData::PAPER_ENVELOPE, true},
    {37, DPrintData::PAPER_ENV_MONARCH, true},
    {38, DPrintData::PAPER_ENV_PERSONAL, true},
    {39, DPrintData::PAPER_FANFOLD_US, true},
    {40, DPrintData::PAPER_FANFOLD_STD_GERM, true},
    {41, DPrintData::PAPER_FANFOLD_LGL_GERM, true},
};

// Taken from the array itself, so the range check in SetStdWinPaperType follows the table.
constexpr long kWinPaperCodeCount = static_cast<long>(sizeof(kWinPaperCodes) / sizeof(kWinPaperCodes[0]));
// Stops the build when a row is added or dropped without thought for the code range.
static_assert(kWinPaperCodeCount == 41, "the Windows paper codes are 1..41");

// Both tables are looked up by position: row i of the paper table is type i, row i of the
// code table is code i + 1.
constexpr bool TablesInOrder() {
    // Row 4 must hold PAPER_A4, for example. The array has a fixed size, so a forgotten row would
    // shift those after it and leave a zeroed row at the end; either one fails this test.
    for (long i = 0; i < DPrintData::NUM_PAPER_TYPES; ++i) {
        if (kPaperTable[i].type != i) return false;
    }
    // Index 32 must hold code 33, and so on; a swapped pair of rows would otherwise give the wrong
    // paper without any error.
    for (long i = 0; i < kWinPaperCodeCount; ++i) {
        if (kWinPaperCodes[i].code != i + 1) return false;
    }
    return true;
}
// The check runs at compile time and costs nothing when the program runs.
static_assert(TablesInOrder(), "the paper and code tables are in value order");

// The Windows code of a paper type; 1 for a type that has none.
long WinCodeOfPaperType(long type) {
    // The search goes by type, so it cannot index the table as the forward lookup does. For
    // PAPER_B4 it passes over code 12, which is not marked, and returns 33.
    for (const WinPaperCode& row : kWinPaperCodes) {
        if (row.reverse && row.type == type) return row.code;
    }
    // Code 1 is letter, so a type without a code, such as PAPER_A0, is reported as letter.
    return 1;
}

// The dump name of a paper type, NULL for a type without one.
const char* PaperTypeName(long type) {
    // Also catches UNDEFINED, which would otherwise index in front of the table.
    if (type < 0 || type >= DPrintData::NUM_PAPER_TYPES) return nullptr;
    return kPaperTable[type].name;
}

// Copies src into the object held by `slot`, creating the object first when absent.
template <class T, class Source>
void CopyInto(std::unique_ptr<T>& slot, Source* src) {
    // Null means "leave as is", not "clear": a setter built on this cannot remove an object that
    // is already there.
    if (src == nullptr) return;
    // If the allocation fails the slot stays empty, and the test below then skips the copy.
    if (!slot) slot.reset(new (std::nothrow) T());
    // An object already in the slot is overwritten in place, so its address does not change.
    if (slot) slot->Copy(src);
}

// A copy of the object held by `slot`, or none.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& slot) {
    // An absent part stays absent in the copy, which keeps "never set" apart from "set to
    // defaults".
    if (!slot) return nullptr;
    // Makes an independent object through T's copy constructor. A failed allocation gives an empty
    // pointer, as if the part had not been set.
    return std::unique_ptr<T>(new (std::nothrow) T(*slot));
}

}  // namespace

void DPrintData::RecordPaperSize(long type, DTwip width, DTwip height) {
    // Types beyond the present size are ignored, so the vector must be sized before sizes are
    // recorded.
    if (type < 0 || type >= static_cast<long>(paperSizeVector.size())) return;
    // The parameters are taken by value, which gives this call local objects to point to.
    paperSizeVector[type].SetWidth(&width);
    paperSizeVector[type].SetHeight(&height);
}

void DPrintData::InitPaperSizeVector() {
    // Every constructor and the paper lookups call this, so all calls after the first must be
    // cheap.
    if (paperSizeVectorDifined) return;
    paperSizeVectorDifined = true;
    // Letter size is the filler for the vector. The loop below then overwrites each entry, since
    // kPaperTable has a row for every type.
    DDimension letter;
    const DTwip letterWidth(12240);
    const DTwip letterHeight(15840);
    letter.SetWidth(&letterWidth);
    letter.SetHeight(&letterHeight);
    // Sizing has to come before the loop, because RecordPaperSize drops any type that is outside
    // the vector.
    paperSizeVector.assign(NUM_PAPER_TYPES, letter);
    for (const PaperEntry& entry : kPaperTable) {
        RecordPaperSize(entry.type, DTwip(entry.width), DTwip(entry.height));
    }
}

// UNDEFINED marks a setting that was never made, and the dump prints it as such. The sub-objects
// are not listed because their pointers start out empty.
DPrintData::DPrintData()
    : paperType_(UNDEFINED),
      orientation_(UNDEFINED),
      compression_(UNDEFINED),
      numOfCopies_(UNDEFINED),
      pageFrom_(UNDEFINED),
      pageTo_(UNDEFINED),
      centering_(UNDEFINED),
      grids_(UNDEFINED),
      headings_(UNDEFINED) {
    // The first instance built fills the shared table; later ones find it ready.
    InitPaperSizeVector();
}

DPrintData::~DPrintData() = default;

// Duplicates each sub-object, so the two setups share nothing and can be changed separately. A new
// member must be added here and in Swap, because assignment relies on both.
DPrintData::DPrintData(const DPrintData& other)
    : margins_(CopyOf(other.margins_)),
      header_(CopyOf(other.header_)),
      footer_(CopyOf(other.footer_)),
      paperSize_(CopyOf(other.paperSize_)),
      paperType_(other.paperType_),
      orientation_(other.orientation_),
      compression_(other.compression_),
      numOfCopies_(other.numOfCopies_),
      pageFrom_(other.pageFrom_),
      pageTo_(other.pageTo_),
      centering_(other.centering_),
      grids_(other.grids_),
      headings_(other.headings_),
      rowPageBreaks_(CopyOf(other.rowPageBreaks_)),
      columnPageBreaks_(CopyOf(other.columnPageBreaks_)),
      rowTitles_(CopyOf(other.rowTitles_)),
      columnTitles_(CopyOf(other.columnTitles_)),
      printArea_(CopyOf(other.printArea_)) {
    InitPaperSizeVector();
}

DPrintData& DPrintData::operator=(const DPrintData& other) {
    if (this != &other) {
        // All allocation happens in this local copy, before the object is touched. Unlike Copy,
        // assignment also removes parts that the source does not have.
        DPrintData copy(other);
        Swap(copy);
    }
    return *this;
}

// Exchanges pointers and numbers only, so it allocates nothing and cannot fail halfway through an
// assignment.
void DPrintData::Swap(DPrintData& other) noexcept {
    margins_.swap(other.margins_);
    header_.swap(other.header_);
    footer_.swap(other.footer_);
    paperSize_.swap(other.paperSize_);
    std::swap(paperType_, other.paperType_);
    std::swap(orientation_, other.orientation_);
    std::swap(compression_, other.compression_);
    std::swap(numOfCopies_, other.numOfCopies_);
    std::swap(pageFrom_, other.pageFrom_);
    std::swap(pageTo_, other.pageTo_);
    std::swap(centering_, other.centering_);
    std::swap(grids_, other.grids_);
    std::swap(headings_, other.headings_);
    rowPageBreaks_.swap(other.rowPageBreaks_);
    columnPageBreaks_.swap(other.columnPageBreaks_);
    rowTitles_.swap(other.rowTitles_);
    columnTitles_.swap(other.columnTitles_);
    printArea_.swap(other.printArea_);
}

// The value is stored unchecked, as in the next three setters; one outside the known range only
// shows up when WriteSetting prints it as illegal.
long DPrintData::SetOrientation(long orientation) {
    orientation_ = orientation;
    return SS_OK;
}

long DPrintData::SetCentering(long centering) {
    centering_ = centering;
    return SS_OK;
}

long DPrintData::SetGrids(long grids) {
    grids_ = grids;
    return SS_OK;
}

long DPrintData::SetHeadings(long headings) {
    headings_ = headings;
    return SS_OK;
}

long DPrintData::SetCompression(long compression) {
    // Values below 1 are raised to 1. This includes UNDEFINED, so the setter cannot take the
    // setting back to its unset state.
    compression_ = compression < 1 ? 1 : compression;
    return SS_OK;
}

long DPrintData::SetNumOfCopies(long copies) {
    // The same lower limit as for compression: 0 or -3 copies become 1.
    numOfCopies_ = copies < 1 ? 1 : copies;
    return SS_OK;
}

long DPrintData::SetPageFrom(long page) {
    // Here 0 is allowed, while SetPageTo starts at 1: a page of -5 is stored as 0 here and as 1
    // there.
    pageFrom_ = page < 0 ? 0 : page;
    return SS_OK;
}

long DPrintData::SetPageTo(long page) {
    pageTo_ = page < 1 ? 1 : page;
    return SS_OK;
}

// Copies the values, so the caller still owns its object and may change or free it afterwards.
// Null leaves the present margins alone and still returns SS_OK.
long DPrintData::SetMargins(const DMargins* margins) {
    CopyInto(margins_, margins);
    return SS_OK;
}

long DPrintData::SetHeader(const DCaption* header) {
    CopyInto(header_, header);
    return SS_OK;
}

long DPrintData::SetFooter(const DCaption* footer) {
    CopyInto(footer_, footer);
    return SS_OK;
}

// The list is not const because copying it walks it and so moves its cursor.
long DPrintData::SetRowPageBreakList(DPageBreakList* list) {
    CopyInto(rowPageBreaks_, list);
    return SS_OK;
}

long DPrintData::SetColumnPageBreakList(DPageBreakList* list) {
    CopyInto(columnPageBreaks_, list);
    return SS_OK;
}

// The block is copied into an object owned here, which is created on the first call with a block.
long DPrintData::SetRowTitles(const DSSDimension* block) {
    CopyInto(rowTitles_, block);
    return SS_OK;
}

long DPrintData::SetColumnTitles(const DSSDimension* block) {
    CopyInto(columnTitles_, block);
    return SS_OK;
}

long DPrintData::SetPrintArea(const DSSDimension* block) {
    CopyInto(printArea_, block);
    return SS_OK;
}

long DPrintData::SetPaperSize(const DTwip* width, const DTwip* height) {
    // The size object is created on first use and kept from then on, so later calls only change
    // its values.
    if (!paperSize_) paperSize_.reset(new (std::nothrow) DDimension());
    if (paperSize_) {
        // Both pointers are passed on as given; this method does not test them for null.
        paperSize_->SetWidth(width);
        paperSize_->SetHeight(height);
    }
    return SS_OK;
}

long DPrintData::SetPaperSize(const DDimension* size) {
    // Creation comes before the null test below, so a call with null still leaves a default size
    // object behind. Copy guards against that before it calls this method.
    if (!paperSize_) paperSize_.reset(new (std::nothrow) DDimension());
    // The last test makes it harmless to pass in the object's own size.
    if (paperSize_ && size != nullptr && size != paperSize_.get()) paperSize_->Copy(size);
    return SS_OK;
}

long DPrintData::SetPaperType(long type) {
    // A type outside the table falls back to letter. UNDEFINED is let through, so a caller can
    // take back an earlier choice of type.
    if (type > PAPER_PENV_10 || type < UNDEFINED) type = PAPER_LETTER;
    paperType_ = type;
    InitPaperSizeVector();
    // -1 names no table entry: the paper size stays as it was.
    if (type >= 0 && type < static_cast<long>(paperSizeVector.size())) {
        // Replaces any size set before with the one from the table. The reverse does not hold:
        // SetPaperSize leaves paperType_ as it is.
        SetPaperSize(&paperSizeVector[type]);
    }
    return SS_OK;
}

long DPrintData::SetStdWinPaperType(long code) {
    // An unknown code is refused before anything changes, whereas SetPaperType would turn an
    // unknown type into letter.
    if (code < 1 || code > kWinPaperCodeCount) return SSR_NO_SUCH_ITEM;
    // Code 9 reads row 8, which is PAPER_A4, and so also sets the size to 11907 by 16840.
    return SetPaperType(kWinPaperCodes[code - 1].type);
}

long DPrintData::GetStdWinPaperType() const {
    // A type set explicitly wins, even if the size was changed later; the size is consulted only
    // when the type is UNDEFINED. With no type and a size of 11907 by 16840 the match is PAPER_A4
    // and the result is 9.
    const long type = paperType_ == UNDEFINED ? MapPaperSizeToPaperType() : paperType_;
    return WinCodeOfPaperType(type);
}

long DPrintData::MapPaperSizeToPaperType() const {
    InitPaperSizeVector();
    // Without a size there is nothing to compare, so the answer is the same as for a size that
    // fits no row.
    if (!paperSize_) return PAPER_LETTER;
    // Doubles are used because the limits below are fractions of the table values.
    const double width = static_cast<double>(paperSize_->GetWidth()->GetTwips());
    const double height = static_cast<double>(paperSize_->GetHeight()->GetTwips());
    // Five passes with a tolerance of 1 % to 5 %; the first type (in type order) whose
    // table width and then table height both lie strictly within the tolerance wins.
    double tolerance = 0.01;
    // Starting narrow lets a close match win over a looser one that stands earlier in the table. A
    // size of 12100 by 16840 fits no row at 1 %, where A4's width ends at about 12026, but fits A4
    // at 2 %, where it ends at about 12145.
    for (int pass = 0; pass < 5; ++pass, tolerance += 0.01) {
        const long count = static_cast<long>(paperSizeVector.size());
        for (long type = 0; type < count; ++type) {
            const double w = static_cast<double>(paperSizeVector[type].GetWidth()->GetTwips());
            // Width is tested first, so the height of a row is read only when its width already
            // fits.
            if (!((1.0 - tolerance) * w < width && width < (1.0 + tolerance) * w)) continue;
            const double h = static_cast<double>(paperSizeVector[type].GetHeight()->GetTwips());
            if ((1.0 - tolerance) * h < height && height < (1.0 + tolerance) * h) return type;
        }
    }
    // Width and height are not exchanged for the comparison: A4 turned on its side, 16840 by
    // 11907, fits no row and ends here.
    return PAPER_LETTER;
}

long DPrintData::Copy(const DPrintData* src) {
    // Copying from nothing or from itself is a successful call without effect.
    if (src == nullptr || src == this) return SS_OK;
    orientation_ = src->orientation_;
    compression_ = src->compression_;
    numOfCopies_ = src->numOfCopies_;
    pageFrom_ = src->pageFrom_;
    pageTo_ = src->pageTo_;
    centering_ = src->centering_;
    grids_ = src->grids_;
    headings_ = src->headings_;
    // Sub-objects are merged through the setters: where the source has none, the one already here
    // stays. The plain settings above are overwritten even when the source has UNDEFINED.
    SetMargins(src->margins_.get());
    SetHeader(src->header_.get());
    SetFooter(src->footer_.get());
    // The test is needed because SetPaperSize creates a size object even for a null argument,
    // which would turn an absent size into a default one.
    if (src->paperSize_) SetPaperSize(src->paperSize_.get());
    // Assigned directly because SetPaperType would replace the size just copied with the one from
    // the table, and so lose a custom size.
    paperType_ = src->paperType_;
    SetRowPageBreakList(src->rowPageBreaks_.get());
    SetColumnPageBreakList(src->columnPageBreaks_.get());
    return SS_OK;
}

namespace {

// Writes the name of an enumeration value: UNDEFINED for -1, its entry in `names` for
// 0..count-1, the illegal-value text for `field` otherwise.
template <long count>
void WriteSetting(std::ostream& out, long value, const char* const (&names)[count], const char* field) {
    // Tested first so that an unset value is not reported as illegal.
    if (value == DPrintData::UNDEFINED) {
        out << "UNDEFINED";
    } else if (value >= 0 && value < count) {
        // The value is the index: orientation 1 prints LANDSCAPE. The bound is deduced from the
        // array, so it grows with the list of names.
        out << names[value];
    } else {
        ssmodel_detail::WriteIllegalValue(out, field);
    }
}

void WriteNumber(std::ostream& out, long value) {
    // Used for the settings whose setters clamp to 0 or more, so -1 can only mean that nothing was
    // set.
    if (value == DPrintData::UNDEFINED) {
        out << "Undefined";
    } else {
        out << value;
    }
}

// The position of a name is its stored value, so these lists must not be reordered and new names
// belong at the end.
constexpr const char* kOrientationNames[3] = {"PORTRAIT", "LANDSCAPE", "ROTATED"};
constexpr const char* kCenteringNames[4] = {"NO_CENTERING", "LEFT_TO_RIGHT", "TOP_TO_BOTTOM",
                                            "BOTH_CENTERING"};
// Value 0 means both here, and 3 means none; for centering it is the other way round, and for
// headings none is 1.
constexpr const char* kGridsNames[4] = {"BOTH_GRIDS", "HORIZONTAL", "VERTICAL", "NO_GRIDS"};
constexpr const char* kHeadingsNames[4] = {"BOTH_HEADINGS", "NO_HEADINGS", "ROW", "COLUMN"};

}  // namespace

void DPrintData::DumpData(std::ofstream& out, long depth, char* indent) {
    EndLine(out);
    out << indent << "<<********** PrintInfo Data **********>>";
    EndLine(out);
    {
        // Lasts until the block closes, so the final line is written with the outer indent again.
        IndentScope deeper(indent, depth);
        const long nested = deeper.Depth();
        // The heading shares its line with the orientation line that follows.
        out << indent << "PRINT INFO:";

        out << indent << "Orientation : ";
        WriteSetting(out, orientation_, kOrientationNames, "orientation");
        EndLine(out);
        out << indent << "Centering : ";
        WriteSetting(out, centering_, kCenteringNames, "centering");
        EndLine(out);
        out << indent << "Grids : ";
        WriteSetting(out, grids_, kGridsNames, "grids");
        EndLine(out);
        out << indent << "Headings : ";
        WriteSetting(out, headings_, kHeadingsNames, "headings");
        EndLine(out);

        out << indent << "Compression : ";
        WriteNumber(out, compression_);
        EndLine(out);
        out << indent << "Number of Copies : ";
        WriteNumber(out, numOfCopies_);
        EndLine(out);
        out << indent << "Page From : ";
        WriteNumber(out, pageFrom_);
        EndLine(out);
        out << indent << "Page To : ";
        WriteNumber(out, pageTo_);
        EndLine(out);

        // Each sub-object may be absent, and then gets a line saying so in place of its record.
        if (margins_) {
            margins_->DumpData(out, nested, indent);
        } else {
            out << indent << "** Margins Object is Undefined\n";
        }

        {
            // Starts from the nested depth, so the header and footer sit one step deeper than the
            // other parts. The extra step ends with this block.
            IndentScope captions(indent, nested);
            const struct {
                DCaption* caption;
                const char* heading;
                const char* undefined;
            } parts[] = {
                {header_.get(), "HEADER DATA\n", "** Header Object is Undefined\n"},
                {footer_.get(), "FOOTER DATA\n", "** Footer Object is Undefined\n"},
            };
            // One loop serves both captions and keeps the header before the footer. The table only
            // borrows the pointers.
            for (const auto& part : parts) {
                if (part.caption != nullptr) {
                    EndLine(out);
                    out << indent << part.heading;
                    part.caption->DumpData(out, captions.Depth(), indent);
                } else {
                    out << indent << part.undefined;
                }
            }
        }

        EndLine(out);
        // The fallback text covers UNDEFINED, which is the state of a new setup, and PAPER_C7_6,
        // which has a size but no name.
        if (const char* name = PaperTypeName(paperType_)) {
            out << indent << "Paper Type : " << name;
            EndLine(out);
        } else {
            out << indent << "Paper Type : " << "No Paper type Available\n";
        }

        // Printed separately from the type, since the two can differ when a size was set after the
        // type.
        if (paperSize_) {
            paperSize_->DumpData(out, nested, indent);
        } else {
            out << indent << "** PaperSize Object is Undefined\n";
        }

        const struct {
            DPageBreakList* list;
            const char* heading;
            const char* undefined;
        } breaks[] = {
            {rowPageBreaks_.get(), "** Row Page Breaks **", "** RowPageBreaks Object is Undefined\n"},
            {columnPageBreaks_.get(), "** Column Page Breaks **", "** ColPageBreaks Object is Undefined\n"},
        };
        for (const auto& part : breaks) {
            // A list that exists but is empty still prints its heading and closing line, which
            // tells it apart from one that was never set.
            if (part.list != nullptr) {
                out << indent << part.heading;
                EndLine(out);
                // The list writes only its break lines, so the heading and closing line come from
                // here. It walks itself to do so, which moves its cursor.
                part.list->DumpData(out, nested, indent);
                ssmodel_detail::WriteRecordClosing(out, indent);
            } else {
                out << indent << part.undefined;
            }
        }

        const struct {
            DSSDimension* block;
            const char* heading;
            const char* undefined;
        } blocks[] = {
            {rowTitles_.get(), "** Row Print Titles **", "** Row Print Titles Object is Undefined\n"},
            {columnTitles_.get(), "** Column Print Titles **", "** Column Print Titles Object is Undefined\n"},
            {printArea_.get(), "** Print Area **", "** Print Area Object is Undefined\n"},
        };
        // Titles and print area share one layout, so a further block needs only another row in the
        // table above.
        for (const auto& part : blocks) {
            if (part.block != nullptr) {
                out << indent << part.heading;
                EndLine(out);
                part.block->DumpData(out, nested, indent);
                ssmodel_detail::WriteRecordClosing(out, indent);
            } else {
                out << indent << part.undefined;
            }
        }
    }
    out << indent << "<<************************>>";
    EndLine(out);
}
