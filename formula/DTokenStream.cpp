/*
 * Keeps an ordered list of formula tokens that it owns, with a cursor for walking them in both
 * directions. Pushing, popping and clearing also move the cursor, so start a walk with GetFirst or
 * GetLast after changing the stream. PushToken and ReplaceToken clone what they are given, while
 * PushTokenNoClone and Replace take over the pointer itself.
 */
#include "formula/DTokenStream.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

DTokenStream::DTokenStream() : cursor(0) {}

DTokenStream::DTokenStream(const DTokenStream& other) : cursor(0)
{
    // Cloned directly: a derived stream is not constructed yet, so PushToken would not
    // reach its override anyway.
    for (const std::unique_ptr<DToken>& t : other.tokens)
        tokens.emplace_back(t->Clone());
    cursor = tokens.empty() ? 0 : tokens.size() - 1;
}

DTokenStream& DTokenStream::operator=(const DTokenStream& other)
{
    Copy(&other);
    return *this;
}

DTokenStream::~DTokenStream() = default;

DToken* DTokenStream::PushToken(const DToken* t)
{
    if (t == nullptr)
        return nullptr;
    return PushTokenNoClone(t->Clone());
}

// Ownership passes to the caller, who has to delete the token; an empty stream gives null.
DToken* DTokenStream::PopToken()
{
    DToken* last = nullptr;
    if (!tokens.empty()) {
        last = tokens.back().release();
        tokens.pop_back();
    }
    cursor = 0;  // the first token, or the end position of an empty stream
    return last;
}

DToken* DTokenStream::GetLast()
{
    if (tokens.empty())
        return nullptr;
    cursor = tokens.size() - 1;
    return tokens[cursor].get();
}

DToken* DTokenStream::GetFirst()
{
    if (tokens.empty())
        return nullptr;
    cursor = 0;
    return tokens[cursor].get();
}

// Advances before reading, so it never returns the current token. With three tokens and the cursor
// on the last, it moves to position 3 and gives null; GetPrevious then returns the last token
// again.
DToken* DTokenStream::GetNext()
{
    if (cursor >= tokens.size())
        return nullptr;
    ++cursor;
    return cursor < tokens.size() ? tokens[cursor].get() : nullptr;
}

DToken* DTokenStream::GetPrevious()
{
    if (tokens.empty() || cursor == 0)
        return nullptr;
    if (cursor > tokens.size())
        cursor = tokens.size();
    --cursor;
    return tokens[cursor].get();
}

void DTokenStream::DumpData(std::ofstream& out, long depth, char* indent)
{
    for (const std::unique_ptr<DToken>& t : tokens) {
        t->DumpData(out, depth, indent);
        ssmodel_detail::EndLine(out);
    }
}

long DTokenStream::GetNumTokens()
{
    return static_cast<long>(tokens.size());
}

long DTokenStream::ReplaceToken(const DToken* old, const DToken* replacement)
{
    if (old == nullptr || replacement == nullptr)
        return SSR_NULL_ARG;
    DToken* copy = replacement->Clone();
    const long status = Replace(old, copy);
    if (status != SS_OK) {
        delete copy;
        return status;
    }
    // Replace has let go of the old token, so it is deleted here and the caller's pointer to it
    // becomes invalid.
    delete old;
    return SS_OK;
}

long DTokenStream::Copy(const DTokenStream* src)
{
    // Copying a stream onto itself must stop here, since ClearStream would destroy the tokens
    // before they are read.
    if (src == nullptr || src == this)
        return SS_OK;
    ClearStream();
    for (const std::unique_ptr<DToken>& t : src->tokens)
        PushToken(t.get());
    return SS_OK;
}

// Takes ownership of the replacement only on success; after an error it still belongs to the
// caller.
long DTokenStream::Replace(const DToken* old, DToken* replacement)
{
    if (old == nullptr || replacement == nullptr)
        return SSR_NULL_ARG;
    const size_t at = Find(old);
    if (at >= tokens.size())
        return SSR_TOKEN_NOT_FOUND;
    // The replaced token is not ours any more: whoever replaced it disposes of it.
    (void)tokens[at].release();
    tokens[at].reset(replacement);
    return SS_OK;
}

long DTokenStream::ClearStream()
{
    tokens.clear();
    cursor = 0;
    return SS_OK;
}

DToken* DTokenStream::PushTokenNoClone(DToken* t)
{
    if (t == nullptr)
        return nullptr;
    tokens.emplace_back(t);
    cursor = tokens.size() - 1;
    return t;
}

// Compares addresses, not contents, and returns the token count when nothing matches.
size_t DTokenStream::Find(const DToken* t) const
{
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].get() == t)
            return i;
    return tokens.size();
}
