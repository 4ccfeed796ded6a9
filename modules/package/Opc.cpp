// Content types, relationships and part names of Open Packaging packages.
#include "package/Opc.h"

#include "package/Xml.h"

namespace sspkg {
namespace {

constexpr uint32_t kTypesNs = 1;
constexpr uint32_t kRelsNs = 2;

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '\\') c = '/';
    }
    return out;
}

std::string_view WithoutSlash(std::string_view s) {
    while (!s.empty() && (s.front() == '/' || s.front() == '\\')) s.remove_prefix(1);
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a small XML part of the archive through the tokenizer, calling `start` on every element.
template <typename Start>
bool ReadPart(const ZipArchive& archive, const ZipEntry& entry, std::string& why, Start start) {
    std::unique_ptr<ByteSource> source = archive.OpenEntry(entry);
    if (!source) {
        why = "cannot open part " + entry.name;
        return false;
    }
    XmlReader xml(*source);
    xml.MapNamespace("http://schemas.openxmlformats.org/package/2006/content-types", kTypesNs);
    xml.MapNamespace("http://schemas.openxmlformats.org/package/2006/relationships", kRelsNs);
    for (;;) {
        XmlReader::Event e = xml.Next();
        if (e == XmlReader::DONE) return true;
        if (e == XmlReader::ERROR) {
            why = "part " + entry.name + ": " + xml.Error();
            return false;
        }
        if (e == XmlReader::START && !start(xml)) return true;
    }
}

}  // namespace

bool ContentTypes::Read(const ZipArchive& archive, std::string& why) {
    overrides_.clear();
    defaults_.clear();
    const ZipEntry* entry = archive.Find("[Content_Types].xml");
    if (entry == nullptr) {
        why = "the package has no [Content_Types].xml";
        return false;
    }
    return ReadPart(archive, *entry, why, [&](XmlReader& xml) {
        if (xml.Namespace() != kTypesNs) return true;
        const std::string_view* type = xml.Attribute(kNoNamespace, "ContentType");
        if (type == nullptr) return true;
        if (xml.Name() == "Override") {
            if (const std::string_view* name = xml.Attribute(kNoNamespace, "PartName"))
                overrides_.push_back({Upper(WithoutSlash(*name)), std::string(WithoutSlash(*name)), std::string(*type)});
        } else if (xml.Name() == "Default") {
            if (const std::string_view* ext = xml.Attribute(kNoNamespace, "Extension"))
                defaults_.push_back({Upper(*ext), std::string(*ext), std::string(*type)});
        }
        return overrides_.size() + defaults_.size() < 1000000;
    });
}

std::string_view ContentTypes::TypeOf(std::string_view partName) const {
    std::string key = Upper(WithoutSlash(partName));
    for (const Entry& e : overrides_) {
        if (e.key == key) return e.type;
    }
    size_t dot = key.rfind('.');
    size_t slash = key.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string_view ext = std::string_view(key).substr(dot + 1);
    for (const Entry& e : defaults_) {
        if (e.key == ext) return e.type;
    }
    return {};
}

std::vector<std::string> ContentTypes::PartsOfType(std::string_view type) const {
    std::vector<std::string> parts;
    for (const Entry& e : overrides_) {
        if (e.type == type) parts.push_back(e.name);
    }
    return parts;
}

bool RelationshipIs(std::string_view type, std::string_view kind) {
    return type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
           type[type.size() - kind.size() - 1] == '/';
}

std::string RelationshipsPartOf(std::string_view part) {
    part = WithoutSlash(part);
    size_t slash = part.rfind('/');
    if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
    return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

std::string ResolvePartName(std::string_view sourcePart, std::string_view target) {
    // Decode %XX escapes and read '\' as '/'.
    std::string t;
    t.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%' && i + 2 < target.size() && HexValue(target[i + 1]) >= 0 && HexValue(target[i + 2]) >= 0) {
            c = static_cast<char>(HexValue(target[i + 1]) * 16 + HexValue(target[i + 2]));
            i += 2;
        }
        t.push_back(c == '\\' ? '/' : c);
    }
    // Drop a fragment.
    size_t hash = t.find('#');
    if (hash != std::string::npos) t.resize(hash);
    std::vector<std::string_view> segments;
    std::string base;
    if (t.empty() || t.front() != '/') {
        sourcePart = WithoutSlash(sourcePart);
        size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos) base = std::string(sourcePart.substr(0, slash + 1));
    }
    std::string whole = base + t;
    std::string_view rest(whole);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            if (segments.empty()) return std::string();
            segments.pop_back();
            continue;
        }
        segments.push_back(seg);
    }
    std::string out;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(segments[i].data(), segments[i].size());
    }
    return out;
}

bool Relationships::Read(const ZipArchive& archive, std::string_view sourcePart, std::string& why,
                         size_t maxRelationships) {
    all_.clear();
    const ZipEntry* entry = archive.Find(RelationshipsPartOf(sourcePart));
    if (entry == nullptr) return true;
    std::string source(WithoutSlash(sourcePart));
    return ReadPart(archive, *entry, why, [&](XmlReader& xml) {
        if (xml.Namespace() != kRelsNs || xml.Name() != "Relationship") return true;
        const std::string_view* id = xml.Attribute(kNoNamespace, "Id");
        const std::string_view* type = xml.Attribute(kNoNamespace, "Type");
        const std::string_view* target = xml.Attribute(kNoNamespace, "Target");
        if (id == nullptr || type == nullptr || target == nullptr) return true;
        Relationship r;
        r.id = std::string(*id);
        r.type = std::string(*type);
        const std::string_view* mode = xml.Attribute(kNoNamespace, "TargetMode");
        r.external = mode != nullptr && *mode == "External";
        r.target = r.external ? std::string(*target) : ResolvePartName(source, *target);
        all_.push_back(std::move(r));
        return all_.size() < maxRelationships;
    });
}

const Relationship* Relationships::ById(std::string_view id) const {
    for (const Relationship& r : all_) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

const Relationship* Relationships::FirstOfKind(std::string_view kind) const {
    for (const Relationship& r : all_) {
        if (!r.external && RelationshipIs(r.type, kind)) return &r;
    }
    return nullptr;
}

}  // namespace sspkg
