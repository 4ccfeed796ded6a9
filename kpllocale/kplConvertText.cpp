// The text converter of kpllocale, built on ICU's converters.
#include "kpllocale.h"

#include <unicode/ucnv.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kUtf16Code = 1200;

// Character-set codes of the converter's interface and the ICU converter behind each.
struct CodeName {
    int code;
    const char* icuName;
};
constexpr CodeName kCodeNames[] = {
    {0, "LMBCS-1"},
    {5, "macintosh"},
    {6, "macintosh"},
    {437, "ibm-437"},
    {850, "ibm-850"},
    {932, "windows-932"},
    {1200, U_IS_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE"},
    {1252, "windows-1252"},
};
constexpr int kCodeCount = sizeof(kCodeNames) / sizeof(kCodeNames[0]);

int SlotOf(int code) {
    for (int i = 0; i < kCodeCount; ++i) {
        if (kCodeNames[i].code == code) return i;
    }
    return -1;
}

// Each thread opens a converter once per code and reuses it; they close when the thread ends.
class ConverterCache {
public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (UConverter*& c : converters_) {
            if (c != nullptr) ucnv_close(c);
        }
    }

    // The converter for a code, reset to its initial state; null for an unknown code or
    // when ICU cannot open it.
    UConverter* Get(int code) {
        const int slot = SlotOf(code);
        if (slot < 0) return nullptr;
        UConverter*& c = converters_[slot];
        if (c == nullptr) {
            UErrorCode err = U_ZERO_ERROR;
            c = ucnv_open(kCodeNames[slot].icuName, &err);
            if (U_FAILURE(err)) {
                c = nullptr;
                return nullptr;
            }
            if (code != kUtf16Code) {
                // Byte sets substitute '?' for what they cannot hold; malformed input then
                // becomes U+FFFD on the way to Unicode.
                UErrorCode subErr = U_ZERO_ERROR;
                ucnv_setSubstChars(c, "?", 1, &subErr);
            }
        }
        ucnv_reset(c);
        return c;
    }

private:
    UConverter* converters_[kCodeCount] = {};
};

ConverterCache& Cache() {
    thread_local ConverterCache cache;
    return cache;
}

// Leaves a terminator at the start of the output buffer, as far as its size allows.
void TerminateEmpty(void* out, int outSize, int unitSize) {
    if (out == nullptr || outSize <= 0) return;
    std::memset(out, 0, static_cast<size_t>(outSize < unitSize ? outSize : unitSize));
}

// Decodes the input into UTF-16 units.
bool Decode(int srcCode, const void* in, int inLen, std::vector<UChar>& units) {
    if (inLen <= 0) return true;
    if (srcCode == kUtf16Code) {
        const size_t count = static_cast<size_t>(inLen) / sizeof(UChar);
        units.resize(count);
        if (count > 0) std::memcpy(units.data(), in, count * sizeof(UChar));
        return true;
    }
    UConverter* conv = Cache().Get(srcCode);
    if (conv == nullptr) return false;
    // A byte never yields more than two UTF-16 units in these sets.
    units.resize(static_cast<size_t>(inLen) * 2 + 1);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, units.data(), static_cast<int32_t>(units.size()),
                                    static_cast<const char*>(in), inLen, &err);
    if (U_FAILURE(err)) return false;
    units.resize(static_cast<size_t>(n));
    return true;
}

// Decodes a byte set straight into the UTF-16 output buffer, as the general path would: the
// input's terminator is dropped, exactly one terminator follows the text, and text that does
// not fit with its terminator is a failure.
int DecodeInto(int srcCode, const void* in, int inLen, void* out, int outSize, long* inUsed, long* outUsed) {
    const int unitSize = static_cast<int>(sizeof(UChar));
    const int32_t capacity = outSize / unitSize;
    UChar* units = static_cast<UChar*>(out);
    int32_t n = 0;
    if (inLen > 0) {
        UConverter* conv = Cache().Get(srcCode);
        if (conv == nullptr || capacity == 0) {
            TerminateEmpty(out, outSize, unitSize);
            return 1;
        }
        UErrorCode err = U_ZERO_ERROR;
        n = ucnv_toUChars(conv, units, capacity, static_cast<const char*>(in), inLen, &err);
        if (U_FAILURE(err)) {
            TerminateEmpty(out, outSize, unitSize);
            return 1;
        }
        if (n > 0 && units[n - 1] == 0) --n;
    }
    if (n + 1 > capacity) {
        TerminateEmpty(out, outSize, unitSize);
        return 1;
    }
    units[n] = 0;
    if (inUsed != nullptr) *inUsed = inLen > 0 ? inLen : 0;
    if (outUsed != nullptr) *outUsed = static_cast<long>(n) * unitSize;
    return 0;
}

}  // namespace

extern "C" int kplConvertText(int /*flags*/, int srcCode, const void* in, int inLen, long* inUsed,
                              int dstCode, void* out, int outSize, long* outUsed) {
    if (inUsed != nullptr) *inUsed = 0;
    if (outUsed != nullptr) *outUsed = 0;
    const int unitSize = dstCode == kUtf16Code ? static_cast<int>(sizeof(UChar)) : 1;
    if (out == nullptr || outSize <= 0) return 1;
    if (SlotOf(srcCode) < 0 || SlotOf(dstCode) < 0 || (in == nullptr && inLen > 0)) {
        TerminateEmpty(out, outSize, unitSize);
        return 1;
    }

    if (dstCode == kUtf16Code && srcCode != kUtf16Code) return DecodeInto(srcCode, in, inLen, out, outSize, inUsed, outUsed);

    // The UTF-16 text between the two converters; kept per thread so that its memory is reused.
    // Aligned UTF-16 input is read where it is.
    thread_local std::vector<UChar> buffer;
    const UChar* text = nullptr;
    size_t length = 0;
    if (srcCode == kUtf16Code && reinterpret_cast<std::uintptr_t>(in) % alignof(UChar) == 0) {
        text = static_cast<const UChar*>(in);
        length = inLen > 0 ? static_cast<size_t>(inLen) / sizeof(UChar) : 0;
    } else {
        buffer.clear();
        if (!Decode(srcCode, in, inLen, buffer)) {
            TerminateEmpty(out, outSize, unitSize);
            return 1;
        }
        text = buffer.data();
        length = buffer.size();
    }
    // The input usually carries its terminator; the output gets exactly one either way.
    if (length > 0 && text[length - 1] == 0) --length;

    long written = 0;
    if (dstCode == kUtf16Code) {
        const size_t bytes = length * sizeof(UChar);
        if (bytes + sizeof(UChar) > static_cast<size_t>(outSize)) {
            TerminateEmpty(out, outSize, unitSize);
            return 1;
        }
        if (bytes > 0) std::memmove(out, text, bytes);
        std::memset(static_cast<char*>(out) + bytes, 0, sizeof(UChar));
        written = static_cast<long>(bytes);
    } else {
        UConverter* conv = Cache().Get(dstCode);
        if (conv == nullptr) {
            TerminateEmpty(out, outSize, unitSize);
            return 1;
        }
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(conv, static_cast<char*>(out), outSize, text,
                                          static_cast<int32_t>(length), &err);
        // Failure includes output that fills the buffer without room for the terminator.
        if (U_FAILURE(err) || n >= outSize) {
            TerminateEmpty(out, outSize, unitSize);
            return 1;
        }
        static_cast<char*>(out)[n] = '\0';
        written = n;
    }
    if (inUsed != nullptr) *inUsed = inLen > 0 ? inLen : 0;
    if (outUsed != nullptr) *outUsed = written;
    return 0;
}
