// Converting short labels between Windows ANSI, Unicode and Shift-JIS through DString (which
// calls kplConvertText), against a loop that calls ICU directly with converters it keeps
// open, on the same strings.
#include <unicode/ucnv.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <ssmodel.h>

namespace {

// The labels in the three encodings: Latin text with accents, and Japanese text.
struct Labels {
    // The vectors run in parallel: entry i of ansi and latinUnicode is one text, and so is entry i
    // of sjis and japaneseUnicode. All four have the same length.
    std::vector<std::string> ansi;              // Windows ANSI bytes
    std::vector<std::u16string> latinUnicode;  // the same texts in UTF-16
    std::vector<std::string> sjis;              // Shift-JIS bytes
    std::vector<std::u16string> japaneseUnicode;
};

// Gives null when ICU can't open the converter. Otherwise the caller owns it and has to close it
// with ucnv_close.
UConverter* Open(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &err);
    return U_FAILURE(err) ? nullptr : c;
}

// A failed conversion, including a result longer than the 256 bytes, gives an empty string. The
// labels built here stay far below that: the longest Latin one has two words of seven letters, two
// spaces and three digits, 19 bytes in all.
std::string FromUnicode(UConverter* c, const std::u16string& text) {
    char buffer[256];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, buffer, sizeof buffer, text.data(), static_cast<int32_t>(text.size()), &err);
    return U_FAILURE(err) ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

// Builds the labels on first use and again only when more are asked for, so the set may be larger
// than count and callers must stop at count. The seed is fixed, so a larger set begins with the
// same labels as a smaller one.
const Labels& LabelsOf(size_t count) {
    static Labels labels;
    if (labels.ansi.size() >= count) return labels;
    static const char16_t* const kWords[] = {u"Region", u"Total", u"Café", u"Müller", u"Straße", u"Q1", u"Coût",
                                             u"Año", u"Résumé", u"Sales", u"Invoice", u"Øre"};
    static const char16_t* const kJapanese[] = {u"東京", u"大阪", u"売上", u"合計", u"カタカナ", u"ｶﾞｰﾃﾞﾝ", u"四半期",
                                                u"支店", u"データ", u"テスト"};
    UConverter* ansi = Open("windows-1252");
    UConverter* sjis = Open("windows-932");
    std::mt19937 rng(3);
    // Empties all four vectors together before the rebuild; otherwise the new labels would be
    // appended to the smaller set.
    labels = Labels();
    for (size_t i = 0; i < count; ++i) {
        std::u16string latin = kWords[rng() % 12];
        latin += u' ';
        latin += kWords[rng() % 12];
        latin += u' ';
        // The digits are ASCII, so each char becomes one UTF-16 unit by a plain cast. Label 1234
        // ends in "234".
        for (char c : std::to_string(i % 1000)) latin += static_cast<char16_t>(c);
        std::u16string japanese = kJapanese[rng() % 10];
        japanese += kJapanese[rng() % 10];
        for (char c : std::to_string(i % 100)) japanese += static_cast<char16_t>(c);
        // The bytes are made from the UTF-16 text itself, which keeps both forms of a label equal
        // and lets the two directions be measured on the same texts.
        labels.ansi.push_back(FromUnicode(ansi, latin));
        labels.latinUnicode.push_back(latin);
        labels.sjis.push_back(FromUnicode(sjis, japanese));
        labels.japaneseUnicode.push_back(japanese);
    }
    ucnv_close(ansi);
    ucnv_close(sjis);
    return labels;
}

// Views the UTF-16 units as the library's 16-bit character type without copying. The pointer
// carries no length, so c_str() supplies the terminating zero, and it is valid only while the
// string lives unchanged.
const unsigned short* Wide(const std::u16string& s) { return reinterpret_cast<const unsigned short*>(s.c_str()); }

// ---- through the library ----

void LibraryToUnicode(benchmark::State& state, bool japanese) {
    const size_t count = static_cast<size_t>(state.range(0));
    // The labels are built here, before the loop, so making them is not part of the measured time.
    const std::vector<std::string>& source = japanese ? LabelsOf(count).sjis : LabelsOf(count).ansi;
    const long type = japanese ? TYPE_SHIFT_JIS : TYPE_WIN_ANSI;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            // A new DString per label puts its construction and destruction into the measured
            // time, together with the conversion.
            DString label;
            label.SetString(source[i].c_str(), type);
            benchmark::DoNotOptimize(label.GetWideString(TYPE_UNICODE));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LibraryFromUnicode(benchmark::State& state, bool japanese) {
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<std::u16string>& source = japanese ? LabelsOf(count).japaneseUnicode : LabelsOf(count).latinUnicode;
    const long type = japanese ? TYPE_SHIFT_JIS : TYPE_WIN_ANSI;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            DString label(Wide(source[i]));
            benchmark::DoNotOptimize(label.GetString(type));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- ICU directly, converters opened once ----

void IcuToUnicode(benchmark::State& state, bool japanese) {
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<std::string>& source = japanese ? LabelsOf(count).sjis : LabelsOf(count).ansi;
    // Opened once before the loop and closed after it, so the cost of opening is left out of the
    // time per label.
    UConverter* conv = Open(japanese ? "windows-932" : "windows-1252");
    UChar buffer[256];
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            // The error code has to start fresh for each label: ICU calls return at once when they
            // are handed a code that already signals failure.
            UErrorCode err = U_ZERO_ERROR;
            benchmark::DoNotOptimize(ucnv_toUChars(conv, buffer, 256, source[i].data(),
                                                   static_cast<int32_t>(source[i].size()), &err));
            // Makes the compiler treat the buffer as read, so that the writes of converted text
            // can't be dropped; DoNotOptimize above covers only the returned length.
            benchmark::ClobberMemory();
        }
    }
    ucnv_close(conv);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void IcuFromUnicode(benchmark::State& state, bool japanese) {
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<std::u16string>& source = japanese ? LabelsOf(count).japaneseUnicode : LabelsOf(count).latinUnicode;
    UConverter* conv = Open(japanese ? "windows-932" : "windows-1252");
    char buffer[256];
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            UErrorCode err = U_ZERO_ERROR;
            benchmark::DoNotOptimize(ucnv_fromUChars(conv, buffer, 256, source[i].data(),
                                                     static_cast<int32_t>(source[i].size()), &err));
            benchmark::ClobberMemory();
        }
    }
    ucnv_close(conv);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

// The last argument picks the labels: false for the Latin ones in Windows ANSI, true for the
// Japanese ones in Shift-JIS. Each library run is followed by the ICU run for the same direction
// and text.
BENCHMARK_CAPTURE(LibraryToUnicode, WinAnsi, false)->Apply(Sizes);
BENCHMARK_CAPTURE(IcuToUnicode, WinAnsi, false)->Apply(Sizes);
BENCHMARK_CAPTURE(LibraryFromUnicode, WinAnsi, false)->Apply(Sizes);
BENCHMARK_CAPTURE(IcuFromUnicode, WinAnsi, false)->Apply(Sizes);
BENCHMARK_CAPTURE(LibraryToUnicode, ShiftJIS, true)->Apply(Sizes);
BENCHMARK_CAPTURE(IcuToUnicode, ShiftJIS, true)->Apply(Sizes);
BENCHMARK_CAPTURE(LibraryFromUnicode, ShiftJIS, true)->Apply(Sizes);
BENCHMARK_CAPTURE(IcuFromUnicode, ShiftJIS, true)->Apply(Sizes);

BENCHMARK_MAIN();
