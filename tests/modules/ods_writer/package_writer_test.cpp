// The package layer's writers: the zip writer read back by the package reader and by unzip,
// ZIP64 records, and the XML writer's escaping and dropping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LibreOffice.h"
#include "package/XmlWriter.h"
#include "package/Zip.h"
#include "package/ZipWriter.h"

namespace {

using sstest::TempDir;

// Collects a writer's output in memory.
class StringSink : public sspkg::ByteSink {
public:
    bool Write(const char* data, size_t n) override {
        text.append(data, n);
        return true;
    }
    std::string text;
};

// Writes an archive with a stored first entry and two deflated ones; returns its bytes.
std::string Archive(const std::string& path, uint64_t zip64Above, const std::string& big) {
    sspkg::ZipWriter zip(zip64Above);
    EXPECT_TRUE(zip.Open(path)) << zip.Error();
    EXPECT_TRUE(zip.AddStored("mimetype", "application/vnd.oasis.opendocument.spreadsheet"));
    EXPECT_TRUE(zip.Begin("content.xml"));
    // Written in uneven pieces, as the XML writer hands them over.
    for (size_t i = 0; i < big.size(); i += 7777) EXPECT_TRUE(zip.Write(big.data() + i, std::min<size_t>(7777, big.size() - i)));
    EXPECT_TRUE(zip.End());
    EXPECT_TRUE(zip.Begin("META-INF/manifest.xml"));
    EXPECT_TRUE(zip.Write("<m/>", 4));
    EXPECT_TRUE(zip.Finish()) << zip.Error();
    return sstest::ReadFile(path);
}

std::string Big() {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "<row n=\"" + std::to_string(i * 7919 % 100003) + "\"/>";
    return big;
}

TEST(ZipWriter, EntriesReadBackWithTheirContentAndTheFirstIsStored) {
    for (uint64_t zip64Above : {0xFFFFFFFFull, 16ull}) {
        SCOPED_TRACE(zip64Above);
        TempDir dir;
        std::string big = Big();
        std::string bytes = Archive(dir.File("a.zip"), zip64Above, big);
        // The first local header: "mimetype", stored, no extra field, its text right behind.
        ASSERT_GT(bytes.size(), 38u + 46u);
        EXPECT_EQ(0, bytes.compare(0, 4, "PK\x03\x04"));
        EXPECT_EQ(0, bytes[8] | bytes[9]);               // method: stored
        EXPECT_EQ(8, bytes[26]);                         // name length
        EXPECT_EQ(0, bytes[28] | bytes[29]);             // no extra field
        EXPECT_EQ("mimetype", bytes.substr(30, 8));
        EXPECT_EQ("application/vnd.oasis.opendocument.spreadsheet", bytes.substr(38, 46));

        sspkg::ZipArchive archive;
        std::string why;
        ASSERT_TRUE(archive.Open(bytes, why)) << why;
        ASSERT_EQ(3u, archive.Entries().size());
        std::string content;
        ASSERT_TRUE(archive.ReadAll(*archive.Find("content.xml"), content, why)) << why;
        EXPECT_EQ(big, content);
        EXPECT_LT(archive.Find("content.xml")->compressedSize, big.size() / 3);
        // An independent reader agrees, CRCs included.
        if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
            std::string cmd = "unzip -tq '" + dir.File("a.zip") + "' >/dev/null 2>&1";
            EXPECT_EQ(0, std::system(cmd.c_str()));
        }
    }
}

TEST(ZipWriter, Zip64RecordsAppearPastTheLimit) {
    TempDir dir;
    std::string bytes = Archive(dir.File("z.zip"), 16, Big());
    // The ZIP64 end record and its locator precede the end record.
    EXPECT_NE(std::string::npos, bytes.find("PK\x06\x06"));
    EXPECT_NE(std::string::npos, bytes.find("PK\x06\x07"));
    std::string plain = Archive(dir.File("p.zip"), 0xFFFFFFFFull, Big());
    EXPECT_EQ(std::string::npos, plain.find("PK\x06\x06"));
    if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
        std::string cmd = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                          "sys.exit(z.testzip() is not None or z.getinfo('content.xml').file_size < 1000)\" '" +
                          dir.File("z.zip") + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }
}

TEST(ZipWriter, FailuresAreReported) {
    sspkg::ZipWriter zip;
    EXPECT_FALSE(zip.Open("/nonexistent-dir/x.zip"));
    EXPECT_NE(std::string::npos, zip.Error().find("cannot create"));
    EXPECT_FALSE(zip.Begin("a"));
    TempDir dir;
    sspkg::ZipWriter twice;
    ASSERT_TRUE(twice.Open(dir.File("t.zip")));
    EXPECT_TRUE(twice.Begin("a"));
    EXPECT_FALSE(twice.Begin("b"));
    EXPECT_NE(std::string::npos, twice.Error().find("still open"));
}

TEST(XmlWriter, EscapesAndDropsWhatXmlCannotHold) {
    struct Case {
        const char* input;
        const char* text;       // as character data
        const char* attribute;  // as an attribute value
        uint64_t dropped;
    };
    const Case cases[] = {
        {"a<b>&c\"d'", "a&lt;b&gt;&amp;c\"d'", "a&lt;b>&amp;c&quot;d'", 0},
        {"tab\tline\nret\r", "tab\tline\nret&#13;", "tab&#9;line&#10;ret&#13;", 0},
        {"bell\x07nul\x01" "end", "bellnulend", "bellnulend", 2},
        {"\xEF\xBF\xBE\xEF\xBF\xBFok", "ok", "ok", 2},          // U+FFFE, U+FFFF
        {"\xED\xA0\x80x", "x", "x", 1},                          // a surrogate in UTF-8
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0},             // é € and an emoji stay
        {"bad\xC3(", "bad\xEF\xBF\xBD(", "bad\xEF\xBF\xBD(", 1},  // malformed: U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        StringSink sink;
        {
            sspkg::XmlWriter xml(sink);
            xml.Start("e");
            xml.Attribute("a", c.input);
            xml.Text(c.input);
            xml.End();
            EXPECT_EQ(c.dropped * 2, xml.Dropped());
        }
        EXPECT_EQ(std::string("<e a=\"") + c.attribute + "\">" + c.text + "</e>", sink.text);
    }
}

TEST(XmlWriter, Utf16InputDropsUnpairedSurrogatesAndNestsElements) {
    const unsigned short text[] = {'a', 0xD800, 'b', 0xDC00, 0xD83D, 0xDE00, 0xFFFF, 'c'};
    StringSink sink;
    {
        sspkg::XmlWriter xml(sink);
        xml.Declaration();
        xml.Start("root");
        xml.Start("empty");
        xml.Attribute("n", 42LL);
        xml.AttributeNumber("v", 0.1);
        xml.End();
        xml.Start("t");
        xml.TextUtf16(text, sizeof text / sizeof text[0]);
        xml.EndAll();
        EXPECT_EQ(3u, xml.Dropped());
        EXPECT_EQ(0u, xml.Depth());
    }
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><empty n=\"42\" v=\"0.1\"/><t>ab\xF0\x9F\x98\x80" "c</t></root>",
              sink.text);
}

}  // namespace
