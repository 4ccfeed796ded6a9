// The deduplicating list of format records and its map from reader IDs to indexes.
#include "format/DFormatList.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/FormatValues.h"

using ssmodel_detail::ToSigned32;

DFormatList::DFormatList() = default;

DFormatList::DFormatList(const DFormatList& other) { CopyFrom(other); }

DFormatList& DFormatList::operator=(const DFormatList& other) {
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

DFormatList::~DFormatList() { Clear(); }

DFormat* DFormatList::AddFormat(const DFormat* format) {
    if (format == nullptr) return nullptr;
    DFormat* result = nullptr;
    long position = FindEqual(format);
    if (position >= 0) {
        result = GetFormatByIndex(position);
        // The canonical record takes every ID of the candidate (a copy: the candidate may be
        // the canonical record itself).
        const DFormat::IDList ids = format->GetIDList();
        for (long id : ids) result->AddID(id);
    } else {
        position = GetCount();
        result = AppendClone(format);
        if (result == nullptr) return nullptr;
    }
    AddIDListToMap(format, position);
    return result;
}

DFormat* DFormatList::AddFormatNonUnique(const DFormat* format) {
    if (format == nullptr) return nullptr;
    const long position = GetCount();
    DFormat* result = AppendClone(format);
    if (result == nullptr) return nullptr;
    AddIDListToMap(format, position);
    return result;
}

DFormat* DFormatList::GetFormatByIndex(long index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_records[static_cast<size_t>(index)];
}

long DFormatList::GetIndexByID(long id) const {
    const IDMap::const_iterator found = m_idMap.find(ToSigned32(id));
    return found == m_idMap.end() ? -1 : found->second;
}

DFormat* DFormatList::GetFormatByID(long id) const {
    const long index = GetIndexByID(id);
    return index < 0 ? nullptr : GetFormatByIndex(index);
}

long DFormatList::GetIndex(const DFormat* format) const {
    if (format == nullptr) return -1;
    // A record that knows its index answers with it, wherever it is stored.
    if (format->GetIndex() != -1) return format->GetIndex();
    for (long id : format->GetIDList()) {
        const long index = GetIndexByID(id);
        if (index != -1) return index;
    }
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i] == format) return static_cast<long>(i);
    }
    return -1;
}

long DFormatList::GetCount() const { return static_cast<long>(m_records.size()); }

void DFormatList::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::IndentScope deeper(indent, depth);
    for (size_t i = 0; i < m_records.size(); ++i) {
        out << indent << "Format Index : (" << i << ") \n";
        m_records[i]->DumpData(out, deeper.Depth(), indent);
        ssmodel_detail::EndLine(out);
    }
}

long DFormatList::AddIDToMap(long id, long index) {
    m_idMap[ToSigned32(id)] = ToSigned32(index);
    return SS_OK;
}

long DFormatList::AddIDListToMap(const DFormat* format, long index) {
    if (format == nullptr) return SS_OK;
    for (long id : format->GetIDList()) AddIDToMap(id, index);
    return SS_OK;
}

long DFormatList::FindEqual(const DFormat* format) const {
    // The stored record is the receiver: some record kinds compare asymmetrically.
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->IsEqual(format)) return static_cast<long>(i);
    }
    return -1;
}

DFormat* DFormatList::AppendClone(const DFormat* format) {
    DFormat* clone = format->Clone();
    if (clone == nullptr) return nullptr;
    const long position = GetCount();
    m_records.push_back(clone);
    clone->SetIndex(position);
    clone->SetParentList(this);
    return clone;
}

void DFormatList::Clear() {
    for (DFormat* record : m_records) delete record;
    m_records.clear();
    m_idMap.clear();
}

void DFormatList::CopyFrom(const DFormatList& other) {
    for (const DFormat* record : other.m_records) AppendClone(record);
    m_idMap = other.m_idMap;
}
