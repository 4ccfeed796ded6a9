// Builds font resource files byte by byte, so tests can write sound and damaged ones.
#ifndef SSMODEL_TESTS_MAPPING_KFDBYTES_H
#define SSMODEL_TESTS_MAPPING_KFDBYTES_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kfdtest {

// Appends a little-endian 16-bit value.
inline void PutWord(std::string& out, long value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Appends a little-endian 32-bit value.
inline void PutLong(std::string& out, long value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// One font record as the file stores it; size -1 means "header plus the name bytes".
struct Record {
    long family;
    long charSet;
    long platform;
    long macID;
    long nameCountMinusOne;
    std::string names;  // the name area as stored, terminators included
    long size = -1;
};

// The header: directory count, font count, two ignored longs.
inline std::string Header(long directoryCount, long fontCount) {
    std::string out;
    PutWord(out, directoryCount);
    PutWord(out, fontCount);
    PutLong(out, 0x11111111);
    PutLong(out, 0x22222222);
    return out;
}

// One directory entry of 12 bytes, whose content the reader ignores.
inline std::string DirectoryEntry() {
    std::string out;
    PutWord(out, 7);
    PutWord(out, 8);
    PutLong(out, 9);
    PutLong(out, 10);
    return out;
}

inline std::string RecordBytes(const Record& r) {
    std::string out;
    PutWord(out, r.size >= 0 ? r.size : 12 + static_cast<long>(r.names.size()));
    PutWord(out, r.family);
    PutWord(out, r.charSet);
    PutWord(out, r.platform);
    PutWord(out, r.macID);
    PutWord(out, r.nameCountMinusOne);
    return out + r.names;
}

// A whole file: header with the true counts, directory entries, then the records.
inline std::string FileBytes(const std::vector<Record>& records, long directoryCount = 0) {
    std::string out = Header(directoryCount, static_cast<long>(records.size()));
    for (long i = 0; i < directoryCount; ++i) out += DirectoryEntry();
    for (const Record& r : records) out += RecordBytes(r);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kfdtest

#endif  // SSMODEL_TESTS_MAPPING_KFDBYTES_H
