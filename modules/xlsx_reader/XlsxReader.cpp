// The order in which an xlsx package is read: package, workbook, theme and styles, names,
// shared strings, tables, then each sheet with its comments and charts, and the properties.
#include "xlsx_reader/XlsxReader.h"

#include "formula/TextUtf8.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "package/Opc.h"
#include "reader_common/DocProperties.h"
#include "sink/CellSink.h"
#include "xlsx_reader/Charts.h"
#include "xlsx_reader/Comments.h"
#include "xlsx_reader/DefinedNames.h"
#include "xlsx_reader/ReadContext.h"
#include "xlsx_reader/SheetPart.h"
#include "xlsx_reader/WorkbookPart.h"
#include "xlsx_reader/XlsxPackage.h"

#include <new>

namespace ssmod {
namespace xlsx {
namespace {

// The size (as the zip directory claims it: a hint, nothing is allocated from it) from which a
// sheet part is read on several threads.
constexpr uint64_t kThreadedPartSize = 256 * 1024;

// One worksheet of the model and where it comes from.
struct SheetSource {
    long model = -1;
    std::string part;
    sspkg::Relationships rels;
};

class PackageReader {
public:
    PackageReader(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink)
        : data_(data), ctx_(workbook, sink, options) {}

    ReadResult Run() {
        ReadResult result;
        Read();
        result.error = ctx_.error;
        result.status = ctx_.status;
        if (ctx_.error == ReadError::DAMAGED || ctx_.error == ReadError::UNSUPPORTED)
            result.message = "'" + ctx_.options.name + "' is not a readable xlsx file: " + ctx_.message;
        else
            result.message = ctx_.message;
        result.cells = ctx_.cells;
        result.activeSheet = activeSheet_;
        result.invalidFormulas = ctx_.invalidFormulas;
        return result;
    }

private:
    bool Fail(const std::string& why) { return ctx_.Damaged(why); }

    // Reads a part through `read(source, why)`; a part that is not well formed is damage.
    template <typename Body>
    bool Part(const std::string& name, Body read) {
        // A large part is inflated on a thread of its own while it is read.
        const sspkg::ZipEntry* entry = ctx_.archive.Find(name);
        std::unique_ptr<sspkg::ByteSource> source =
            ctx_.OpenPart(name, entry != nullptr && entry->size >= kThreadedPartSize);
        if (!source) return false;
        std::string why;
        if (!read(*source, why)) return Fail("part " + name + ": " + why);
        return true;
    }

