#include "ods_writer/OdsSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "SSStatus.h"
#include "common/BuiltInNumberFormats.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DTextAttr.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyleMgr.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
#include "formula/TextUtf8.h"
#include "mapping/DRelationalDB.h"
#include "mapping/DRelationalFontDB.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "numfmt/DNumFmtMapper.h"
#include "package/XmlWriter.h"

namespace ssods {

namespace {

const char* const kLineNames[] = {"NONE",          "THIN_SINGLE",  "THIN_DOT",   "THIN_DASH",
                                  "THIN_DOT_DASH", "THICK_SINGLE", "THICK_DOT",  "THICK_DASH",
                                  "THICK_DOT_DASH", "EXTRA_THICK", "DOUBLE"};
const char* const kUnderlineNames[] = {"NONE", "SINGLE", "DOUBLE", "SINGLE_ACCOUNTING", "DOUBLE_ACCOUNTING",
                                       "WIDE_UNDERLINE"};
const char* const kAlignmentNames[] = {"LEFT", "CENTER", "RIGHT", "FILL", "GENERAL", "JUSTIFY", "TOP",
                                       "VERTICAL_CENTER", "8", "BOTTOM"};

template <size_t N>
std::string Name(const char* const (&names)[N], long v) {
    if (v >= 0 && static_cast<size_t>(v) < N) return names[v];
    return std::to_string(v);
}

template <size_t N>
void PrintKinds(std::ostream& out, const char* title, const char* const (&names)[N],
                const std::map<std::pair<long, long>, long>& kinds) {
    for (const auto& k : kinds) {
        out << "  " << title << " " << Name(names, k.first.first) << " -> " << Name(names, k.first.second) << ": "
            << k.second << "\n";
    }
}

// Token types that have no ods function, one row per type.
const long kRejected[] = {
    KPL_CTERM_FUNC, KPL_RATE_FUNC_ALT, KPL_TERM_FUNC, KPL_CELLPOINTER_FUNC, KPL_ERR_FUNC,
    KPL_MOD_FUNC_ALT, KPL_S_FUNC, KPL_FUNC_167, KPL_FUNC_168, KPL_FUNC_169,
    KPL_CALL_FUNC, KPL_INVALID_FUNC, KPL_PAGE_NUMBER, KPL_NUM_PAGES, KPL_DATE,
    KPL_TIME, KPL_FILE_NAME,
};

thread_local OdsFormulaCheck* current = nullptr;

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

// Milliseconds of a day fraction, rounded; may reach a whole day.
long long Millis(double fraction) { return std::llround(fraction * 86400000.0); }

void AppendClock(std::string& out, long long ms, bool duration) {
    long long h = ms / 3600000, mi = (ms / 60000) % 60, s = (ms / 1000) % 60, f = ms % 1000;
    char buf[64];
    if (duration) std::snprintf(buf, sizeof buf, "%lldH%02lldM%02lld", h, mi, s);
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, mi, s);
    out += buf;
    if (f != 0) {
        std::snprintf(buf, sizeof buf, ".%03lld", f);
        std::string frac = buf;
        while (frac.back() == '0') frac.pop_back();
        out += frac;
    }
}

}  // namespace

long OdsExplain::RejectedFormulas() const {
    long n = 0;
    for (const auto& r : formulasRejected_) n += r.second;
    return n;
}

long OdsExplain::LostCount(const std::string& what) const {
    auto it = lost_.find(what);
    return it == lost_.end() ? 0 : it->second;
}

void OdsExplain::Print(std::ostream& out) const {
    out << "mapped and lost:\n";
    PrintKinds(out, "border line", kLineNames, borders_);
    PrintKinds(out, "underline", kUnderlineNames, underlines_);
    PrintKinds(out, "alignment", kAlignmentNames, alignments_);
    for (const auto& f : fonts_) out << "  font \"" << f.first.first << "\" -> \"" << f.first.second << "\": " << f.second << "\n";
    long replaced = 0;
    for (const auto& r : numFmtReplaced_) replaced += r.second;
    out << "  number formats: " << numFmtWritten_ << " written as data styles, " << replaced << " replaced\n";
    for (const auto& r : numFmtReplaced_) {
        out << "  number format \"" << r.first.first << "\" -> \"" << r.first.second << "\": " << r.second << "\n";
    }
    out << "  formulas: " << formulasWritten_ << " written, " << RejectedFormulas() << " rejected (cached value kept)\n";
    for (const auto& r : formulasRejected_) out << "  rejected formula, " << r.first << ": " << r.second << "\n";
    for (const auto& r : renamed_) out << "  sheet \"" << r.first << "\" renamed \"" << r.second << "\"\n";
    if (dropped_ > 0) out << "  characters XML cannot hold, dropped: " << dropped_ << "\n";
    for (const auto& l : lost_) out << "  not written: " << l.first << ": " << l.second << "\n";
}

