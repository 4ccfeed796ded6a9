// The zip reader: directory, lookup, inflating with the checks, and every refusal.
#include "package/Zip.h"

#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sspkg;
using ziptest::Build;
using ziptest::Item;

namespace {

// A sheet-like part larger than one output chunk, so inflating hands it over in pieces.
std::string LargePart() {
    std::string s = "<sheetData>";
    for (int r = 1; s.size() < 900 * 1024; ++r)
        s += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
             std::to_string(r * 7919 % 100003) + "</v></c></row>";
    return s + "</sheetData>";
}

// Reads an entry through OpenEntry, checking the chunk size bound on the way.
bool ReadChunks(const ZipArchive& zip, const ZipEntry& e, std::string& out, std::string& why) {
    out.clear();
    std::unique_ptr<ByteSource> src = zip.OpenEntry(e);
    std::string_view chunk;
    for (;;) {
        if (!src->Next(chunk)) {
            why = src->Error();
            return false;
        }
        if (chunk.empty()) return true;
        EXPECT_LE(chunk.size(), 256u * 1024u);
        out.append(chunk.data(), chunk.size());
    }
}

}  // namespace

TEST(Zip, ReadsStoredAndDeflatedEntriesAndFindsThemByFoldedName) {
    std::string large = LargePart();
    Item stored{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"};
    stored.deflate = false;
    Item backslash{"xl\\worksheets\\Sheet1.xml", large};
    Item empty{"docProps/empty.xml", ""};
    Item emptyStored{"folder/", ""};
    emptyStored.deflate = false;
    ziptest::Built b = Build({stored, backslash, empty, emptyStored}, ziptest::Options("a comment"));

    ZipArchive zip;
    std::string why;
    ASSERT_TRUE(zip.Open(b.bytes, why)) << why;
    ASSERT_EQ(zip.Entries().size(), 4u);
    EXPECT_EQ(zip.Entries()[1].name, "xl/worksheets/Sheet1.xml");
    EXPECT_EQ(zip.Entries()[1].size, large.size());
    EXPECT_EQ(zip.Entries()[0].method, 0);
    EXPECT_EQ(zip.Entries()[1].method, 8);

    for (const char* name : {"xl/worksheets/sheet1.xml", "XL\\WORKSHEETS\\SHEET1.XML",
                             "/xl/worksheets/sheet1.xml", "\\Xl/Worksheets\\sheet1.XML"}) {
        const ZipEntry* e = zip.Find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e, &zip.Entries()[1]) << name;
    }
    EXPECT_EQ(zip.Find("xl/worksheets/sheet2.xml"), nullptr);
    EXPECT_EQ(zip.Find("xl/worksheets"), nullptr);

    std::string out;
    ASSERT_TRUE(ReadChunks(zip, *zip.Find("xl/worksheets/sheet1.xml"), out, why)) << why;
    EXPECT_EQ(out, large);
    ASSERT_TRUE(zip.ReadAll(*zip.Find("MIMETYPE"), out, why)) << why;
    EXPECT_EQ(out, stored.data);
    for (const char* name : {"docProps/empty.xml", "folder/"}) {
        ASSERT_TRUE(zip.ReadAll(*zip.Find(name), out, why)) << name << ": " << why;
        EXPECT_EQ(out, "");
    }
}

TEST(Zip, OpensWithZip64RecordsAndALongComment) {
    Item a{"xl/workbook.xml", "<workbook/>"};
    a.zip64 = true;
    Item b{"xl/styles.xml", std::string(5000, 'x')};
    ziptest::Options options;
    options.zip64End = true;
    options.comment = std::string(65535, 'c');
    ziptest::Built built = Build({a, b}, options);
    ZipArchive zip;
    std::string why, out;
    ASSERT_TRUE(zip.Open(built.bytes, why)) << why;
    ASSERT_EQ(zip.Entries().size(), 2u);
    ASSERT_TRUE(zip.ReadAll(zip.Entries()[0], out, why)) << why;
    EXPECT_EQ(out, "<workbook/>");
    ASSERT_TRUE(zip.ReadAll(zip.Entries()[1], out, why)) << why;
    EXPECT_EQ(out, b.data);
}

