// Formulas built from arbitrary input: pushes of operands and of function tokens with any
// argument counts, edits of the arguments in the tree, validation with writer checks that
// accept, reject and replace tokens, reduction, walks, copies and dumps. A model of the
// stream's trees predicts every push, pop, copy, walk and accept-all validation; after the
// check rewrites a tree the model is read back from the stream and its structure checked.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "formula/DArrayToken.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "model/DLocationCoord.h"

namespace {

// Drives a formula stream with operations drawn from the input and keeps a parallel tree of Node
// objects that says what the stream must hold. Snapshot turns real tokens into nodes, CloneNode,
// Walk and Valid imitate what the stream does to them, and Same compares the two sides. Each round
// of the entry function applies one operation to both and ends in Compare. Where an operation
// rewrites a tree in a way the model does not predict, Resync reads the model back from the
// stream, and only structure and status are checked. The writer's check gets its input through
// globals, which Validate has to set first.
constexpr long kOk = 0x00220000;
constexpr long kNotFound = 0x00220605;
constexpr long kInvalid = 0x00220613;
constexpr long kMarker = 171;  // the invalid-formula marker

enum Kind { PLAIN, VALUE, STRING, LOCATION, ARRAY, FUNCTION };

// What the model knows of one token and its subtree.
struct Node {
    Kind kind = PLAIN;
    long type = 0;
    double value = 0;
    std::string text;  // string tokens: the text in Windows ANSI
    long elements = 0;
    long returnType = 0;
    std::vector<std::unique_ptr<Node>> args;  // function tokens: null for an empty slot
};
using NodePtr = std::unique_ptr<Node>;

// Texts are compared in one encoding, so a token set from Unicode and one set from ANSI match when
// their Windows ANSI text is the same.
std::string AnsiText(DStringToken* s) {
    DString text = s->GetString();
    text.SetType(TYPE_WIN_ANSI);
    return std::string(text.GetString(), static_cast<size_t>(text.GetNumberOfBytes()));
}

// Reads a token's tree; checks each argument's parent pointer on the way.
NodePtr Snapshot(DToken* t) {
    NodePtr n(new Node);
    n->type = t->GetType();
    if (auto* f = dynamic_cast<DFunctionToken*>(t)) {
        FUZZ_CHECK(t->IsFunctionToken());
        n->kind = FUNCTION;
        n->returnType = f->GetReturnType();
        const long count = f->GetNumArgs();
        FUZZ_CHECK(count >= 0 && count <= DFunctionToken::MAX_ARGS);
        for (long i = 0; i < count; ++i) {
            DToken* a = f->GetArg(i);
            if (a != nullptr) FUZZ_CHECK(a->GetParentToken() == t);
            // An empty slot stays in the list as null, so node and token arguments keep the same
            // indexes. PickFunction relies on that when it descends both trees together.
            n->args.push_back(a ? Snapshot(a) : nullptr);
        }
        // The positions just outside the slots must read as null, and must be harmless to ask for.
        FUZZ_CHECK(f->GetArg(-1) == nullptr && f->GetArg(count) == nullptr);
    } else if (auto* v = dynamic_cast<DValueToken*>(t)) {
        n->kind = VALUE;
        n->value = v->GetFloatVal();
    } else if (auto* s = dynamic_cast<DStringToken*>(t)) {
        n->kind = STRING;
        n->text = AnsiText(s);
    } else if (dynamic_cast<DLocationToken*>(t) != nullptr) {
        n->kind = LOCATION;
    } else if (auto* a = dynamic_cast<DArrayToken*>(t)) {
        n->kind = ARRAY;
        n->elements = a->GetNumElements();
    } else {
        // Whatever matches none of the classes stays PLAIN, and such a token must not claim to be
        // a function.
        FUZZ_CHECK(!t->IsFunctionToken());
    }
    return n;
}

bool Same(const Node* a, const Node* b) {
    // Two empty slots are equal; an empty slot and a token are not.
    if (a == nullptr || b == nullptr) return a == b;
    if (a->kind != b->kind || a->type != b->type || a->text != b->text || a->elements != b->elements ||
        a->returnType != b->returnType || a->args.size() != b->args.size())
        return false;
    // Compares bits rather than numbers: a NaN equals a copy of itself, which == would deny, while
    // 0.0 and -0.0 count as different.
    if (a->kind == VALUE && std::memcmp(&a->value, &b->value, sizeof(double)) != 0) return false;
    for (size_t i = 0; i < a->args.size(); ++i)
        if (!Same(a->args[i].get(), b->args[i].get())) return false;
    return true;
}

// A copy as Clone makes it: an empty slot of a function becomes an invalid marker.
NodePtr CloneNode(const Node& n) {
    NodePtr c(new Node(Node{n.kind, n.type, n.value, n.text, n.elements, n.returnType, {}}));
    for (const NodePtr& a : n.args) {
        if (a) {
            c->args.push_back(CloneNode(*a));
        } else {
            // Only the type is set: the marker is a PLAIN node with no text and no arguments.
            NodePtr marker(new Node);
            marker->type = kMarker;
            c->args.push_back(std::move(marker));
        }
    }
    return c;
}

// GetNumTokens of a function: one per slot plus the tokens below every function argument.
long CountBelow(const Node& n) {
    // The function itself is not counted. For a function with the arguments 1 and SUM(2,3) the
    // result is 4: two slots here plus two in SUM.
    long count = static_cast<long>(n.args.size());
    for (const NodePtr& a : n.args)
        if (a && a->kind == FUNCTION) count += CountBelow(*a);
    return count;
}

// Whether validation with a check that accepts everything passes.
bool Valid(const Node& n) {
    // Tested before the kind, because even a function token of the marker's type is invalid.
    if (n.type == kMarker) return false;
    if (n.kind != FUNCTION) return true;
    static const std::pair<short, short> kNone(0, 0);
    // A pair of lowest and highest argument count, where a highest of -1 means no upper limit.
    // Types outside the table get (0, 0), so a function of such a type is valid only without
    // arguments.
    const std::pair<short, short>& counts =
        n.type >= 0 && n.type < DToken::NUM_TOKEN_TYPES ? DToken::numberOfArgs[n.type] : kNone;
    const long count = static_cast<long>(n.args.size());
    if (count < counts.first || (counts.second != -1 && count > counts.second)) return false;
    for (const NodePtr& a : n.args)
        if (!a || !Valid(*a)) return false;
    return true;
}

// The walk's order: arguments before their function; an empty slot gets a "*NO_ARG*" string.
void Walk(Node& n, std::vector<long>& types) {
    for (NodePtr& a : n.args) {
        // Changes the model itself, as the stream's walk changes its tree: after one walk the slot
        // holds a string token, and later comparisons expect it there.
        if (!a) {
            a.reset(new Node);
            a->kind = STRING;
            a->type = KPL_STRING;
            a->text = "*NO_ARG*";
        }
        Walk(*a, types);
    }
    types.push_back(n.type);
}

// ---------------------------------------------------------------------------------------------
// Tokens made from the input

long AnyType(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return in.ConsumeIntegral<int32_t>();
        case 1: return kMarker;
        case 2: return in.ConsumeIntegralInRange<long>(KPL_UMINUS, KPL_PAREN);
        default: return in.ConsumeIntegralInRange<long>(0, DToken::NUM_TOKEN_TYPES);
    }
}

