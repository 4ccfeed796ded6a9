// Helpers of the text-reader tests: gzip streams made here, and reads of bytes in memory.
#ifndef SSMOD_TESTS_TEXTREADERSUPPORT_H
#define SSMOD_TESTS_TEXTREADERSUPPORT_H

#include "ModuleTestSupport.h"

#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "registry/Reader.h"

#include <zlib.h>

#include <string>

namespace ssmodtest {

// `data` as a one-member gzip stream.
inline std::string Gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A caption part as text: string tokens as they are, fields as {page}, {pages}, {date},
// {time}, {file}.
inline std::string CaptionText(DTokenStream* part) {
    std::string out;
    for (DToken* t = part->GetFirst(); t != nullptr; t = part->GetNext()) {
        switch (t->GetType()) {
            case KPL_PAGE_NUMBER: out += "{page}"; break;
            case KPL_NUM_PAGES: out += "{pages}"; break;
            case KPL_DATE: out += "{date}"; break;
            case KPL_TIME: out += "{time}"; break;
            case KPL_FILE_NAME: out += "{file}"; break;
            default: out += ssmod::DStringToUtf8(static_cast<DStringToken*>(t)->GetString()); break;
        }
    }
    return out;
}

// A read of bytes by one reader function, keeping every cell.
struct Read {
    using Function = ssmod::ReadResult (*)(std::string_view, const ssmod::ReadOptions&, DWorkbook&,
                                           ssmod::CellSink&);
    Read(Function f, const std::string& bytes, const std::string& name = "in") {
        ssmod::ReadOptions options;
        options.name = name;
        result = f(bytes, options, workbook, sink);
    }
    DWorkbook workbook;
    CollectingSink sink;
    ssmod::ReadResult result;
};

}  // namespace ssmodtest

#endif  // SSMOD_TESTS_TEXTREADERSUPPORT_H
