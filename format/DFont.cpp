// Font records: a font ID in the font database, its name and relation lookups, and dump.
#include "format/DFont.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

// DFont's plain success value (its setters report 0, not 0x00220000).
constexpr long kFontOK = 0;

}  // namespace

// An ID of -1 means no font was chosen; GetName and GetFontRelation replace it with the database
// default when first asked.
DFont::DFont() : fontID_(-1) {}

DFont::DFont(const DFont& other) = default;

DFont& DFont::operator=(const DFont& other) = default;

DFont::~DFont() = default;

// A null database leaves the current font ID unchanged.
long DFont::SetFont(const DString& name, DRelationalFontDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    fontID_ = db->GetFontID(name);
    return kFontOK;
}

long DFont::SetFont(long macID, DRelationalFontDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    fontID_ = db->GetFontID(macID);
    return kFontOK;
}

// This changes the default of the database, not this record's own font. Records still at -1 pick
// it up at their next GetName or GetFontRelation.
long DFont::SetDefaultFont(const DString& name, DRelationalFontDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    db->SetDefault(db->GetFontID(name));
    return kFontOK;
}

long DFont::SetDefaultFont(long macID, DRelationalFontDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    db->SetDefault(db->GetFontID(macID));
    return kFontOK;
}

long DFont::GetFontID() const { return fontID_; }

DString DFont::GetName(DRelationalFontDB* db) {
    if (db == nullptr) return DString();
    // The default is stored in the record, so a later change of the database default no longer
    // affects it.
    if (fontID_ == -1) fontID_ = db->GetDefault();
    return db->GetRelatedName(fontID_);
}

long DFont::GetMacID(DRelationalFontDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    // The ID is passed on as it is, without storing a default as GetName does. No relation gives
    // 0.
    const DFontRelation* relation = db->GetFontRelation(db->GetRelatedID(fontID_));
    return relation == nullptr ? 0 : relation->GetMacID();
}

DFontRelation* DFont::GetFontRelation(DRelationalFontDB* db) {
    if (db == nullptr) return nullptr;
    if (fontID_ == -1) fontID_ = db->GetDefault();
    return db->GetFontRelation(fontID_);
}

bool DFont::IsEqual(const DFormat* other) {
    // The cast gives null for a null argument or another record kind, so both compare unequal.
    // Reader IDs and list index play no part.
    const DFont* font = dynamic_cast<const DFont*>(other);
    return font != nullptr && font->fontID_ == fontID_;
}

void DFont::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteRecordHeader(out, indent, "<<** Font Data : **>>\n");
    {
        IndentScope scope(indent, depth);
        out << indent << "Font ID : ";
        if (fontID_ == -1) {
            out << "UNDEFINED";
        } else {
            out << fontID_ << " (Look in the Font List)";
        }
        EndLine(out);
        DumpFormatData(out, scope.Depth(), indent);
    }
    WriteRecordClosing(out, indent);
}

DFont* DFont::Clone() const {
    DFont* clone = new DFont;
    clone->Copy(this);
    return clone;
}

long DFont::Copy(const DFormat* source) {
    const DFont* font = dynamic_cast<const DFont*>(source);
    // The check comes before any assignment, so a failed copy leaves the record as it was.
    if (font == nullptr) return SSR_NULL_ARG;
    fontID_ = font->fontID_;
    // The base part also copies the index and parent list; DFormatList sets both anew after
    // cloning.
    DFormat::Copy(source);
    return SS_OK;
}