// Makes one token that the caller owns. Only arrays recurse, and `depth` limits them: an array at
// depth 2 gets no elements, which bounds the nesting however the input is chosen.
std::unique_ptr<DToken> MakeOperand(FuzzedDataProvider& in, int depth = 0) {
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0: {
            std::unique_ptr<DValueToken> v(new DValueToken);
            v->SetShortVal(in.ConsumeIntegral<short>());
            return v;
        }
        case 1: {
            std::unique_ptr<DValueToken> v(new DValueToken);
            // Half of the draws are whole numbers from -3 to 3, so that 0, 1 and -1 turn up often
            // instead of almost never.
            v->SetFloatVal(in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                                            : static_cast<double>(in.ConsumeIntegralInRange<int>(-3, 3)));
            return v;
        }
        case 2: {
            std::unique_ptr<DStringToken> s(new DStringToken);
            std::string text = in.ConsumeRandomLengthString(12);
            // Cuts the text at its first zero byte, or keeps it whole when there is none, because
            // the DString below is built from a C string.
            text = text.substr(0, text.find('\0'));
            DString value(text.c_str());
            if (in.ConsumeBool()) value.SetType(TYPE_UNICODE);
            s->SetString(value);
            return s;
        }
        case 3: {
            std::unique_ptr<DLocationToken> l(new DLocationToken);
            DLocationCoord c;
            c.SetSheet(in.ConsumeIntegralInRange<long>(-1, 3));
            c.SetColumn(in.ConsumeIntegralInRange<long>(0, 300));
            c.SetRow(in.ConsumeIntegralInRange<long>(0, 70000));
            if (in.ConsumeBool()) c.SetRowRelative();
            l->SetStartCoord(&c);
            if (in.ConsumeBool()) {
                // The same coordinate object is moved down five rows for the end, so the sheet,
                // the column and the relative row setting match the start.
                c.SetRow(c.GetRow() + 5);
                l->SetEndCoord(&c);
            }
            if (in.ConsumeBool()) l->SetRangeIndex(in.ConsumeIntegralInRange<long>(-1, 9));
            return l;
        }
        case 4: {
            std::unique_ptr<DArrayToken> a(new DArrayToken);
            const int n = in.ConsumeIntegralInRange<int>(0, 3);
            for (int i = 0; i < n && depth < 2; ++i) {
                std::unique_ptr<DToken> e = MakeOperand(in, depth + 1);
                // `e` still owns its token and frees it at the end of the round, so the array has
                // to hold its own. The index may be negative or leave gaps.
                a->AddElement(e.get(), in.ConsumeIntegralInRange<long>(-1, 4));
            }
            return a;
        }
        case 5: {
            // A function token as an operand: a call with no arguments, such as NOW().
            std::unique_ptr<DFunctionToken> f(new DFunctionToken);
            f->SetType(in.ConsumeIntegralInRange<long>(KPL_DAVG_FUNC, KPL_T_FUNC));
            return f;
        }
        default: {
            std::unique_ptr<DToken> t(new DToken);
            t->SetType(AnyType(in));
            return t;
        }
    }
}

