// Arbitrary bytes as text of every string type: conversion to every other type, counting,
// character access, editing, comparison and dumping, checked against byte-string models
// for the types with one byte (or one unit) per character. Zero bytes that enter the text
// (through the run form of Replace) stay in it through every later edit.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"

namespace {

using Wide = std::basic_string<unsigned short>;

// Builds two DString objects from the fuzzer's bytes and applies edits, conversions, combinations
// and dumps to them until the input runs out. Edit copies the text before each changing call,
// makes the same change to a std::string or Wide copy and compares the results; this test picks
// the types checked as bytes, while TYPE_UNICODE is checked as 16-bit units. Shift-JIS text gets
// looser checks, because its character count need not equal its byte count. Convert and Combine
// mostly check status, type and size, and CheckInvariants runs on both chosen strings after every
// step.
bool OneBytePerChar(long type) { return type >= TYPE_WIN_ANSI && type <= TYPE_LMBCS; }

// The text of an input part up to its first zero, as narrow bytes.
std::string NarrowText(FuzzedDataProvider& in) {
    // The text is later passed as a C string, so cutting it at the zero keeps n.size() equal to
    // the length the callee can see. Without a zero, find gives npos and substr keeps everything.
    std::string s = in.ConsumeRandomLengthString(64);
    return s.substr(0, s.find('\0'));
}

// The text of an input part as 16-bit units up to the first zero unit.
Wide WideText(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(128);
    Wide w;
    // Each pair is read high byte first, so 0x30 0x42 becomes 0x3042. An odd last byte is dropped,
    // which limits the result to 64 units.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned short u = static_cast<unsigned short>(
            (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
        if (u == 0) break;
        w.push_back(u);
    }
    return w;
}

// Any type value, mostly a real one, sometimes one the library must refuse or name NO_TYPE.
long AnyType(FuzzedDataProvider& in) {
    // Seven of the ten picks give 0 to 6, two give the values just outside that range, and the
    // last gives any 32-bit value, which may still happen to be a real type.
    const int pick = in.ConsumeIntegralInRange<int>(0, 9);
    if (pick <= 6) return pick;
    if (pick == 7) return -1;
    if (pick == 8) return 7;
    return in.ConsumeIntegral<int32_t>();
}

// Creates a string of an arbitrary type through the setter that fits it and checks the outcome at
// once. Tests use the type itself and not how AnyType picked it, so a random value that falls
// within 1 to 6 is expected to succeed.
DString MakeString(FuzzedDataProvider& in) {
    DString s;
    const long type = AnyType(in);
    if (type == TYPE_UNICODE) {
        const Wide w = WideText(in);
        FUZZ_CHECK(s.SetWideString(w.c_str(), TYPE_UNICODE) == 0);
        FUZZ_CHECK(s.GetType() == TYPE_UNICODE);
        // The size leaves out the terminator: three units must report 6 bytes.
        FUZZ_CHECK(s.GetNumberOfBytes() == static_cast<long>(2 * w.size()));
    } else {
        const std::string n = NarrowText(in);
        const long status = s.SetString(n.c_str(), type);
        if (type >= 1 && type <= 6) {
            FUZZ_CHECK(status == 0);
            FUZZ_CHECK(s.GetType() == type);
            FUZZ_CHECK(s.GetNumberOfBytes() == static_cast<long>(n.size()));
        } else {
            // A refused type must give this status and leave the string as TYPE_WIN_ANSI.
            FUZZ_CHECK(status == static_cast<long>(0x80220618));
            FUZZ_CHECK(s.GetType() == TYPE_WIN_ANSI);
        }
    }
    return s;
}

// What every string must satisfy, whatever was done to it.
void CheckInvariants(DString& s) {
    const long type = s.GetType();
    const long bytes = s.GetNumberOfBytes();
    const long chars = s.GetNumberOfChars();
    FUZZ_CHECK(bytes >= 0);
    // Both getters must return a pointer whatever the type, including the one whose width does not
    // match the text.
    FUZZ_CHECK(s.GetString() != nullptr && s.GetWideString() != nullptr);
    if (type == TYPE_UNICODE) {
        FUZZ_CHECK(chars * 2 == bytes);
        Wide w(s.GetWideString());
        // Reading stops at the first zero unit, and the text may contain zeros. Units A, 0, B take
        // 6 bytes but read back as one unit, so only an upper bound holds.
        FUZZ_CHECK(static_cast<long>(w.size()) * 2 <= bytes);
    } else {
        FUZZ_CHECK(static_cast<long>(std::string(s.GetString()).size()) <= bytes);
        if (OneBytePerChar(type)) FUZZ_CHECK(chars == bytes);
        // A count of -1 is accepted for Shift-JIS. Otherwise a character takes at least one byte,
        // so the count cannot exceed the bytes.
        if (type == TYPE_SHIFT_JIS) FUZZ_CHECK(chars == -1 || (chars >= 0 && chars <= bytes));
    }
    // The index just past the last character must read as 0. With a negative count GetAt(0) is
    // still called, but its result is ignored.
    FUZZ_CHECK(s.GetAt(chars < 0 ? 0 : static_cast<unsigned long>(chars)) == 0 || chars < 0);
    FUZZ_CHECK(s == s);
    FUZZ_CHECK(!(s < s) && !(s > s));
    FUZZ_CHECK(s.IsEqual(s));
    DString copy(s);
    FUZZ_CHECK(copy == s && !(copy != s));
}

// The text of a one-byte string as bytes, or of a Unicode string as units.
std::string BytesOf(const DString& s, long n) { return std::string(s.GetString(), static_cast<size_t>(n)); }
// Copies by count and not up to a terminator, so zeros inside the text are kept. The count must
// not be negative, since the cast would make it huge; callers use it only on Unicode text, as they
// use BytesOf only on one-byte text.
Wide UnitsOf(const DString& s, long n) { return Wide(s.GetWideString(), static_cast<size_t>(n)); }

// Applies one random edit. The type, sizes and arguments are all taken before the switch, because
// the checks need the state from before the call. An edit whose character width does not suit the
// type must do nothing or report 0 matches, except that Shift-JIS may accept either width.
void Edit(FuzzedDataProvider& in, DString& s) {
    const long type = s.GetType();
    const long chars = s.GetNumberOfChars();
    const long bytes = s.GetNumberOfBytes();
    // Half of the positions fall near the text's likely length. The other half span the whole
    // type, where adding a count to the position could wrap around.
    const unsigned long pos = in.ConsumeBool() ? in.ConsumeIntegralInRange<unsigned long>(0, 80)
                                               : in.ConsumeIntegral<unsigned long>();
    const char c = static_cast<char>(in.ConsumeIntegral<uint8_t>());
    const char c2 = static_cast<char>(in.ConsumeIntegral<uint8_t>());
    const unsigned short u = in.ConsumeIntegral<unsigned short>();
    const unsigned short u2 = in.ConsumeIntegral<unsigned short>();
    switch (in.ConsumeIntegralInRange<int>(0, 13)) {
        case 0: {
            const unsigned short got = s.GetAt(pos);
            // An uncountable text is treated as having no characters, so every position must then
            // read as 0.
            if (pos >= static_cast<unsigned long>(chars < 0 ? 0 : chars)) FUZZ_CHECK(got == 0);
            // The cast to unsigned char matters: byte 0xE9 must be returned as 0x00E9 and not
            // sign-extended to 0xFFE9.
            if (OneBytePerChar(type) && pos < static_cast<unsigned long>(chars))
                FUZZ_CHECK(got == static_cast<unsigned char>(s.GetString()[pos]));
            if (type == TYPE_UNICODE && pos < static_cast<unsigned long>(chars)) FUZZ_CHECK(got == s.GetWideString()[pos]);
            break;
        }
        case 1: {
            std::string model = OneBytePerChar(type) ? BytesOf(s, bytes) : std::string();
            s.SetAt(pos, c);
            if (OneBytePerChar(type)) {
                // A position past the end leaves the model alone, so SetAt must neither grow the
                // text nor write outside it.
                if (pos < model.size()) model[pos] = c;
                FUZZ_CHECK(BytesOf(s, s.GetNumberOfBytes()) == model);
            }
            if (type == TYPE_UNICODE) FUZZ_CHECK(s.GetNumberOfChars() == chars);
            break;
        }
        case 2: {
            Wide model = type == TYPE_UNICODE ? UnitsOf(s, chars) : Wide();
            std::string before = OneBytePerChar(type) ? BytesOf(s, bytes) : std::string();
            s.SetAt(pos, u);
            if (type == TYPE_UNICODE) {
                if (pos < model.size()) model[pos] = u;
                FUZZ_CHECK(UnitsOf(s, s.GetNumberOfChars()) == model);
            }
            if (OneBytePerChar(type)) FUZZ_CHECK(BytesOf(s, s.GetNumberOfBytes()) == before);
            break;
        }
        case 3: {
            std::string model = OneBytePerChar(type) ? BytesOf(s, bytes) : std::string();
            const long n = s.Replace(c, c2);
            if (OneBytePerChar(type)) {
                // Matches are counted before the model is changed, or characters equal to c2 could
                // no longer be told apart from those replaced.
                FUZZ_CHECK(n == std::count(model.begin(), model.end(), c));
                std::replace(model.begin(), model.end(), c, c2);
                FUZZ_CHECK(BytesOf(s, s.GetNumberOfBytes()) == model);
            }
            if (type == TYPE_UNICODE) FUZZ_CHECK(n == 0);
            break;
        }
        case 4: {
            Wide model = type == TYPE_UNICODE ? UnitsOf(s, chars) : Wide();
            const long n = s.Replace(u, u2);
            if (type == TYPE_UNICODE) {
                FUZZ_CHECK(n == std::count(model.begin(), model.end(), u));
                std::replace(model.begin(), model.end(), u, u2);
                FUZZ_CHECK(UnitsOf(s, s.GetNumberOfChars()) == model);
            }
            if (OneBytePerChar(type)) FUZZ_CHECK(n == 0);
            break;
        }
        case 5: {
            const long n = s.Replace(c, u);
            if (type != TYPE_SHIFT_JIS) FUZZ_CHECK(n == 0);
            break;
        }
        case 6: {
            const long n = s.Replace(u, c);
            if (type != TYPE_SHIFT_JIS) FUZZ_CHECK(n == 0);
            break;
        }
        case 7: {
            std::string run = in.ConsumeRandomLengthString(8);
            // Half of the lengths are 0 to -3. A length that is not positive means that each match
            // is removed and nothing is put in its place.
            const long len = in.ConsumeBool() ? static_cast<long>(run.size()) : -in.ConsumeIntegralInRange<long>(0, 3);
            std::string model = OneBytePerChar(type) ? BytesOf(s, bytes) : std::string();
            const long n = s.Replace(c, run.empty() ? nullptr : &run[0], len);
            if (OneBytePerChar(type)) {
                std::string expect;
                long matches = 0;
                // The expected text is built from the old one in a single pass, so a run that
                // contains c is not searched again. Replacing 'a' in "abca" with "xy" gives
                // "xybcxy" and 2 matches; with length -1 it gives "bc", also with 2.
                for (char ch : model) {
                    if (ch == c) {
                        ++matches;
                        if (len > 0) expect += run.substr(0, static_cast<size_t>(len));
                    } else {
                        expect += ch;
                    }
                }
                if (len > 0 && run.empty()) {
                    FUZZ_CHECK(n == 0);
                } else {
                    FUZZ_CHECK(n == matches);
                    FUZZ_CHECK(BytesOf(s, s.GetNumberOfBytes()) == expect);
                }
            }
            if (type == TYPE_UNICODE) FUZZ_CHECK(n == 0);
            break;
        }
        case 8: {
            Wide run = WideText(in);
            const long len = static_cast<long>(run.size());
            Wide model = type == TYPE_UNICODE ? UnitsOf(s, chars) : Wide();
            // WideText never yields a zero unit, so this form adds none to the text. An empty run
            // is passed as null with length 0 and removes the matches.
            const long n = s.Replace(u, run.empty() ? nullptr : &run[0], len);
            if (type == TYPE_UNICODE) {
                Wide expect;
                long matches = 0;
                for (unsigned short ch : model) {
                    if (ch == u) {
                        ++matches;
                        expect += run;
                    } else {
                        expect += ch;
                    }
                }
                FUZZ_CHECK(n == matches);
                FUZZ_CHECK(UnitsOf(s, s.GetNumberOfChars()) == expect);
            } else {
                // Covers every type but Unicode, Shift-JIS included: a run of wide units must not
                // match there.
                FUZZ_CHECK(n == 0);
            }
            break;
        }
        case 9: {
            std::string run = in.ConsumeRandomLengthString(8);
            const long n = s.Replace(u, run.empty() ? nullptr : &run[0], static_cast<long>(run.size()));
            if (type != TYPE_SHIFT_JIS) FUZZ_CHECK(n == 0);
            break;
        }
        case 10: {
            std::string model = OneBytePerChar(type) ? BytesOf(s, bytes) : std::string();
            const long n = s.Remove(c);
            if (OneBytePerChar(type)) {
                FUZZ_CHECK(n == std::count(model.begin(), model.end(), c));
                // std::remove moves the kept bytes forward in order and erase cuts off the tail,
                // so the model matches a Remove that keeps the order of the rest.
                model.erase(std::remove(model.begin(), model.end(), c), model.end());
                FUZZ_CHECK(BytesOf(s, s.GetNumberOfBytes()) == model);
            }
            if (type == TYPE_UNICODE) FUZZ_CHECK(n == 0);
            break;
        }
        case 11: {
            Wide model = type == TYPE_UNICODE ? UnitsOf(s, chars) : Wide();
            const long n = s.Remove(u);
            if (type == TYPE_UNICODE) {
                FUZZ_CHECK(n == std::count(model.begin(), model.end(), u));
                model.erase(std::remove(model.begin(), model.end(), u), model.end());
                FUZZ_CHECK(UnitsOf(s, s.GetNumberOfChars()) == model);
            }
            if (OneBytePerChar(type)) FUZZ_CHECK(n == 0);
            break;
        }
        case 12: {
            const unsigned long count = in.ConsumeBool() ? in.ConsumeIntegralInRange<unsigned long>(0, 80)
                                                         : in.ConsumeIntegral<unsigned long>();
            std::string model = OneBytePerChar(type) ? BytesOf(s, bytes) : std::string();
            Wide wmodel = type == TYPE_UNICODE ? UnitsOf(s, chars) : Wide();
            const long left = s.Delete(pos, count);
            if (OneBytePerChar(type)) {
                // The test is needed because std::string::erase throws when pos is past the end.
                // An oversized count is cut to what remains: "hello" with pos 3 and the largest
                // count leaves "hel", and Delete must return 3.
                if (pos < model.size()) model.erase(pos, count);
                FUZZ_CHECK(BytesOf(s, s.GetNumberOfBytes()) == model);
                FUZZ_CHECK(left == static_cast<long>(model.size()));
            }
            if (type == TYPE_UNICODE) {
                if (pos < wmodel.size()) wmodel.erase(pos, count);
                FUZZ_CHECK(UnitsOf(s, s.GetNumberOfChars()) == wmodel);
                FUZZ_CHECK(left == static_cast<long>(wmodel.size()));
            }
            break;
        }
        case 13:
            s.Empty();
            // Emptying drops the text but must keep the type.
            FUZZ_CHECK(s.GetNumberOfBytes() == 0 && s.GetNumberOfChars() == 0 && s.GetType() == type);
            break;
    }
}

// Changes the type of s by one of several routes, or tries the mapping package alone. Unlike
// SetString, SetType must accept and store any target, even -1 or 7. The converted text is not
// compared with a model; CheckInvariants looks at it afterwards.
void Convert(FuzzedDataProvider& in, DString& s) {
    const long target = AnyType(in);
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            FUZZ_CHECK(s.SetType(target) == 0);
            FUZZ_CHECK(s.GetType() == target);
            break;
        case 1: {
            DCharMapPkg pkg;
            // The source type is drawn separately and may disagree with the string's own type; the
            // call must still succeed and leave the package's target unchanged.
            pkg.SetSrcType(AnyType(in));
            pkg.SetDstType(target);
            FUZZ_CHECK(s.SetType(&pkg) == 0);
            FUZZ_CHECK(s.GetType() == target && pkg.GetDstType() == target);
            FUZZ_CHECK(s.SetType(static_cast<DCharMapPkg*>(nullptr)) == static_cast<long>(0x80220401));
            break;
        }
        case 2: {
            const char* text = s.GetString(target);
            FUZZ_CHECK(text != nullptr && s.GetType() == target);
            // Asking for narrow text while converting to Unicode must give an empty string and not
            // null. The wide getter below follows the mirrored rule.
            if (target == TYPE_UNICODE) FUZZ_CHECK(text[0] == '\0');
            break;
        }
        case 3: {
            const unsigned short* text = s.GetWideString(target);
            FUZZ_CHECK(text != nullptr && s.GetType() == target);
            if (target != TYPE_UNICODE) FUZZ_CHECK(text[0] == 0);
            break;
        }
        case 4: {
            DCharMapPkg pkg;
            pkg.SetDstType(target);
            if (in.ConsumeBool()) {
                s.GetString(&pkg);
            } else {
                s.GetWideString(&pkg);
            }
            FUZZ_CHECK(s.GetType() == target);
            break;
        }
        case 5: {
            // The mapping package alone, with any pair of types, in all three directions.
            DCharMapPkg pkg;
            pkg.SetSrcType(AnyType(in));
            pkg.SetDstType(target);
            std::string narrow = NarrowText(in);
            Wide wide = WideText(in);
            std::string out;
            Wide wout;
            const long a = pkg.MapCharString(&narrow, &out);
            const long b = pkg.MapCharString(&narrow, &wout);
            std::string out2;
            const long c = pkg.MapCharString(&wide, &out2);
            // A mapping may fail for some pairs of types, but only with this one status. Each call
            // has its own fresh output, so the checks below also catch partial text written before
            // a failure.
            for (long st : {a, b, c}) FUZZ_CHECK(st == 0 || st == static_cast<long>(0x8022060A));
            if (a != 0) FUZZ_CHECK(out.empty());
            if (b != 0) FUZZ_CHECK(wout.empty());
            if (c != 0) FUZZ_CHECK(out2.empty());
            FUZZ_CHECK(pkg.MapCharString(static_cast<std::string*>(nullptr), &out) == static_cast<long>(0x80220401));
            break;
        }
    }
}

