// DString: character access and editing in every string type. Unicode text is edited by
// 16-bit unit, Shift-JIS text by code page 932 character (never splitting a two-byte
// character), every other type by byte. Shift-JIS text that is invalid for code page 932 is
// left alone.
#include <algorithm>
#include <string>

#include "foundation/Cp932.h"
#include "foundation/DString.h"

namespace {

using ssmodel_detail::Cp932CharCode;
using ssmodel_detail::Cp932CharSize;
using ssmodel_detail::Cp932CountChars;

// Appends a Shift-JIS character code: a code below 0x100 is a one-byte character, any other
// code its two bytes, high byte first.
void AppendCode(std::string& out, unsigned short code) {
    if (code < 0x100) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
}

// The byte offset of character `pos` of valid Shift-JIS text (the text's size for the end).
std::size_t SjisOffset(const std::string& text, unsigned long pos) {
    std::size_t offset = 0;
    for (unsigned long i = 0; i < pos && offset < text.size(); ++i) {
        offset += Cp932CharSize(text.data(), offset, text.size());
    }
    return offset;
}

// Rebuilds Shift-JIS text character by character. `edit(code, size, out)` appends what a
// matching character becomes and returns true, or returns false to keep the character.
// Returns the number of matches; invalid text is left alone and gives 0.
template <class Edit>
long RebuildSjis(std::string& text, Edit edit) {
    if (Cp932CountChars(text.data(), text.size()) < 0) return 0;
    std::string out;
    out.reserve(text.size());
    long count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t size = Cp932CharSize(text.data(), i, text.size());
        const unsigned short code = Cp932CharCode(text.data(), i, text.size());
        if (edit(code, size, out)) {
            ++count;
        } else {
            out.append(text, i, size);
        }
        i += size;
    }
    if (count > 0) text.swap(out);
    return count;
}

// Replaces every unit equal to `old` by `run` (removes it for an empty run); returns the count.
template <class Text>
long ReplaceEach(Text& text, typename Text::value_type old, const Text& run) {
    const long count = static_cast<long>(std::count(text.begin(), text.end(), old));
    if (count == 0) return 0;
    Text out;
    out.reserve(text.size() + static_cast<std::size_t>(count) * run.size());
    for (const auto unit : text) {
        if (unit == old) {
            out += run;
        } else {
            out += unit;
        }
    }
    text.swap(out);
    return count;
}

// Overwrites every unit equal to `old` with `now`; returns the count.
template <class Text>
long ReplaceInPlace(Text& text, typename Text::value_type old, typename Text::value_type now) {
    long count = 0;
    for (auto& unit : text) {
        if (unit == old) {
            unit = now;
            ++count;
        }
    }
    return count;
}

// True when a position lies inside a text of `count` characters (never for -1).
bool Inside(unsigned long pos, long count) { return count >= 0 && pos < static_cast<unsigned long>(count); }

}  // namespace

unsigned short DString::GetAt(unsigned long pos) {
    if (!Inside(pos, GetNumberOfChars())) return 0;
    if (type_ == TYPE_UNICODE) return wide_[pos];
    if (type_ == TYPE_SHIFT_JIS) return Cp932CharCode(narrow_.data(), SjisOffset(narrow_, pos), narrow_.size());
    return static_cast<unsigned char>(narrow_[pos]);
}

void DString::SetAt(unsigned long pos, char c) {
    if (type_ == TYPE_UNICODE || !Inside(pos, GetNumberOfChars())) return;
    if (type_ == TYPE_SHIFT_JIS) {
        const std::size_t offset = SjisOffset(narrow_, pos);
        narrow_.replace(offset, Cp932CharSize(narrow_.data(), offset, narrow_.size()), 1, c);
    } else {
        narrow_[pos] = c;
    }
}

void DString::SetAt(unsigned long pos, unsigned short c) {
    if (type_ == TYPE_UNICODE) {
        if (Inside(pos, GetNumberOfChars())) wide_[pos] = c;
    } else if (type_ == TYPE_SHIFT_JIS) {
        if (!Inside(pos, GetNumberOfChars())) return;
        const std::size_t offset = SjisOffset(narrow_, pos);
        std::string bytes;
        AppendCode(bytes, c);
        narrow_.replace(offset, Cp932CharSize(narrow_.data(), offset, narrow_.size()), bytes);
    }
}