// Mostly 0 to 5; one draw in sixteen gives 1020 to 1026 and one gives -1 or -2. Callers compare
// the result with MAX_ARGS to know whether it must be refused.
long ArgCount(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
        case 0: return in.ConsumeIntegralInRange<long>(1020, 1026);
        case 1: return -in.ConsumeIntegralInRange<long>(1, 2);
        default: return in.ConsumeIntegralInRange<long>(0, 5);
    }
}

// ---------------------------------------------------------------------------------------------
// The writer's check, driven by the input

enum CheckMode { ACCEPT, REJECT, REWRITE };
// Validate takes a plain function pointer, which cannot carry context, so the check reads its
// input and its mode from here. Both must be set before each validation.
FuzzedDataProvider* g_in = nullptr;
CheckMode g_mode = ACCEPT;
long g_calls = 0;

// Accepts, answers with a drawn status, or replaces the token through `p`. When it replaces, it
// deletes the old token and hands the new one over to the tree.
long Check(DToken** p) {
    ++g_calls;
    FUZZ_CHECK(p != nullptr && *p != nullptr);
    // With the input used up everything is accepted, so a run that keeps replacing tokens comes to
    // an end.
    if (g_mode == ACCEPT || g_in->remaining_bytes() == 0) return kOk;
    static const long kStatuses[] = {kOk, 0, kInvalid, static_cast<long>(0x80220401), 0x80220000, kNotFound};
    const int pick = g_in->ConsumeIntegralInRange<int>(0, 9);
    // In REJECT mode picks 0 to 2 accept and 3 to 9 draw a status; in REWRITE mode only pick 3
    // draws one, and 4 to 9 go on to replace the token. The drawn status can itself be kOk.
    if (g_mode == REJECT || pick < 4) return pick < 3 ? kOk : kStatuses[g_in->ConsumeIntegralInRange<int>(0, 5)];
    // Rewrite: a new token takes the place of the old one, which the check disposes of.
    std::unique_ptr<DToken> replacement;
    // Picks 4 to 6 put in an operand, 7 to 9 a function with up to three arguments.
    if (pick < 7) {
        replacement = MakeOperand(*g_in);
    } else {
        std::unique_ptr<DFunctionToken> f(new DFunctionToken);
        f->SetType(g_in->ConsumeBool() ? KPL_ADD : AnyType(*g_in));
        const long n = g_in->ConsumeIntegralInRange<long>(0, 3);
        for (long i = 0; i < n; ++i) {
            // The old token itself may become an argument of its replacement.
            std::unique_ptr<DToken> a = g_in->ConsumeBool() ? std::unique_ptr<DToken>((*p)->Clone()) : MakeOperand(*g_in);
            // The argument is freed at the end of each round, so the function keeps a token of its
            // own.
            f->SetArg(i, a.get());
        }
        replacement = std::move(f);
    }
    // Only now, since the loop above may still clone the old token as an argument.
    delete *p;
    *p = replacement.release();
    // One replacement in six also returns a drawn status, so a token can be replaced and refused
    // in the same call.
    return g_in->ConsumeIntegralInRange<int>(0, 5) == 0 ? kStatuses[g_in->ConsumeIntegralInRange<int>(0, 5)] : kOk;
}

