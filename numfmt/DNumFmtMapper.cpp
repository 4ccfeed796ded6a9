// DNumFmtMapper: picks the writer-supported number format that resembles a source format
// most, by weights over the two token sequences in up to three phases; each later phase only
// separates the candidates that the earlier one left tied at the top.
#include "SSStatus.h"
#include "numfmt/DNumFmtMapper.h"
#include "numfmt/FormatTokens.h"

namespace {

// Phase 0: kinds of field the source uses.
constexpr long kZeroSharedKind = 1000;     // the writer format has a token of that type
constexpr long kZeroMissingKind = -300;    // it has none
// Phases 1 and 2: token against token.
constexpr long kSameText = 1000;           // same type, identical text
constexpr long kWriterTextLonger = 750;    // same type, the writer shows more
constexpr long kOtherText = 150;           // same type, the writer text as long or shorter
constexpr long kSameCommaMark = 50;        // number tokens that agree on grouping
constexpr long kTypeMismatch = -200;       // different types
constexpr long kWriterSectionBreak = -200; // the writer starts a section the source does not
constexpr long kSourceSectionBreak = -50;  // the source starts a section the writer does not
constexpr long kWriterLeftOver = -50;      // each first-phase writer token left over
constexpr long kSourceLeftOver = -200;     // each first-phase source token left over

// The token read at or past the end of a format.
const FormatToken& EndToken() {
    static const FormatToken end;
    return end;
}

}  // namespace

// ---- WeightFormatPair ----

WeightFormatPair::WeightFormatPair() : weight(0), format() {}

WeightFormatPair::WeightFormatPair(long weight_, FormatPosition format_) : weight(weight_), format(format_) {}

WeightFormatPair::WeightFormatPair(const WeightFormatPair& other) : weight(other.weight), format(other.format) {}

WeightFormatPair& WeightFormatPair::operator=(const WeightFormatPair& other) {
    weight = other.weight;
    format = other.format;
    return *this;
}

bool WeightFormatPair::operator<(const WeightFormatPair& other) const { return weight > other.weight; }

// ---- DNumFmtMapper: the sequence ----

DNumFmtMapper::DNumFmtMapper() : writerTokens(new ssmodel_detail::WriterTokens) {}

DNumFmtMapper::DNumFmtMapper(const DNumFmtMapper& other)
    : formats(other.formats), writerTokens(new ssmodel_detail::WriterTokens) {
    TokenizeWriterFormats();
}

DNumFmtMapper& DNumFmtMapper::operator=(const DNumFmtMapper& other) {
    if (this == &other) return *this;
    FormatSequence::iterator target = formats.begin();
    FormatSequence::const_iterator source = other.formats.begin();
    for (; target != formats.end() && source != other.formats.end(); ++target, ++source) *target = *source;
    formats.erase(target, formats.end());
    formats.insert(formats.end(), source, other.formats.end());
    TokenizeWriterFormats();
    return *this;
}

DNumFmtMapper::~DNumFmtMapper() = default;

long DNumFmtMapper::AddWriterSupportedNumFmt(const DNumFmt& format) {
    formats.push_back(format);
    Tokenize(formats.back(), writerTokens->byFormat[&formats.back()]);
    return SS_OK;
}

long DNumFmtMapper::AddWriterSupportedNumFmt(std::string format, long id) {
    DNumFmt added;
    added.SetNumberFormat(format);
    added.AddID(id);
    return AddWriterSupportedNumFmt(added);
}

void DNumFmtMapper::Tokenize(const DNumFmt& format, Tokens& tokens) {
    tokens.tokens.clear();
    tokens.firstPhaseKinds = 1UL << DNumFmt::TOKEN_END;
    FormatToken token;
    long pos = 0;
    for (;;) {
        const long next = format.GetNextTokenAt(pos, token);
        if (token.type == DNumFmt::TOKEN_END) break;
        if (IsFirstFazeToken(token)) tokens.firstPhaseKinds |= 1UL << token.type;
        tokens.tokens.push_back(token);
        pos = next;
    }
}

const DNumFmtMapper::Tokens& DNumFmtMapper::WriterTokensOf(const DNumFmt& format) const {
    return writerTokens->byFormat.find(&format)->second;
}

void DNumFmtMapper::TokenizeWriterFormats() {
    writerTokens->byFormat.clear();
    for (const DNumFmt& format : formats) Tokenize(format, writerTokens->byFormat[&format]);
}

// ---- mapping ----