long DString::Replace(char oldc, char newc) {
    if (type_ == TYPE_UNICODE) return 0;
    if (type_ == TYPE_SHIFT_JIS) {
        const unsigned short old = static_cast<unsigned char>(oldc);
        return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string& out) {
            if (size != 1 || code != old) return false;
            out += newc;
            return true;
        });
    }
    return ReplaceInPlace(narrow_, oldc, newc);
}

long DString::Replace(unsigned short oldc, unsigned short newc) {
    if (type_ == TYPE_UNICODE) return ReplaceInPlace(wide_, oldc, newc);
    if (type_ != TYPE_SHIFT_JIS) return 0;
    return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string& out) {
        if (size != 2 || code != oldc) return false;
        AppendCode(out, newc);
        return true;
    });
}

long DString::Replace(char oldc, unsigned short newc) {
    if (type_ != TYPE_SHIFT_JIS) return 0;
    const unsigned short old = static_cast<unsigned char>(oldc);
    return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string& out) {
        if (size != 1 || code != old) return false;
        AppendCode(out, newc);
        return true;
    });
}

long DString::Replace(unsigned short oldc, char newc) {
    if (type_ != TYPE_SHIFT_JIS) return 0;
    return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string& out) {
        if (size != 2 || code != oldc) return false;
        out += newc;
        return true;
    });
}

long DString::Replace(char oldc, char* s, long n) {
    if (type_ == TYPE_UNICODE || (n > 0 && s == nullptr)) return 0;
    const std::string run = n > 0 ? std::string(s, static_cast<std::size_t>(n)) : std::string();
    if (type_ == TYPE_SHIFT_JIS) {
        const unsigned short old = static_cast<unsigned char>(oldc);
        return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string& out) {
            if (size != 1 || code != old) return false;
            out += run;
            return true;
        });
    }
    return ReplaceEach(narrow_, oldc, run);
}

long DString::Replace(unsigned short oldc, unsigned short* s, long n) {
    if (type_ != TYPE_UNICODE || (n > 0 && s == nullptr)) return 0;
    const std::basic_string<unsigned short> run =
        n > 0 ? std::basic_string<unsigned short>(s, static_cast<std::size_t>(n)) : std::basic_string<unsigned short>();
    return ReplaceEach(wide_, oldc, run);
}

long DString::Replace(unsigned short oldc, char* s, long n) {
    if (type_ != TYPE_SHIFT_JIS || (n > 0 && s == nullptr)) return 0;
    const std::string run = n > 0 ? std::string(s, static_cast<std::size_t>(n)) : std::string();
    return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string& out) {
        if (size != 2 || code != oldc) return false;
        out += run;
        return true;
    });
}

long DString::Remove(char c) {
    if (type_ == TYPE_UNICODE) return 0;
    if (type_ == TYPE_SHIFT_JIS) {
        const unsigned short old = static_cast<unsigned char>(c);
        return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string&) {
            return size == 1 && code == old;
        });
    }
    return ReplaceEach(narrow_, c, std::string());
}

long DString::Remove(unsigned short c) {
    if (type_ == TYPE_UNICODE) return ReplaceEach(wide_, c, std::basic_string<unsigned short>());
    if (type_ != TYPE_SHIFT_JIS) return 0;
    return RebuildSjis(narrow_, [&](unsigned short code, std::size_t size, std::string&) {
        return size == 2 && code == c;
    });
}

long DString::Delete(unsigned long pos, unsigned long count) {
    const long n = GetNumberOfChars();
    if (!Inside(pos, n)) return n;
    const unsigned long left = static_cast<unsigned long>(n) - pos;
    const unsigned long removed = std::min(count, left);
    if (type_ == TYPE_UNICODE) {
        wide_.erase(pos, removed);
    } else if (type_ == TYPE_SHIFT_JIS) {
        const std::size_t from = SjisOffset(narrow_, pos);
        const std::size_t to = removed == left ? narrow_.size() : SjisOffset(narrow_, pos + removed);
        narrow_.erase(from, to - from);
    } else {
        narrow_.erase(pos, removed);
    }
    return GetNumberOfChars();
}
