// DNumFmtMapper: picks the writer-supported number format that resembles a source format
// most, by weights over the two token sequences in up to three phases; each later phase only
// separates the candidates that the earlier one left tied at the top.
#include <set>

#include "SSStatus.h"
#include "numfmt/DNumFmtMapper.h"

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

DNumFmtMapper::DNumFmtMapper() = default;

DNumFmtMapper::DNumFmtMapper(const DNumFmtMapper& other) : formats(other.formats) {}

DNumFmtMapper& DNumFmtMapper::operator=(const DNumFmtMapper& other) {
    if (this == &other) return *this;
    FormatSequence::iterator target = formats.begin();
    FormatSequence::const_iterator source = other.formats.begin();
    for (; target != formats.end() && source != other.formats.end(); ++target, ++source) *target = *source;
    formats.erase(target, formats.end());
    formats.insert(formats.end(), source, other.formats.end());
    return *this;
}

DNumFmtMapper::~DNumFmtMapper() = default;

long DNumFmtMapper::AddWriterSupportedNumFmt(const DNumFmt& format) {
    formats.push_back(format);
    return SS_OK;
}

long DNumFmtMapper::AddWriterSupportedNumFmt(std::string format, long id) {
    DNumFmt added;
    added.SetNumberFormat(format);
    added.AddID(id);
    formats.push_back(added);
    return SS_OK;
}

// ---- mapping ----

const DNumFmt& DNumFmtMapper::MapNumberFormat(const DNumFmt& source) {
    if (formats.empty()) return source;
    CandidateList candidates;
    DoZeroFazeMapping(source, candidates);
    if (!ResolveMappedFormatList(candidates)) {
        ReduceMappedFormatList(candidates);
        DoFirstFazeMapping(source, candidates);
        if (!ResolveMappedFormatList(candidates)) {
            ReduceMappedFormatList(candidates);
            DoSecondFazeMapping(source, candidates);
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

long DNumFmtMapper::DoZeroFazeMapping(const DNumFmt& source, CandidateList& candidates) {
    for (FormatSequence::const_iterator at = formats.begin(); at != formats.end(); ++at)
        candidates.push_back(WeightFormatPair(CalculateZeroFazeWeight(source, *at), at));
    return SS_OK;
}

long DNumFmtMapper::DoFirstFazeMapping(const DNumFmt& source, CandidateList& candidates) {
    for (WeightFormatPair& candidate : candidates)
        candidate.weight = CalculateFirstFazeWeight(source, *candidate.format);
    return SS_OK;
}

long DNumFmtMapper::DoSecondFazeMapping(const DNumFmt& source, CandidateList& candidates) {
    for (WeightFormatPair& candidate : candidates)
        candidate.weight = CalculateSecondFazeWeight(source, *candidate.format);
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

long DNumFmtMapper::GetNextFirstFazeToken(const DNumFmt& format, long pos, FormatToken& token) {
    do {
        pos = format.GetNextTokenAt(pos, token);
    } while (!IsFirstFazeToken(token));
    return pos;
}

long DNumFmtMapper::CatchUpUntillTokenFirstFaze(const DNumFmt& format, long pos, DNumFmt::EToken stopType,
                                                long penalty, long& weight) {
    FormatToken token;
    do {
        pos = GetNextFirstFazeToken(format, pos, token);
        weight += penalty;
    } while (token.type != stopType && token.type != DNumFmt::TOKEN_END);
    return pos;
}

long DNumFmtMapper::CalculateZeroFazeWeight(const DNumFmt& source, const DNumFmt& writer) {
    std::set<long> writerKinds;
    FormatToken token;
    long pos = 0;
    do {
        pos = GetNextFirstFazeToken(writer, pos, token);
        writerKinds.insert(token.type);
    } while (token.type != DNumFmt::TOKEN_END);

    long weight = 0;
    pos = 0;
    do {
        pos = GetNextFirstFazeToken(source, pos, token);
        weight += writerKinds.count(token.type) != 0 ? kZeroSharedKind : kZeroMissingKind;
    } while (token.type != DNumFmt::TOKEN_END);
    return weight;
}

long DNumFmtMapper::CalculateFirstFazeWeight(const DNumFmt& source, const DNumFmt& writer) {
    return CalculateLockstepWeight(source, writer, false);
}

long DNumFmtMapper::CalculateSecondFazeWeight(const DNumFmt& source, const DNumFmt& writer) {
    return CalculateLockstepWeight(source, writer, true);
}

long DNumFmtMapper::CalculateLockstepWeight(const DNumFmt& source, const DNumFmt& writer, bool everyToken) {
    long weight = 0;
    long sourcePos = 0;
    long writerPos = 0;
    FormatToken sourceToken;
    FormatToken writerToken;
    for (;;) {
        if (everyToken) {
            sourcePos = source.GetNextTokenAt(sourcePos, sourceToken);
            writerPos = writer.GetNextTokenAt(writerPos, writerToken);
        } else {
            sourcePos = GetNextFirstFazeToken(source, sourcePos, sourceToken);
            writerPos = GetNextFirstFazeToken(writer, writerPos, writerToken);
        }
        AnalizeTokens(source, writer, sourceToken, writerToken, sourcePos, writerPos, weight);
        if (sourceToken.type == DNumFmt::TOKEN_END || writerToken.type == DNumFmt::TOKEN_END) break;
    }
    const bool sourceEnded = sourceToken.type == DNumFmt::TOKEN_END;
    const bool writerEnded = writerToken.type == DNumFmt::TOKEN_END;
    if (sourceEnded && !writerEnded)
        CatchUpUntillTokenFirstFaze(writer, writerPos, DNumFmt::TOKEN_END, kWriterLeftOver, weight);
    else if (writerEnded && !sourceEnded)
        CatchUpUntillTokenFirstFaze(source, sourcePos, DNumFmt::TOKEN_END, kSourceLeftOver, weight);
    return weight;
}

long DNumFmtMapper::AnalizeTokens(const DNumFmt& source, const DNumFmt& writer, FormatToken sourceToken,
                                  FormatToken writerToken, long& sourcePos, long& writerPos, long& weight) {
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
