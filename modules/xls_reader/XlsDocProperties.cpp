// Document properties from the two property-set streams: title, subject, author, keywords,
// comments and last author (summary), and the category when no subject is given.
#include "formula/TextUtf8.h"
#include "model/DWorkbook.h"
#include "settings/DDocInfo.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/XlsBook.h"

#include <map>

namespace ssmod {
namespace {

// Most properties read from one set.
constexpr uint32_t kMaxProperties = 1024;

// The string properties of the first property set of a stream, by property number.
std::map<uint32_t, DString> StringProperties(std::string_view stream) {
    std::map<uint32_t, DString> out;
    BiffCursor c(stream, nullptr);
    if (c.U16() != 0xFFFE) return out;
    c.Skip(2 + 4 + 16);
    uint32_t sets = c.U32();
    if (!c.Ok() || sets == 0) return out;
    c.Skip(16);
    uint32_t setOffset = c.U32();
    if (!c.Ok() || setOffset >= stream.size()) return out;
    std::string_view set = stream.substr(setOffset);
    BiffCursor s(set, nullptr);
    uint32_t size = s.U32();
    uint32_t count = s.U32();
    if (!s.Ok() || size > set.size() || count > kMaxProperties || static_cast<uint64_t>(count) * 8 > s.Remaining()) return out;
    set = set.substr(0, size);
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = s.U32();
        uint32_t offset = s.U32();
        entries.emplace_back(id, offset);
    }
    // The code page (property 1) says how byte strings are encoded.
    unsigned codePage = 1252;
    for (const auto& e : entries) {
        if (e.first != 1 || e.second >= set.size()) continue;
        BiffCursor p(set.substr(e.second), nullptr);
        uint32_t type = p.U32();
        uint16_t cp = p.U16();
        if (p.Ok() && type == 2) codePage = cp;
    }
    for (const auto& e : entries) {
        if (e.first < 2 || e.second >= set.size()) continue;
        BiffCursor p(set.substr(e.second), nullptr);
        uint32_t type = p.U32();
        uint32_t n = p.U32();
        if (!p.Ok()) continue;
        if (type == 0x1E) {
            if (codePage == 1200) {
                std::u16string units;
                p.Chars16(n / 2, true, units);
                while (!units.empty() && units.back() == 0) units.pop_back();
                if (p.Ok()) out[e.first] = BiffUnicodeString(units);
            } else if (codePage == 65001) {
                std::string_view bytes = p.Bytes(n);
                size_t nul = bytes.find('\0');
                if (p.Ok()) out[e.first] = Utf8ToDString(bytes.substr(0, nul));
            } else {
                std::string_view bytes = p.Bytes(n);
                if (p.Ok()) out[e.first] = BiffCodePageString(bytes, StringTypeOfCodePage(codePage));
            }
        } else if (type == 0x1F) {
            std::u16string units;
            p.Chars16(n, true, units);
            while (!units.empty() && units.back() == 0) units.pop_back();
            if (p.Ok()) out[e.first] = BiffUnicodeString(units);
        }
    }
    return out;
}

bool Empty(const DString& s) { return DString(s).GetNumberOfChars() == 0; }

}  // namespace

void ReadXlsDocumentProperties(std::string_view summary, std::string_view documentSummary, DWorkbook& workbook) {
    std::map<uint32_t, DString> props = StringProperties(summary);
    std::map<uint32_t, DString> doc = StringProperties(documentSummary);
    if (props.empty() && doc.empty()) return;
    DDocInfo* info = workbook.GetDocInfo();
    auto set = [&](uint32_t id, long (DDocInfo::*setter)(const DString&)) {
        auto it = props.find(id);
        if (it != props.end() && !Empty(it->second)) (info->*setter)(it->second);
    };
    set(2, &DDocInfo::SetTitle);
    set(3, &DDocInfo::SetSubject);
    set(4, &DDocInfo::SetAuthor);
    set(5, &DDocInfo::SetKeywords);
    set(6, &DDocInfo::SetDescription);
    set(8, &DDocInfo::SetLastRevisor);
    auto category = doc.find(2);
    if (props.find(3) == props.end() && category != doc.end() && !Empty(category->second))
        info->SetSubject(category->second);
}

}  // namespace ssmod
