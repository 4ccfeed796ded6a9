/*
 * Holds a named, described and numbered cell range whose extent lives in a separately owned
 * dimension object. The id is -1 until one is set, and the dimension is missing until GetDimension
 * or SetDimension first asks for it. Copy construction, assignment and Clone all run through Copy,
 * so two ranges do not share a dimension object.
 */
#include "model/DRange.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

DRange::DRange() : id(-1) {}

DRange::DRange(const DRange& other) : id(-1)
{
    // Copy takes a non-const pointer but only reads from its source, so casting const away here
    // does not change other.
    Copy(const_cast<DRange*>(&other));
}

DRange& DRange::operator=(const DRange& other)
{
    Copy(const_cast<DRange*>(&other));
    return *this;
}

DRange::~DRange() = default;

long DRange::SetName(const DString& n)
{
    name = n;
    return SS_OK;
}

DString DRange::GetName()
{
    return name;
}

long DRange::SetDescription(const DString& d)
{
    description = d;
    return SS_OK;
}

DString DRange::GetDescription()
{
    return description;
}

long DRange::SetID(long newId)
{
    id = newId;
    return SS_OK;
}

long DRange::GetID() const
{
    return id;
}

// Calling this creates the dimension even when d is null; in that case existing corners stay as
// they are.
long DRange::SetDimension(const DSSDimension* d)
{
    DSSDimension* own = GetDimension();
    if (d != nullptr)
        own->Copy(d);
    return SS_OK;
}

// The result is not null and stays owned by the range. Merely asking for it creates an empty
// dimension, after which DumpData no longer reports the dimension as undefined.
DSSDimension* DRange::GetDimension()
{
    if (!dimension)
        dimension.reset(new DSSDimension());
    return dimension.get();
}

long DRange::Copy(DRange* src)
{
    if (src == nullptr || src == this)
        return SS_OK;
    description = src->description;
    name = src->name;
    id = src->id;
    // The source's own pointer is tested instead of calling its GetDimension, which would create a
    // dimension in the source. A source without one also removes the one held here.
    if (src->dimension)
        GetDimension()->Copy(src->dimension.get());
    else
        dimension.reset();
    return SS_OK;
}

// The caller owns the returned object; DRangeList::AddRange hands it to its list.
DRange* DRange::Clone()
{
    DRange* copy = new DRange();
    copy->Copy(this);
    return copy;
}

void DRange::DumpData(std::ofstream& out, long depth, char* indent)
{
    out << indent << "<<** Range Data : **>>\n";
    {
        ssmodel_detail::IndentScope deeper(indent, depth);
        out << indent << "Name : ";
        if (name.GetNumberOfBytes() == 0)
            out << "Undefined";
        else
            out << name;
        ssmodel_detail::EndLine(out);
        out << indent << "Description : ";
        if (description.GetNumberOfBytes() == 0)
            out << "Undefined";
        else
            out << description;
        ssmodel_detail::EndLine(out);
        if (dimension)
            dimension->DumpData(out, deeper.Depth(), indent);
        else
            out << indent << "** Dimension Object is Undefined\n";
        out << indent << "Range ID : ";
        if (id == -1)
            out << "UNDEFINED";
        else
            out << id;
        ssmodel_detail::EndLine(out);
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}
