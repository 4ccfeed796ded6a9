// The document's summary properties.
#include "settings/DDocInfo.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

using ssmodel_detail::EndLine;

// Stores six descriptive strings of a document and dumps them as labelled lines. The setters
// accept any string and return SS_OK, and the getters return copies, so a caller cannot change the
// stored text through them. The dump works from a table of labels and member pointers, which fixes
// the order of the lines.
DDocInfo::DDocInfo() = default;
DDocInfo::~DDocInfo() = default;

long DDocInfo::SetAuthor(const DString& author) {
    author_ = author;
    return SS_OK;
}

long DDocInfo::SetSubject(const DString& subject) {
    subject_ = subject;
    return SS_OK;
}

long DDocInfo::SetTitle(const DString& title) {
    title_ = title;
    return SS_OK;
}

long DDocInfo::SetKeywords(const DString& keywords) {
    keywords_ = keywords;
    return SS_OK;
}

long DDocInfo::SetDescription(const DString& description) {
    description_ = description;
    return SS_OK;
}

long DDocInfo::SetLastRevisor(const DString& lastRevisor) {
    lastRevisor_ = lastRevisor;
    return SS_OK;
}

DString DDocInfo::GetAuthor() const { return author_; }
DString DDocInfo::GetSubject() const { return subject_; }
DString DDocInfo::GetTitle() const { return title_; }
DString DDocInfo::GetKeywords() const { return keywords_; }
DString DDocInfo::GetDescription() const { return description_; }
DString DDocInfo::GetLastRevisor() const { return lastRevisor_; }

void DDocInfo::DumpData(std::ofstream& out, long depth, char* indent) {
    out << "\n" << indent << "<<********** DocInfo Data ***********>>\n";
    {
        ssmodel_detail::IndentScope deeper(indent, depth);
        // One row for each printed property; a new member appears in the dump only when it gets a
        // row here. The pointers are not const because DumpData is called through them.
        const struct {
            const char* label;
            DString* value;
        } fields[] = {
            {"Author : ", &author_},
            {"Subject : ", &subject_},
            {"Title : ", &title_},
            {"Keywords : ", &keywords_},
            {"Description : ", &description_},
            {"LastRevisor : ", &lastRevisor_},
        };
        const DString empty;
        for (const auto& field : fields) {
            out << indent << field.label;
            // A property equal to a default-constructed string is printed as undefined, so one
            // that was never set and one set to such a string look alike.
            if (field.value->IsEqual(empty)) {
                out << "**Undefined";
            } else if (field.value->GetType() == TYPE_UNICODE) {
                // Unicode text is written by the string's own dump, which also takes the depth and
                // indent; other types go through the stream operator.
                field.value->DumpData(out, deeper.Depth(), indent);
            } else {
                out << *field.value;
            }
            EndLine(out);
        }
    }
    // Written after the inner block so that it takes the outer indent, like the opening line.
    out << indent << "<<************************************>>";
    EndLine(out);
}
