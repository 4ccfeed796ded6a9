// DNumFmt: the record operations, the queries and the edits of a number format.
//
// Every query and edit re-reads the format string through the tokenizer; nothing is cached.
// Edits walk the tokens of the string as it stood before the call, each exactly once, by
// resuming after every token corrected by what the edit inserted or removed.
#include <new>
#include <stdexcept>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/FormatToken.h"

namespace {

// The longest format string an edit may produce: lengths stay in 32-bit range.
constexpr size_t kMaxFormatLength = 0x7FFFFFFF;

bool IsPlaceChar(char c) { return c == '#' || c == '0'; }

bool IsNumberOrCurrency(DNumFmt::EToken type) {
    return type == DNumFmt::TOKEN_NUMBER || type == DNumFmt::TOKEN_CURRENCY;
}

}  // namespace

// ---- record operations ----

DNumFmt::DNumFmt() = default;

DNumFmt::DNumFmt(const DNumFmt& other) : DFormat(other), numberFormat(other.numberFormat) {}

DNumFmt::~DNumFmt() = default;

bool DNumFmt::IsEqual(const DFormat* other) {
    const DNumFmt* format = dynamic_cast<const DNumFmt*>(other);
    return format != nullptr && format->numberFormat == numberFormat;
}

void DNumFmt::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteRecordHeader(out, indent, "<<** NumFmt Data **>>");
    ssmodel_detail::EndLine(out);
    {
        ssmodel_detail::IndentScope scope(indent, depth);
        out << indent << numberFormat;
        ssmodel_detail::EndLine(out);
        ssmodel_detail::EndLine(out);
        DumpFormatData(out, scope.Depth(), indent);
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}

DFormat* DNumFmt::Clone() const {
    DNumFmt* copy = new DNumFmt();
    copy->Copy(this);
    return copy;
}

long DNumFmt::Copy(const DFormat* source) {
    if (source == nullptr) return SS_OK;
    const DNumFmt* format = dynamic_cast<const DNumFmt*>(source);
    if (format == nullptr) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (format != this) numberFormat = format->numberFormat;
    return DFormat::Copy(source);
}

DNumFmt& DNumFmt::operator=(const DNumFmt& other) {
    Copy(&other);
    return *this;
}

long DNumFmt::SetNumberFormat(const std::string& format) {
    numberFormat = format;
    return SS_OK;
}

const std::string& DNumFmt::GetNumberFormatA() const { return numberFormat; }

// ---- queries ----

bool DNumFmt::IsNumberFormat() {
    if (numberFormat == "\"General\"") return true;
    FormatToken token;
    for (long pos = GetNextTokenAt(0, token); token.type != TOKEN_END; pos = GetNextTokenAt(pos, token)) {
        if (token.type >= TOKEN_NUMBER && token.type <= TOKEN_EXPONENT) return true;
    }
    return false;
}

bool DNumFmt::IsDateTimeFormat() {
    FormatToken token;
    for (long pos = GetNextTokenAt(0, token); token.type != TOKEN_END; pos = GetNextTokenAt(pos, token)) {
        if ((token.type >= TOKEN_HOUR && token.type <= TOKEN_QUARTER) || token.type == TOKEN_AMPM) return true;
    }
    return false;
}

bool DNumFmt::IsTimeFormat() {
    FormatToken token;
    for (long pos = GetNextTokenAt(0, token); token.type != TOKEN_END; pos = GetNextTokenAt(pos, token)) {
        if ((token.type >= TOKEN_HOUR && token.type <= TOKEN_SECOND) || token.type == TOKEN_AMPM) return true;
    }
    return false;
}

bool DNumFmt::IsDateFormat() {
    FormatToken token;
    for (long pos = GetNextTokenAt(0, token); token.type != TOKEN_END; pos = GetNextTokenAt(pos, token)) {
        if (token.type >= TOKEN_YEAR && token.type <= TOKEN_QUARTER) return true;
    }
    return false;
}

bool DNumFmt::HasComma() const {
    FormatToken token;
    for (long pos = GetNextTokenAt(0, token); token.type != TOKEN_END; pos = GetNextTokenAt(pos, token)) {
        if (token.type == TOKEN_NUMBER && token.commaMark == TOKEN_COMMA) return true;
    }
    return false;
}

// The start of the second section; at or past the end of the string when there is none.
long DNumFmt::SecondSectionStart() const { return CatchUpUntillToken(0, TOKEN_SECTION); }

bool DNumFmt::HasNegativeColor() const {
    const long start = SecondSectionStart();
    if (start >= static_cast<long>(numberFormat.size())) return false;
    FormatToken token;
    GetNextTokenAt(start, token);
    return token.type == TOKEN_COLOR;
}

