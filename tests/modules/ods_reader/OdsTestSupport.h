// Test support of the ods reader: a small zip writer (stored or deflated entries) and the
// boilerplate of OpenDocument parts, so that each test spells out only the XML it is about.
#ifndef SSMOD_TESTS_ODS_READER_ODSTESTSUPPORT_H
#define SSMOD_TESTS_ODS_READER_ODSTESTSUPPORT_H

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace odstest {

// Builds a zip container in memory.
class ZipBuilder {
public:
    // Adds an entry, deflated unless `store`.
    void Add(const std::string& name, const std::string& data, bool store = false) {
        std::string body = data;
        uint16_t method = 0;
        if (!store) {
            body = Deflate(data);
            method = 8;
        }
        uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                   static_cast<uInt>(data.size())));
        Entry e{name, static_cast<uint32_t>(out_.size()), crc, static_cast<uint32_t>(body.size()),
                static_cast<uint32_t>(data.size()), method};
        U32(out_, 0x04034b50);
        U16(out_, 20);
        U16(out_, 0);
        U16(out_, method);
        U16(out_, 0);
        U16(out_, 0);
        U32(out_, crc);
        U32(out_, e.compressed);
        U32(out_, e.size);
        U16(out_, static_cast<uint16_t>(name.size()));
        U16(out_, 0);
        out_ += name;
        out_ += body;
        entries_.push_back(e);
    }
    // The container with its central directory.
    std::string Finish() const {
        std::string out = out_;
        uint32_t dirStart = static_cast<uint32_t>(out.size());
        for (const Entry& e : entries_) {
            U32(out, 0x02014b50);
            U16(out, 20);
            U16(out, 20);
            U16(out, 0);
            U16(out, e.method);
            U16(out, 0);
            U16(out, 0);
            U32(out, e.crc);
            U32(out, e.compressed);
            U32(out, e.size);
            U16(out, static_cast<uint16_t>(e.name.size()));
            U16(out, 0);
            U16(out, 0);
            U16(out, 0);
            U16(out, 0);
            U32(out, 0);
            U32(out, e.offset);
            out += e.name;
        }
        uint32_t dirSize = static_cast<uint32_t>(out.size()) - dirStart;
        U32(out, 0x06054b50);
        U16(out, 0);
        U16(out, 0);
        U16(out, static_cast<uint16_t>(entries_.size()));
        U16(out, static_cast<uint16_t>(entries_.size()));
        U32(out, dirSize);
        U32(out, dirStart);
        U16(out, 0);
        return out;
    }

    static std::string Deflate(const std::string& data) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

private:
    struct Entry {
        std::string name;
        uint32_t offset, crc, compressed, size;
        uint16_t method;
    };
    static void U16(std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void U32(std::string& s, uint32_t v) {
        U16(s, static_cast<uint16_t>(v & 0xFFFF));
        U16(s, static_cast<uint16_t>(v >> 16));
    }
    std::string out_;
    std::vector<Entry> entries_;
};

// The namespace declarations of every part.
inline const char* Namespaces() {
    return " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
           " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
           " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
           " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
           " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
           " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
           " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\""
           " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\"";
}

// What goes into a package: the body's spreadsheet content, automatic styles, and optional
// common styles, settings and meta parts (their inner XML).
struct Parts {
    std::string tables;            // inside office:spreadsheet
    std::string automaticStyles;   // inside content.xml's office:automatic-styles
    std::string styles;            // inside styles.xml's office:styles
    std::string masterStyles;      // inside styles.xml's office:master-styles
    std::string stylesAutomatic;   // inside styles.xml's office:automatic-styles (page layouts)
    std::string settings;          // inside office:settings
    std::string meta;              // inside office:meta
    std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    bool content = true;
};

inline std::string ContentXml(const Parts& p) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + Namespaces() +
           " office:version=\"1.3\"><office:automatic-styles>" + p.automaticStyles +
           "</office:automatic-styles><office:body><office:spreadsheet>" + p.tables +
           "</office:spreadsheet></office:body></office:document-content>";
}

// A package holding the parts.
inline std::string MakeOds(const Parts& p) {
    ZipBuilder zip;
    if (!p.mimetype.empty()) zip.Add("mimetype", p.mimetype, true);
    if (p.content) zip.Add("content.xml", ContentXml(p));
    if (!p.styles.empty() || !p.masterStyles.empty() || !p.stylesAutomatic.empty()) {
        zip.Add("styles.xml", std::string("<office:document-styles") + Namespaces() + "><office:styles>" + p.styles +
                                  "</office:styles><office:automatic-styles>" + p.stylesAutomatic +
                                  "</office:automatic-styles><office:master-styles>" + p.masterStyles +
                                  "</office:master-styles></office:document-styles>");
    }
    if (!p.settings.empty())
        zip.Add("settings.xml", std::string("<office:document-settings") + Namespaces() + "><office:settings>" +
                                    p.settings + "</office:settings></office:document-settings>");
    if (!p.meta.empty())
        zip.Add("meta.xml", std::string("<office:document-meta") + Namespaces() + "><office:meta>" + p.meta +
                                "</office:meta></office:document-meta>");
    zip.Add("META-INF/manifest.xml", "<manifest/>");
    return zip.Finish();
}

// The same parts as one flat document.
inline std::string MakeFods(const Parts& p) {
    return std::string("<?xml version=\"1.0\"?>\n<office:document") + Namespaces() +
           " office:mimetype=\"" + p.mimetype + "\"><office:meta>" + p.meta + "</office:meta><office:settings>" +
           p.settings + "</office:settings><office:styles>" + p.styles + "</office:styles><office:automatic-styles>" +
           p.automaticStyles + p.stylesAutomatic + "</office:automatic-styles><office:master-styles>" +
           p.masterStyles + "</office:master-styles><office:body><office:spreadsheet>" + p.tables +
           "</office:spreadsheet></office:body></office:document>";
}

// One table of the given rows.
inline std::string Table(const std::string& name, const std::string& rows, const std::string& attributes = "") {
    return "<table:table table:name=\"" + name + "\"" + attributes + ">" + rows + "</table:table>";
}

}  // namespace odstest

#endif  // SSMOD_TESTS_ODS_READER_ODSTESTSUPPORT_H
