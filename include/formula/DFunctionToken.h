#ifndef SSMODEL_FORMULA_DFUNCTIONTOKEN_H
#define SSMODEL_FORMULA_DFUNCTIONTOKEN_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSExport.h"
#include "formula/DToken.h"

class DFormulaStream;

// An operator or function of a formula tree: owns its argument subtrees, checks their
// number, walks them in reverse Polish order and rewrites sums and negations.
class SSMODEL_API DFunctionToken : public DToken {
public:
    // Most argument slots a function token can have.
    static const long MAX_ARGS = 1024;

    // Type 0, return type 0, no slots; fills the argument-count table on first use.
    DFunctionToken();
    // A deep copy of other (see Copy).
    DFunctionToken(const DFunctionToken& other);
    // A deep copy of other (see Copy); self-assignment changes nothing.
    DFunctionToken& operator=(const DFunctionToken& other);
    // Deletes every argument subtree.
    ~DFunctionToken() override;

    // Argument counts of the whole subtree, then the marker check; 0x00220613 on failure.
    long Validate() override;
    // A new tree equal to this one plus delta, folding delta into a numeric operand.
    DToken* AdjustThis(double delta) const override;
    // A new tree equal to minus this one; this token is unchanged.
    DToken* Negate() const override;
    // True.
    bool IsFunctionToken() const override;
    using DToken::Copy;
    // A new function token with copies of every argument; the caller owns it.
    DToken* Clone() const override;
    // Writes the type name and the arguments in parentheses, without a final line end;
    // each level below indents one tab more, down to 32 levels below this token (deeper
    // levels keep that indentation, so the dump stays linear in the tree).
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Deep copy: type, return type, cursor and clones of the arguments (an empty slot
    // becomes an invalid marker); 0x00220401 for null src.
    long Copy(const DFunctionToken* src);

    // Stores the return type; returns 0x00220000.
    long SetReturnType(long t);
    // The return type.
    long GetReturnType() const;
    // Sets the slot count: 0x00220604 for n outside 0..1024, 0x00220609 when unchanged,
    // 0x00220608 when existing slots were resized, 0x00220000 for the first slots.
    long SetNumArgs(long n);
    // The number of slots.
    long GetNumArgs() const;
    // Stores a clone of t in slot i, growing the slots and deleting the old argument;
    // 0x00220401 for null t, 0x00220602 for i < 0, 0x00220604 for i >= 1024.
    long SetArg(long i, const DToken* t);
    // Stores a clone of t in slot i without deleting the old argument (the caller owns
    // it now); 0x00220401 for null t, 0x00220602 for i outside the slots.
    long ReplaceArg(long i, const DToken* t);
    // Removes slot i and deletes its argument; 0x00220602 for i outside the slots.
    long DeleteArg(long i);
    // Deletes every argument and removes all slots; returns 0x00220000.
    long DeleteArgs();
    // Exchanges slots i and j; 0x00220602 when either is outside the slots (unless i = j).
    long SwapArgs(long i, long j);
    // The argument in slot i (owned by this token), or null for an empty or missing slot.
    DToken* GetArg(long i);
    // Replaces argument i by its AdjustThis(d); 0x00220613 for a missing or empty slot.
    long AdjustArg(long i, double d);
    // The walk cursor.
    long GetCurrArgIndex() const;
    // Stores the walk cursor unchecked; returns 0x00220000.
    long SetCurrArgIndex(long i);
    // Sets the walk cursor to 0 here and in every function argument below; 0x00220000.
    long ResetCurrArgIndex();
    // The next token of the reverse Polish walk of this subtree, or null at its end;
    // an empty slot met on the way receives a "*NO_ARG*" string token.
    DToken* GetNextToken();
    // Number of tokens below this one: one per slot plus those below function arguments.
    long GetNumTokens() const;

protected:
    // Adopts t into slot i, growing the slots and deleting the old argument;
    // 0x00220401 for null t, 0x00220602 for i < 0, 0x00220604 beyond 1024 slots.
    long SetArgNoClone(long i, DToken* t);

private:
    friend class DFormulaStream;

    // 0x00220613 when the slot count is outside the type's least and greatest count.
    long ValidateNumArgs();
    // Resizes the slots to n, keeping the first arguments and deleting the rest.
    void AdjustArgArray(long n);
    // Takes the argument out of slot i without deleting it; the caller owns it.
    DToken* ReleaseArg(long i);

    long returnType;
    std::vector<std::unique_ptr<DToken>> args;
    long currArg;
};

#endif
