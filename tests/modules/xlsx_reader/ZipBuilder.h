// A small zip writer for tests: entries stored or deflated (zlib), with the local headers and
// central directory a reader expects, or deliberately wrong where a test says so.
#ifndef SSMOD_TESTS_XLSX_READER_ZIPBUILDER_H
#define SSMOD_TESTS_XLSX_READER_ZIPBUILDER_H

#include <string>
#include <vector>

namespace xlsxtest {

class ZipBuilder {
public:
    // Adds an entry; `deflate` compresses it.
    ZipBuilder& Add(const std::string& name, const std::string& data, bool deflate = true);
    // The whole container.
    std::string Build() const;

private:
    struct Entry {
        std::string name, data, stored;
        unsigned long crc = 0;
        bool deflated = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace xlsxtest

#endif  // SSMOD_TESTS_XLSX_READER_ZIPBUILDER_H