// From `from`, the first number-or-currency token that does not end at the end of the string
// and has '(' right before it: returns its end and sets tokenStart; -1 when there is none.
long DNumFmt::FindOpeningParen(long from, long& tokenStart) const {
    const long size = static_cast<long>(numberFormat.size());
    FormatToken token;
    long pos = from;
    for (;;) {
        const long start = pos;
        pos = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) return -1;
        if (IsNumberOrCurrency(token.type) && pos < size && start > 0 &&
            numberFormat[static_cast<size_t>(start) - 1] == '(') {
            tokenStart = start;
            return pos;
        }
    }
}

// From `from`, the first number-or-currency token that does not end at the end of the string
// and is followed by ')' or "\)": returns the length of that closing text (1 or 2) and sets
// tokenEnd; 0 when there is none.
long DNumFmt::FindClosingParen(long from, long& tokenEnd) const {
    const long size = static_cast<long>(numberFormat.size());
    FormatToken token;
    long pos = from;
    for (;;) {
        pos = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) return 0;
        if (!IsNumberOrCurrency(token.type) || pos >= size) continue;
        const char after = numberFormat[static_cast<size_t>(pos)];
        if (after == ')') {
            tokenEnd = pos;
            return 1;
        }
        if (after == '\\' && pos + 1 < size && numberFormat[static_cast<size_t>(pos) + 1] == ')') {
            tokenEnd = pos;
            return 2;
        }
    }
}

bool DNumFmt::HasNegativeParens() const {
    const long second = SecondSectionStart();
    if (second >= static_cast<long>(numberFormat.size())) return false;
    long start = 0;
    if (FindOpeningParen(second, start) < 0) return false;
    long end = 0;
    return FindClosingParen(start, end) > 0;
}

long DNumFmt::GetPlaces() const {
    FormatToken token;
    for (long pos = 0;;) {
        const long start = pos;
        pos = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) return 0;
        if (token.type != TOKEN_NUMBER) continue;
        const size_t dot = numberFormat.find('.', static_cast<size_t>(start));
        if (dot == std::string::npos || static_cast<long>(dot) >= pos) continue;
        long count = 0;
        for (long at = static_cast<long>(dot) + 1; at < pos && IsPlaceChar(numberFormat[static_cast<size_t>(at)]); ++at)
            ++count;
        return count;
    }
}

// ---- edits ----

long DNumFmt::SetPlaces(long places) {
    // A place count too large to be stored must not escape as an exception: the string is
    // left as it was.
    std::string before;
    try {
        before = numberFormat;
        return ApplySetPlaces(places);
    } catch (const std::length_error&) {
    } catch (const std::bad_alloc&) {
    }
    numberFormat.swap(before);
    return SSR_VALUE_OUT_OF_RANGE_ERR;
}

long DNumFmt::ApplySetPlaces(long places) {
    if (places < 0) return SS_OK;
    const size_t wanted = static_cast<size_t>(places);
    // Lengths stay in 32-bit range: a string that would grow past it is refused before any
    // memory is asked for (SetPlaces restores it).
    const auto makeRoom = [this](size_t added) {
        if (added > kMaxFormatLength || numberFormat.size() > kMaxFormatLength - added)
            throw std::length_error("number format too long");
    };
    FormatToken token;
    for (long pos = 0;;) {
        const long start = pos;
        long end = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) break;
        if (token.type == TOKEN_NUMBER) {
            const size_t dot = numberFormat.find('.', static_cast<size_t>(start));
            if (dot == std::string::npos || static_cast<long>(dot) >= end) {
                if (wanted > 0) {
                    makeRoom(wanted + 1);
                    std::string added(1, '.');
                    added.append(wanted, '0');
                    numberFormat.insert(static_cast<size_t>(end), added);
                    end += static_cast<long>(added.size());
                }
            } else {
                size_t count = 0;
                while (static_cast<long>(dot + 1 + count) < end && IsPlaceChar(numberFormat[dot + 1 + count]))
                    ++count;
                if (count < wanted) {
                    makeRoom(wanted - count);
                    // after the last place character (right after the dot when there is none)
                    numberFormat.insert(dot + 1 + count, wanted - count, '0');
                    end += static_cast<long>(wanted - count);
                } else if (count > wanted && wanted == 0) {
                    numberFormat.erase(dot, count + 1);
                    end -= static_cast<long>(count + 1);
                } else if (count > wanted) {
                    numberFormat.erase(dot + 1, count - wanted);
                    end -= static_cast<long>(count - wanted);
                }
            }
        }
        pos = end;
    }
    return SS_OK;
}

