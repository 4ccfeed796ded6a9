// The record layer of SYLK: lines split into records, records into their type and fields, with
// ";;" read as a literal semicolon. Nothing here knows what the records mean.
#ifndef SSMOD_SYLK_READER_SYLKRECORDS_H
#define SSMOD_SYLK_READER_SYLKRECORDS_H

#include <string>
#include <string_view>
#include <vector>

namespace ssmod {

// One field of a record: its letter and its text (semicolons unescaped).
struct SylkField {
    char letter = 0;
    std::string_view text;
};

// The records of a SYLK text, one at a time. The views a record hands out stay valid until the
// next call of Next.
class SylkRecords {
public:
    explicit SylkRecords(std::string_view data) : data_(data) {}
    // Moves to the next non-empty record; false at the end of the text.
    bool Next();
    // The record type: one or two letters ("ID", "C", "F", "NN"), as written.
    std::string_view Type() const { return type_; }
    const std::vector<SylkField>& Fields() const { return fields_; }
    // The first field with that letter, or null.
    const SylkField* Find(char letter) const;
    // The 1-based line number of the current record, for messages.
    long Line() const { return line_; }

private:
    std::string_view data_;
    size_t at_ = 0;
    long line_ = 0;
    std::string_view type_;
    std::vector<SylkField> fields_;
    std::string unescaped_;  // the fields' text when a record holds ";;"
};

// A whole number of `text` in [low, high]; false for anything else.
bool SylkNumber(std::string_view text, long low, long high, long& value);

}  // namespace ssmod

#endif  // SSMOD_SYLK_READER_SYLKRECORDS_H
