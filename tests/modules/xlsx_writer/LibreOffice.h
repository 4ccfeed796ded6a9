// Test support: LibreOffice run headless with a private profile that recalculates every
// formula on load, converting files and reading back the csv it writes.
#ifndef SSTESTS_MODULES_XLSX_WRITER_LIBREOFFICE_H
#define SSTESTS_MODULES_XLSX_WRITER_LIBREOFFICE_H

#include <map>
#include <string>
#include <vector>

namespace sstest {

// A temporary directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The directory's path.
    const std::string& Path() const { return path_; }
    // The path of `name` inside the directory.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names of the entries in the directory, sorted.
    std::vector<std::string> List() const;

private:
    std::string path_;
};

// LibreOffice with its own user profile inside a temporary directory.
class LibreOffice {
public:
    // True when the soffice program can be found.
    static bool Available();

    LibreOffice();
    // Converts `input` into the directory `outDir` with the given filter ("csv:..." or
    // "xlsx"); returns true when soffice succeeded.
    bool Convert(const std::string& input, const std::string& filter, const std::string& outDir);
    // Converts a spreadsheet to one UTF-8 csv per sheet and returns the csv texts by sheet
    // name (empty when the conversion failed). Values are written as their number formats
    // show them, or, with `asShown` false, as the raw values.
    std::map<std::string, std::string> SheetsAsCsv(const std::string& input, bool asShown = true);

private:
    TempDir home_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
// The content of one member of a zip file, through unzip ("" when missing).
std::string ZipMember(const std::string& zip, const std::string& member);

}  // namespace sstest

#endif