long DNumFmt::SetComma() {
    FormatToken token;
    for (long pos = 0;;) {
        const long start = pos;
        long end = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) break;
        if (token.type == TOKEN_NUMBER) {
            const size_t at = static_cast<size_t>(start);
            const char next = at + 1 < numberFormat.size() ? numberFormat[at + 1] : '\0';
            const bool hasNext = at + 1 < numberFormat.size();
            if (numberFormat[at] != '#') {
                numberFormat.insert(at, "#,#");
                end += 3;
            } else if (hasNext && next == '#') {
                numberFormat.insert(at + 1, 1, ',');
                end += 1;
            } else if (hasNext && next == ',') {
                // already grouped
            } else {
                numberFormat.insert(at + 1, ",#");
                end += 2;
            }
        }
        pos = end;
    }
    return SS_OK;
}

long DNumFmt::SetNoComma() {
    FormatToken token;
    for (long pos = 0;;) {
        const long start = pos;
        long end = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) break;
        if (token.type == TOKEN_NUMBER) {
            for (long at = start; at < end;) {
                if (numberFormat[static_cast<size_t>(at)] == ',') {
                    numberFormat.erase(static_cast<size_t>(at), 1);
                    --end;
                } else {
                    ++at;
                }
            }
        }
        pos = end;
    }
    return SS_OK;
}

long DNumFmt::SetNegativeColor() {
    const long second = SecondSectionStart();
    if (second < static_cast<long>(numberFormat.size())) {
        FormatToken token;
        GetNextTokenAt(second, token);
        if (token.type != TOKEN_COLOR) numberFormat.insert(static_cast<size_t>(second), "[Red]");
        return SS_OK;
    }
    const std::string before = numberFormat;
    numberFormat += ";[Red]";
    numberFormat += before;
    return SS_OK;
}

long DNumFmt::SetNoNegativeColor() {
    const long second = SecondSectionStart();
    if (second >= static_cast<long>(numberFormat.size())) return SS_OK;
    FormatToken token;
    const long end = GetNextTokenAt(second, token);
    if (token.type == TOKEN_COLOR) numberFormat.erase(static_cast<size_t>(second), static_cast<size_t>(end - second));
    return SS_OK;
}

long DNumFmt::SetNegativeParens() {
    long second = SecondSectionStart();
    if (second >= static_cast<long>(numberFormat.size())) {
        const std::string before = numberFormat;
        numberFormat += ';';
        numberFormat += before;
        // The first ';' ends the positive section, also when the format ended in one; when
        // an unfinished token swallows the added ';', the new section still starts after it.
        const long added = static_cast<long>(before.size()) + 1;
        second = SecondSectionStart();
        if (second > added) second = added;
    }
    // Pad the positive section by the width of a ')', unless it is padded already.
    const long semicolon = second - 1;
    if (semicolon < 2 || numberFormat.compare(static_cast<size_t>(semicolon) - 2, 2, "_)") != 0) {
        numberFormat.insert(static_cast<size_t>(semicolon), "_)");
        second += 2;
    }

    FormatToken token;
    long numberStart = -1;
    long numberEnd = -1;
    long opening = -1;
    for (long pos = second;;) {
        const long start = pos;
        pos = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) break;
        if (opening < 0 && IsNumberOrCurrency(token.type)) opening = start;
        if (token.type == TOKEN_NUMBER) {
            numberStart = start;
            numberEnd = pos;
            break;
        }
    }
    if (numberStart < 0) return SS_OK;

    long closing = numberEnd;
    for (long pos = numberEnd;;) {
        pos = GetNextTokenAt(pos, token);
        if (token.type == TOKEN_END) break;
        if (token.type == TOKEN_CURRENCY) {
            closing = pos;
            break;
        }
    }
    numberFormat.insert(static_cast<size_t>(closing), 1, ')');
    numberFormat.insert(static_cast<size_t>(opening), 1, '(');
    return SS_OK;
}

long DNumFmt::SetNoNegativeParens() {
    long second = SecondSectionStart();
    if (second >= static_cast<long>(numberFormat.size())) return SS_OK;
    const long semicolon = second - 1;
    if (semicolon >= 2 && numberFormat.compare(static_cast<size_t>(semicolon) - 2, 2, "_)") == 0) {
        numberFormat.erase(static_cast<size_t>(semicolon) - 2, 2);
        second -= 2;
    }

    long start = 0;
    if (FindOpeningParen(second, start) < 0) return SS_OK;
    if (start >= 2 && numberFormat[static_cast<size_t>(start) - 2] == '\\') {
        numberFormat.erase(static_cast<size_t>(start) - 2, 2);
        start -= 2;
    } else {
        numberFormat.erase(static_cast<size_t>(start) - 1, 1);
        start -= 1;
    }

    long end = 0;
    const long closing = FindClosingParen(start, end);
    if (closing > 0) numberFormat.erase(static_cast<size_t>(end), static_cast<size_t>(closing));
    return SS_OK;
}