    bool Read() {
        std::string why;
        if (data_.empty()) return Fail("the file is empty");
        if (!ctx_.archive.Open(data_, why)) return Fail(why);
        sspkg::ContentTypes types;
        if (!types.Read(ctx_.archive, why)) return Fail(why);
        sspkg::Relationships root;
        if (!root.Read(ctx_.archive, "", why)) return Fail(why);
        workbookPart_ = FindWorkbookPart(ctx_.archive, types, root, why);
        if (workbookPart_.empty()) return Fail(why);
        if (!workbookRels_.Read(ctx_.archive, workbookPart_, why)) return Fail(why);

        if (const sspkg::Relationship* theme = workbookRels_.FirstOfKind("theme")) {
            if (ctx_.archive.Find(theme->target) &&
                !Part(theme->target, [&](sspkg::ByteSource& s, std::string& w) {
                    return ctx_.styles.Colors().GetTheme().Read(s, w);
                }))
                return false;
        }
        const sspkg::Relationship* styles = workbookRels_.FirstOfKind("styles");
        if (styles != nullptr && ctx_.archive.Find(styles->target) != nullptr) {
            if (!Part(styles->target, [&](sspkg::ByteSource& s, std::string& w) { return ctx_.styles.Read(s, w); }))
                return false;
        }
        ctx_.styles.AddDefaults();

        WorkbookPart book;
        if (!Part(workbookPart_, [&](sspkg::ByteSource& s, std::string& w) { return book.Read(s, w); })) return false;
        ctx_.date1904 = book.date1904;
        if (!Sheets(book)) return false;
        DefinedNames(ctx_).Apply(book.names, modelSheet_);

        if (const sspkg::Relationship* strings = workbookRels_.FirstOfKind("sharedStrings")) {
            if (ctx_.archive.Find(strings->target) &&
                !Part(strings->target, [&](sspkg::ByteSource& s, std::string& w) {
                    return ctx_.strings.Read(s, &ctx_.styles, w);
                }))
                return false;
        }
        for (SheetSource& sheet : sheets_) {
            for (const sspkg::Relationship& r : sheet.rels.All()) {
                if (r.external || !sspkg::RelationshipIs(r.type, "table") || !ctx_.archive.Find(r.target)) continue;
                if (!Part(r.target, [&](sspkg::ByteSource& s, std::string& w) { return ctx_.tables.Read(s, sheet.model, w); }))
                    return false;
            }
        }
        for (SheetSource& sheet : sheets_) {
            if (!Sheet(sheet)) return false;
        }
        // The workbook's active tab, else the first sheet saved as selected.
        if (book.activeTab >= 0 && book.activeTab < static_cast<long>(modelSheet_.size()) &&
            modelSheet_[static_cast<size_t>(book.activeTab)] >= 0)
            activeSheet_ = modelSheet_[static_cast<size_t>(book.activeTab)];
        if (const sspkg::Relationship* core = root.FirstOfKind("core-properties")) {
            if (const sspkg::ZipEntry* entry = ctx_.archive.Find(core->target)) {
                // A damaged property part costs the properties only.
                if (std::unique_ptr<sspkg::ByteSource> s = ctx_.archive.OpenEntry(*entry))
                    ReadDocProperties(*s, PropertyPart::OOXML_CORE, ctx_.workbook);
            }
        }
        return ctx_.SinkOk(ctx_.sink.Finish(ctx_.workbook));
    }

    bool Sheets(const WorkbookPart& book) {
        DWorksheetList* list = ctx_.workbook.GetWorksheetList();
        for (const SheetEntry& entry : book.sheets) {
            const sspkg::Relationship* rel = workbookRels_.ById(entry.relId);
            if (rel == nullptr || rel->external) return Fail("sheet '" + entry.name + "' has no part");
            // Chart sheets, dialog sheets and macro sheets hold no cells the model keeps.
            if (!sspkg::RelationshipIs(rel->type, "worksheet")) {
                modelSheet_.push_back(-1);
                continue;
            }
            if (ctx_.archive.Find(rel->target) == nullptr) return Fail("the package has no part " + rel->target);
            SheetSource source;
            source.model = static_cast<long>(sheets_.size());
            source.part = rel->target;
            std::string why;
            if (!source.rels.Read(ctx_.archive, source.part, why)) return Fail(why);
            DWorksheet* ws = list->NewWorksheet();
            if (ws == nullptr) return Fail("too many sheets");
            DString name = Utf8ToDString(entry.name);
            ws->SetName(&name);
            ctx_.names.AddSheet(entry.name);
            modelSheet_.push_back(source.model);
            sheets_.push_back(std::move(source));
        }
        if (sheets_.empty()) return Fail("the workbook has no worksheet");
        ctx_.printNames.resize(sheets_.size());
        return true;
    }

