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
    return static_cast<DFormat*>(m_records.GetPos(index));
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
    long position = 0;
    for (void* p = m_records.GetFirst(); p != nullptr; p = m_records.Next(), ++position) {
        if (p == format) return position;
    }
    return -1;
}

long DFormatList::GetCount() const { return m_records.GetCount(); }

void DFormatList::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::IndentScope deeper(indent, depth);
    // By position: a record's dump may use the list while it runs.
    for (long i = 0; i < GetCount(); ++i) {
        out << indent << "Format Index : (" << i << ") \n";
        GetFormatByIndex(i)->DumpData(out, deeper.Depth(), indent);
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
    long position = 0;
    for (void* p = m_records.GetFirst(); p != nullptr; p = m_records.Next(), ++position) {
        if (static_cast<DFormat*>(p)->IsEqual(format)) return position;
    }
    return -1;
}

DFormat* DFormatList::AppendClone(const DFormat* format) {
    DFormat* clone = format->Clone();
    if (clone == nullptr) return nullptr;
    const long position = GetCount();
    m_records.Add(clone);
    clone->SetIndex(position);
    clone->SetParentList(this);
    return clone;
}

void DFormatList::Clear() {
    for (void* p = m_records.GetFirst(); p != nullptr; p = m_records.Next()) delete static_cast<DFormat*>(p);
    m_records.ClearList();
    m_idMap.clear();
}

void DFormatList::CopyFrom(const DFormatList& other) {
    for (void* p = other.m_records.GetFirst(); p != nullptr; p = other.m_records.Next()) {
        AppendClone(static_cast<const DFormat*>(p));
    }
    m_idMap = other.m_idMap;
}
