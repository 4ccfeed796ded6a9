// The common part of every format record: IDs, index and owning list.
#include "format/DFormat.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/DFormatList.h"
#include "format/FormatValues.h"

using ssmodel_detail::ToSigned32;

DFormat::DFormat() : m_index(-1), m_parentList(nullptr) {}

DFormat::DFormat(const DFormat& other)
    : m_idList(other.m_idList), m_index(other.m_index), m_parentList(other.m_parentList) {}

DFormat& DFormat::operator=(const DFormat& other) {
    if (this != &other) {
        m_idList = other.m_idList;
        m_index = other.m_index;
        m_parentList = other.m_parentList;
    }
    return *this;
}

DFormat::~DFormat() = default;

bool DFormat::IsEqual(const DFormat* /*other*/) { return false; }

void DFormat::DumpData(std::ofstream& /*out*/, long /*depth*/, char* /*indent*/) {}

DFormat* DFormat::Clone() const {
    DFormat* clone = new DFormat();
    clone->Copy(this);
    return clone;
}

long DFormat::Copy(const DFormat* source) {
    if (source == nullptr) return SS_OK;
    if (source != this) {
        // A source without IDs leaves this record's IDs as they are.
        if (!source->m_idList.empty()) m_idList = source->m_idList;
        m_index = source->m_index;
        m_parentList = source->m_parentList;
    }
    return SS_OK;
}

long DFormat::AddID(long id) {
    const long value = ToSigned32(id);
    m_idList.insert(value);
    // A record that sits in a list keeps the list's map in step, also for an ID it had.
    if (m_index >= 0 && m_parentList != nullptr) m_parentList->AddIDToMap(value, m_index);
    return SS_OK;
}

bool DFormat::HasID(long id) const { return m_idList.count(ToSigned32(id)) != 0; }

long DFormat::DeleteID(long id) {
    m_idList.erase(ToSigned32(id));
    return SS_OK;
}

long DFormat::DeleteAllID() {
    m_idList.clear();
    return SS_OK;
}

const DFormat::IDList& DFormat::GetIDList() const { return m_idList; }

void DFormat::DumpFormatData(std::ofstream& out, long /*depth*/, char* indent) const {
    out << indent << "List of IDs : ";
    if (m_idList.empty()) {
        out << "None";
    } else {
        for (long id : m_idList) out << id << ", ";
    }
    ssmodel_detail::EndLine(out);
}

long DFormat::SetIndex(long index) {
    const long value = ToSigned32(index);
    m_index = value < 0 ? -1 : value;
    return SS_OK;
}

long DFormat::GetIndex() const { return m_index; }

long DFormat::SetParentList(DFormatList* list) {
    m_parentList = list;
    return SS_OK;
}

bool DFormat::GetEqualityKey(EqualityKey* /*key*/) const { return false; }