// Appends, compares or assigns. Both references may name the same string, so anything needed from
// other must be read before s changes.
void Combine(FuzzedDataProvider& in, DString& s, DString& other) {
    const long type = s.GetType();
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: {
            const long before = s.GetNumberOfBytes();
            const bool sameType = other.GetType() == type;
            // Taken before the append: when a 10-byte string is added to itself, the result must
            // be 10 + 10, and reading the size afterwards would give 20 for other.
            const long otherBytes = other.GetNumberOfBytes();
            s += other;
            FUZZ_CHECK(s.GetType() == type);
            if (sameType) FUZZ_CHECK(s.GetNumberOfBytes() == before + otherBytes);
            break;
        }
        case 1: {
            const std::string n = NarrowText(in);
            s += n.c_str();
            FUZZ_CHECK(s.GetType() == type);
            break;
        }
        case 2: {
            const Wide w = WideText(in);
            s += w.c_str();
            FUZZ_CHECK(s.GetType() == type);
            break;
        }
        case 3: {
            const std::string n = in.ConsumeRandomLengthString(32);
            s += n;
            FUZZ_CHECK(s.GetType() == type);
            break;
        }
        case 4: {
            const bool eq = s == other, ne = s != other, lt = s < other, gt = s > other;
            FUZZ_CHECK(eq != ne);
            FUZZ_CHECK(!(lt && gt) && !(eq && (lt || gt)));
            // Strings of different types are neither equal nor ordered, so only != holds between
            // them. Within one type exactly one of equal, less and greater must hold.
            if (s.GetType() != other.GetType()) FUZZ_CHECK(!eq && !lt && !gt);
            if (s.GetType() == other.GetType()) FUZZ_CHECK(eq || lt || gt);
            FUZZ_CHECK(lt == (other > s));
            break;
        }
        case 5: {
            const bool eq = s.IsEqual(other);
            // Checked in one direction only: == must imply IsEqual, but IsEqual may also accept
            // strings that == tells apart.
            if (s == other) FUZZ_CHECK(eq);
            break;
        }
        case 6:
            s = other;
            FUZZ_CHECK(s == other);
            break;
        case 7: {
            switch (in.ConsumeIntegralInRange<int>(0, 2)) {
                case 0: {
                    const std::string n = NarrowText(in);
                    s = n.c_str();
                    FUZZ_CHECK(s.GetType() == TYPE_WIN_ANSI && std::string(s.GetString()) == n);
                    break;
                }
                case 1: {
                    const Wide w = WideText(in);
                    s = w.c_str();
                    FUZZ_CHECK(s.GetType() == TYPE_UNICODE && Wide(s.GetWideString()) == w);
                    break;
                }
                case 2: {
                    const std::string n = in.ConsumeRandomLengthString(32);
                    s = n;
                    // This text may contain zeros, and all its bytes must be counted. For an empty
                    // one neither type nor size is checked.
                    if (!n.empty()) FUZZ_CHECK(s.GetType() == TYPE_WIN_ANSI && s.GetNumberOfBytes() == static_cast<long>(n.size()));
                    break;
                }
            }
            break;
        }
    }
}

