// The deduplicating list of format records and its map from reader IDs to indexes.
#include "format/DFormatList.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/FormatIndex.h"
#include "format/FormatValues.h"

using ssmodel_detail::ToSigned32;

DFormatList::DFormatList() : m_lookup(new ssmodel_detail::FormatIndex) {}

DFormatList::DFormatList(const DFormatList& other) : m_lookup(new ssmodel_detail::FormatIndex) { CopyFrom(other); }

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
    return m_lookup->IndexOfID(ToSigned32(id));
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
    for (size_t position = 0; position < m_records.size(); ++position) {
        if (m_records[position] == format) return static_cast<long>(position);
    }
    return -1;
}

long DFormatList::GetCount() const { return static_cast<long>(m_records.size()); }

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
    m_lookup->MapID(ToSigned32(id), ToSigned32(index));
    return SS_OK;
}

long DFormatList::AddIDListToMap(const DFormat* format, long index) {
    if (format == nullptr) return SS_OK;
    for (long id : format->GetIDList()) AddIDToMap(id, index);
    return SS_OK;
}

long DFormatList::FindEqual(const DFormat* format) const {
    DFormat::EqualityKey key;
    if (!format->GetEqualityKey(&key)) return ScanEqual(format);
    // The stored record is the receiver: some record kinds compare asymmetrically. The index
    // visits, in index order, every record that may be equal, so the lowest one is found.
    return m_lookup->FindFirst(key, [this, format](std::uint32_t position) {
        return m_records[position]->IsEqual(format);
    });
}

long DFormatList::ScanEqual(const DFormat* format) const {
    for (size_t position = 0; position < m_records.size(); ++position) {
        if (m_records[position]->IsEqual(format)) return static_cast<long>(position);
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
    DFormat::EqualityKey key = {0, 0, false};
    const bool hashed = clone->GetEqualityKey(&key);
    m_lookup->Append(static_cast<std::uint32_t>(position), hashed, key);
    return clone;
}

void DFormatList::Clear() {
    for (DFormat* record : m_records) delete record;
    m_records.clear();
    m_lookup->Clear();
}

void DFormatList::CopyFrom(const DFormatList& other) {
    for (const DFormat* record : other.m_records) AppendClone(record);
    m_lookup->CopyIDMap(*other.m_lookup);
}
