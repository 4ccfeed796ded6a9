// The document's summary properties.
#ifndef SSMODEL_SETTINGS_DDOCINFO_H
#define SSMODEL_SETTINGS_DDOCINFO_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DString.h"

// The document's summary properties (author, subject, title, keywords, description, last
// revisor) as strings in whatever character set the reader gave them; copyable as a value.
class SSMODEL_API DDocInfo {
public:
    // Six empty strings.
    DDocInfo();
    ~DDocInfo();

    // Stores the author (keeping its string type); SS_OK.
    long SetAuthor(const DString& author);
    // Stores the subject (keeping its string type); SS_OK.
    long SetSubject(const DString& subject);
    // Stores the title (keeping its string type); SS_OK.
    long SetTitle(const DString& title);
    // Stores the keywords (keeping their string type); SS_OK.
    long SetKeywords(const DString& keywords);
    // Stores the description (keeping its string type); SS_OK.
    long SetDescription(const DString& description);
    // Stores the last revisor (keeping its string type); SS_OK.
    long SetLastRevisor(const DString& lastRevisor);

    // A copy of the author.
    DString GetAuthor() const;
    // A copy of the subject.
    DString GetSubject() const;
    // A copy of the title.
    DString GetTitle() const;
    // A copy of the keywords.
    DString GetKeywords() const;
    // A copy of the description.
    DString GetDescription() const;
    // A copy of the last revisor.
    DString GetLastRevisor() const;

    // Writes the "DocInfo Data" record: one line per property, "**Undefined" for an empty one.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    DString author_;
    DString subject_;
    DString title_;
    DString keywords_;
    DString description_;
    DString lastRevisor_;
};

#endif  // SSMODEL_SETTINGS_DDOCINFO_H