bool OdsSupport::IsSupportedBorderLine(long kind) { return kind >= DBorderLine::NONE && kind <= DBorderLine::DOUBLE; }

bool OdsSupport::IsSupportedUnderline(long kind) {
    return kind == DTextAttr::NONE || kind == DTextAttr::SINGLE || kind == DTextAttr::DOUBLE ||
           kind == DTextAttr::WIDE_UNDERLINE;
}

bool OdsSupport::IsSupportedAlignment(long a) { return a >= DCellAttr::LEFT && a <= DCellAttr::BOTTOM && a != 8; }

void OdsSupport::Declare(DWorkbook& workbook) {
    DRelationalDB* lines = workbook.GetBorderLineRLDB();
    lines->ClearSupported();
    for (long k = 0; k <= DBorderLine::DOUBLE; ++k) {
        if (IsSupportedBorderLine(k)) lines->WriterSupported(k);
    }
    DRelationalDB* underlines = workbook.GetUnderlineRLDB();
    underlines->ClearSupported();
    for (long k = 0; k <= DTextAttr::WIDE_UNDERLINE; ++k) {
        // NONE has no relation of its own: it is the database's default.
        if (IsSupportedUnderline(k) && underlines->GetRelation(k) != nullptr) underlines->WriterSupported(k);
    }
    DRelationalDB* alignments = workbook.GetAlignmentRLDB();
    alignments->ClearSupported();
    for (long a = 0; a <= DCellAttr::BOTTOM; ++a) {
        if (IsSupportedAlignment(a)) alignments->WriterSupported(a);
    }
    // ods names fonts by name: every font the workbook uses is written as it stands.
    DRelationalFontDB* fonts = workbook.GetFontRLDB();
    fonts->WinFontsSupported();
    DStyleMgr* mgr = workbook.GetStyleMgr();
    for (long i = 0; i < mgr->GetFontList()->GetCount(); ++i) {
        DFont* font = mgr->GetFontByIndex(i);
        if (font == nullptr) continue;
        DString name = fonts->GetFontName(font->GetFontID());
        if (!ssmod::DStringToUtf8(name).empty()) fonts->WriterSupported(name);
    }
    // Any format a data style can express is written as it stands; the built-in formats are
    // what the mapper falls back to for the rest.
    std::size_t count = 0;
    const ssmod::BuiltInFormatRow* rows = ssmod::BuiltInFormatRows(&count);
    DNumFmtMapper* mapper = workbook.GetNumFmtMapper();
    for (std::size_t i = 0; i < count; ++i) mapper->AddWriterSupportedNumFmt(std::string(rows[i].code), rows[i].id);
}

void OdsColors::Declare() {
    if (declared_ || palette_ == nullptr) return;
    declared_ = true;
    // Room for every reader colour, plus spare places for colours registered later.
    unsigned long size = static_cast<unsigned long>(palette_->GetCount()) + 2 + 1024;
    if (size > DColorPalette::MAX_WRITER_PALETTE_SIZE) size = DColorPalette::MAX_WRITER_PALETTE_SIZE;
    if (palette_->GetWriterPaletteSize() == 0 && palette_->SetWriterPaletteSize(size) != SS_OK) return;
    size = palette_->GetWriterPaletteSize();
    for (unsigned long i = 0; i < size; ++i) {
        unsigned long rgb = palette_->GetColorInWriterPalette(i);
        if (i >= 2 && rgb == 0x00FFFFFFul) spare_.push_back(i);
        else present_.insert(rgb);
    }
}

std::string OdsColors::Resolve(DColor* color) {
    if (color == nullptr) return std::string();
    Declare();
    unsigned long stored = color->GetStoredRGB() & 0xFFFFFFFFul;
    if (stored != 0xFFFFFFFFul && palette_ != nullptr && present_.count(stored) == 0 && !spare_.empty()) {
        palette_->SetColorInWriterPalette(spare_.back(), static_cast<long>(stored));
        spare_.pop_back();
        present_.insert(stored);
    }
    unsigned long rgb = color->GetRGB(palette_ != nullptr ? palette_ : color->GetPalette()) & 0xFFFFFFFFul;
    if (rgb == 0xFFFFFFFFul) rgb = stored;
    if (rgb == 0xFFFFFFFFul) return std::string();
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06lx", rgb & 0x00FFFFFFul);
    return buf;
}

bool OdsFormulaCheck::IsRejectedType(long type) {
    for (long r : kRejected) {
        if (r == type) return true;
    }
    return false;
}

bool OdsFormulaCheck::Validate(DFormulaStream* stream, const DCoord& cell) {
    reason_.clear();
    if (stream == nullptr) {
        reason_ = "no formula";
        return false;
    }
    OdsFormulaCheck* previous = current;
    current = this;
    cell_ = &cell;
    long status = stream->Validate(&OdsFormulaCheck::Check);
    current = previous;
    cell_ = nullptr;
    if (status == 0) return true;
    if (reason_.empty()) reason_ = status == SSR_TOKEN_NOT_FOUND ? "not a single formula" : "invalid formula";
    return false;
}

