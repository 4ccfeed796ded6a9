// The relational ID database: a fixed table of relations and the resolution of IDs to the
// IDs a writer supports.
#include "mapping/DRelationalDB.h"

#include <new>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {
// IDs, and so the last ID, stay within the model's 32-bit range.
constexpr long kMaxLastID = 0x7FFFFFFEL;
}  // namespace

// A new database has no usable ID until SetLastID makes the table. The usual order is then
// DefineRelation for the IDs in use, WriterSupported or SetAllSupported to mark what the writer
// can handle, and GetRelatedID to resolve the rest.
DRelationalDB::DRelationalDB() = default;

DRelationalDB::~DRelationalDB() = default;

// Deep copy: each relation is cloned, so the two databases share no relation objects. If the table
// cannot be allocated, the copy keeps the default and last ID but has no table, and InTable then
// refuses each ID.
DRelationalDB::DRelationalDB(const DRelationalDB& other)
    : defaultID_(other.defaultID_), lastID_(other.lastID_) {
    if (!other.table_) return;
    table_.reset(new (std::nothrow) Entry[static_cast<size_t>(lastID_ + 1)]);
    if (!table_) return;
    for (long id = 0; id <= lastID_; ++id) {
        // Empty slots stay empty. Only the relation is carried over, since the resolving mark
        // belongs to a GetRelatedID call running on the source.
        if (other.table_[id].relation) table_[id].relation.reset(other.table_[id].relation->Clone());
    }
}

DRelationalDB& DRelationalDB::operator=(const DRelationalDB& other) {
    if (this != &other) {
        // The full copy is built before anything here changes, so an exception from Clone leaves
        // this database as it was. Moving the table in then frees the old relations, and pointers
        // obtained from GetRelation before the assignment become invalid.
        DRelationalDB copy(other);
        table_ = std::move(copy.table_);
        defaultID_ = copy.defaultID_;
        lastID_ = copy.lastID_;
    }
    return *this;
}

// The last ID is itself valid, so a last ID of 4 means five slots, 0 to 4. The table test matters
// because the last ID can be set while the table is absent.
bool DRelationalDB::InTable(long id) const { return table_ && id >= 0 && id <= lastID_; }

long DRelationalDB::SetLastID(long last) {
    if (last < 0 || last > kMaxLastID) return SSR_VALUE_OUT_OF_RANGE_ERR;
    // -1 marks a last ID not yet set. The size can be set once only, because a new table would
    // drop the relations already defined.
    if (lastID_ != -1) return SSR_ALREADY_SET;
    lastID_ = last;
    // A failed allocation leaves the last ID set without a table; DefineRelation reports it.
    table_.reset(new (std::nothrow) Entry[static_cast<size_t>(last) + 1]);
    return 0;
}

long DRelationalDB::SetDefault(long id) {
    defaultID_ = id;
    return 0;
}

long DRelationalDB::GetDefault() const { return defaultID_; }

long DRelationalDB::GetLastID() const { return lastID_; }