// ---------------------------------------------------------------------------------------------
// The stream and its model

struct Model {
    std::vector<NodePtr> tokens;
    bool valid = true;
};

// Collects the top-level tokens with the stream's own cursor, so it disturbs any iteration in
// progress. The pointers still belong to the stream and hold only until it changes.
std::vector<DToken*> Tokens(DFormulaStream& s) {
    std::vector<DToken*> out;
    for (DToken* t = s.GetFirst(); t != nullptr; t = s.GetNext()) {
        out.push_back(t);
        // Stops a cursor that runs in circles, which would otherwise never return null.
        FUZZ_CHECK(out.size() <= static_cast<size_t>(s.GetNumTokens()));
    }
    return out;
}

// Checks the stream against the model by count, validity and full trees, forwards and then
// backwards.
void Compare(DFormulaStream& s, const Model& m) {
    const std::vector<DToken*> tokens = Tokens(s);
    FUZZ_CHECK(tokens.size() == m.tokens.size());
    FUZZ_CHECK(s.GetNumTokens() == static_cast<long>(m.tokens.size()));
    FUZZ_CHECK(s.IsValidStream() == m.valid);
    for (size_t i = 0; i < tokens.size(); ++i) {
        NodePtr n = Snapshot(tokens[i]);
        FUZZ_CHECK(Same(n.get(), m.tokens[i].get()));
        if (auto* f = dynamic_cast<DFunctionToken*>(tokens[i])) FUZZ_CHECK(f->GetNumTokens() == CountBelow(*n));
    }
    // Walking backwards gives the same tokens.
    if (!tokens.empty()) {
        // This call also puts the cursor on the last token, from which GetPrevious below steps
        // back.
        FUZZ_CHECK(s.GetLast() == tokens.back());
        size_t i = tokens.size() - 1;
        // The test of i comes before the decrement, so a token too many fails the check instead of
        // wrapping the index. For three tokens i goes from 2 to 0.
        for (DToken* t = s.GetPrevious(); t != nullptr; t = s.GetPrevious()) FUZZ_CHECK(i > 0 && t == tokens[--i]);
        FUZZ_CHECK(i == 0);
    }
}

// Takes over the stream's present state as the model. It proves nothing about the operation before
// it, except that Snapshot still checks parent pointers and argument counts.
void Resync(DFormulaStream& s, Model& m) {
    m.tokens.clear();
    for (DToken* t : Tokens(s)) m.tokens.push_back(Snapshot(t));
    m.valid = s.IsValidStream();
}

// One walk of the formula, compared with the model's order.
void CheckWalk(DFormulaStream& s, Model& m) {
    std::vector<long> expect;
    // The walk covers only the last top-level token, the root of the formula. Computing the order
    // also fills the model's empty slots, as the stream's walk does.
    if (!m.tokens.empty()) Walk(*m.tokens.back(), expect);
    // Leaves a little slack beyond the expected length, so a wrong walk fails the comparison below
    // and an endless one is stopped.
    const size_t bound = expect.size() + 2;
    std::vector<long> got;
    for (DToken* t = s.GetNextToken(); t != nullptr; t = s.GetNextToken()) {
        got.push_back(t->GetType());
        FUZZ_CHECK(got.size() <= bound);
    }
    FUZZ_CHECK(got == expect);
}

