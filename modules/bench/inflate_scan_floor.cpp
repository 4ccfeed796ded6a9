// The floor of reading an xlsx file: inflating its XML parts and scanning them for '<', which
// any reader of the format must at least do. Prints the parts' bytes and the count of '<'.
//   inflate_scan_floor FILE.xlsx
#include "package/Input.h"
#include "package/Zip.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: inflate_scan_floor FILE.xlsx\n");
        return 1;
    }
    sspkg::InputFile input;
    std::string why;
    sspkg::ZipArchive zip;
    if (!input.Open(argv[1], why) || !zip.Open(input.View(), why)) {
        std::fprintf(stderr, "inflate_scan_floor: %s\n", why.c_str());
        return 1;
    }
    unsigned long long bytes = 0, tags = 0;
    for (const sspkg::ZipEntry& entry : zip.Entries()) {
        const std::string& n = entry.name;
        bool xml = (n.size() > 4 && n.compare(n.size() - 4, 4, ".xml") == 0) ||
                   (n.size() > 5 && n.compare(n.size() - 5, 5, ".rels") == 0);
        if (!xml) continue;
        std::unique_ptr<sspkg::ByteSource> source = zip.OpenEntry(entry);
        std::string_view chunk;
        while (source && source->Next(chunk) && !chunk.empty()) {
            bytes += chunk.size();
            const char* p = chunk.data();
            const char* end = p + chunk.size();
            while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)))) != nullptr) {
                ++tags;
                ++p;
            }
        }
        if (!source || !source->Error().empty()) {
            std::fprintf(stderr, "inflate_scan_floor: %s\n", source ? source->Error().c_str() : "cannot open a part");
            return 1;
        }
    }
    std::printf("%llu bytes, %llu tags\n", bytes, tags);
    return 0;
}
