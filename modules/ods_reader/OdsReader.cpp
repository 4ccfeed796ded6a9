// The ods reader module: the content check, the order in which the parts of a package are
// read, and the outcome of a read.
#include "ods_reader/OdsReader.h"

#include "ods_reader/OdsDocument.h"
#include "package/Source.h"
#include "package/Xml.h"
#include "package/Zip.h"
#include "sink/CellSink.h"

#include "SSStatus.h"

#include <exception>
#include <new>

namespace ssmod {
namespace {

constexpr std::string_view kMimetype = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kOfficeUri = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

bool SpreadsheetMimetype(std::string_view m) {
    while (!m.empty() && (m.back() == ' ' || m.back() == '\n' || m.back() == '\r' || m.back() == '\t')) m.remove_suffix(1);
    return m == kMimetype || m == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// The mimetype entry of a package; false when it has none or it is implausibly large.
bool PackageMimetype(const sspkg::ZipArchive& zip, std::string& out) {
    const sspkg::ZipEntry* e = zip.Find("mimetype");
    if (e == nullptr || e->size > 256) return false;
    std::string why;
    return zip.ReadAll(*e, out, why);
}

// Whether the start of a flat document names a spreadsheet in its root's office:mimetype.
bool FlatMimetype(std::string_view data) {
    std::string_view head = data.substr(0, 65536);
    size_t pos = 0;
    while ((pos = head.find("mimetype", pos)) != std::string_view::npos) {
        size_t q = pos + 8;
        while (q < head.size() && (head[q] == ' ' || head[q] == '=' || head[q] == '\n' || head[q] == '\t')) ++q;
        if (q < head.size() && (head[q] == '"' || head[q] == '\'')) {
            size_t end = head.find(head[q], q + 1);
            if (end != std::string_view::npos && SpreadsheetMimetype(head.substr(q + 1, end - q - 1))) return true;
        }
        pos += 8;
    }
    return false;
}

// Reads every chunk of a source into the prescan; false with the source's error.
bool Scan(sspkg::ByteSource& source, ssods::Prescan& scan, std::string& why) {
    std::string_view chunk;
    for (;;) {
        if (!source.Next(chunk)) {
            why = source.Error();
            return false;
        }
        if (chunk.empty()) return true;
        scan.Feed(chunk);
    }
}

ReadResult Read(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    ReadResult result;
    const std::string name = options.name.empty() ? std::string("the input") : "'" + options.name + "'";
    auto damaged = [&](const std::string& why) {
        result.error = ReadError::DAMAGED;
        result.message = name + " is not a readable ods file: " + why;
        return result;
    };
    ssods::Document doc(workbook, sink);
    doc.SetProgress(options.progress, options.progressData);
    bool ok = true;
    if (sspkg::IsZip(data)) {
        sspkg::ZipArchive zip;
        std::string why;
        if (!zip.Open(data, why)) return damaged(why);
        std::string mimetype;
        if (PackageMimetype(zip, mimetype) && !SpreadsheetMimetype(mimetype))
            return damaged("its mimetype is '" + mimetype.substr(0, 80) + "', not an OpenDocument spreadsheet");
        const sspkg::ZipEntry* content = zip.Find("content.xml");
        if (content == nullptr) return damaged("it has no content.xml");
        // Formulas that name later sheets or names have the content scanned for them.
        doc.GetNames().SetMissHandler([&zip, content](ssods::Names& names) {
            ssods::Prescan scan(names);
            std::unique_ptr<sspkg::ByteSource> src = zip.OpenEntry(*content);
            std::string ignored;
            Scan(*src, scan, ignored);  // a damaged part fails the read itself
        });
        struct Part {
            const char* name;
            bool prefetch;
        };
        for (const Part& p : {Part{"meta.xml", false}, Part{"settings.xml", false}, Part{"styles.xml", false},
                              Part{"content.xml", true}}) {
            const sspkg::ZipEntry* e = zip.Find(p.name);
            if (e == nullptr) continue;
            std::unique_ptr<sspkg::ByteSource> src = zip.OpenEntry(*e);
            if (p.prefetch) src = sspkg::Prefetch(std::move(src));
            if (!doc.ReadPart(*src, p.name)) {
                ok = false;
                break;
            }
        }
    } else {
        if (!FlatMimetype(data) && !sspkg::XmlRootIs(data, kOfficeUri, "document"))
            return damaged("it is neither a zip package nor an OpenDocument XML document");
        doc.GetNames().SetMissHandler([data](ssods::Names& names) { ssods::Prescan(names).Feed(data); });
        sspkg::MemorySource src(data, 1u << 20);
        ok = doc.ReadPart(src, "the document");
    }
    result.cells = doc.Cells();
    result.invalidFormulas = doc.InvalidFormulas();
    if (!ok) {
        if (doc.SinkStatus() != 0) {
            result.error = ReadError::SINK;
            result.status = doc.SinkStatus();
            result.message = "the output refused the data of " + name;
            return result;
        }
        return damaged(doc.Error());
    }
    if (!doc.SawSpreadsheet()) return damaged("it holds no spreadsheet body");
    if (doc.Sheets() == 0) return damaged("its spreadsheet holds no table");
    doc.Complete();
    result.activeSheet = doc.ActiveSheet();
    long st = sink.Finish(workbook);
    if (SSIsError(st)) {
        result.error = ReadError::SINK;
        result.status = st;
        result.message = "the output refused the data of " + name;
    }
    return result;
}

}  // namespace

Recognition RecognizeOds(std::string_view data) {
    try {
        if (sspkg::IsZip(data)) {
            sspkg::ZipArchive zip;
            std::string why, mimetype;
            if (!zip.Open(data, why)) return Recognition::NO;
            return PackageMimetype(zip, mimetype) && SpreadsheetMimetype(mimetype) ? Recognition::CERTAIN
                                                                                   : Recognition::NO;
        }
        if (sspkg::XmlRootIs(data, kOfficeUri, "document") && FlatMimetype(data)) return Recognition::CERTAIN;
    } catch (...) {
    }
    return Recognition::NO;
}

ReadResult ReadOds(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    try {
        return Read(data, options, workbook, sink);
    } catch (const std::bad_alloc&) {
        ReadResult r;
        r.error = ReadError::DAMAGED;
        r.message = "'" + options.name + "' needs more memory than is available";
        return r;
    } catch (const std::exception& e) {
        ReadResult r;
        r.error = ReadError::DAMAGED;
        r.message = "'" + options.name + "' could not be read: " + e.what();
        return r;
    } catch (...) {
        ReadResult r;
        r.error = ReadError::DAMAGED;
        r.message = "'" + options.name + "' could not be read";
        return r;
    }
}

void RegisterOdsReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "ods";
    m.description = "OpenDocument spreadsheet (.ods, .ots, flat .fods)";
    m.extensions = {".ods", ".ots", ".fods"};
    m.recognize = &RecognizeOds;
    m.read = &ReadOds;
    registry.Add(m);
}

}  // namespace ssmod
