// Fuzz target: the XML tokenizer on untrusted bytes. The first two bytes choose a chunk size;
// the document read in those chunks must give exactly the events it gives read at once.
#include "FuzzCheck.h"

#include "package/Xml.h"

#include <cstdint>
#include <string>

namespace {

std::string Events(std::string_view doc, size_t chunk) {
    sspkg::MemorySource src(doc, chunk);
    sspkg::XmlLimits limits;
    limits.maxDepth = 64;
    limits.maxToken = 1u << 16;
    sspkg::XmlReader r(src, limits);
    r.MapNamespace("http://schemas.openxmlformats.org/spreadsheetml/2006/main", 1);
    r.MapNamespace("http://purl.oclc.org/ooxml/spreadsheetml/main", 1);
    r.MapNamespace("urn:a", 2);
    r.MapNamespace("http://www.w3.org/XML/1998/namespace", 3);
    std::string out;
    for (;;) {
        sspkg::XmlReader::Event e = r.Next();
        out += static_cast<char>('0' + e);
        switch (e) {
            case sspkg::XmlReader::START:
                out += std::to_string(r.Namespace()) + ":" + std::string(r.Name());
                for (const sspkg::XmlAttribute& a : r.Attributes()) {
                    FUZZ_CHECK(r.Attribute(a.ns, a.name) != nullptr);
                    out += " " + std::to_string(a.ns) + ":" + std::string(a.name) + "=" +
                           std::to_string(a.value.size()) + ":" + std::string(a.value);
                }
                FUZZ_CHECK(r.Depth() >= 1 && r.Depth() <= 64);
                break;
            case sspkg::XmlReader::END:
                out += std::to_string(r.Namespace()) + ":" + std::string(r.Name());
                break;
            case sspkg::XmlReader::TEXT:
                FUZZ_CHECK(!r.Text().empty());
                out += std::to_string(r.Text().size()) + ":" + std::string(r.Text());
                break;
            case sspkg::XmlReader::DONE:
                FUZZ_CHECK(r.Depth() == 0);
                return out;
            case sspkg::XmlReader::ERROR:
                FUZZ_CHECK(!r.Error().empty());
                return out + r.Error();
        }
        out += "\n";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t chunk = 1 + ((size_t(data[0]) << 8 | data[1]) % 97);
    std::string_view doc(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string whole = Events(doc, 0);
    std::string pieces = Events(doc, chunk);
    FUZZ_CHECK(whole == pieces);
    return 0;
}
