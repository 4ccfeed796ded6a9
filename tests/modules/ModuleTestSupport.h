// Helpers of the module tests: a sink that keeps every cell, temporary folders and files,
// and whether LibreOffice is there.
#ifndef SSMOD_TESTS_MODULETESTSUPPORT_H
#define SSMOD_TESTS_MODULETESTSUPPORT_H

#include "formula/DFormulaCell.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaRenderer.h"
#include "formula/TextUtf8.h"
#include "format/DFormatRunList.h"
#include "foundation/DTwip.h"
#include "model/DCell.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "sink/CellSink.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ssmodtest {

// True for anything stat can reach, folders included. A link whose target is gone counts as
// absent.
inline bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The shell looks for either program name and exits with 0 if one is on the PATH, which system()
// passes on as 0. Nothing is started or printed.
inline bool HaveLibreOffice() {
    return std::system("command -v soffice >/dev/null 2>&1 || command -v libreoffice >/dev/null 2>&1") == 0;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, and a file already there is replaced. The
    // stream's destructor flushes and closes it on return.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so use
// FileExists to tell them apart.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own under the temporary directory, removed with everything in it.
struct TempDir {
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base ? base : "/tmp") + "/ssmod-test-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with a
        // closing zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // On failure `path` stays empty, and the destructor then has nothing to remove.
        if (mkdtemp(buf.data()) != nullptr) path = buf.data();
    }
    ~TempDir() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        // With -A hidden names are listed too, but not "." and "..". Written to a pipe, ls puts
        // one name on each line, so each line read is one entry.
        std::string cmd = "ls -A '" + path + "'";
        FILE* p = popen(cmd.c_str(), "r");
        if (p == nullptr) return names;
        char line[4096];
        while (fgets(line, sizeof line, p)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            names.push_back(s);
        }
        pclose(p);
        return names;
    }
    std::string path;
};

// Keeps a clone of every cell under "Sheet!A1", and the lines and merged blocks.
class CollectingSink : public ssmod::CellSink {
public:
    // Appends to four vectors that share one index: `runs`, `held`, `places` and `cells`. A cell
    // without format runs still adds a null to `runs`, because Finish pairs the vectors by
    // position.
    long Cell(DCell& cell, const DFormatRunList* r) override {
        DCoord* at = cell.GetCellLocation();
        runs.emplace_back(r ? std::make_unique<DFormatRunList>(*r) : nullptr);
        held.emplace_back(cell.Clone());
        places.push_back({at->GetSheet(), at->GetRow(), at->GetColumn()});
        // The plain pointer stays valid when `held` grows, since only the owning pointers move and
        // not the cells.
        cells.push_back(held.back().get());
        return 0;
    }
    long Line(long sheet, bool isColumn, DCellLine& line) override {
        // Keys are "sheet:index", so the entry for column 2 of sheet 0 is "0:2", with its width in
        // twips. Row lines are accepted but not kept.
        if (isColumn) columns[std::to_string(sheet) + ":" + std::to_string(line.GetIndex())] = line.GetSize()->GetTwips();
        return 0;
    }
    long Merge(long sheet, DSSDimension& block) override {
        // Rows count from 0 in the model and from 1 in the text, so rows 0 to 2 are written as 1
        // to 3. The sheet appears as a number here, not by name as in the cell keys.
        merges.push_back(std::to_string(sheet) + ":" + ssmod::ColumnName(block.GetStart()->GetColumn()) +
                         std::to_string(block.GetStart()->GetRow() + 1) + ":" +
                         ssmod::ColumnName(block.GetEnd()->GetColumn()) + std::to_string(block.GetEnd()->GetRow() + 1));
        return 0;
    }
    // Turns the stored places into "Name!A1" keys by looking up each sheet's name. The lookups
    // below find nothing until this has run, and every sheet that holds a cell must exist and have
    // a name.
    long Finish(DWorkbook& workbook) override {
        DWorksheetList* list = workbook.GetWorksheetList();
        for (size_t i = 0; i < cells.size(); ++i) {
            const Place& p = places[i];
            std::string name = ssmod::DStringToUtf8(*list->GetWorksheet(p.sheet)->GetName());
            byName[name + "!" + ssmod::ColumnName(p.col) + std::to_string(p.row + 1)] = cells[i];
            if (runs[i]) runsByName[name + "!" + ssmod::ColumnName(p.col) + std::to_string(p.row + 1)] = runs[i].get();
        }
        return 0;
    }

    DCell* Find(const std::string& key) {
        auto it = byName.find(key);
        return it == byName.end() ? nullptr : it->second;
    }
    std::string Label(const std::string& key) {
        DCell* c = Find(key);
        // Type 1 must be confirmed before the cast to a label cell. The text returned otherwise
        // contains the key, so a failed comparison shows which cell was missing or of another
        // type.
        if (c == nullptr || c->GetType() != 1) return "<no label at " + key + ">";
        return ssmod::DStringToUtf8(static_cast<DLabelCell*>(c)->GetLabel());
    }
    double Number(const std::string& key) {
        DCell* c = Find(key);
        // -999999 stands for a missing cell or one that is not of type 2, so tests should not use
        // it as a real value.
        if (c == nullptr || c->GetType() != 2) return -999999;
        return static_cast<DValueCell*>(c)->GetValue();
    }
    bool Logical(const std::string& key) {
        DCell* c = Find(key);
        // False also comes back for a missing cell, another type or an integer that is not
        // boolean, so only a true result says something definite.
        return c != nullptr && c->GetType() == 3 && static_cast<DIntCell*>(c)->IsBoolean() &&
               static_cast<DIntCell*>(c)->GetValue() != 0;
    }
    long Style(const std::string& key) {
        DCell* c = Find(key);
        // -2 marks a missing cell, apart from whatever style a present cell reports.
        return c == nullptr ? -2 : c->GetStyle();
    }
    DFormulaCell* Formula(const std::string& key) {
        DCell* c = Find(key);
        return c != nullptr && c->GetType() == 4 ? static_cast<DFormulaCell*>(c) : nullptr;
    }
    std::string Rendered(const std::string& key, ssmod::FormulaContext& ctx) {
        DFormulaCell* f = Formula(key);
        if (f == nullptr) return "<no formula at " + key + ">";
        // The formula is rendered from the position of the cell that holds it, taken from the
        // stored clone.
        ssmod::FormulaPosition pos;
        DCoord* at = f->GetCellLocation();
        pos.sheet = at->GetSheet();
        pos.row = at->GetRow();
        pos.column = at->GetColumn();
        std::string text;
        ssmod::FormulaRenderer(&ctx).Render(*f->GetFormula(), pos, text);
        return text;
    }

    struct Place {
        long sheet, row, col;
    };
    // Owns the clones. The pointers in `cells` and `byName` only borrow them, just as `runsByName`
    // borrows from `runs`, so all of them are valid no longer than the sink.
    std::vector<std::unique_ptr<DCell>> held;
    std::vector<std::unique_ptr<DFormatRunList>> runs;
    std::map<std::string, DFormatRunList*> runsByName;
    std::vector<DCell*> cells;
    std::vector<Place> places;
    std::map<std::string, DCell*> byName;
    std::map<std::string, long> columns;
    std::vector<std::string> merges;
};

}  // namespace ssmodtest

#endif  // SSMOD_TESTS_MODULETESTSUPPORT_H
