// DNumFmtMapper: the number formats a writer supports, and the closest of them for any
// source number format, found by comparing token sequences in up to three phases.
#ifndef SSMODEL_NUMFMT_DNUMFMTMAPPER_H
#define SSMODEL_NUMFMT_DNUMFMTMAPPER_H

#include <list>
#include <memory>
#include <string>

#include "SSExport.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/FormatToken.h"
#include "numfmt/WeightFormatPair.h"

namespace ssmodel_detail {
struct TokenizedFormat;
struct WriterTokens;
}

// Holds copies of the writer-supported formats in the order of adding (never reordered or
// removed) and maps a source format onto the one that resembles it most; ties go to the
// format added first. Each format string is read into tokens once: the writer formats when
// they are added, the source once per mapping.
class SSMODEL_API DNumFmtMapper {
public:
    // No writer-supported formats.
    DNumFmtMapper();
    // Copies every format with its IDs, index and parent list.
    DNumFmtMapper(const DNumFmtMapper& other);
    // Assigns format by format over the common length, drops the surplus, copies the rest.
    DNumFmtMapper& operator=(const DNumFmtMapper& other);
    // Destroys every format.
    ~DNumFmtMapper();

    // Appends a copy of the format (its IDs included); SS_OK always.
    long AddWriterSupportedNumFmt(const DNumFmt& format);
    // Appends a format with this string and this ID; SS_OK always.
    long AddWriterSupportedNumFmt(std::string format, long id);

    // The writer-supported format closest to source (a reference that lives as long as the
    // mapper and is not assigned to); source itself when no format was added.
    const DNumFmt& MapNumberFormat(const DNumFmt& source);
    // The lowest ID of MapNumberFormat's result; 0 when that result has no ID.
    long MapNumberFormatID(const DNumFmt& source);

protected:
    // Phase 0: +1000 for each first-phase token of source whose type writer also has,
    // -300 for each it lacks; the end tokens always match.
    long CalculateZeroFazeWeight(const DNumFmt& source, const DNumFmt& writer);
    // Phase 1: the first-phase tokens of both formats compared in lockstep.
    long CalculateFirstFazeWeight(const DNumFmt& source, const DNumFmt& writer);
    // Phase 2: every token of both formats compared in lockstep.
    long CalculateSecondFazeWeight(const DNumFmt& source, const DNumFmt& writer);

private:
    typedef std::list<DNumFmt> FormatSequence;
    typedef std::list<WeightFormatPair> CandidateList;

    typedef ssmodel_detail::TokenizedFormat Tokens;

    // Fills the candidate list with every writer format and its phase-0 weight; SS_OK.
    long DoZeroFazeMapping(const Tokens& source, CandidateList& candidates);
    // Replaces each candidate's weight by its phase-1 weight; SS_OK.
    long DoFirstFazeMapping(const Tokens& source, CandidateList& candidates);
    // Replaces each candidate's weight by its phase-2 weight; SS_OK.
    long DoSecondFazeMapping(const Tokens& source, CandidateList& candidates);
    // Stable sort, heaviest first; true when the first candidate is alone at the top.
    bool ResolveMappedFormatList(CandidateList& candidates);
    // Keeps only the candidates that share the first one's weight; SS_OK.
    long ReduceMappedFormatList(CandidateList& candidates);

    // Reads a format string into its tokens.
    void Tokenize(const DNumFmt& format, Tokens& tokens);
    // The tokens of a writer-supported format, read when it was added.
    const Tokens& WriterTokensOf(const DNumFmt& format) const;
    // Reads every writer-supported format into tokens again.
    void TokenizeWriterFormats();

    // Phase 0 on formats read into tokens.
    long ZeroFazeWeight(const Tokens& source, const Tokens& writer);
    // Phases 1 and 2: walks both formats in lockstep with the given token reader; positions
    // are token positions.
    long CalculateLockstepWeight(const Tokens& source, const Tokens& writer, bool everyToken);
    // Scores one source token against one writer token; a section break on one side skips
    // the rest of the other side. SS_OK.
    long AnalizeTokens(const Tokens& source, const Tokens& writer, const FormatToken& sourceToken,
                       const FormatToken& writerToken, long& sourcePos, long& writerPos, long& weight);
    // Reads first-phase tokens through the stop type or the end, adding the penalty for each
    // one read; returns the position after the last.
    long CatchUpUntillTokenFirstFaze(const Tokens& format, long pos, DNumFmt::EToken stopType,
                                     long penalty, long& weight);
    // Reads tokens from pos up to and including the next first-phase token (the end token at
    // or past the last position); returns the position after it.
    long GetNextFirstFazeToken(const Tokens& format, long pos, const FormatToken*& token);
    // Reads the token at pos (the end token at or past the last position); returns the
    // position after it.
    long GetNextToken(const Tokens& format, long pos, const FormatToken*& token);
    // True for the token types that phases 0 and 1 look at.
    bool IsFirstFazeToken(const FormatToken& token);

    FormatSequence formats;
    // The writer formats read into tokens, by the address of their copy in `formats`.
    std::unique_ptr<ssmodel_detail::WriterTokens> writerTokens;
};

#endif  // SSMODEL_NUMFMT_DNUMFMTMAPPER_H
