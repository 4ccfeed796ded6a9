// The xls reader's entry points: recognition, the read from container to sink, registration.
#include "xls_reader/XlsReader.h"

#include "SSStatus.h"
#include "model/DWorkbook.h"
#include "sink/CellSink.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/CompoundFile.h"
#include "xls_reader/XlsBook.h"

#include <new>

namespace ssmod {
namespace {

long FindWorkbookStream(const CompoundFile& cf) {
    long i = cf.FindRootStream("Workbook");
    return i >= 0 ? i : cf.FindRootStream("Book");
}

}  // namespace

Recognition RecognizeXls(std::string_view data) {
    if (!CompoundFile::HasSignature(data)) return Recognition::NO;
    CompoundFile cf;
    std::string why;
    if (!cf.Open(data, why)) return Recognition::NO;
    return FindWorkbookStream(cf) >= 0 ? Recognition::CERTAIN : Recognition::NO;
}

ReadResult ReadXls(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    ReadResult result;
    const std::string name = options.name.empty() ? std::string("the input") : "'" + options.name + "'";
    auto fail = [&](ReadError error, const std::string& why) {
        result.error = error;
        result.message = error == ReadError::UNSUPPORTED ? name + " cannot be read: " + why
                                                         : name + " is not a readable xls file: " + why;
        return result;
    };
    try {
        CompoundFile cf;
        std::string why;
        if (!cf.Open(data, why)) return fail(ReadError::DAMAGED, why);
        long index = FindWorkbookStream(cf);
        if (index < 0) return fail(ReadError::DAMAGED, "the container holds no workbook stream");
        std::string storage;
        std::string_view stream;
        if (!cf.ReadStream(index, storage, stream, why)) return fail(ReadError::DAMAGED, why);

        BiffRecordReader reader(stream, 0);
        BiffRecord bof;
        if (!reader.Next(bof)) {
            return fail(ReadError::DAMAGED, reader.Damaged() ? reader.Why() : "the workbook stream is empty");
        }
        if (bof.type == BIFF2_BOF || bof.type == BIFF3_BOF || bof.type == BIFF4_BOF)
            return fail(ReadError::UNSUPPORTED, "unsupported version (BIFF2-4)");
        if (bof.type != BIFF_BOF) return fail(ReadError::DAMAGED, "the workbook stream does not begin a workbook");
        BiffCursor c = bof.Cursor();
        uint16_t version = c.U16();
        uint16_t kind = c.U16();
        if (!c.Ok()) return fail(ReadError::DAMAGED, "the workbook's first record is too short");
        if (version != 0x0600 && version != 0x0500)
            return fail(ReadError::UNSUPPORTED, "unsupported version " + std::to_string(version >> 8));
        if (kind != 0x0005) return fail(ReadError::UNSUPPORTED, "unsupported version (a single-sheet file)");

        XlsBook book(workbook, sink, version == 0x0600);
        book.progress = options.progress;
        book.progressData = options.progressData;
        ReadError error = ReadXlsGlobals(book, stream, reader.Pos(), why);
        if (error != ReadError::NONE) return fail(error, why);
        for (long s = 0; s < static_cast<long>(book.sheets.size()); ++s) {
            error = ReadXlsSheet(book, stream, s, why);
            result.cells = book.cells;
            if (error != ReadError::NONE) return fail(error, why);
        }

        std::string summaryStorage, docStorage;
        std::string_view summary, docSummary;
        std::string ignored;
        long si = cf.FindRootStream("\x05SummaryInformation");
        long di = cf.FindRootStream("\x05" "DocumentSummaryInformation");
        if (si < 0 || !cf.ReadStream(si, summaryStorage, summary, ignored)) summary = std::string_view();
        if (di < 0 || !cf.ReadStream(di, docStorage, docSummary, ignored)) docSummary = std::string_view();
        ReadXlsDocumentProperties(summary, docSummary, workbook);

        result.cells = book.cells;
        result.invalidFormulas = book.invalidFormulas;
        result.activeSheet = book.activeSheet >= 0 && book.activeSheet < static_cast<long>(book.sheets.size())
                                 ? book.activeSheet
                                 : -1;
        long st = sink.Finish(workbook);
        if (SSIsError(st)) throw XlsSinkStop{st};
    } catch (const XlsSinkStop& stop) {
        result.error = ReadError::SINK;
        result.status = stop.status;
        result.message = "the output refused the data of " + name;
    } catch (const std::bad_alloc&) {
        return fail(ReadError::DAMAGED, "it needs more memory than is available");
    } catch (...) {
        return fail(ReadError::DAMAGED, "unexpected failure");
    }
    return result;
}

void RegisterXlsReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "xls";
    m.description = "Excel 97-2003 and 5.0/95 binary workbooks (BIFF8, BIFF5/7)";
    m.extensions = {".xls", ".xlt"};
    m.recognize = &RecognizeXls;
    m.read = &ReadXls;
    registry.Add(m);
}

}  // namespace ssmod