long DRelationalDB::DefineRelation(long id, const DRelation* rel) {
    if (id < 0 || id > lastID_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (rel == nullptr) return SSR_NULL_ARG_ERR;
    if (!table_) return SSR_NOT_SET_UP;
    // The database stores its own clone, so the caller keeps ownership of rel. Cloning comes
    // before the slot is touched: if it yields nothing, the earlier relation stays. On success
    // that earlier relation is destroyed.
    std::unique_ptr<DRelation> clone(rel->Clone());
    if (!clone) return SSR_NOT_SET_UP;
    table_[id].relation = std::move(clone);
    return 0;
}

// The table keeps ownership of the result. Null means either an ID outside the table or a slot
// with no relation.
DRelation* DRelationalDB::GetRelation(long id) const {
    return InTable(id) ? table_[id].relation.get() : nullptr;
}

long DRelationalDB::WriterSupported(long id) {
    if (!InTable(id)) return SSR_VALUE_OUT_OF_RANGE_ERR;
    DRelation* rel = table_[id].relation.get();
    if (rel == nullptr) return SSR_NULL_ARG_ERR;
    // A relation whose writer ID is its own ID counts as directly supported. GetRelatedID looks
    // for exactly this when it tries cousins.
    rel->SetWriterRelation(id);
    return 0;
}

long DRelationalDB::SetAllSupported() {
    if (!table_) return SSR_NULL_ARG_ERR;
    if (lastID_ == -1) return SSR_VALUE_OUT_OF_RANGE_ERR;
    for (long id = 0; id <= lastID_; ++id) {
        if (table_[id].relation) table_[id].relation->SetWriterRelation(id);
    }
    return 0;
}

// Setting -1 removes the support marks and also the answers GetRelatedID has stored, so later
// lookups are worked out again against the new set of supported IDs.
long DRelationalDB::ClearSupported() {
    if (!table_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    for (long id = 0; id <= lastID_; ++id) {
        if (table_[id].relation) table_[id].relation->SetWriterRelation(-1);
    }
    return 0;
}

// Resolves in order: the stored writer ID, the first directly supported cousin, then the relative,
// by recursion. An answer found through a cousin or relative is stored in the relation, so the
// next call returns at once, even if other IDs have been marked as supported since.
long DRelationalDB::GetRelatedID(long id) {
    if (!InTable(id) || !table_[id].relation) return defaultID_;
    Entry& entry = table_[id];
    // An ID met again while it is being resolved closes a cycle of relatives.
    if (entry.resolving) return defaultID_;
    entry.resolving = true;

    DRelation* rel = entry.relation.get();
    long result = defaultID_;
    if (rel->GetWriterRelation() != -1) {
        result = rel->GetWriterRelation();
    } else {
        const long* cousins = rel->GetCousins();
        for (long i = 0; i < rel->GetNumCousins(); ++i) {
            const long c = cousins[i];
            const DRelation* cousin = GetRelation(c);
            // The cousin must map to itself. If cousin 7 maps to 7 it is taken, but if it was
            // merely resolved to 9 it is passed over.
            if (cousin != nullptr && cousin->GetWriterRelation() == c) {
                result = c;
                rel->SetWriterRelation(c);
                break;
            }
        }
        if (result == defaultID_ && rel->GetRelative() != -1) {
            // Suppose 3 and 5 are each other's relative, with no cousins or writer IDs. Resolving
            // 3 calls 5, which calls 3 again and gets the default. A default of 0 is then stored
            // in both, while a default of -1 fails the test below and nothing is stored.
            const long r = GetRelatedID(rel->GetRelative());
            if (r >= 0) {
                rel->SetWriterRelation(r);
                result = r;
            }
        }
    }

    entry.resolving = false;
    return result;
}

void DRelationalDB::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "*** DRelationalDB Data ***\n", "DRelationalDB Data:\n");
    {
        IndentScope one(indent, depth);
        out << indent << "Default ID : ";
        if (defaultID_ == -1) {
            out << "UNDEFINED\n";
        } else {
            out << defaultID_;
            EndLine(out);
        }
        // Counts slots, not defined relations: a last ID of 4 prints 5 even when some slots are
        // empty, and those are listed as NULL.
        out << indent << "Number of relations : " << lastID_ + 1;
        EndLine(out);
        out << indent << "The Relations : ";
        EndLine(out);
        IndentScope two(indent, one.Depth());
        for (long id = 0; id <= lastID_; ++id) {
            out << indent << "Relation " << id << ": ";
            EndLine(out);
            IndentScope three(indent, two.Depth());
            DRelation* rel = GetRelation(id);
            if (rel != nullptr) {
                rel->DumpData(out, three.Depth(), indent);
            } else {
                out << indent << "NULL";
                EndLine(out);
            }
        }
    }
    WriteTopClosing(out, depth, indent, kTopClosing);
}
