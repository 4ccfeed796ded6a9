// Token trees back to A1 formula text.
#include "formula/FormulaRenderer.h"

#include "SSStatus.h"
#include "formula/FormulaContext.h"
#include "formula/FunctionTable.h"
#include "formula/TextUtf8.h"
#include "formula/DArrayToken.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "model/DLocationCoord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ssmod {
namespace {

// Binding strength of an operator token; operands and calls bind tightest.
enum Precedence { COMPARE = 1, CONCATENATE = 2, ADDITIVE = 3, MULTIPLICATIVE = 4, POWER = 5, UNARY = 6, ATOM = 7 };

struct Operator {
    long type;
    const char* text;
    int precedence;
};

const Operator kOperators[] = {
    {KPL_ADD, "+", ADDITIVE},       {KPL_SUB, "-", ADDITIVE},     {KPL_MUL, "*", MULTIPLICATIVE},
    {KPL_DIV, "/", MULTIPLICATIVE}, {KPL_POWER, "^", POWER},      {KPL_EQ, "=", COMPARE},
    {KPL_NE, "<>", COMPARE},        {KPL_LE, "<=", COMPARE},      {KPL_GE, ">=", COMPARE},
    {KPL_LT, "<", COMPARE},         {KPL_GT, ">", COMPARE},       {KPL_CONCAT, "&", CONCATENATE},
};

const Operator* FindOperator(long type) {
    for (const Operator& op : kOperators) {
        if (op.type == type) return &op;
    }
    return nullptr;
}

int PrecedenceOf(DToken* t) {
    if (t == nullptr) return ATOM;
    if (t->GetType() == KPL_UMINUS || t->GetType() == KPL_UPLUS) return UNARY;
    const Operator* op = FindOperator(t->GetType());
    return op ? op->precedence : ATOM;
}

class Writer {
public:
    Writer(const FormulaContext* ctx, const FormulaPosition& pos, bool odf = false)
        : ctx_(ctx), pos_(pos), odf_(odf), separator_(odf ? ';' : ',') {}
    bool ok = true;

    // Renders the tree at `root`. Function and array tokens being written wait on an explicit
    // stack of frames, so a tree of any depth takes constant machine stack.
    void Token(DToken* root, std::string& out) {
        frames_.clear();
        Begin(root, out);
        while (!frames_.empty()) {
            Frame& f = frames_.back();
            if (f.next > 0) AfterArgument(f, out);
            if (f.next == f.count) {
                if (f.kind == Kind::FUNCTION) out.push_back(')');
                else if (f.kind == Kind::ARRAY) out.push_back('}');
                frames_.pop_back();
                continue;
            }
            DToken* arg = Argument(f, f.next);
            BeforeArgument(f, arg, out);
            ++f.next;
            Begin(arg, out);  // may push a frame: f is not used after this
        }
    }

private:
    // How a token with arguments is written around them.
    enum class Kind : uint8_t { BINARY, SIGN, PAREN, FUNCTION, ARRAY };

    // A function or array token being written: the next argument to write and whether the
    // one being written is wrapped in parentheses.
    struct Frame {
        DToken* token;
        const Operator* op;  // for Kind::BINARY
        uint32_t count;
        uint32_t next;
        Kind kind;
        bool wrapped;
    };

    static DToken* Argument(const Frame& f, uint32_t i) {
        if (f.kind == Kind::ARRAY) return static_cast<DArrayToken*>(f.token)->GetElement(i);
        return static_cast<DFunctionToken*>(f.token)->GetArg(i);
    }

    void BeforeArgument(Frame& f, DToken* arg, std::string& out) {
        switch (f.kind) {
            case Kind::BINARY:
                f.wrapped = f.next == 0 ? PrecedenceOf(arg) < f.op->precedence
                                        : PrecedenceOf(arg) <= f.op->precedence;
                break;
            case Kind::SIGN: f.wrapped = PrecedenceOf(arg) < UNARY; break;
            case Kind::PAREN: f.wrapped = true; break;
            case Kind::FUNCTION:
            case Kind::ARRAY:
                f.wrapped = false;
                if (f.next > 0) out.push_back(separator_);
                break;
        }
        if (f.wrapped) out.push_back('(');
    }

    void AfterArgument(const Frame& f, std::string& out) {
        if (f.wrapped) out.push_back(')');
        if (f.kind == Kind::BINARY && f.next == 1) out += f.op->text;
    }

    void Push(DToken* t, Kind kind, long count, const Operator* op = nullptr) {
        frames_.push_back(Frame{t, op, static_cast<uint32_t>(count), 0, kind, false});
    }