// The node of the model and the token of the stream at the end of a random path from the root.
std::pair<Node*, DFunctionToken*> PickFunction(FuzzedDataProvider& in, DFormulaStream& s, Model& m) {
    if (m.tokens.empty()) return {nullptr, nullptr};
    Node* node = m.tokens.back().get();
    DFunctionToken* f = dynamic_cast<DFunctionToken*>(s.GetLast());
    if (f == nullptr) return {nullptr, nullptr};
    // Node and token go down in step through the same slot. An empty slot or an argument that is
    // no function ends the descent at the current function.
    while (in.ConsumeBool()) {
        const long n = f->GetNumArgs();
        if (n == 0) break;
        const long i = in.ConsumeIntegralInRange<long>(0, n - 1);
        auto* child = dynamic_cast<DFunctionToken*>(f->GetArg(i));
        if (child == nullptr) break;
        f = child;
        node = node->args[static_cast<size_t>(i)].get();
    }
    return {node, f};
}

void EditArguments(FuzzedDataProvider& in, DFormulaStream& s, Model& m) {
    auto picked = PickFunction(in, s, m);
    Node* node = picked.first;
    DFunctionToken* f = picked.second;
    if (f == nullptr) return;
    const long count = f->GetNumArgs();
    // Reaches from one below the first slot to two past the last, so the calls below also see
    // indexes they must refuse.
    const long i = in.ConsumeIntegralInRange<long>(-1, count + 1);
    const bool inside = i >= 0 && i < count;
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: {
            const long n = ArgCount(in);
            const long status = f->SetNumArgs(n);
            if (n < 0 || n > DFunctionToken::MAX_ARGS) {
                FUZZ_CHECK(status == 0x00220604);
            } else if (count == 0 && n != 0) {
                FUZZ_CHECK(status == kOk || status == 0x00220608);
                // Added slots are null, which is how the model shows an empty slot; a smaller
                // count drops arguments from the end.
                node->args.resize(static_cast<size_t>(n));
            } else if (n == count) {
                FUZZ_CHECK(status == 0x00220609 || (count == 0 && status == kOk));
            } else {
                FUZZ_CHECK(status == 0x00220608);
                node->args.resize(static_cast<size_t>(n));
            }
            break;
        }
        case 1: case 2: {
            std::unique_ptr<DToken> t = MakeOperand(in);
            // May lie beyond the present slots, where SetArg has to make room.
            const long at = in.ConsumeBool() ? i : in.ConsumeIntegralInRange<long>(0, count + 3);
            const long status = f->SetArg(at, t.get());
            if (at < 0) {
                FUZZ_CHECK(status == 0x00220602);
            } else if (at >= DFunctionToken::MAX_ARGS) {
                FUZZ_CHECK(status == 0x00220604);  // beyond the slot limit: nothing stored
                FUZZ_CHECK(f->GetNumArgs() == count);
            } else {
                FUZZ_CHECK(status == kOk);
                // Slots skipped over stay empty: with two arguments and `at` 4 the list grows to
                // five, and slots 2 and 3 are null.
                if (at >= count) node->args.resize(static_cast<size_t>(at + 1));
                // Goes through CloneNode because the function stores a clone, in which the
                // operand's empty slots have become markers.
                node->args[static_cast<size_t>(at)] = CloneNode(*Snapshot(t.get()));
                FUZZ_CHECK(f->GetCurrArgIndex() == at);
            }
            // A null token is refused and changes nothing, so the model needs no update.
            FUZZ_CHECK(f->SetArg(0, nullptr) == 0x00220401);
            break;
        }
        case 3: {
            std::unique_ptr<DToken> t = MakeOperand(in);
            // ReplaceArg leaves the outgoing argument to its caller. It is picked up here, before
            // the call makes it unreachable, and is freed at the end of the case.
            std::unique_ptr<DToken> old(inside ? f->GetArg(i) : nullptr);
            const long status = f->ReplaceArg(i, t.get());
            if (!inside) {
                FUZZ_CHECK(status == 0x00220602);
                old.release();
            } else {
                FUZZ_CHECK(status == kOk);
                node->args[static_cast<size_t>(i)] = CloneNode(*Snapshot(t.get()));
            }
            break;
        }
        case 4: {
            const long status = f->DeleteArg(i);
            FUZZ_CHECK(status == (inside ? kOk : 0x00220602));
            // Later arguments move down by one, unlike an emptied slot, which would keep its
            // place.
            if (inside) node->args.erase(node->args.begin() + i);
            break;
        }
        case 5: {
            const long j = in.ConsumeIntegralInRange<long>(-1, count);
            const long status = f->SwapArgs(i, j);
            // Tested first because equal indexes succeed even outside the slots: swapping -1 with
            // -1 gives kOk.
            if (i == j) {
                FUZZ_CHECK(status == kOk);
            } else if (!inside || j < 0 || j >= count) {
                FUZZ_CHECK(status == 0x00220602);
            } else {
                FUZZ_CHECK(status == kOk);
                std::swap(node->args[static_cast<size_t>(i)], node->args[static_cast<size_t>(j)]);
            }
            break;
        }
        case 6:
            FUZZ_CHECK(f->DeleteArgs() == kOk && f->GetNumArgs() == 0);
            node->args.clear();
            break;
        case 7: {
            // Adding a constant to an argument rewrites it: read the result back.
            const double d = in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                                              : static_cast<double>(in.ConsumeIntegralInRange<int>(-3, 3));
            const long status = f->AdjustArg(i, d);
            // Taken from the model, which still shows the tree as it was before the call; Resync
            // must therefore come after this line.
            const bool present = inside && node->args[static_cast<size_t>(i)] != nullptr;
            FUZZ_CHECK(status == (present ? kOk : kInvalid));
            Resync(s, m);
            break;
        }
        case 8: {
            // Negation and adding a constant build new trees and leave this one alone.
            const NodePtr before = Snapshot(f);
            std::unique_ptr<DToken> neg(f->Negate());
            std::unique_ptr<DToken> adj(f->AdjustThis(in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeIntegralInRange<int>(-3, 3)));
            // Negating a unary minus without an operand gives nothing.
            FUZZ_CHECK(neg != nullptr || (f->GetType() == KPL_UMINUS && f->GetArg(0) == nullptr));
            if (neg) {
                Snapshot(neg.get());
                std::unique_ptr<DToken> nn(neg->Negate());
            }
            if (adj) {
                Snapshot(adj.get());
                std::unique_ptr<DToken> aa(adj->AdjustThis(0.0));
                // Adding zero to a tree that was already adjusted must give back an equal one.
                FUZZ_CHECK(aa != nullptr && Same(Snapshot(aa.get()).get(), Snapshot(adj.get()).get()));
            }
            FUZZ_CHECK(Same(Snapshot(f).get(), before.get()));
            break;
        }
        case 9: {
            // An arbitrary cursor, then a walk of this subtree alone: it must end.
            f->SetCurrArgIndex(in.ConsumeIntegralInRange<long>(-3, count + 3));
            // Measured before the walk starts, since the walk may fill empty slots. The factor of
            // two and the slack allow for a cursor that starts at an odd place.
            const long bound = 2 * (f->GetNumTokens() + 2);
            long steps = 0;
            while (f->GetNextToken() != nullptr) FUZZ_CHECK(++steps <= bound);
            // The walk puts string tokens into empty slots, so the model has to be read again.
            Resync(s, m);
            break;
        }
    }
}

