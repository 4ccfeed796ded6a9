// The comments of a sheet, as notes of their cells: legacy comment parts, and threaded
// comments by their plain text (a thread's comments one per line), which take the place of the
// legacy text of the same cell.
#ifndef SSMOD_XLSX_READER_COMMENTS_H
#define SSMOD_XLSX_READER_COMMENTS_H

#include "package/Source.h"
#include "xlsx_reader/XlsxText.h"

#include <string>
#include <vector>

namespace ssmod {
namespace xlsx {

struct NoteText {
    long row = 0, col = 0;
    Units text;
};

class Comments {
public:
    // Reads a comments part; false with the reason in `why` when it is not well formed.
    bool ReadLegacy(sspkg::ByteSource& part, std::string& why);
    // Reads a threaded-comments part the same way.
    bool ReadThreaded(sspkg::ByteSource& part, std::string& why);
    // The notes in row order, one per cell; the collected comments are handed over.
    std::vector<NoteText> TakeSorted();

private:
    bool Add(std::string_view ref, Units&& text, bool threaded);
    std::vector<NoteText> legacy_, threaded_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_COMMENTS_H
