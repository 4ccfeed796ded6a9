// Hash keys of the format records, kept next to what their IsEqual compares: a record kind
// answers only for its own class, since a derived class may compare differently.
#include "format/EqualityKeys.h"

#include <functional>

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DStyle.h"
#include "format/DTextAttr.h"

namespace ssmodel_detail {

namespace {
constexpr std::uint64_t kNoColor = 0xFFFFFFFFULL;
// Tags of a colour slot and a border side in the keys.
enum : std::uint64_t { kAbsent = 0x11, kPresent = 0x12, kRGB = 0x13, kIndexed = 0x14, kUndefined = 0x15 };
}  // namespace

std::uint64_t MixKey(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

EqualityKeyBuilder::EqualityKeyBuilder(const std::type_info& kind)
    : m_exact(MixKey(kind.hash_code())), m_loose(m_exact), m_decisive(true), m_usable(true) {}

void EqualityKeyBuilder::Add(std::uint64_t value) {
    m_exact = MixKey(m_exact ^ MixKey(value));
    m_loose = MixKey(m_loose ^ MixKey(value));
}

void EqualityKeyBuilder::AddString(const std::string& text) { Add(std::hash<std::string>()(text)); }

void EqualityKeyBuilder::AddColor(const DColor* color) {
    if (color == nullptr) {
        Add(kAbsent);
        return;
    }
    m_loose = MixKey(m_loose ^ MixKey(kPresent));
    const std::uint64_t rgb = color->GetStoredRGB() & 0xFFFFFFFFULL;
    const std::uint64_t index = color->GetStoredIndex() & 0xFFFFFFFFULL;
    std::uint64_t part;
    if (rgb != kNoColor) {
        // A colour holds an RGB value or an index, never both; anything else is compared.
        if (index != kNoColor) m_usable = false;
        part = MixKey(kRGB) ^ rgb;
    } else if (index != kNoColor) {
        part = MixKey(kIndexed) ^ index;
    } else {
        // Compared as a candidate, an undefined colour equals any stored RGB colour.
        part = MixKey(kUndefined);
        m_decisive = false;
    }
    m_exact = MixKey(m_exact ^ MixKey(part));
}

void EqualityKeyBuilder::AddBorderSide(const DBorderLine* side) {
    if (side == nullptr || (side->GetBorder() == DBorderLine::NONE && side->GetColor() == nullptr)) {
        Add(kAbsent);
        return;
    }
    Add(kPresent);
    Add(static_cast<std::uint64_t>(side->GetBorder()));
    AddColor(side->GetColor());
}

bool EqualityKeyBuilder::Finish(DFormat::EqualityKey* key) const {
    if (!m_usable || key == nullptr) return false;
    key->exact = m_exact;
    key->loose = m_loose;
    key->decisive = m_decisive;
    return true;
}

}  // namespace ssmodel_detail

using ssmodel_detail::EqualityKeyBuilder;

bool DBorder::GetEqualityKey(EqualityKey* key) const {
    if (typeid(*this) != typeid(DBorder)) return DFormat::GetEqualityKey(key);
    EqualityKeyBuilder keys(typeid(DBorder));
    keys.AddBorderSide(left_.get());
    keys.AddBorderSide(right_.get());
    keys.AddBorderSide(top_.get());
    keys.AddBorderSide(bottom_.get());
    return keys.Finish(key);
}

bool DCellAttr::GetEqualityKey(EqualityKey* key) const {
    if (typeid(*this) != typeid(DCellAttr)) return DFormat::GetEqualityKey(key);
    EqualityKeyBuilder keys(typeid(DCellAttr));
    keys.Add(static_cast<std::uint64_t>(alignment_));
    keys.Add(static_cast<std::uint64_t>(verticalAlignment_));
    keys.Add(static_cast<std::uint64_t>(rotation_));
    keys.Add(static_cast<std::uint64_t>(orientation_));
    keys.Add(static_cast<std::uint64_t>(wrap_));
    keys.Add(static_cast<std::uint64_t>(lock_));
    keys.AddColor(bgColor_.get());
    return keys.Finish(key);
}

bool DTextAttr::GetEqualityKey(EqualityKey* key) const {
    if (typeid(*this) != typeid(DTextAttr)) return DFormat::GetEqualityKey(key);
    EqualityKeyBuilder keys(typeid(DTextAttr));
    keys.Add(static_cast<std::uint64_t>(flags_));
    keys.Add(static_cast<std::uint64_t>(size_.GetTwips()));
    keys.Add(static_cast<std::uint64_t>(underline_));
    keys.Add(static_cast<std::uint64_t>(font_));
    keys.AddColor(color_.get());
    return keys.Finish(key);
}

bool DFont::GetEqualityKey(EqualityKey* key) const {
    if (typeid(*this) != typeid(DFont)) return DFormat::GetEqualityKey(key);
    // An unset font ID becomes the database's default ID when the font is asked for its name
    // or relation, after it was stored: such a font gives no key, so it is compared with
    // every candidate.
    if (fontID_ == -1) return DFormat::GetEqualityKey(key);
    EqualityKeyBuilder keys(typeid(DFont));
    keys.Add(static_cast<std::uint64_t>(fontID_));
    return keys.Finish(key);
}

bool DStyle::GetEqualityKey(EqualityKey* key) const {
    if (typeid(*this) != typeid(DStyle)) return DFormat::GetEqualityKey(key);
    // The name stays out of the keys: names compare through their string types.
    EqualityKeyBuilder keys(typeid(DStyle));
    keys.Add(static_cast<std::uint64_t>(border_));
    keys.Add(static_cast<std::uint64_t>(numFmt_));
    keys.Add(static_cast<std::uint64_t>(textAttr_));
    keys.Add(static_cast<std::uint64_t>(cellAttr_));
    return keys.Finish(key);
}