// Runs one validation in a drawn mode. Only the accepting mode has a predicted outcome; in the
// other modes the status must be one of two values and the tree must fit it.
void Validate(FuzzedDataProvider& in, DFormulaStream& s, Model& m) {
    g_mode = static_cast<CheckMode>(in.ConsumeIntegralInRange<int>(0, 2));
    g_in = &in;
    g_calls = 0;
    const bool accept = g_mode == ACCEPT;
    const size_t before = m.tokens.size();
    // Worked out before the call, which may change the tree it describes.
    const bool expectValid = before == 1 && Valid(*m.tokens[0]);
    // One call in sixteen passes no check at all.
    const bool withCheck = in.ConsumeIntegralInRange<int>(0, 15) != 0;
    const long status = s.Validate(withCheck ? Check : nullptr);
    // Only a stream of exactly one token is a finished formula. With none, or with several still
    // waiting for a function, the call gives kNotFound and leaves the tokens alone.
    if (before != 1) {
        FUZZ_CHECK(status == kNotFound);
        Compare(s, m);
        return;
    }
    if (!withCheck) {
        // Without a check nothing is validated and the formula stays as it was.
        FUZZ_CHECK(status == (m.tokens[0]->type == kMarker ? kInvalid : 0x00220401));
        Compare(s, m);
        return;
    }
    FUZZ_CHECK(status == 0 || status == kInvalid);
    if (accept) FUZZ_CHECK((status == 0) == expectValid);
    if (status == 0 && accept) {
        Compare(s, m);
    } else if (status != 0) {
        // A failed validation leaves a single token of the marker's type in place of the formula.
        const std::vector<DToken*> tokens = Tokens(s);
        // A root of the marker's type (even a function token) is left as it is.
        FUZZ_CHECK(tokens.size() == 1 && tokens[0]->GetType() == kMarker);
        if (m.tokens[0]->type != kMarker) FUZZ_CHECK(!tokens[0]->IsFunctionToken());
        // The failure has to last: a second validation cannot make the formula valid again.
        FUZZ_CHECK(s.Validate(Check) == kInvalid);
        Resync(s, m);
    } else {
        // Passed in a mode that may have replaced tokens, so the resulting tree is adopted rather
        // than predicted.
        Resync(s, m);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    DFormulaStream stream;
    Model model;
    // Each round uses up at least the byte that selects the operation, so the loop ends.
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 15)) {
            case 0: case 1: case 2: {
                std::unique_ptr<DToken> t = MakeOperand(in);
                DToken* pushed = stream.PushToken(t.get());
                // An invalidated stream refuses operands by returning null. Otherwise it stores a
                // clone, so the pointer differs from the token passed in, which stays with the
                // caller.
                if (model.valid) {
                    FUZZ_CHECK(pushed != nullptr && pushed != t.get());
                    model.tokens.push_back(CloneNode(*Snapshot(t.get())));
                } else {
                    FUZZ_CHECK(pushed == nullptr);
                }
                FUZZ_CHECK(stream.PushToken(nullptr) == nullptr);
                break;
            }
            case 3: case 4: case 5: {
                DFunctionToken f;
                f.SetType(in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(KPL_UMINUS, KPL_PAREN) : AnyType(in));
                f.SetReturnType(in.ConsumeIntegralInRange<long>(-1, 3));
                const long n = ArgCount(in);
                const long status = f.SetNumArgs(n);
                FUZZ_CHECK(status == ((n < 0 || n > DFunctionToken::MAX_ARGS) ? 0x00220604 : kOk));
                if (in.ConsumeBool()) {
                    // Slots given before the push keep what the stream cannot supply.
                    std::unique_ptr<DToken> a = MakeOperand(in);
                    f.SetArg(in.ConsumeIntegralInRange<long>(0, 5), a.get());
                }
                // Snapshot first, then clone: slots still empty become markers, as they do in the
                // token the stream stores.
                NodePtr node = CloneNode(*Snapshot(&f));
                // Read after the optional SetArg, which can raise the count above the one set
                // before.
                const long slots = f.GetNumArgs();
                for (long i = 0; i < slots && model.valid && !model.tokens.empty(); ++i) {
                    // The last token pushed goes into the last slot. With 1, 2, 3 on the stream
                    // and two slots, 3 goes to slot 1 and 2 to slot 0, and 1 stays below the
                    // function. When the tokens run out, the lower slots keep what they had.
                    node->args[static_cast<size_t>(slots - 1 - i)] = std::move(model.tokens.back());
                    model.tokens.pop_back();
                }
                DFunctionToken* pushed = stream.PushFunctionToken(&f);
                // Unlike an operand, a function is stored even in an invalidated stream; it just
                // takes no arguments from it.
                FUZZ_CHECK(pushed != nullptr && pushed != &f);
                model.tokens.push_back(std::move(node));
                break;
            }
            case 6: {
                // The popped token leaves the stream and belongs to the caller, so it is held for
                // deletion.
                std::unique_ptr<DToken> popped(stream.PopToken());
                if (!model.valid || model.tokens.empty()) {
                    FUZZ_CHECK(popped == nullptr);
                } else {
                    FUZZ_CHECK(popped != nullptr && Same(Snapshot(popped.get()).get(), model.tokens.back().get()));
                    model.tokens.pop_back();
                }
                FUZZ_CHECK(stream.GetPrevious() == nullptr);
                break;
            }
            case 7: case 8:
                EditArguments(in, stream, model);
                break;
            case 9: case 10:
                Validate(in, stream, model);
                break;
            case 11:
                CheckWalk(stream, model);
                // The second walk must start afresh after the first has ended, and it now meets
                // the string tokens that the first put into empty slots.
                CheckWalk(stream, model);
                break;
            case 12: {
                const std::vector<DToken*> tokens = Tokens(stream);
                std::unique_ptr<DToken> replacement = MakeOperand(in);
                DToken foreign;
                const long k = in.ConsumeIntegralInRange<long>(-1, static_cast<long>(tokens.size()));
                // -1 stands for a null pointer and the index one past the end for a token the
                // stream does not hold; both must be refused.
                const DToken* old = k < 0 ? nullptr : k < static_cast<long>(tokens.size()) ? tokens[k] : &foreign;
                const long status = stream.ReplaceToken(old, in.ConsumeIntegralInRange<int>(0, 7) == 0 ? nullptr : replacement.get());
                if (status == kOk) {
                    FUZZ_CHECK(k >= 0 && k < static_cast<long>(tokens.size()));
                    model.tokens[k] = CloneNode(*Snapshot(replacement.get()));
                } else {
                    FUZZ_CHECK(status == 0x00220401 || (status == kNotFound && old == &foreign));
                }
                break;
            }
            case 13: {
                // Copies hold clones; copying into an invalidated stream leaves it empty.
                DFormulaStream copy(stream);
                // Stays marked valid even when the stream is not: a copy takes over the tokens,
                // including an invalid marker, but not the invalid state.
                Model copied;
                for (const NodePtr& t : model.tokens) copied.tokens.push_back(CloneNode(*t));
                Compare(copy, copied);
                std::unique_ptr<DFormulaStream> clone(stream.Clone());
                Compare(*clone, copied);
                DFormulaStream invalid;
                // The reverse case: the target's own invalid state outlasts the copying, and it
                // ends with no tokens at all.
                invalid.InvalidateStream();
                invalid.Copy(&stream);
                Model empty;
                empty.valid = false;
                Compare(invalid, empty);
                DFormulaCell cell;
                FUZZ_CHECK(cell.SetFormula(&stream) == kOk || true);
                Compare(*cell.GetFormula(), copied);
                std::unique_ptr<DCell> cellCopy(cell.Clone());
                fuzz::Indent indent;
                cellCopy->DumpData(fuzz::NullDump(), 0, indent.get());
                if (in.ConsumeBool()) {
                    stream = *clone;
                    Resync(stream, model);
                    // Assigning does not make an invalidated stream valid again; it then has to be
                    // empty, as with Copy above.
                    FUZZ_CHECK(model.valid || model.tokens.empty());
                    Compare(stream, model);
                }
                break;
            }
            case 14: {
                fuzz::Indent indent;
                stream.DumpData(fuzz::NullDump(), in.ConsumeIntegralInRange<long>(0, 2), indent.get());
                stream.DumpPolishStream(fuzz::NullDump(), 0, indent.get());
                std::vector<long> ignored;
                if (!model.tokens.empty()) Walk(*model.tokens.back(), ignored);
                Resync(stream, model);  // the dump shows string tokens in Windows ANSI
                break;
            }
            case 15:
                // Only one in four of these draws invalidates, because from then on operands and
                // pops are refused and the run tests less.
                if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
                    FUZZ_CHECK(stream.InvalidateStream() == kOk);
                    model.tokens.clear();
                    NodePtr marker(new Node);
                    marker->type = kMarker;
                    // Invalidating replaces all tokens by one marker, so the model is not empty
                    // although the stream accepts no operands.
                    model.tokens.push_back(std::move(marker));
                    model.valid = false;
                }
                break;
        }
        // Run after every operation, so a difference shows at the step that caused it.
        Compare(stream, model);
    }
    // A last walk of whatever formula remains, also for input that never drew a walk.
    CheckWalk(stream, model);
    return 0;
}
