// Fuzz target: the ods writer on untrusted text. The bytes become sheet names, labels (as
// UTF-16 units, unpaired surrogates and control characters included), notes and number
// formats; the package and the flat document written from them must be well-formed XML, and
// the package's first entry the stored mimetype.
#include "FuzzCheck.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "foundation/DString.h"
#include "model/DCoord.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "numfmt/DNumFmt.h"
#include "ods_writer/OdsWriter.h"
#include "package/Source.h"
#include "package/Xml.h"
#include "package/Zip.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

void CheckWellFormed(std::string_view doc) {
    sspkg::MemorySource source(doc);
    sspkg::XmlReader xml(source);
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::ERROR) std::fprintf(stderr, "%s\n", xml.Error().c_str());
        FUZZ_CHECK(e != sspkg::XmlReader::ERROR);
        if (e == sspkg::XmlReader::DONE) return;
    }
}

// Writes the workbook the pieces describe to `path`; false when the writer refused.
bool Write(const std::vector<std::string>& pieces, const std::string& path) {
    DWorkbook book;
    size_t sheets = pieces.empty() ? 1 : 1 + static_cast<unsigned char>(pieces[0].empty() ? 0 : pieces[0][0]) % 3;
    for (size_t s = 0; s < sheets; ++s) {
        DWorksheet* ws = book.GetWorksheetList()->NewWorksheet();
        std::string name = s + 1 < pieces.size() ? pieces[s + 1] : std::string();
        DString n(name);
        ws->SetName(&n);
        ws->SetMaxRow(static_cast<long>(pieces.size()));
        ws->SetMaxCol(2);
    }
    ssmod::WriteOptions options;
    ssods::OdsWriter writer(book, options);
    std::string why;
    if (!writer.Open(path, why)) return false;
    for (size_t i = sheets + 1; i < pieces.size(); ++i) {
        const std::string& p = pieces[i];
        long sheet = static_cast<long>(i % sheets);
        DCoord at;
        at.SetSheet(sheet);
        at.SetRow(static_cast<long>(i));
        at.SetColumn(0);
        std::vector<unsigned short> units;
        for (size_t k = 0; k + 1 < p.size(); k += 2) {
            unsigned short u = static_cast<unsigned short>(static_cast<unsigned char>(p[k]) | (static_cast<unsigned char>(p[k + 1]) << 8));
            if (u != 0) units.push_back(u);
        }
        units.push_back(0);
        DString text(units.data());
        DLabelCell label;
        label.SetCellLocation(&at);
        label.SetLabel(&text);
        DNote note;
        note.SetNoteText(&text);
        if (i % 2 == 0) label.SetNote(&note);
        if (writer.Cell(label, nullptr) != 0) return false;
        // The same bytes as a number format of a value beside the label.
        DNumFmt format;
        format.SetNumberFormat(p);
        format.AddID(static_cast<long>(i));
        DStyleMgr* mgr = book.GetStyleMgr();
        mgr->AddNumFmt(&format);
        DStyle style;
        style.SetNumFmt(mgr->GetNumFmtIndexByID(static_cast<long>(i)));
        style.AddID(static_cast<long>(i));
        mgr->AddStyle(&style);
        DValueCell value;
        at.SetColumn(1);
        value.SetCellLocation(&at);
        value.SetValue(static_cast<double>(i) * 1234.5678 - 40000);
        value.SetStyle(static_cast<long>(i));
        if (writer.Cell(value, nullptr) != 0) return false;
    }
    writer.Finish(book);
    return writer.Commit(book, ssmod::ReadResult(), why) == ssmod::WriteError::NONE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) pieces.emplace_back();
        else pieces.back().push_back(static_cast<char>(data[i]));
    }
    char dir[] = "/tmp/fuzz-ods-writer-XXXXXX";
    if (mkdtemp(dir) == nullptr) return 0;
    std::string flat = std::string(dir) + "/out.fods";
    std::string package = std::string(dir) + "/out.ods";
    FUZZ_CHECK(Write(pieces, flat));
    FUZZ_CHECK(Write(pieces, package));
    CheckWellFormed(ReadAll(flat));
    std::string bytes = ReadAll(package);
    FUZZ_CHECK(bytes.compare(30, 8, "mimetype") == 0);
    sspkg::ZipArchive zip;
    std::string why;
    FUZZ_CHECK(zip.Open(bytes, why));
    for (const sspkg::ZipEntry& e : zip.Entries()) {
        if (e.name.size() < 4 || e.name.compare(e.name.size() - 4, 4, ".xml") != 0) continue;
        std::string part;
        FUZZ_CHECK(zip.ReadAll(e, part, why));
        CheckWellFormed(part);
    }
    std::remove(flat.c_str());
    std::remove(package.c_str());
    rmdir(dir);
    return 0;
}
