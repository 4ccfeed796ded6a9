#ifndef SSMODEL_FORMULA_DFORMULASTREAM_H
#define SSMODEL_FORMULA_DFORMULASTREAM_H

#include <fstream>

#include "SSExport.h"
#include "formula/DFunctionToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"

// A formula built in reverse Polish order into one root token, validated against the
// argument counts and a writer's check, and walked back out; an invalid formula is
// replaced by the marker token KPL_INVALID_FUNC.
class SSMODEL_API DFormulaStream : public DTokenStream {
public:
    // A writer's check: may accept (zero reason code), reject (non-zero reason) or store
    // a replacement in *token, disposing of the token it replaced.
    typedef long (*CheckFunction)(DToken** token);

    // An empty, valid stream.
    DFormulaStream();
    // A valid stream holding clones of other's tokens.
    DFormulaStream(const DFormulaStream& other);
    // Replaces the tokens by clones of other's (none when this stream is invalid); the
    // valid flag is kept.
    DFormulaStream& operator=(const DFormulaStream& other);
    ~DFormulaStream() override;

    // As DTokenStream::PushToken; null when the stream was invalidated.
    DToken* PushToken(const DToken* t) override;
    // As DTokenStream::PopToken; null when the stream was invalidated.
    DToken* PopToken() override;

    // Appends a clone of f that takes its arguments off the end of the stream; returns
    // the token now in the stream (owned by it), or null for null f.
    DFunctionToken* PushFunctionToken(DFunctionToken* f);
    // The next token of the formula in reverse Polish order; null once at the end of
    // each walk. A whole walk takes time linear in the tree and constant stack; a walk
    // resumes where the previous token was given, so change the tree only between walks
    // (the stream's own changes start a new walk).
    DToken* GetNextToken();
    // Validates the one root token with check: 0 on success, 0x00220605 when the stream
    // is not one token, 0x00220401 for a null check, 0x00220613 for an invalid formula
    // (which the stream then holds as the invalid marker).
    long Validate(CheckFunction check);
    // Validates the tree at *p with check, pre-order, folding constants where arguments
    // were replaced; 0x00220613 for an empty tree or slot, 0x00220401 for null p or check.
    // The argument counts of each token are checked once (tokens a check puts in place
    // are checked where the walk reaches them), with constant stack at any depth.
    long ValidateToken(DToken** p, CheckFunction check);
    // Deletes the tokens, leaves the invalid marker alone and refuses further pushes;
    // returns 0x00220000.
    long InvalidateStream();
    // False once InvalidateStream() was called.
    bool IsValidStream();
    // Replaces the tokens by clones of src's (none when this stream is invalid); null
    // changes nothing.
    void Copy(const DFormulaStream* src);
    using DTokenStream::Copy;
    // A new valid stream with clones of the tokens; the caller owns it.
    DFormulaStream* Clone() const;
    // Writes the formula in walk order on one line, function tokens with their argument
    // counts, separated by ", "; no line end.
    void DumpPolishStream(std::ofstream& out, long depth, char* indent);

protected:
    // As DTokenStream::Replace; a walk under way starts again.
    long Replace(const DToken* old, DToken* replacement) override;
    // As DTokenStream::ClearStream; a walk under way starts again.
    long ClearStream() override;

private:
    // Where the next step of a walk of root's tree begins: where the previous one ended
    // when the tree still leads there, else root.
    DFunctionToken* ResumeWalkAt(DFunctionToken* root);
    // Replaces *p by a new invalid marker, deleting what it held; returns 0x00220613.
    long InvalidateStream(DToken** p);
    // Folds a sum or difference of a function and a number into the function; returns 0
    // (0x00220613 for an empty *p).
    long ReduceFunc(DToken** p);

    DToken* walkPosition;
    bool valid;
};

#endif