long OdsFormulaCheck::Check(DToken** token) {
    if (token == nullptr || *token == nullptr || current == nullptr) return SSR_INVALID_FORMULA;
    return current->CheckToken(*token);
}

long OdsFormulaCheck::CheckToken(DToken* token) {
    long type = token->GetType();
    if (IsRejectedType(type)) {
        reason_ = "function without an ods equivalent (token type " + std::to_string(type) + ")";
        return SSR_INVALID_FORMULA;
    }
    if (!token->IsLocationToken() || type == KPL_NAMED_RANGE) return SS_OK;
    DLocationToken* location = static_cast<DLocationToken*>(token);
    if (oneSheet_ && workbook_ != nullptr && cell_ != nullptr) {
        DLocationCoord* start = location->GetStartCoord();
        if (start != nullptr) {
            if (start->GetSheet() < 0) {
                start->SetSheet(cell_->GetSheet());
                if (location->GetEndCoord() != nullptr && location->GetEndCoord()->GetSheet() < 0) {
                    location->GetEndCoord()->SetSheet(cell_->GetSheet());
                }
            }
            long sheets = workbook_->GetWorksheetList()->GetNumOfWorksheets();
            if (start->GetSheet() < 0 || start->GetSheet() >= sheets || cell_->GetSheet() < 0 ||
                cell_->GetSheet() >= sheets) {
                reason_ = "reference to a missing sheet";
                return SSR_INVALID_FORMULA;
            }
            workbook_->ConvertLocationTo2D(*location, *cell_);
        }
        if (location->GetStartCoord() != nullptr) location->GetStartCoord()->SetSheet(-1);
        if (location->GetEndCoord() != nullptr) location->GetEndCoord()->SetSheet(-1);
        if (type == KPL_CELL3D) location->SetType(KPL_CELL);
        if (type == KPL_RANGE3D) location->SetType(KPL_RANGE);
    }
    for (const DLocationCoord* c : {location->GetStartCoord(), location->GetEndCoord()}) {
        if (c == nullptr) continue;
        if ((!c->IsRowRelative() && c->GetRow() > kMaxRow) || (!c->IsColumnRelative() && c->GetColumn() > kMaxColumn)) {
            reason_ = "reference outside the sheet";
            return SSR_INVALID_FORMULA;
        }
    }
    return SS_OK;
}

std::vector<std::string> OdsSheetNames(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    auto key = [](std::string s) {
        for (char& c : s) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return s;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        std::string clean;
        // Characters XML cannot hold go too: a sheet name is an attribute value.
        std::string sane;
        sspkg::XmlWriter::Sanitize(names[i], sane);
        for (char c : sane) {
            if (static_cast<unsigned char>(c) < 0x20) continue;
            clean += std::strchr("[]*?:/\\", c) != nullptr ? '_' : c;
        }
        while (!clean.empty() && clean.front() == '\'') clean.erase(0, 1);
        while (!clean.empty() && clean.back() == '\'') clean.pop_back();
        if (clean.empty()) clean = "Sheet" + std::to_string(i + 1);
        std::string unique = clean;
        for (size_t n = 2; taken.count(key(unique)) != 0; ++n) unique = clean + "_" + std::to_string(n);
        taken.insert(key(unique));
        out.push_back(unique);
    }
    return out;
}

std::vector<std::string> OdsSheetNames(DWorkbook& workbook) {
    std::vector<std::string> names;
    DWorksheetList* list = workbook.GetWorksheetList();
    for (long i = 0; i < list->GetNumOfWorksheets(); ++i) {
        DWorksheet* ws = list->GetWorksheet(i);
        names.push_back(ws != nullptr ? ssmod::DStringToUtf8(*ws->GetName()) : std::string());
    }
    return OdsSheetNames(names);
}

bool SerialToIsoDate(double serial, bool withTime, std::string& out) {
    if (!std::isfinite(serial) || serial < -693593.0 || serial >= 2958466.0) return false;
    double whole = std::floor(serial);
    long long ms = Millis(serial - whole);
    long long days = static_cast<long long>(whole);
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    long long y;
    unsigned m, d;
    CivilFromDays(days + DaysFromCivil(1899, 12, 30), y, m, d);
    if (y < 1 || y > 9999) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
    out = buf;
    if (withTime || ms != 0) {
        out += 'T';
        AppendClock(out, ms, false);
    }
    return true;
}

std::string SerialToIsoDuration(double serial) {
    std::string out;
    if (!std::isfinite(serial)) serial = 0;
    if (serial < 0) {
        out += '-';
        serial = -serial;
    }
    out += "PT";
    AppendClock(out, Millis(serial), true);
    out += 'S';
    return out;
}

}  // namespace ssods
