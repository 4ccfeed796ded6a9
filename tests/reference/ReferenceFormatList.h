// The plain deduplicating format list: every insert compares the candidate with each stored
// record in index order. Kept beside the library's indexed list to check it and to time it.
#ifndef SSMODEL_TESTS_REFERENCE_REFERENCEFORMATLIST_H
#define SSMODEL_TESTS_REFERENCE_REFERENCEFORMATLIST_H

#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "format/DFormat.h"

namespace reference {

// Records are clones owned here; positions are indexes; the ID map follows the last insert.
class FormatList {
public:
    // The lowest-index stored S with S->IsEqual(f) takes f's IDs, else a clone is appended;
    // returns the canonical position, -1 for NULL.
    long AddFormat(const DFormat* f) {
        if (f == nullptr) return -1;
        long position = -1;
        for (size_t i = 0; i < records_.size(); ++i) {
            if (records_[i]->IsEqual(f)) {
                position = static_cast<long>(i);
                break;
            }
        }
        const DFormat::IDList ids = f->GetIDList();
        if (position >= 0) {
            for (long id : ids) records_[position]->AddID(id);
        } else {
            position = static_cast<long>(records_.size());
            records_.emplace_back(f->Clone());
        }
        for (long id : ids) map_[id] = position;
        return position;
    }
    // Appends a clone without comparing; returns its position, -1 for NULL.
    long AddFormatNonUnique(const DFormat* f) {
        if (f == nullptr) return -1;
        const long position = static_cast<long>(records_.size());
        records_.emplace_back(f->Clone());
        for (long id : f->GetIDList()) map_[id] = position;
        return position;
    }
    // AddID on the canonical record at a position, as the list maps it.
    void AddIDAt(long position, long id) {
        records_[position]->AddID(id);
        map_[id] = position;
    }
    // The index the map holds for the ID, or -1.
    long GetIndexByID(long id) const {
        const auto found = map_.find(id);
        return found == map_.end() ? -1 : found->second;
    }
    // The index of the canonical record for a record that is not stored here: through its IDs.
    long IndexThroughIDs(const DFormat* f) const {
        for (long id : f->GetIDList()) {
            const long index = GetIndexByID(id);
            if (index != -1) return index;
        }
        return -1;
    }
    DFormat* At(long position) const { return records_[position].get(); }
    long Count() const { return static_cast<long>(records_.size()); }
    const std::map<long, long>& Map() const { return map_; }

    // The list's dump: "Format Index : (i) " and each record one blank deeper.
    void DumpData(std::ofstream& out, long depth, char* indent) {
        indent[depth] = ' ';
        indent[depth + 1] = '\0';
        for (size_t i = 0; i < records_.size(); ++i) {
            out << indent << "Format Index : (" << i << ") \n";
            records_[i]->DumpData(out, depth + 1, indent);
            out << "\n" << std::flush;
        }
        indent[depth] = '\0';
    }

private:
    std::vector<std::unique_ptr<DFormat>> records_;
    std::map<long, long> map_;
};

}  // namespace reference

#endif  // SSMODEL_TESTS_REFERENCE_REFERENCEFORMATLIST_H