void Dump(DString& s) {
    fuzz::Indent indent;
    s.DumpData(fuzz::NullDump(), 0, indent.get());
    s.DumpData(fuzz::NullDump(), 2, indent.get());
    // Both dumps share one indent buffer, so each must take back whatever indentation it added.
    FUZZ_CHECK(indent.text[0] == '\0');
    std::ostringstream text;
    text << s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // Braced initialisers are evaluated left to right, so the first string always takes the
    // earlier bytes and an input replays the same way.
    DString strings[2] = {MakeString(in), MakeString(in)};
    while (in.remaining_bytes() > 0) {
        // The two indexes are drawn separately, so s and other are often the same object, which
        // exercises self-assignment and self-append.
        DString& s = strings[in.ConsumeIntegralInRange<int>(0, 1)];
        DString& other = strings[in.ConsumeIntegralInRange<int>(0, 1)];
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
            case 0: case 1: case 2: case 3: Edit(in, s); break;
            case 4: case 5: Convert(in, s); break;
            case 6: case 7: Combine(in, s, other); break;
            case 8: Dump(s); break;
            case 9: s = MakeString(in); break;
        }
        CheckInvariants(s);
        // The operations write only to s, but other is checked too, in case the two strings affect
        // each other.
        CheckInvariants(other);
        // Appending a string to itself doubles it: keep the texts small enough to stay fast.
        if (s.GetNumberOfBytes() > 4096) s.Empty();
    }
    // Runs even when the input was used up by the two MakeString calls, so every input reaches the
    // dump code.
    Dump(strings[0]);
    Dump(strings[1]);
    return 0;
}