const DNumFmt& DNumFmtMapper::MapNumberFormat(const DNumFmt& source) {
    if (formats.empty()) return source;
    // The source is read once; every phase works on its tokens.
    Tokens tokens;
    Tokenize(source, tokens);
    CandidateList candidates;
    DoZeroFazeMapping(tokens, candidates);
    if (!ResolveMappedFormatList(candidates)) {
        ReduceMappedFormatList(candidates);
        DoFirstFazeMapping(tokens, candidates);
        if (!ResolveMappedFormatList(candidates)) {
            ReduceMappedFormatList(candidates);
            DoSecondFazeMapping(tokens, candidates);
            if (!ResolveMappedFormatList(candidates)) ReduceMappedFormatList(candidates);
        }
    }
    return *candidates.front().format;
}

long DNumFmtMapper::MapNumberFormatID(const DNumFmt& source) {
    const DNumFmt& mapped = MapNumberFormat(source);
    const auto& ids = mapped.GetIDList();
    return ids.empty() ? 0 : *ids.begin();
}

long DNumFmtMapper::DoZeroFazeMapping(const Tokens& source, CandidateList& candidates) {
    for (FormatSequence::const_iterator at = formats.begin(); at != formats.end(); ++at)
        candidates.push_back(WeightFormatPair(ZeroFazeWeight(source, WriterTokensOf(*at)), at));
    return SS_OK;
}

long DNumFmtMapper::DoFirstFazeMapping(const Tokens& source, CandidateList& candidates) {
    for (WeightFormatPair& candidate : candidates)
        candidate.weight = CalculateLockstepWeight(source, WriterTokensOf(*candidate.format), false);
    return SS_OK;
}

long DNumFmtMapper::DoSecondFazeMapping(const Tokens& source, CandidateList& candidates) {
    for (WeightFormatPair& candidate : candidates)
        candidate.weight = CalculateLockstepWeight(source, WriterTokensOf(*candidate.format), true);
    return SS_OK;
}

bool DNumFmtMapper::ResolveMappedFormatList(CandidateList& candidates) {
    candidates.sort();  // stable: equal weights keep the order of adding
    if (candidates.size() < 2) return true;
    CandidateList::const_iterator second = candidates.begin();
    ++second;
    return candidates.front().weight != second->weight;
}

long DNumFmtMapper::ReduceMappedFormatList(CandidateList& candidates) {
    if (candidates.empty()) return SS_OK;
    const long top = candidates.front().weight;
    CandidateList::iterator at = candidates.begin();
    while (at != candidates.end() && at->weight == top) ++at;
    candidates.erase(at, candidates.end());
    return SS_OK;
}

// ---- weights ----

bool DNumFmtMapper::IsFirstFazeToken(const FormatToken& token) {
    switch (token.type) {
    case DNumFmt::TOKEN_END:
    case DNumFmt::TOKEN_NUMBER:
    case DNumFmt::TOKEN_CURRENCY:
    case DNumFmt::TOKEN_PERCENT:
    case DNumFmt::TOKEN_EXPONENT:
    case DNumFmt::TOKEN_HOUR:
    case DNumFmt::TOKEN_MINUTE:
    case DNumFmt::TOKEN_SECOND:
    case DNumFmt::TOKEN_YEAR:
    case DNumFmt::TOKEN_DAY:
    case DNumFmt::TOKEN_DAY_NAME:
    case DNumFmt::TOKEN_MONTH:
    case DNumFmt::TOKEN_QUARTER:
    case DNumFmt::TOKEN_SECTION:
    case DNumFmt::TOKEN_AMPM:
    case DNumFmt::TOKEN_GENERAL: return true;
    default: return false;
    }
}

long DNumFmtMapper::GetNextToken(const Tokens& format, long pos, const FormatToken*& token) {
    if (pos < 0 || pos >= static_cast<long>(format.tokens.size())) {
        token = &EndToken();
        return pos;
    }
    token = &format.tokens[static_cast<size_t>(pos)];
    return pos + 1;
}

long DNumFmtMapper::GetNextFirstFazeToken(const Tokens& format, long pos, const FormatToken*& token) {
    do {
        pos = GetNextToken(format, pos, token);
    } while (!IsFirstFazeToken(*token));
    return pos;
}

long DNumFmtMapper::CatchUpUntillTokenFirstFaze(const Tokens& format, long pos, DNumFmt::EToken stopType,
                                                long penalty, long& weight) {
    const FormatToken* token = nullptr;
    do {
        pos = GetNextFirstFazeToken(format, pos, token);
        weight += penalty;
    } while (token->type != stopType && token->type != DNumFmt::TOKEN_END);
    return pos;
}

