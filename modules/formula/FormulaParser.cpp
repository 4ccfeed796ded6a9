// A recursive-descent formula parser that emits tokens in reverse Polish order.
#include "formula/FormulaParser.h"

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

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ssmod {
namespace {

// Deepest nesting of parentheses and function calls accepted, so that hostile input cannot
// exhaust the stack.
constexpr int kMaxDepth = 256;
// Most arguments of one function call: the model's limit.
constexpr long kMaxArgs = 1024;

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_' || c == '.' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// One end of a reference while it is being read: position, '$' marks, optional sheet.
struct RefEnd {
    long sheet = -1;
    long col = -1;      // -1: whole row
    long row = -1;      // -1: whole column
    bool colAbs = false;
    bool rowAbs = false;
};

class Parser {
public:
    Parser(std::string_view text, FormulaGrammar grammar, const FormulaPosition& pos,
           const FormulaContext* context, DFormulaStream& out)
        : s_(text), g_(grammar), pos_(pos), ctx_(context), out_(out) {}

    bool Run() {
        SkipSpace();
        if (!Expression()) return false;
        SkipSpace();
        if (i_ != s_.size()) return Fail("unexpected character '" + std::string(1, s_[i_]) + "'");
        return true;
    }
    std::string error;

private:
    bool Fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    bool AtEnd() const { return i_ >= s_.size(); }
    char Peek(size_t k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }
    void SkipSpace() {
        while (!AtEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    char ArgSeparator() const { return g_ == FormulaGrammar::OPENFORMULA ? ';' : ','; }

    void PushFunction(long type, long nargs) {
        DFunctionToken f;
        f.SetType(type);
        f.SetNumArgs(nargs);
        out_.PushFunctionToken(&f);
        ++tokens_;
    }
    void Emit(const DToken* t) {
        out_.PushToken(t);
        ++tokens_;
    }
    // False, with the reason, once the formula holds more tokens than a formula may.
    bool WithinTokenCap() {
        if (tokens_ < FormulaParser::MAX_FORMULA_TOKENS) return true;
        return Fail("formula has more than " + std::to_string(FormulaParser::MAX_FORMULA_TOKENS) + " tokens");
    }
    void PushNumber(double v) {
        DValueToken t;
        if (v == std::trunc(v) && v >= -32768.0 && v <= 32767.0) {
            t.SetShortVal(static_cast<short>(v));
        } else {
            t.SetFloatVal(v);
        }
        Emit(&t);
    }

    // comparison: concat (op concat)*
    bool Expression() {
        if (++depth_ > kMaxDepth) return Fail("formula nested too deeply");
        bool ok = Comparison();
        --depth_;
        return ok;
    }
    bool Comparison() {
        if (!Concat()) return false;
        for (;;) {
            SkipSpace();
            long type = 0;
            size_t len = 1;
            char c = Peek();
            if (c == '=') type = KPL_EQ;
            else if (c == '<' && Peek(1) == '>') { type = KPL_NE; len = 2; }
            else if (c == '<' && Peek(1) == '=') { type = KPL_LE; len = 2; }
            else if (c == '>' && Peek(1) == '=') { type = KPL_GE; len = 2; }
            else if (c == '<') type = KPL_LT;
            else if (c == '>') type = KPL_GT;
            else return true;
            i_ += len;
            SkipSpace();
            if (!Concat()) return false;
            PushFunction(type, 2);
        }
    }
    bool Concat() {
        if (!Additive()) return false;
        for (;;) {
            SkipSpace();
            if (Peek() != '&') return true;
            ++i_;
            SkipSpace();
            if (!Additive()) return false;
            PushFunction(KPL_CONCAT, 2);
        }
    }
    bool Additive() {
        if (!Multiplicative()) return false;
        for (;;) {
            SkipSpace();
            char c = Peek();
            if (c != '+' && c != '-') return true;
            ++i_;
            SkipSpace();
            if (!Multiplicative()) return false;
            PushFunction(c == '+' ? KPL_ADD : KPL_SUB, 2);
        }
    }
    bool Multiplicative() {
        if (!Power()) return false;
        for (;;) {
            SkipSpace();
            char c = Peek();
            if (c != '*' && c != '/') return true;
            ++i_;
            SkipSpace();
            if (!Power()) return false;
            PushFunction(c == '*' ? KPL_MUL : KPL_DIV, 2);
        }
    }
    // '^' is left-associative, and a sign binds tighter than it (-2^2 is 4).
    bool Power() {
        if (!Unary()) return false;
        for (;;) {
            SkipSpace();
            if (Peek() != '^') return true;
            ++i_;
            SkipSpace();
            if (!Unary()) return false;
            PushFunction(KPL_POWER, 2);
        }
    }
    bool Unary() {
        SkipSpace();
        char c = Peek();
        if (c == '-' || c == '+') {
            if (++depth_ > kMaxDepth) return Fail("formula nested too deeply");
            ++i_;
            bool ok = Unary();
            --depth_;
            if (!ok) return false;
            PushFunction(c == '-' ? KPL_UMINUS : KPL_UPLUS, 1);
            return true;
        }
        return Postfix();
    }
    // A trailing '%' divides by 100; the model has no percent operator.
    bool Postfix() {
        if (!Primary()) return false;
        for (;;) {
            SkipSpace();
            if (Peek() != '%') return true;
            if (!WithinTokenCap()) return false;
            ++i_;
            PushNumber(100);
            PushFunction(KPL_DIV, 2);
        }
    }

    bool Primary() {
        if (!WithinTokenCap()) return false;
        SkipSpace();
        if (AtEnd()) return Fail("formula ends where an operand was expected");
        char c = Peek();
        if (c == '(') {
            ++i_;
            if (!Expression()) return false;
            SkipSpace();
            if (Peek() != ')') return Fail("missing ')'");
            ++i_;
            PushFunction(KPL_PAREN, 1);
            return true;
        }
        if (c == '"') return StringLiteral();
        if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
            if (g_ == FormulaGrammar::A1 && RowRangeAhead()) return NameOrReference();
            return NumberLiteral();
        }
        if (c == '#') return ErrorLiteral();
        if (c == '{') return ArrayLiteral();
        if (g_ == FormulaGrammar::OPENFORMULA && c == '[') return OdfReference();
        if (c == '\'' || c == '$' || IsNameChar(c)) return NameOrReference();
        return Fail("unexpected character '" + std::string(1, c) + "'");
    }

    bool StringLiteral() {
        std::string text;
        ++i_;
        for (;;) {
            if (AtEnd()) return Fail("unterminated string");
            char c = s_[i_++];
            if (c == '"') {
                if (Peek() == '"') { text.push_back('"'); ++i_; continue; }
                break;
            }
            text.push_back(c);
        }
        DStringToken t;
        t.SetString(Utf8ToDString(text));
        Emit(&t);
        return true;
    }

    bool NumberLiteral() {
        size_t start = i_;
        while (IsDigit(Peek())) ++i_;
        if (Peek() == '.') { ++i_; while (IsDigit(Peek())) ++i_; }
        if (Up(Peek()) == 'E' && (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            i_ += 2;
            while (IsDigit(Peek())) ++i_;
        }
        std::string num(s_.substr(start, i_ - start));
        errno = 0;
        double v = std::strtod(num.c_str(), nullptr);
        if (errno == ERANGE || !std::isfinite(v)) return Fail("number out of range");
        PushNumber(v);
        return true;
    }

    // Error constants: #N/A is the not-available function, every other error the ERR function.
    bool ErrorLiteral() {
        static const char* const errors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
        for (const char* e : errors) {
            std::string_view ev(e);
            if (s_.substr(i_, ev.size()) == ev) {
                i_ += ev.size();
                PushFunction(ev == "#N/A" ? KPL_NA_FUNC : KPL_ERR_FUNC, 0);
                return true;
            }
        }
        return Fail("unknown error constant");
    }

    // {1,2;3,4}: the elements in reading order (the model keeps no shape).
    bool ArrayLiteral() {
        ++i_;
        DArrayToken array;
        long n = 0;
        for (;;) {
            SkipSpace();
            std::unique_ptr<DToken> element;
            char c = Peek();
            bool negative = false;
            if (c == '-' || c == '+') { negative = c == '-'; ++i_; c = Peek(); }
            if (IsDigit(c) || c == '.') {
                size_t start = i_;
                while (IsDigit(Peek()) || Peek() == '.') ++i_;
                if (Up(Peek()) == 'E') { ++i_; if (Peek() == '+' || Peek() == '-') ++i_; while (IsDigit(Peek())) ++i_; }
                double v = std::strtod(std::string(s_.substr(start, i_ - start)).c_str(), nullptr);
                if (!std::isfinite(v)) return Fail("number out of range");
                auto t = std::make_unique<DValueToken>();
                if (negative) v = -v;
                if (v == std::trunc(v) && v >= -32768.0 && v <= 32767.0) t->SetShortVal(static_cast<short>(v));
                else t->SetFloatVal(v);
                element = std::move(t);
            } else if (negative) {
                return Fail("array element expected");
            } else if (c == '"') {
                std::string text;
                ++i_;
                for (;;) {
                    if (AtEnd()) return Fail("unterminated string");
                    char d = s_[i_++];
                    if (d == '"') { if (Peek() == '"') { text.push_back('"'); ++i_; continue; } break; }
                    text.push_back(d);
                }
                auto t = std::make_unique<DStringToken>();
                t->SetString(Utf8ToDString(text));
                element = std::move(t);
            } else if (IsAlpha(c)) {
                size_t start = i_;
                while (IsAlpha(Peek())) ++i_;
                std::string word = FoldName(s_.substr(start, i_ - start));
                if (word != "TRUE" && word != "FALSE") return Fail("array element expected");
                auto t = std::make_unique<DFunctionToken>();
                t->SetType(word == "TRUE" ? KPL_TRUE_FUNC : KPL_FALSE_FUNC);
                t->SetNumArgs(0);
                element = std::move(t);
            } else {
                return Fail("array element expected");
            }
            if (n >= kMaxArgs) return Fail("array too large");
            array.AddElement(element.get(), n++);
            SkipSpace();
            c = Peek();
            if (c == '}') { ++i_; break; }
            if (c == ',' || c == ';' || c == '|') { ++i_; continue; }
            return Fail("missing '}'");
        }
        Emit(&array);
        return true;
    }

    // Function arguments after the '(' : expressions separated by the grammar's separator;
    // an empty argument is the missing-argument marker.
    bool Arguments(long type) {
        long n = 0;
        SkipSpace();
        if (Peek() == ')') {
            ++i_;
            PushFunction(type, 0);
            return true;
        }
        for (;;) {
            SkipSpace();
            char c = Peek();
            if (c == ArgSeparator() || c == ')') {
                DToken missing;
                missing.SetType(KPL_INVALID_FUNC);
                Emit(&missing);
            } else if (!Expression()) {
                return false;
            }
            if (++n > kMaxArgs) return Fail("too many arguments");
            SkipSpace();
            c = Peek();
            if (c == ArgSeparator()) { ++i_; continue; }
            if (c == ')') { ++i_; break; }
            return Fail(AtEnd() ? "missing ')'" : "unexpected character '" + std::string(1, c) + "'");
        }
        PushFunction(type, n);
        return true;
    }

    // Reads a sheet name: quoted with '' for a quote inside, or a bare run of name characters.
    bool SheetName(std::string& name) {
        if (Peek() == '\'') {
            ++i_;
            for (;;) {
                if (AtEnd()) return Fail("unterminated sheet name");
                char c = s_[i_++];
                if (c == '\'') {
                    if (Peek() == '\'') { name.push_back('\''); ++i_; continue; }
                    return true;
                }
                name.push_back(c);
            }
        }
        size_t start = i_;
        while (IsNameChar(Peek())) ++i_;
        name = std::string(s_.substr(start, i_ - start));
        return !name.empty() || Fail("sheet name expected");
    }
    bool LookupSheet(const std::string& name, long& sheet) {
        sheet = ctx_ ? ctx_->FindSheet(name) : -1;
        return sheet >= 0 || Fail("unknown sheet '" + name + "'");
    }

    // True when a sheet prefix may start here: a quote, or a bare name followed by '!' or by
    // ':' and another name.
    bool SheetPrefixAhead() const {
        if (Peek() == '\'') return true;
        size_t k = i_;
        while (k < s_.size() && IsNameChar(s_[k])) ++k;
        if (k == i_ || k >= s_.size()) return false;
        if (s_[k] == '!') return true;
        if (s_[k] != ':') return false;
        ++k;
        if (k < s_.size() && s_[k] == '\'') return true;
        size_t start = k;
        while (k < s_.size() && IsNameChar(s_[k])) ++k;
        return k > start && k < s_.size() && s_[k] == '!';
    }

    // True when the text ahead is a row range such as 1:3 or $2:$2.
    bool RowRangeAhead() const {
        size_t k = i_;
        if (k < s_.size() && s_[k] == '$') ++k;
        size_t d = k;
        while (k < s_.size() && IsDigit(s_[k])) ++k;
        if (k == d || k >= s_.size() || s_[k] != ':') return false;
        ++k;
        if (k < s_.size() && s_[k] == '$') ++k;
        return k < s_.size() && IsDigit(s_[k]);
    }

    // Letters of a column: bijective base 26, at most three letters; false when none.
    bool ColumnLetters(long& col, bool& abs, bool& tooFar) {
        size_t k = i_;
        abs = false;
        if (k < s_.size() && s_[k] == '$') { abs = true; ++k; }
        size_t start = k;
        long v = 0;
        while (k < s_.size() && IsAlpha(s_[k]) && k - start < 4) {
            v = v * 26 + (Up(s_[k]) - 'A' + 1);
            ++k;
        }
        if (k == start || k - start > 3) return false;
        i_ = k;
        col = v - 1;
        tooFar = col >= pos_.maxColumns;
        return true;
    }
    bool RowDigits(long& row, bool& abs, bool& tooFar) {
        size_t k = i_;
        abs = false;
        if (k < s_.size() && s_[k] == '$') { abs = true; ++k; }
        size_t start = k;
        long long v = 0;
        while (k < s_.size() && IsDigit(s_[k]) && k - start < 9) { v = v * 10 + (s_[k] - '0'); ++k; }
        if (k == start || (k < s_.size() && IsDigit(s_[k]))) return false;
        i_ = k;
        row = static_cast<long>(v) - 1;
        tooFar = v < 1 || v > pos_.maxRows;
        return true;
    }

    // An A1 reference end: A1 or $A$1; a lone column or row (A, $3) only as part of a block:
    // before a ':' for the first end, anywhere for the second. Restores the position when
    // nothing matches. `tooFar` reports a reference beyond the sheet.
    bool A1End(RefEnd& e, bool second, bool& tooFar) {
        size_t save = i_;
        bool colFar = false, rowFar = false;
        auto ends = [&]() { return !IsNameChar(Peek()) && Peek() != '(' && Peek() != '$'; };
        if (ColumnLetters(e.col, e.colAbs, colFar)) {
            size_t afterCol = i_;
            if (RowDigits(e.row, e.rowAbs, rowFar) && ends()) {
                tooFar = colFar || rowFar;
                return true;
            }
            i_ = afterCol;
            if (ends() && (second ? true : Peek() == ':')) {
                e.row = -1;
                tooFar = colFar;
                return true;
            }
        }
        i_ = save;
        if (RowDigits(e.row, e.rowAbs, rowFar) && ends() && (second || Peek() == ':')) {
            e.col = -1;
            tooFar = rowFar;
            return true;
        }
        i_ = save;
        return false;
    }

    // An R1C1 reference end: R, R2, R[-1] followed by C, C3, C[1]; whole rows or columns alone.
    bool R1C1Part(char letter, long base, long& value, bool& abs, bool& present) {
        present = false;
        if (Up(Peek()) != letter) return true;
        ++i_;
        present = true;
        if (Peek() == '[') {
            ++i_;
            bool neg = false;
            if (Peek() == '-' || Peek() == '+') { neg = Peek() == '-'; ++i_; }
            long long v = 0;
            size_t start = i_;
            while (IsDigit(Peek()) && i_ - start < 9) { v = v * 10 + (Peek() - '0'); ++i_; }
            if (i_ == start || Peek() != ']') return false;
            ++i_;
            value = base + static_cast<long>(neg ? -v : v);
            abs = false;
            return true;
        }
        if (IsDigit(Peek())) {
            long long v = 0;
            size_t start = i_;
            while (IsDigit(Peek()) && i_ - start < 9) { v = v * 10 + (Peek() - '0'); ++i_; }
            value = static_cast<long>(v) - 1;
            abs = true;
            return true;
        }
        value = base;
        abs = false;
        return true;
    }
    bool R1C1End(RefEnd& e) {
        size_t save = i_;
        bool rowPresent = false, colPresent = false;
        if (!R1C1Part('R', pos_.row, e.row, e.rowAbs, rowPresent) ||
            !R1C1Part('C', pos_.column, e.col, e.colAbs, colPresent) ||
            (!rowPresent && !colPresent) || IsNameChar(Peek()) || Peek() == '(') {
            i_ = save;
            return false;
        }
        if (!rowPresent) e.row = -1;
        if (!colPresent) e.col = -1;
        return true;
    }

    bool RefEndInRange(const RefEnd& e) const {
        if (e.col != -1 && (e.col < 0 || e.col >= pos_.maxColumns)) return false;
        if (e.row != -1 && (e.row < 0 || e.row >= pos_.maxRows)) return false;
        return true;
    }

    // Emits a cell or block reference. Relative parts become offsets from the formula's cell;
    // whole columns and rows are blocks with absolute row or column bounds.
    bool EmitReference(RefEnd a, RefEnd b, bool isRange) {
        if (!RefEndInRange(a) || (isRange && !RefEndInRange(b))) return Fail("reference outside the sheet");
        if (a.col == -1 && a.row == -1) return Fail("incomplete reference");
        if (!isRange && (a.col == -1 || a.row == -1)) return Fail("incomplete reference");
        if (isRange && ((a.col == -1) != (b.col == -1) || (a.row == -1) != (b.row == -1)))
            return Fail("a block mixes whole rows or columns with cells");
        auto fill = [&](const RefEnd& e, DLocationCoord& c, bool first) {
            c.SetSheet(e.sheet);
            if (e.col == -1) {
                c.SetColumn(first ? 0 : pos_.maxColumns - 1);
                c.SetColumnAbsolute();
            } else if (e.colAbs) {
                c.SetColumn(e.col);
                c.SetColumnAbsolute();
            } else {
                c.SetColumn(e.col - pos_.column);
                c.SetColumnRelative();
            }
            if (e.row == -1) {
                c.SetRow(first ? 0 : pos_.maxRows - 1);
                c.SetRowAbsolute();
            } else if (e.rowAbs) {
                c.SetRow(e.row);
                c.SetRowAbsolute();
            } else {
                c.SetRow(e.row - pos_.row);
                c.SetRowRelative();
            }
        };
        DLocationToken t;
        DLocationCoord start, end;
        fill(a, start, true);
        t.SetStartCoord(&start);
        if (isRange) {
            fill(b, end, false);
            t.SetEndCoord(&end);
        }
        Emit(&t);
        return true;
    }

    // A1 and R1C1 references with an optional sheet prefix (Sheet1!, 'My sheet'!, S1:S3!),
    // named ranges, TRUE and FALSE, and function calls.
    bool NameOrReference() {
        size_t save = i_;
        long sheetA = -1, sheetB = -1;
        bool hasSheet = false;
        // A sheet prefix: a name, optionally ':' and a second name, then '!'. Most operands have
        // none, which a look at the characters after the first name shows.
        if (g_ != FormulaGrammar::OPENFORMULA && SheetPrefixAhead()) {
            std::string n1;
            size_t k = i_;
            if (SheetName(n1)) {
                std::string n2;
                bool two = false;
                if (Peek() == ':' && (IsNameChar(Peek(1)) || Peek(1) == '\'')) {
                    size_t k2 = i_;
                    ++i_;
                    if (SheetName(n2) && Peek() == '!') two = true;
                    else i_ = k2;
                }
                if (Peek() == '!') {
                    ++i_;
                    hasSheet = true;
                    if (!LookupSheet(n1, sheetA)) return false;
                    sheetB = sheetA;
                    if (two && !LookupSheet(n2, sheetB)) return false;
                } else {
                    i_ = k;
                }
            } else {
                i_ = k;
                error.clear();
            }
        }
        if (!hasSheet) i_ = save;
        if (Peek() == '#') {
            if (hasSheet && s_.substr(i_, 5) == "#REF!") return Fail("reference to a deleted cell");
            return Fail("unexpected '#'");
        }
        // References.
        RefEnd a, b;
        bool tooFar = false;
        bool gotA = g_ == FormulaGrammar::OPENFORMULA ? false : g_ == FormulaGrammar::R1C1 ? R1C1End(a) : A1End(a, false, tooFar);
        if (gotA) {
            a.sheet = hasSheet ? sheetA : -1;
            if (tooFar) return Fail("reference outside the sheet");
            if (Peek() == ':') {
                size_t colon = i_;
                ++i_;
                bool tooFar2 = false;
                bool gotB = g_ == FormulaGrammar::R1C1 ? R1C1End(b) : A1End(b, true, tooFar2);
                if (gotB) {
                    if (tooFar2) return Fail("reference outside the sheet");
                    b.sheet = hasSheet ? sheetB : -1;
                    return EmitReference(a, b, true);
                }
                i_ = colon;
            }
            if (sheetB != sheetA) {
                b = a;
                b.sheet = sheetB;
                return EmitReference(a, b, true);
            }
            return EmitReference(a, a, false);
        }
        if (hasSheet) return Fail("reference expected after the sheet name");
        // A word: a function, a logical constant or a named range.
        size_t start = i_;
        while (IsNameChar(Peek())) ++i_;
        if (i_ == start) return Fail("unexpected character '" + std::string(1, Peek()) + "'");
        std::string word(s_.substr(start, i_ - start));
        size_t afterWord = i_;
        SkipSpace();
        if (Peek() == '(') {
            ++i_;
            std::string name = word;
            if (FoldName(name).rfind("_XLFN.", 0) == 0) name = name.substr(6);
            long type = FunctionTable::TypeOf(name);
            if (type < 0) return Fail("unknown function '" + word + "'");
            if (++depth_ > kMaxDepth) return Fail("formula nested too deeply");
            bool ok = Arguments(type);
            --depth_;
            return ok;
        }
        i_ = afterWord;
        std::string folded = FoldName(word);
        if (folded == "TRUE" || folded == "FALSE") {
            PushFunction(folded == "TRUE" ? KPL_TRUE_FUNC : KPL_FALSE_FUNC, 0);
            return true;
        }
        long id = ctx_ ? ctx_->FindName(word) : -1;
        if (id < 0) return Fail("unknown name '" + word + "'");
        DLocationToken t;
        t.SetRangeIndex(id);
        Emit(&t);
        return true;
    }

    // OpenFormula reference end: [$]sheet (quoted, or bare without dots), '.', then A1, a lone
    // column or a lone row. A '$' before the sheet marks it absolute; the model keeps no such mark.
    bool OdfEnd(RefEnd& e, long inheritSheet) {
        e.sheet = inheritSheet;
        if (Peek() == '$' && (Peek(1) == '\'' || (IsNameChar(Peek(1)) && Peek(1) != '.'))) ++i_;
        if (Peek() != '.') {
            std::string name;
            if (Peek() == '\'') {
                if (!SheetName(name)) return false;
            } else {
                size_t start = i_;
                while (IsNameChar(Peek()) && Peek() != '.') ++i_;
                name = std::string(s_.substr(start, i_ - start));
            }
            if (name.empty()) return Fail("sheet name expected");
            if (!LookupSheet(name, e.sheet)) return false;
        }
        if (Peek() != '.') return Fail("'.' expected in a reference");
        ++i_;
        if (Peek() == '#') return Fail("reference to a deleted cell");
        bool tooFar = false;
        if (!A1End(e, true, tooFar)) return Fail("cell address expected");
        if (tooFar) return Fail("reference outside the sheet");
        return true;
    }
    bool OdfReference() {
        ++i_;
        RefEnd a, b;
        if (!OdfEnd(a, -1)) return false;
        bool range = false;
        if (Peek() == ':') {
            ++i_;
            if (!OdfEnd(b, a.sheet)) return false;
            range = true;
        }
        if (Peek() != ']') return Fail("missing ']'");
        ++i_;
        if (!range) b = a;
        return EmitReference(a, b, range);
    }

    std::string_view s_;
    size_t i_ = 0;
    int depth_ = 0;
    long tokens_ = 0;  // tokens pushed so far
    FormulaGrammar g_;
    FormulaPosition pos_;
    const FormulaContext* ctx_;
    DFormulaStream& out_;
};

}  // namespace

FormulaParser::FormulaParser(const FormulaContext* context) : context_(context) {}

long FormulaParser::Parse(std::string_view text, FormulaGrammar grammar, const FormulaPosition& pos,
                          DFormulaStream& out) {
    error_.clear();
    while (DToken* t = out.PopToken()) delete t;
    if (text.size() > static_cast<size_t>(MAX_FORMULA_LENGTH)) {
        error_ = "formula longer than " + std::to_string(MAX_FORMULA_LENGTH) + " bytes";
        out.InvalidateStream();
        return SSR_INVALID_FORMULA;
    }
    if (text.substr(0, 3) == "of:") text.remove_prefix(3);
    if (!text.empty() && text[0] == '=') text.remove_prefix(1);
    Parser p(text, grammar, pos, context_, out);
    bool ok = p.Run();
    if (ok && out.GetNumTokens() != 1) {
        ok = false;
        p.error = "formula is not one expression";
    }
    if (!ok) {
        error_ = p.error.empty() ? "malformed formula" : p.error;
        out.InvalidateStream();
        return SSR_INVALID_FORMULA;
    }
    return 0;
}

}  // namespace ssmod