TEST(Zip, EveryTruncationIsRefused) {
    Item a{"a.xml", "<a>hello</a>"};
    Item b{"b.xml", std::string(300, 'b')};
    b.deflate = false;
    for (bool zip64 : {false, true}) {
        ziptest::Options options;
        options.zip64End = zip64;
        std::string bytes = Build({a, b}, options).bytes;
        for (size_t n = 0; n < bytes.size(); ++n) {
            ZipArchive zip;
            std::string why;
            EXPECT_FALSE(zip.Open(std::string_view(bytes).substr(0, n), why)) << n;
            EXPECT_FALSE(why.empty()) << n;
        }
    }
}

// A container that some change to an otherwise sound one makes unacceptable, and the reason.
struct Refusal {
    const char* what;
    std::function<std::string()> make;
    const char* reason;
    ZipLimits limits;
};

TEST(Zip, RefusesDamagedAndHostileDirectories) {
    auto one = [](std::function<void(Item&)> change, ziptest::Options options = {}) {
        return [change, options] {
            Item it{"xl/worksheets/sheet1.xml", "<worksheet/>"};
            change(it);
            return Build({it}, options).bytes;
        };
    };
    ZipLimits small;
    small.maxEntries = 3;
    small.maxTotal = 1000;
    const std::vector<Refusal> cases = {
        {"not a zip", [] { return std::string(100, 'z'); }, "not a zip file", {}},
        {"parent segment", one([](Item& i) { i.name = "../evil.xml"; }), "climbs out", {}},
        {"inner parent segment", one([](Item& i) { i.name = "xl/../../evil.xml"; }), "climbs out", {}},
        {"backslash parent", one([](Item& i) { i.name = "xl\\..\\..\\evil.xml"; }), "climbs out", {}},
        {"absolute name", one([](Item& i) { i.name = "/etc/passwd"; }), "absolute", {}},
        {"drive letter", one([](Item& i) { i.name = "C:/evil.xml"; }), "absolute", {}},
        {"empty name", one([](Item& i) { i.name = ""; }), "empty name", {}},
        {"method 14", one([](Item& i) { i.method = 14; }), "compression method 14", {}},
        {"encrypted", one([](Item& i) { i.flags = 1; }), "encrypted", {}},
        {"local header outside", one([](Item& i) { i.localOffset = 1u << 20; }),
         "local header of 'xl/worksheets/sheet1.xml' lies outside", {}},
        {"data outside", one([](Item& i) { i.compressedSize = 1u << 20; }), "lies outside the file", {}},
        {"stored size differs", one([](Item& i) { i.deflate = false; i.size = 5; }), "claims 5 bytes but holds", {}},
        {"ZIP64 huge size", one([](Item& i) { i.zip64 = true; i.size = 1ull << 40; }), "claims 1099511627776 bytes", {}},
        {"ZIP64 huge offset", one([](Item& i) { i.zip64 = true; i.localOffset = 1ull << 60; }), "lies outside", {}},
        {"ratio bomb", one([](Item& i) { i.size = 50u << 20; }), "expand more than 1100 times", {}},
        {"count over the limit",
         [] {
             std::vector<Item> items;
             for (int i = 0; i < 4; ++i) items.push_back(Item{"p" + std::to_string(i), "x"});
             return Build(items).bytes;
         },
         "claims 4 entries", small},
        {"total over the limit",
         [] {
             return Build({Item{"a", std::string(600, 'a')}, Item{"b", std::string(600, 'b')}}).bytes;
         },
         "bytes in all", small},
        {"ZIP64 count past the directory", one([](Item&) {}, [] { ziptest::Options o; o.zip64End = true; o.count = 1ull << 40; return o; }()),
         "claims 1099511627776 entries", {}},
        {"directory past the end", one([](Item&) {}, [] { ziptest::Options o; o.cdSize = 1u << 20; return o; }()),
         "central directory lies outside", {}},
        {"ZIP64 directory past the end", one([](Item&) {}, [] { ziptest::Options o; o.zip64End = true; o.cdOffset = 1ull << 50; return o; }()),
         "central directory lies outside", {}},
        {"more entries than the directory holds", one([](Item&) {}, [] { ziptest::Options o; o.count = 2; return o; }()),
         "too small for its 2 entries", {}},
        {"saturated count without ZIP64", one([](Item&) {}, [] { ziptest::Options o; o.count = 0xFFFF; return o; }()),
         "ZIP64 end of central directory locator is missing", {}},
        {"entries share their data",
         [] {
             Item a{"a", std::string(100, 'a')};
             a.deflate = false;
             Item b = a;
             b.name = "b";
             b.localOffset = 0;  // points at a's header
             b.compressedSize = b.size = 100000;
             return Build({a, b}).bytes;
         },
         "lies outside", {}},
    };
    for (const Refusal& c : cases) {
        ZipArchive zip;
        std::string why;
        std::string bytes = c.make();
        EXPECT_FALSE(zip.Open(bytes, why, c.limits)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(zip.Entries().empty()) << c.what;
        EXPECT_EQ(zip.Find("xl/worksheets/sheet1.xml"), nullptr) << c.what;
    }
}

TEST(Zip, RefusesOverlappingEntriesClaimingMoreThanTheFileHolds) {
    // Many directory records on the same stored bytes: each one alone is sound.
    std::string data;
    for (int i = 0; i < 4000; ++i) data.push_back(static_cast<char>((i * 7919) >> 3));
    std::vector<Item> items;
    for (int i = 0; i < 50; ++i) {
        Item it{"k" + std::to_string(i), data};
        it.deflate = false;
        if (i > 0) {
            it.payload = std::string();
            it.compressedSize = data.size();
            it.localOffset = 0;
        }
        items.push_back(it);
    }
    std::string bytes = Build(items).bytes;
    ZipArchive zip;
    std::string why;
    EXPECT_FALSE(zip.Open(bytes, why));
    EXPECT_NE(why.find("more compressed bytes than the file holds"), std::string::npos) << why;
    // The first record alone reads well.
    std::string one = Build({items[0]}).bytes;
    EXPECT_TRUE(zip.Open(one, why)) << why;
}

// An entry whose directory record lies about its content: the damage shows when it is read.
TEST(Zip, DamagedEntryDataIsAnErrorOfItsSource) {
    const std::string part = LargePart();
    struct Case {
        const char* what;
        std::function<void(Item&)> change;
        const char* reason;
    } cases[] = {
        {"deflated CRC", [](Item& i) { i.crc = 0x12345678; }, "damaged: CRC mismatch in 'xl/worksheets/sheet1.xml'"},
        {"stored CRC", [](Item& i) { i.deflate = false; i.crc = 1; }, "damaged: CRC mismatch in 'xl/worksheets/sheet1.xml'"},
        {"claims more", [&](Item& i) { i.size = part.size() + 10; }, "ends 10 bytes short"},
        {"claims less", [&](Item& i) { i.size = part.size() - 1; }, "inflates past its claimed size"},
        {"claims nothing", [](Item& i) { i.size = 0; }, "inflates past its claimed size of 0 bytes"},
        {"invalid deflate data", [](Item& i) { i.payload = std::string(4000, '\xff'); }, "invalid compressed data"},
        {"empty deflated part with a CRC", [](Item& i) { i.data = ""; i.payload = ""; i.crc = 5; }, "damaged: CRC mismatch"},
        {"deflate data cut short", [&](Item& i) { i.payload = ziptest::Deflate(i.data).substr(0, 2000); }, "ends early"},
    };
    for (const Case& c : cases) {
        Item it{"xl/worksheets/sheet1.xml", part};
        c.change(it);
        std::string bytes = Build({it}).bytes;
        ZipArchive zip;
        std::string why, out;
        ASSERT_TRUE(zip.Open(bytes, why)) << c.what << ": " << why;
        EXPECT_FALSE(zip.ReadAll(zip.Entries()[0], out, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // The source keeps failing once it failed.
        std::unique_ptr<ByteSource> src = zip.OpenEntry(zip.Entries()[0]);
        std::string_view chunk;
        while (src->Next(chunk) && !chunk.empty()) {
        }
        EXPECT_FALSE(src->Error().empty()) << c.what;
        EXPECT_FALSE(src->Next(chunk)) << c.what;
        EXPECT_EQ(src->Error(), why) << c.what;
    }
}

TEST(Zip, IsZipLooksAtTheSignature) {
    EXPECT_TRUE(IsZip(Build({Item{"a", "b"}}).bytes));
    EXPECT_TRUE(IsZip(Build({}).bytes));
    EXPECT_FALSE(IsZip("PK"));
    EXPECT_FALSE(IsZip("<?xml version=\"1.0\"?>"));
    ZipArchive zip;
    std::string why;
    EXPECT_TRUE(zip.Open(Build({}).bytes, why)) << why;
    EXPECT_TRUE(zip.Entries().empty());
}