long DNumFmtMapper::ZeroFazeWeight(const Tokens& source, const Tokens& writer) {
    long weight = 0;
    const FormatToken* token = nullptr;
    long pos = 0;
    do {
        pos = GetNextFirstFazeToken(source, pos, token);
        weight += (writer.firstPhaseKinds & (1UL << token->type)) != 0 ? kZeroSharedKind : kZeroMissingKind;
    } while (token->type != DNumFmt::TOKEN_END);
    return weight;
}

long DNumFmtMapper::CalculateZeroFazeWeight(const DNumFmt& source, const DNumFmt& writer) {
    Tokens sourceTokens;
    Tokens writerSide;
    Tokenize(source, sourceTokens);
    Tokenize(writer, writerSide);
    return ZeroFazeWeight(sourceTokens, writerSide);
}

long DNumFmtMapper::CalculateFirstFazeWeight(const DNumFmt& source, const DNumFmt& writer) {
    Tokens sourceTokens;
    Tokens writerSide;
    Tokenize(source, sourceTokens);
    Tokenize(writer, writerSide);
    return CalculateLockstepWeight(sourceTokens, writerSide, false);
}

long DNumFmtMapper::CalculateSecondFazeWeight(const DNumFmt& source, const DNumFmt& writer) {
    Tokens sourceTokens;
    Tokens writerSide;
    Tokenize(source, sourceTokens);
    Tokenize(writer, writerSide);
    return CalculateLockstepWeight(sourceTokens, writerSide, true);
}

long DNumFmtMapper::CalculateLockstepWeight(const Tokens& source, const Tokens& writer, bool everyToken) {
    long weight = 0;
    long sourcePos = 0;
    long writerPos = 0;
    const FormatToken* sourceToken = nullptr;
    const FormatToken* writerToken = nullptr;
    for (;;) {
        if (everyToken) {
            sourcePos = GetNextToken(source, sourcePos, sourceToken);
            writerPos = GetNextToken(writer, writerPos, writerToken);
        } else {
            sourcePos = GetNextFirstFazeToken(source, sourcePos, sourceToken);
            writerPos = GetNextFirstFazeToken(writer, writerPos, writerToken);
        }
        AnalizeTokens(source, writer, *sourceToken, *writerToken, sourcePos, writerPos, weight);
        if (sourceToken->type == DNumFmt::TOKEN_END || writerToken->type == DNumFmt::TOKEN_END) break;
    }
    const bool sourceEnded = sourceToken->type == DNumFmt::TOKEN_END;
    const bool writerEnded = writerToken->type == DNumFmt::TOKEN_END;
    if (sourceEnded && !writerEnded)
        CatchUpUntillTokenFirstFaze(writer, writerPos, DNumFmt::TOKEN_END, kWriterLeftOver, weight);
    else if (writerEnded && !sourceEnded)
        CatchUpUntillTokenFirstFaze(source, sourcePos, DNumFmt::TOKEN_END, kSourceLeftOver, weight);
    return weight;
}

long DNumFmtMapper::AnalizeTokens(const Tokens& source, const Tokens& writer, const FormatToken& sourceToken,
                                  const FormatToken& writerToken, long& sourcePos, long& writerPos, long& weight) {
    if (sourceToken.type == writerToken.type) {
        if (sourceToken.text == writerToken.text)
            weight += kSameText;
        else if (writerToken.text.size() > sourceToken.text.size())
            weight += kWriterTextLonger;
        else
            weight += kOtherText;
        if (sourceToken.type == DNumFmt::TOKEN_NUMBER && sourceToken.commaMark == writerToken.commaMark)
            weight += kSameCommaMark;
    } else if (sourceToken.type == DNumFmt::TOKEN_SECTION) {
        weight += kSourceSectionBreak;
        writerPos = CatchUpUntillTokenFirstFaze(writer, writerPos, DNumFmt::TOKEN_END, kWriterLeftOver, weight);
    } else if (writerToken.type == DNumFmt::TOKEN_SECTION) {
        weight += kWriterSectionBreak;
        sourcePos = CatchUpUntillTokenFirstFaze(source, sourcePos, DNumFmt::TOKEN_END, kSourceLeftOver, weight);
    } else {
        weight += kTypeMismatch;
    }
    return SS_OK;
}
