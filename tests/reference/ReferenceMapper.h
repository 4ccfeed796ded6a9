// The plain number-format mapper: every weight re-reads both format strings token by token
// (through DNumFmt's public token reader) for every candidate and phase. Kept beside the
// library's mapper, which reads each format once, to check it and to time it.
#ifndef SSMODEL_TESTS_REFERENCE_REFERENCEMAPPER_H
#define SSMODEL_TESTS_REFERENCE_REFERENCEMAPPER_H

#include <algorithm>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "numfmt/DNumFmt.h"

namespace reference {

// Map scores all formats, keeps those tied for the lead and scores them again by a finer rule,
// until one leads alone or the rules run out.
class NumFmtMapper {
public:
    // Duplicates are kept; the order of calls matters because it settles ties.
    void Add(const DNumFmt& format) { formats_.push_back(format); }

    // The writer format the algorithm picks; the source itself when none was added.
    const DNumFmt& Map(const DNumFmt& source) {
        // The result is a reference to the source or to a stored format, so it lives no longer
        // than that object.
        if (formats_.empty()) return source;
        std::vector<Candidate> candidates;
        for (const DNumFmt& w : formats_) candidates.push_back(Candidate{ZeroWeight(source, w), &w});
        // Each pass sorts by the weights of the scoring before it: pass 1 by ZeroWeight, pass 2 by
        // the lockstep over first-phase tokens, pass 3 by the lockstep over every token.
        for (int phase = 1; phase <= 3; ++phase) {
            // The sort has to be stable, so that equal weights stay in the order the formats were
            // added.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
            if (candidates.size() < 2 || candidates[0].weight != candidates[1].weight) break;
            size_t keep = 1;
            while (keep < candidates.size() && candidates[keep].weight == candidates[0].weight) ++keep;
            candidates.resize(keep);
            // Nothing finer is left to compare, so the format added first among the tied ones
            // wins.
            if (phase == 3) break;
            for (Candidate& c : candidates) c.weight = LockstepWeight(source, *c.format, phase == 2);
        }
        return *candidates.front().format;
    }

private:
    struct Candidate {
        long weight;
        const DNumFmt* format;
    };
    struct Token {
        long type = DNumFmt::TOKEN_END;
        bool comma = false;
        std::string text;
    };

    // Colours, literals, skips, repeats, conditions and subseconds are left out. TOKEN_END has to
    // be accepted, or NextFirstPhase would never stop at the end of a format.
    static bool FirstPhase(long type) {
        switch (type) {
            case DNumFmt::TOKEN_END: case DNumFmt::TOKEN_NUMBER: case DNumFmt::TOKEN_CURRENCY:
            case DNumFmt::TOKEN_PERCENT: case DNumFmt::TOKEN_EXPONENT: case DNumFmt::TOKEN_HOUR:
            case DNumFmt::TOKEN_MINUTE: case DNumFmt::TOKEN_SECOND: case DNumFmt::TOKEN_YEAR:
            case DNumFmt::TOKEN_DAY: case DNumFmt::TOKEN_DAY_NAME: case DNumFmt::TOKEN_MONTH:
            case DNumFmt::TOKEN_QUARTER: case DNumFmt::TOKEN_SECTION: case DNumFmt::TOKEN_AMPM:
            case DNumFmt::TOKEN_GENERAL: return true;
            default: return false;
        }
    }
    static long Next(const DNumFmt& f, long pos, Token& token) {
        // A token is at most the whole format, so this size plus the NUL fits any token and the
        // reader doesn't refuse it.
        std::vector<char> buffer(f.GetNumberFormatA().size() + 1);
        long type = DNumFmt::TOKEN_END;
        f.GetNextTokenStrAt(pos, type, buffer.data(), static_cast<long>(buffer.size()));
        token.type = type;
        token.text = buffer.data();
        token.comma = type == DNumFmt::TOKEN_NUMBER && token.text.find(',') != std::string::npos;
        return pos;
    }
    static long NextFirstPhase(const DNumFmt& f, long pos, Token& token) {
        do pos = Next(f, pos, token);
        while (!FirstPhase(token.type));
        return pos;
    }
    // Charges the penalty for each first-phase token left, the end token included, so even an
    // exhausted format costs one penalty.
    static long CatchUp(const DNumFmt& f, long pos, long penalty, long& weight) {
        Token token;
        do {
            pos = NextFirstPhase(f, pos, token);
            weight += penalty;
        } while (token.type != DNumFmt::TOKEN_END);
        return pos;
    }
    // Counts each source token whose type occurs anywhere in the candidate, regardless of order.
    // Source "0%" against "0.00" gives 1000 - 300 + 1000 = 1700, against "0.00%" 3000.
    static long ZeroWeight(const DNumFmt& s, const DNumFmt& w) {
        std::set<long> kinds;
        Token token;
        long pos = 0;
        do {
            pos = NextFirstPhase(w, pos, token);
            kinds.insert(token.type);
        } while (token.type != DNumFmt::TOKEN_END);
        long weight = 0;
        pos = 0;
        do {
            pos = NextFirstPhase(s, pos, token);
            weight += kinds.count(token.type) != 0 ? 1000 : -300;
        } while (token.type != DNumFmt::TOKEN_END);
        return weight;
    }
    // Compares the tokens pair by pair. "0;0" against "0" gives 1050 for the numbers, -100 for the
    // section against the end, and -400 for the source's remaining number and end: 550.
    static long LockstepWeight(const DNumFmt& s, const DNumFmt& w, bool everyToken) {
        long weight = 0;
        long sp = 0;
        long wp = 0;
        Token st;
        Token wt;
        for (;;) {
            sp = everyToken ? Next(s, sp, st) : NextFirstPhase(s, sp, st);
            wp = everyToken ? Next(w, wp, wt) : NextFirstPhase(w, wp, wt);
            if (st.type == wt.type) {
                // A longer candidate text earns more than a shorter or equally long one that
                // differs.
                weight += st.text == wt.text ? 1000 : wt.text.size() > st.text.size() ? 750 : 150;
                // The bonus is also given when neither number has a comma.
                if (st.type == DNumFmt::TOKEN_NUMBER && st.comma == wt.comma) weight += 50;
            } else if (st.type == DNumFmt::TOKEN_SECTION) {
                weight -= 50;
                // The candidate is run to its end by first-phase tokens even when every token is
                // being compared. wt keeps the token just compared, so the next round reads the
                // end token.
                wp = CatchUp(w, wp, -50, weight);
            } else if (wt.type == DNumFmt::TOKEN_SECTION) {
                weight -= 200;
                sp = CatchUp(s, sp, -200, weight);
            } else {
                weight -= 200;
            }
            if (st.type == DNumFmt::TOKEN_END || wt.type == DNumFmt::TOKEN_END) break;
        }
        // Only the side that still has tokens is charged; if both ended together, nothing is
        // added.
        if (st.type == DNumFmt::TOKEN_END && wt.type != DNumFmt::TOKEN_END) CatchUp(w, wp, -50, weight);
        else if (wt.type == DNumFmt::TOKEN_END && st.type != DNumFmt::TOKEN_END) CatchUp(s, sp, -200, weight);
        return weight;
    }

    // A list doesn't move its elements when it grows, so references returned by Map stay valid
    // after further Add calls.
    std::list<DNumFmt> formats_;
};

}  // namespace reference

#endif  // SSMODEL_TESTS_REFERENCE_REFERENCEMAPPER_H