    bool Sheet(SheetSource& sheet) {
        Comments comments;
        for (const sspkg::Relationship& r : sheet.rels.All()) {
            if (r.external || !ctx_.archive.Find(r.target)) continue;
            bool legacy = sspkg::RelationshipIs(r.type, "comments");
            bool threaded = sspkg::RelationshipIs(r.type, "threadedComment");
            if (!legacy && !threaded) continue;
            if (!Part(r.target, [&](sspkg::ByteSource& s, std::string& w) {
                    return legacy ? comments.ReadLegacy(s, w) : comments.ReadThreaded(s, w);
                }))
                return false;
        }
        DWorksheet* ws = ctx_.workbook.GetWorksheetList()->GetWorksheet(sheet.model);
        SheetPart part(ctx_, sheet.model, *ws, comments.TakeSorted());
        // Large parts are inflated, tokenized and delivered on three threads; small ones on one.
        const sspkg::ZipEntry* entry = ctx_.archive.Find(sheet.part);
        const bool large = entry != nullptr && entry->size >= kThreadedPartSize;
        std::unique_ptr<sspkg::ByteSource> source = ctx_.OpenPart(sheet.part, large);
        if (!source || !part.Read(*source, sheet.part, large)) return false;
        if (activeSheet_ < 0 && part.Selected()) activeSheet_ = sheet.model;
        for (const sspkg::Relationship& r : sheet.rels.All()) {
            if (r.external || !sspkg::RelationshipIs(r.type, "drawing") || !ctx_.archive.Find(r.target)) continue;
            std::vector<std::string> ids;
            if (!Part(r.target, [&](sspkg::ByteSource& s, std::string& w) { return Charts::ChartIds(s, ids, w); }))
                return false;
            sspkg::Relationships drawingRels;
            std::string why;
            if (!drawingRels.Read(ctx_.archive, r.target, why)) return Fail(why);
            Charts charts(ctx_, sheet.model);
            for (const std::string& id : ids) {
                const sspkg::Relationship* chart = drawingRels.ById(id);
                if (chart == nullptr || chart->external || !ctx_.archive.Find(chart->target)) continue;
                if (!Part(chart->target, [&](sspkg::ByteSource& s, std::string& w) { return charts.Read(s, *ws, w); }))
                    return false;
            }
        }
        return true;
    }

    std::string_view data_;
    ReadContext ctx_;
    std::string workbookPart_;
    sspkg::Relationships workbookRels_;
    std::vector<SheetSource> sheets_;
    std::vector<long> modelSheet_;
    long activeSheet_ = -1;
};

}  // namespace
}  // namespace xlsx

Recognition RecognizeXlsx(std::string_view data) {
    try {
        if (!sspkg::IsZip(data)) return Recognition::NO;
        // A zip that is no sound package may be a damaged workbook: the extension decides, and
        // the read then says what is wrong. A sound package without a workbook is another format.
        sspkg::ZipArchive archive;
        std::string why;
        if (!archive.Open(data, why)) return Recognition::PLAUSIBLE;
        if (archive.Find("[Content_Types].xml") == nullptr) return Recognition::NO;
        sspkg::ContentTypes types;
        if (!types.Read(archive, why)) return Recognition::PLAUSIBLE;
        sspkg::Relationships root;
        if (!root.Read(archive, "", why)) return Recognition::PLAUSIBLE;
        return xlsx::FindWorkbookPart(archive, types, root, why).empty() ? Recognition::NO : Recognition::CERTAIN;
    } catch (...) {
        return Recognition::NO;
    }
}

ReadResult ReadXlsx(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    ReadResult result;
    try {
        xlsx::PackageReader reader(data, options, workbook, sink);
        return reader.Run();
    } catch (const std::bad_alloc&) {
        result.message = "'" + options.name + "' is not a readable xlsx file: it needs more memory than is available";
    } catch (...) {
        result.message = "'" + options.name + "' is not a readable xlsx file: unexpected failure";
    }
    result.error = ReadError::DAMAGED;
    return result;
}

void RegisterXlsxReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "xlsx";
    m.description = "Office Open XML workbook (xlsx, xlsm, xltx, xltm; transitional and strict)";
    m.extensions = {".xlsx", ".xlsm", ".xltx", ".xltm"};
    m.recognize = RecognizeXlsx;
    m.read = ReadXlsx;
    registry.Add(m);
}

}  // namespace ssmod
