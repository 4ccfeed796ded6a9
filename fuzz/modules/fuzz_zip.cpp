// Fuzz target: a zip container (or a gzip stream) from untrusted bytes: the directory opened
// with its limits, every entry found by name and read to its end; what reads well must be
// exactly the size the directory claims and match its CRC.
#include "FuzzCheck.h"

#include "package/Inflate.h"
#include "package/Source.h"
#include "package/Zip.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (sspkg::IsGzip(input)) {
        std::unique_ptr<sspkg::ByteSource> src = sspkg::OpenGzip(input, 64u << 20);
        std::string_view chunk;
        uint64_t total = 0;
        while (src->Next(chunk) && !chunk.empty()) total += chunk.size();
        FUZZ_CHECK(total <= (64u << 20));
        return 0;
    }
    sspkg::ZipLimits limits;
    limits.maxEntry = 16u << 20;
    limits.maxTotal = 64u << 20;
    sspkg::ZipArchive zip;
    std::string why;
    if (!zip.Open(input, why, limits)) {
        FUZZ_CHECK(!why.empty());
        FUZZ_CHECK(zip.Entries().empty());
        return 0;
    }
    std::string out;
    for (const sspkg::ZipEntry& e : zip.Entries()) {
        FUZZ_CHECK(e.size <= limits.maxEntry);
        FUZZ_CHECK(e.dataOffset + e.compressedSize <= size);
        FUZZ_CHECK(!e.name.empty() && e.name[0] != '/');
        FUZZ_CHECK(("/" + e.name + "/").find("/../") == std::string::npos);
        const sspkg::ZipEntry* found = zip.Find(e.name);
        FUZZ_CHECK(found != nullptr);
        if (zip.ReadAll(e, out, why)) {
            FUZZ_CHECK(out.size() == e.size);
            FUZZ_CHECK(sspkg::detail::Crc32(0, out.data(), out.size()) == e.crc);
        } else {
            FUZZ_CHECK(!why.empty());
            FUZZ_CHECK(out.empty());
        }
    }
    return 0;
}
