// Comment parts.
#include "xlsx_reader/Comments.h"

#include "format/DFormatRunList.h"
#include "package/Xml.h"
#include "xlsx_reader/RichText.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XmlWalk.h"

#include <algorithm>

namespace ssmod {
namespace xlsx {
namespace {

constexpr size_t kMaxNotes = 1u << 20;

template <typename Body>
bool ReadPart(sspkg::ByteSource& part, std::string& why, Body body) {
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) return true;
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e == sspkg::XmlReader::START && !body(xml)) {
            why = xml.Error().empty() ? "a comments part ends early" : xml.Error();
            return false;
        }
    }
}

bool Before(const NoteText& a, const NoteText& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; }

}  // namespace

bool Comments::Add(std::string_view ref, Units&& text, bool threaded) {
    NoteText n;
    if (!ParseCellRef(ref, n.row, n.col)) return false;
    std::vector<NoteText>& into = threaded ? threaded_ : legacy_;
    if (into.size() >= kMaxNotes) return false;
    n.text = std::move(text);
    into.push_back(std::move(n));
    return true;
}

bool Comments::ReadLegacy(sspkg::ByteSource& part, std::string& why) {
    RichTextReader rich(nullptr);
    return ReadPart(part, why, [&](sspkg::XmlReader& xml) {
        if (!Is(xml, NS_MAIN, "comment")) return true;
        std::string ref(Attr(xml, "ref"));
        Units text;
        bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
            if (!Is(x, NS_MAIN, "text")) return x.Skip();
            std::unique_ptr<DFormatRunList> runs;
            return rich.Read(x, text, runs);
        });
        if (ok) Add(ref, std::move(text), false);
        return ok;
    });
}

bool Comments::ReadThreaded(sspkg::ByteSource& part, std::string& why) {
    std::string scratch;
    return ReadPart(part, why, [&](sspkg::XmlReader& xml) {
        if (!Is(xml, NS_THREADED, "threadedComment")) return true;
        std::string ref(Attr(xml, "ref"));
        Units text;
        bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
            if (!Is(x, NS_THREADED, "text")) return x.Skip();
            scratch.clear();
            if (!x.ReadText(scratch)) return false;
            AppendDecoded(scratch, text);
            return true;
        });
        if (ok) Add(ref, std::move(text), true);
        return ok;
    });
}

std::vector<NoteText> Comments::TakeSorted() {
    // A thread: its comments in file order, one per line.
    std::stable_sort(threaded_.begin(), threaded_.end(), Before);
    std::vector<NoteText> threads;
    for (NoteText& n : threaded_) {
        if (!threads.empty() && threads.back().row == n.row && threads.back().col == n.col) {
            threads.back().text.push_back('\n');
            threads.back().text += n.text;
        } else {
            threads.push_back(std::move(n));
        }
    }
    std::stable_sort(legacy_.begin(), legacy_.end(), Before);
    std::vector<NoteText> out;
    size_t t = 0;
    for (NoteText& n : legacy_) {
        while (t < threads.size() && Before(threads[t], n)) out.push_back(std::move(threads[t++]));
        if (!out.empty() && out.back().row == n.row && out.back().col == n.col) continue;
        if (t < threads.size() && threads[t].row == n.row && threads[t].col == n.col) {
            out.push_back(std::move(threads[t++]));
            continue;
        }
        out.push_back(std::move(n));
    }
    while (t < threads.size()) out.push_back(std::move(threads[t++]));
    legacy_.clear();
    threaded_.clear();
    return out;
}

}  // namespace xlsx
}  // namespace ssmod
