// Open Packaging Conventions over a zip archive: the content types of parts, relationship
// parts, and part names resolved from relative targets. Shared by the readers of packages
// built this way (xlsx, xlsb).
#ifndef SSMOD_PACKAGE_OPC_H
#define SSMOD_PACKAGE_OPC_H

#include "package/Zip.h"

#include <string>
#include <string_view>
#include <vector>

namespace sspkg {

// The content types of a package's parts: Override entries by part name, Default entries by
// extension, both compared without regard to ASCII case.
class ContentTypes {
public:
    // Reads [Content_Types].xml of `archive`; false with the reason in `why` when it is missing
    // or not well formed.
    bool Read(const ZipArchive& archive, std::string& why);
    // The content type of a part ("/xl/workbook.xml" or "xl/workbook.xml"); empty when unknown.
    std::string_view TypeOf(std::string_view partName) const;
    // The part names (without a leading '/') that an Override gives content type `type`.
    std::vector<std::string> PartsOfType(std::string_view type) const;

private:
    struct Entry {
        std::string key;   // upper-case part name without '/', or extension
        std::string name;  // the part name as given, without '/'
        std::string type;
    };
    std::vector<Entry> overrides_, defaults_;
};

// One relationship of a part.
struct Relationship {
    std::string id;
    std::string type;    // the full type URI
    std::string target;  // for internal targets: the resolved part name, without a leading '/'
    bool external = false;
};

// The relationships of one part (or of the package, for the source part "").
class Relationships {
public:
    // Reads the relationship part of `sourcePart` from `archive`. A missing relationship part
    // is no error (no relationships); a damaged one is false with the reason in `why`.
    // At most `maxRelationships` are kept.
    bool Read(const ZipArchive& archive, std::string_view sourcePart, std::string& why,
              size_t maxRelationships = 65536);
    const std::vector<Relationship>& All() const { return all_; }
    // The relationship with that id, or null.
    const Relationship* ById(std::string_view id) const;
    // The first internal relationship whose type ends in "/" + `kind` ("worksheet",
    // "officeDocument"), or null. Types of the transitional and the strict vocabulary differ in
    // their base only, so both are found.
    const Relationship* FirstOfKind(std::string_view kind) const;

private:
    std::vector<Relationship> all_;
};

// True when a relationship type URI ends in "/" + kind.
bool RelationshipIs(std::string_view type, std::string_view kind);
// The name of the relationship part of `part` ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels";
// "" -> "_rels/.rels").
std::string RelationshipsPartOf(std::string_view part);
// The part name a relative or absolute `target` of `sourcePart` names, without a leading '/':
// "." and ".." resolved, %XX escapes decoded, '\' read as '/'. Empty when the target climbs out
// of the package.
std::string ResolvePartName(std::string_view sourcePart, std::string_view target);

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_OPC_H
