#include "xlsx_writer/XlsxSheetNames.h"

#include <cstring>
#include <set>

#include "formula/TextUtf8.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "xlsx_writer/XlsxText.h"

namespace ssxlsx {

namespace {

// Cuts UTF-8 text to `max` characters, never inside a character.
std::string FirstChars(const std::string& text, size_t max) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == max) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// The key under which xlsx compares sheet names (ASCII letters folded).
std::string Key(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

std::vector<std::string> XlsxSheetNames::Valid(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // "History" is the name of a sheet the applications keep for themselves.
    std::set<std::string> taken = {"HISTORY"};
    for (size_t i = 0; i < names.size(); ++i) {
        std::string clean;
        for (char c : XlsxText::PlainText(names[i], "_", true)) clean += std::strchr("[]:*?/\\", c) != nullptr ? '_' : c;
        while (!clean.empty() && clean.front() == '\'') clean.erase(0, 1);
        while (!clean.empty() && clean.back() == '\'') clean.pop_back();
        clean = FirstChars(clean, kMaxLength);
        if (clean.empty()) clean = "Sheet" + std::to_string(i + 1);
        std::string unique = clean;
        for (size_t n = 2; taken.count(Key(unique)) != 0; ++n) {
            std::string suffix = "_" + std::to_string(n);
            unique = FirstChars(clean, kMaxLength - suffix.size()) + suffix;
        }
        taken.insert(Key(unique));
        out.push_back(unique);
    }
    return out;
}

std::vector<std::string> XlsxSheetNames::For(DWorkbook& workbook) {
    std::vector<std::string> names;
    DWorksheetList* list = workbook.GetWorksheetList();
    for (long i = 0; i < list->GetNumOfWorksheets(); ++i) {
        DWorksheet* ws = list->GetWorksheet(i);
        names.push_back(ws != nullptr ? ssmod::DStringToUtf8(*ws->GetName()) : std::string());
    }
    return Valid(names);
}

}  // namespace ssxlsx