    // Writes a leaf token whole, or what comes before the first argument of a token with
    // arguments and pushes its frame.
    void Begin(DToken* t, std::string& out) {
        if (t == nullptr || t->GetType() == KPL_INVALID_FUNC) return;  // a missing argument
        long type = t->GetType();
        if (type == KPL_INT || type == KPL_FLOAT) {
            out += NumberText(static_cast<DValueToken*>(t)->GetFloatVal());
        } else if (type == KPL_STRING) {
            std::string s = DStringToUtf8(static_cast<DStringToken*>(t)->GetString());
            out.push_back('"');
            for (char c : s) {
                if (c == '"') out.push_back('"');
                out.push_back(c);
            }
            out.push_back('"');
        } else if (t->IsLocationToken()) {
            Location(static_cast<DLocationToken*>(t), out);
        } else if (type == KPL_ARRAY) {
            out.push_back('{');
            Push(t, Kind::ARRAY, static_cast<DArrayToken*>(t)->GetNumElements());
        } else if (t->IsFunctionToken()) {
            Function(static_cast<DFunctionToken*>(t), out);
        } else {
            ok = false;
        }
    }

    void Function(DFunctionToken* f, std::string& out) {
        long type = f->GetType();
        long n = f->GetNumArgs();
        if (const Operator* op = FindOperator(type)) {
            if (n != 2) { ok = false; return; }
            Push(f, Kind::BINARY, 2, op);
            return;
        }
        if (type == KPL_UMINUS || type == KPL_UPLUS) {
            if (n != 1) { ok = false; return; }
            out.push_back(type == KPL_UMINUS ? '-' : '+');
            Push(f, Kind::SIGN, 1);
            return;
        }
        if (type == KPL_PAREN) {
            if (n != 1) { ok = false; return; }
            Push(f, Kind::PAREN, 1);
            return;
        }
        if (n == 0 && (type == KPL_TRUE_FUNC || type == KPL_FALSE_FUNC)) {
            out += type == KPL_TRUE_FUNC ? "TRUE" : "FALSE";
            if (odf_) out += "()";
            return;
        }
        if (n == 0 && type == KPL_ERR_FUNC) {
            out += "#VALUE!";
            return;
        }
        const char* name = FunctionTable::NameOf(type);
        if (name == nullptr) { ok = false; out += "#NAME?"; return; }
        out += name;
        out.push_back('(');
        Push(f, Kind::FUNCTION, n);
    }

    // The absolute sheet position of one coordinate part, or -1 outside the sheet.
    static long Target(long value, bool relative, long base, long limit) {
        long long v = relative ? static_cast<long long>(base) + value : value;
        return (v < 0 || v >= limit) ? -1 : static_cast<long>(v);
    }

