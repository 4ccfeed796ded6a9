#ifndef SSMODEL_FORMULA_DTOKENSTREAM_H
#define SSMODEL_FORMULA_DTOKENSTREAM_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSExport.h"
#include "formula/DToken.h"

// An ordered sequence of owned tokens with a cursor, as header and footer texts and
// formulas are made of. The cursor stands on a token or on the end position.
class SSMODEL_API DTokenStream {
public:
    // An empty stream, cursor at the end position.
    DTokenStream();
    // A stream holding clones of other's tokens.
    DTokenStream(const DTokenStream& other);
    // Replaces the tokens by clones of other's; self-assignment changes nothing.
    DTokenStream& operator=(const DTokenStream& other);
    // Deletes every token.
    virtual ~DTokenStream();

    // Appends a clone of t (the caller keeps t), cursor on it; returns the clone (owned
    // by the stream), or null for null t.
    virtual DToken* PushToken(const DToken* t);
    // Removes the last token and hands it to the caller (null when empty); the cursor
    // then stands on the first token.
    virtual DToken* PopToken();
    // The last token (cursor on it), or null when empty.
    virtual DToken* GetLast();
    // The first token (cursor on it), or null when empty.
    virtual DToken* GetFirst();
    // Moves the cursor one on: the token there, or null at the end position.
    virtual DToken* GetNext();
    // Moves the cursor one back: that token, or null when empty or on the first token.
    virtual DToken* GetPrevious();
    // Writes each token's dump at the given depth, each on its own line; no header.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);

    // The number of tokens.
    long GetNumTokens();
    // Puts a clone of replacement in old's place and deletes old; 0x00220401 for a null
    // argument, 0x00220605 when old is not in the stream (nothing changes then).
    long ReplaceToken(const DToken* old, const DToken* replacement);
    // Replaces the tokens by clones of src's (through PushToken); null changes nothing;
    // returns 0x00220000.
    long Copy(const DTokenStream* src);

protected:
    // Stores replacement (adopted) in old's place without deleting old; 0x00220401 for a
    // null argument, 0x00220605 when old is not in the stream.
    virtual long Replace(const DToken* old, DToken* replacement);
    // Deletes every token; cursor at the end position; returns 0x00220000.
    virtual long ClearStream();
    // Appends t itself (the stream takes ownership), cursor on it; null for null t.
    virtual DToken* PushTokenNoClone(DToken* t);

private:
    // The position of t (by identity), or the end position when t is not there.
    size_t Find(const DToken* t) const;

    std::vector<std::unique_ptr<DToken>> tokens;
    size_t cursor;
};

#endif