    // A reference any part of which lies outside the sheet is written as #REF! as a whole.
    void Location(DLocationToken* t, std::string& out) {
        bool before = ok;
        ok = true;
        std::string ref;
        if (odf_) OdfLocationParts(t, ref);
        else LocationParts(t, ref);
        if (ok) {
            out += ref;
            ok = before;
        } else {
            out += "#REF!";
        }
    }
    void LocationParts(DLocationToken* t, std::string& out) {
        if (t->GetType() == KPL_NAMED_RANGE) {
            std::string name = ctx_ ? ctx_->NameOf(t->GetRangeIndex()) : std::string();
            if (name.empty()) { ok = false; out += "#NAME?"; return; }
            out += name;
            return;
        }
        DLocationCoord* a = t->GetStartCoord();
        DLocationCoord* b = t->GetEndCoord();
        if (a == nullptr) { ok = false; out += "#REF!"; return; }
        bool block = t->GetType() == KPL_RANGE || t->GetType() == KPL_RANGE3D;
        if (!block) b = nullptr;
        long sa = a->GetSheet();
        long sb = b ? b->GetSheet() : sa;
        if (sa != -1) {
            std::string na = ctx_ ? ctx_->SheetName(sa) : std::string();
            if (na.empty()) { ok = false; out += "#REF!"; return; }
            out += QuoteSheetName(na);
            if (sb != -1 && sb != sa) {
                std::string nb = ctx_ ? ctx_->SheetName(sb) : std::string();
                if (nb.empty()) { ok = false; out += "#REF!"; return; }
                out.push_back(':');
                out += QuoteSheetName(nb);
            }
            out.push_back('!');
        }
        if (b != nullptr) {
            bool wholeColumns = !a->IsRowRelative() && !b->IsRowRelative() && a->GetRow() == 0 &&
                                b->GetRow() == pos_.maxRows - 1;
            bool wholeRows = !a->IsColumnRelative() && !b->IsColumnRelative() && a->GetColumn() == 0 &&
                             b->GetColumn() == pos_.maxColumns - 1;
            if (wholeColumns && !wholeRows) {
                if (!Column(a, out)) return;
                out.push_back(':');
                Column(b, out);
                return;
            }
            if (wholeRows && !wholeColumns) {
                if (!Row(a, out)) return;
                out.push_back(':');
                Row(b, out);
                return;
            }
        }
        if (!Column(a, out) || !Row(a, out)) return;
        if (b != nullptr) {
            out.push_back(':');
            if (Column(b, out)) Row(b, out);
        }
    }
    // OpenFormula: [.A1], [$'Sheet'.A1:.B2], [$'One'.A1:$'Two'.B2]; a named range by its name.
    void OdfLocationParts(DLocationToken* t, std::string& out) {
        if (t->GetType() == KPL_NAMED_RANGE) {
            LocationParts(t, out);
            return;
        }
        DLocationCoord* a = t->GetStartCoord();
        DLocationCoord* b = t->GetEndCoord();
        if (a == nullptr) { ok = false; out += "#REF!"; return; }
        bool block = t->GetType() == KPL_RANGE || t->GetType() == KPL_RANGE3D;
        if (!block) b = nullptr;
        out.push_back('[');
        if (!OdfSheet(a->GetSheet(), out) || !Column(a, out) || !Row(a, out)) return;
        if (b != nullptr) {
            out.push_back(':');
            long sb = b->GetSheet();
            if (!OdfSheet(sb != a->GetSheet() ? sb : -1, out) || !Column(b, out) || !Row(b, out)) return;
        }
        out.push_back(']');
    }
    bool OdfSheet(long sheet, std::string& out) {
        if (sheet != -1) {
            std::string name = ctx_ ? ctx_->SheetName(sheet) : std::string();
            if (name.empty()) { ok = false; out += "#REF!"; return false; }
            out += "$'";
            for (char c : name) {
                if (c == '\'') out.push_back('\'');
                out.push_back(c);
            }
            out.push_back('\'');
        }
        out.push_back('.');
        return true;
    }
    bool Column(DLocationCoord* c, std::string& out) {
        long col = Target(c->GetColumn(), c->IsColumnRelative(), pos_.column, pos_.maxColumns);
        if (col < 0) { ok = false; out += "#REF!"; return false; }
        if (!c->IsColumnRelative()) out.push_back('$');
        out += ColumnName(col);
        return true;
    }
    bool Row(DLocationCoord* c, std::string& out) {
        long row = Target(c->GetRow(), c->IsRowRelative(), pos_.row, pos_.maxRows);
        if (row < 0) { ok = false; out += "#REF!"; return false; }
        if (!c->IsRowRelative()) out.push_back('$');
        out += std::to_string(row + 1);
        return true;
    }

    const FormulaContext* ctx_;
    FormulaPosition pos_;
    bool odf_;
    char separator_;
    std::vector<Frame> frames_;
};

bool LooksLikeCellAddress(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    if (i == 0 || i > 3 || i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
    }
    return true;
}

}  // namespace

std::string ColumnName(long column) {
    std::string s;
    if (column < 0) return s;
    long c = column;
    for (;;) {
        s.insert(s.begin(), static_cast<char>('A' + c % 26));
        c = c / 26 - 1;
        if (c < 0) break;
    }
    return s;
}

std::string QuoteSheetName(const std::string& name) {
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name) {
        bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) plain = false;
    }
    std::string folded = FoldName(name);
    if (plain && !LooksLikeCellAddress(name) && folded != "TRUE" && folded != "FALSE" &&
        !(folded[0] == 'R' || folded[0] == 'C')) {
        return name;
    }
    std::string q = "'";
    for (char c : name) {
        if (c == '\'') q.push_back('\'');
        q.push_back(c);
    }
    q.push_back('\'');
    return q;
}

std::string NumberText(double v) {
    if (!std::isfinite(v)) return "#NUM!";
    if (v == 0) return "0";
    char buf[64];
    // Whole numbers are written out in full (100000, not 1e+05).
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

FormulaRenderer::FormulaRenderer(const FormulaContext* context) : context_(context) {}

FormulaRenderer::FormulaRenderer(const FormulaContext* context, FormulaGrammar grammar)
    : context_(context), grammar_(grammar) {}

long FormulaRenderer::RenderToken(DToken* root, const FormulaPosition& pos, std::string& text) {
    text.clear();
    if (root == nullptr || root->GetType() == KPL_INVALID_FUNC) return SSR_INVALID_FORMULA;
    Writer w(context_, pos, grammar_ == FormulaGrammar::OPENFORMULA);
    w.Token(root, text);
    return w.ok ? 0 : SSR_INVALID_FORMULA;
}

long FormulaRenderer::Render(DFormulaStream& formula, const FormulaPosition& pos, std::string& text) {
    text.clear();
    if (!formula.IsValidStream() || formula.GetNumTokens() != 1) return SSR_INVALID_FORMULA;
    return RenderToken(formula.GetLast(), pos, text);
}

}  // namespace ssmod
