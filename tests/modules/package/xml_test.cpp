// The XML tokenizer: event sequences of a table of documents at every chunk size, namespaces,
// references, limits and the errors a malformed or hostile part gives.
#include "package/Xml.h"

#include "package/Zip.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

using namespace sspkg;

namespace {

constexpr uint32_t kMain = 1, kRel = 2, kXmlNs = 3;

void MapAll(XmlReader& r) {
    r.MapNamespace("http://schemas.openxmlformats.org/spreadsheetml/2006/main", kMain);
    r.MapNamespace("http://purl.oclc.org/ooxml/spreadsheetml/main", kMain);  // strict: same id
    r.MapNamespace("http://schemas.openxmlformats.org/officeDocument/2006/relationships", kRel);
    r.MapNamespace("http://www.w3.org/XML/1998/namespace", kXmlNs);
}

std::string Ns(uint32_t ns) {
    return ns == kUnknownNamespace ? "?" : std::to_string(ns);
}

// Every event of `doc` read in chunks of `chunk` bytes (through the prefetching source when
// asked), as one line of text.
std::string Events(std::string_view doc, size_t chunk, const XmlLimits& limits = XmlLimits(),
                   bool prefetch = false) {
    std::unique_ptr<ByteSource> src(new MemorySource(doc, chunk));
    if (prefetch) src = Prefetch(std::move(src));
    XmlReader r(*src, limits);
    MapAll(r);
    std::string out;
    for (int guard = 0; guard < 100000; ++guard) {
        switch (r.Next()) {
            case XmlReader::START:
                out += "<" + Ns(r.Namespace()) + ":" + std::string(r.Name());
                for (const XmlAttribute& a : r.Attributes())
                    out += " " + Ns(a.ns) + ":" + std::string(a.name) + "=" + std::string(a.value);
                out += "@" + std::to_string(r.Depth()) + ">";
                break;
            case XmlReader::END:
                out += "</" + Ns(r.Namespace()) + ":" + std::string(r.Name()) + "@" +
                       std::to_string(r.Depth()) + ">";
                break;
            case XmlReader::TEXT:
                out += "[" + std::string(r.Text()) + "]";
                break;
            case XmlReader::DONE:
                return out + "DONE";
            case XmlReader::ERROR:
                return out + "ERROR " + r.Error();
        }
    }
    return out + "RUNAWAY";
}

struct Doc {
    const char* what;
    std::string xml;
    std::string events;
};

const std::string kMainUri = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::vector<Doc> SoundDocuments() {
    return {
        {"empty root", "<a/>", "<0:a@1></0:a@1>DONE"},
        {"declaration, comments, PI and BOM",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- c -->"
         "<?pi x?><a>x</a><!-- after -->\n",
         "<0:a@1>[x]</0:a@1>DONE"},
        {"attributes in both quotes",
         "<c r=\"A1\" s='2' t = \"s\" q=\"it's\" u='say \"hi\"'><v>12</v></c>",
         "<0:c 0:r=A1 0:s=2 0:t=s 0:q=it's 0:u=say \"hi\"@1><0:v@2>[12]</0:v@2></0:c@1>DONE"},
        {"'>' inside a value", "<a b=\"x>y\" c='>'/>", "<0:a 0:b=x>y 0:c=>@1></0:a@1>DONE"},
        {"predefined entities and character references",
         "<t a=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x1F600;\">&lt;b&gt; &amp; &#169;&#xe9;&#x20AC;</t>",
         "<0:t 0:a=<&>\"'AB\xF0\x9F\x98\x80@1>[<b> & \xC2\xA9\xC3\xA9\xE2\x82\xAC]</0:t@1>DONE"},
        {"attribute white space normalised",
         "<a v=\"x\ty\nz\r\nw\rq\" r=\"&#10;&#9;\"/>", "<0:a 0:v=x y z w q 0:r=\n\t@1></0:a@1>DONE"},
        {"text line ends normalised", "<a>1\r\n2\r3\n4</a>", "<0:a@1>[1\n2\n3\n4]</0:a@1>DONE"},
        {"CDATA, comments and instructions inside text",
         "<a>x<![CDATA[<b>&amp;]]]]><!-- c -->y<?p?>z<![CDATA[]]></a>",
         "<0:a@1>[x<b>&amp;]]y" "z]</0:a@1>DONE"},
        {"a comment alone gives no text", "<a><!--c--><b/></a>", "<0:a@1><0:b@2></0:b@2></0:a@1>DONE"},
        {"white space text kept inside the root", "<a> <b/>\n</a>",
         "<0:a@1>[ ]<0:b@2></0:b@2>[\n]</0:a@1>DONE"},
        {"default namespace",
         "<worksheet xmlns=\"" + kMainUri + "\"><sheetData><row/></sheetData></worksheet>",
         "<1:worksheet@1><1:sheetData@2><1:row@3></1:row@3></1:sheetData@2></1:worksheet@1>DONE"},
        {"same URI, other prefixes",
         "<x:worksheet xmlns:x=\"" + kMainUri + "\"><main:row xmlns:main=\"" + kMainUri +
             "\"/></x:worksheet>",
         "<1:worksheet@1><1:row@2></1:row@2></1:worksheet@1>DONE"},
        {"strict and transitional URIs sharing an id",
         "<w xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><v xmlns=\"" + kMainUri +
             "\"/></w>",
         "<1:w@1><1:v@2></1:v@2></1:w@1>DONE"},
        {"prefixed attributes, unmapped URI, xml prefix",
         "<a xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:o=\"urn:other\"><o:b r:id=\"rId1\" id=\"2\" xml:space=\"preserve\" o:x=\"1\"/></a>",
         "<0:a@1><?:b 2:id=rId1 0:id=2 3:space=preserve ?:x=1@2></?:b@2></0:a@1>DONE"},
        {"declarations are scoped to their element",
         "<a xmlns=\"" + kMainUri + "\"><b xmlns=\"urn:other\" xmlns:p=\"urn:p\"><p:c/></b><c/>"
         "<d xmlns=\"\"><e/></d></a>",
         "<1:a@1><?:b@2><?:c@3></?:c@3></?:b@2><1:c@2></1:c@2><0:d@2><0:e@3></0:e@3></0:d@2></1:a@1>DONE"},
        {"a namespace URI with a reference",
         "<a xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/m&#97;in\"/>",
         "<1:a@1></1:a@1>DONE"},
        {"names with dots, dashes and UTF-8", "<a.b-c\xC3\xA9 d_e.f=\"1\"></a.b-c\xC3\xA9 >",
         "<0:a.b-c\xC3\xA9 0:d_e.f=1@1></0:a.b-c\xC3\xA9@1>DONE"},
        {"malformed UTF-8 passes through", "<a>\xFF\xC3</a>", "<0:a@1>[\xFF\xC3]</0:a@1>DONE"},
    };
}

}  // namespace

TEST(Xml, EventsAreTheSameAtEveryChunkSize) {
    for (const Doc& d : SoundDocuments()) {
        EXPECT_EQ(Events(d.xml, 0), d.events) << d.what;
        for (size_t chunk = 1; chunk <= d.xml.size(); ++chunk)
            ASSERT_EQ(Events(d.xml, chunk), d.events) << d.what << ", chunks of " << chunk;
        EXPECT_EQ(Events(d.xml, 3, XmlLimits(), true), d.events) << d.what << ", prefetched";
    }
}

TEST(Xml, MalformedDocumentsAreErrorsWithTheirLine) {
    struct Bad {
        const char* what;
        std::string xml;
        std::string error;
    };
    const std::vector<Bad> cases = {
        {"DOCTYPE with entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
         "\"&lol;&lol;&lol;\">]>\n<lolz>&lol2;</lolz>",
         "line 2: DOCTYPE not allowed"},
        {"DOCTYPE inside the root", "<a>\n<!DOCTYPE a></a>", "line 2: DOCTYPE not allowed"},
        {"mismatched end tag", "<a>\n<b>\n</a>", "line 3: end tag </a> does not match <b>"},
        {"end tag without start", "<a/></b>", "end tag </b> without a start tag"},
        {"unclosed root", "<a>\n<b/>\ntext", "line 3: the document ends with <a> open"},
        {"unclosed nested", "<a><b>", "the document ends with <b> open"},
        {"no root", "<?xml version=\"1.0\"?>  ", "no root element"},
        {"empty document", "", "no root element"},
        {"text before the root", "hello<a/>", "line 1: text before the root element"},
        {"text after the root", "<a/>\n\nx", "line 3: text after the root element"},
        {"second root", "<a/><b/>", "content after the root element"},
        {"CDATA outside", "<![CDATA[x]]><a/>", "CDATA section outside the root"},
        {"reference to NUL", "<a>&#0;</a>", "a reference to a character XML does not allow ('&#0;')"},
        {"reference to a control", "<a>&#x1;</a>", "does not allow"},
        {"reference to a surrogate", "<a>&#xD800;</a>", "does not allow"},
        {"reference to FFFE", "<a v=\"&#xFFFE;\"/>", "does not allow"},
        {"reference to FFFF", "<a>&#65535;</a>", "does not allow"},
        {"reference past Unicode", "<a>&#x110000;</a>", "does not allow"},
        {"huge reference", "<a>&#99999999999999999999;</a>", "does not allow"},
        {"unknown entity", "<a>&nbsp;</a>", "unknown entity '&nbsp;'"},
        {"bare ampersand", "<a>fish & chips</a>", "'&' is not followed by a reference"},
        {"empty reference", "<a>&#;</a>", "empty character reference"},
        {"bad digits", "<a>&#12a;</a>", "malformed character reference"},
        {"'<' in a value", "<a b=\"<\"/>", "'<' in an attribute value"},
        {"unquoted value", "<a b=1/>", "is not quoted"},
        {"attribute without value", "<a b/>", "has no value"},
        {"attributes run together", "<a b=\"1\"c=\"2\"/>", "separated by white space"},
        {"duplicate attribute", "<a b=\"1\" b=\"2\"/>", "appears twice"},
        {"undeclared prefix", "<p:a/>", "undeclared namespace prefix 'p'"},
        {"undeclared attribute prefix", "<a p:b=\"1\"/>", "undeclared namespace prefix 'p'"},
        {"prefix bound to nothing", "<a xmlns:p=\"\"/>", "bound to nothing"},
        {"unclosed comment", "<a><!-- ...", "comment is not closed"},
        {"unclosed CDATA", "<a><![CDATA[ ...", "CDATA section is not closed"},
        {"ends inside a tag", "<a><b c=\"1", "ends inside a start tag"},
        {"ends inside an end tag", "<a></a", "ends inside an end tag"},
        {"bad markup", "<a><!ELEMENT a></a>", "malformed markup"},
        {"empty tag name", "<>", "malformed start tag"},
        {"junk in end tag", "<a></a b>", "malformed end tag"},
        {"UTF-16", std::string("\xFF\xFE<\0a\0/\0>\0", 10), "UTF-16"},
    };
    for (const Bad& b : cases) {
        std::string whole = Events(b.xml, 0);
        EXPECT_NE(whole.find("ERROR line "), std::string::npos) << b.what << ": " << whole;
        EXPECT_NE(whole.find(b.error), std::string::npos) << b.what << ": " << whole;
        for (size_t chunk = 1; chunk <= b.xml.size(); ++chunk)
            ASSERT_EQ(Events(b.xml, chunk), whole) << b.what << ", chunks of " << chunk;
    }
}

// Characters XML does not allow (controls other than tab, line feed and carriage return, U+FFFE,
// U+FFFF) standing raw in each place a document holds characters are errors at their line;
// the allowed neighbours of each read.
TEST(Xml, CharactersXmlForbidsAreErrorsWhereverTheyStand) {
    const struct {
        std::string bytes;
        const char* code;
    } forbidden[] = {
        {std::string(1, '\0'), "U+0000"}, {"\x01", "U+0001"},         {"\x08", "U+0008"},
        {"\x0B", "U+000B"},               {"\x0C", "U+000C"},         {"\x0E", "U+000E"},
        {"\x1F", "U+001F"},               {"\xEF\xBF\xBE", "U+FFFE"}, {"\xEF\xBF\xBF", "U+FFFF"},
    };
    // Each place, with the character on line 2.
    const struct {
        const char* where;
        std::string before, after;
    } places[] = {
        {"in text", "<a>x\ny", "z</a>"},
        {"in the value of attribute 'v'", "<a\nv=\"x", "y\"/>"},
        {"in the value of attribute 'v'", "<a\nv='", "'/>"},
        {"in a CDATA section", "<a><![CDATA[x\n", "]]></a>"},
        {"in an element name", "<r>\n<ab", "c/></r>"},
        {"in an attribute name", "<a\nb", "c=\"1\"/>"},
    };
    for (const auto& c : forbidden) {
        for (const auto& at : places) {
            const std::string doc = at.before + c.bytes + at.after;
            const std::string want = std::string("ERROR line 2: a character XML does not allow (") + c.code +
                                     ") " + at.where;
            const std::string whole = Events(doc, 0);
            EXPECT_NE(whole.find(want), std::string::npos) << c.code << " " << at.where << ": " << whole;
            for (size_t chunk = 1; chunk <= doc.size(); ++chunk)
                ASSERT_EQ(Events(doc, chunk), whole) << c.code << " " << at.where << ", chunks of " << chunk;
        }
    }

    // Tab, line feed, carriage return and the characters of U+F000 on that XML allows: U+FFFD,
    // U+FEFF, U+FF21, U+F900, U+FFEF; and a U+FFxx sequence cut short by markup.
    const std::string fffd = "\xEF\xBF\xBD", others = "\xEF\xBB\xBF\xEF\xBC\xA1\xEF\xA4\x80\xEF\xBF\xAF";
    const std::vector<Doc> allowed = {
        {"in text", "<a>1\t2\n3\r4" + fffd + others + "</a>", "<0:a@1>[1\t2\n3\n4" + fffd + others + "]</0:a@1>DONE"},
        {"in a value", "<a v=\"1\t2\n3\r4" + fffd + others + "\"/>",
         "<0:a 0:v=1 2 3 4" + fffd + others + "@1></0:a@1>DONE"},
        {"in CDATA", "<a><![CDATA[1\t2\r3" + fffd + others + "]]></a>",
         "<0:a@1>[1\t2\n3" + fffd + others + "]</0:a@1>DONE"},
        {"in names", "<a" + fffd + others + " b" + others + "=\"1\"></a" + fffd + others + ">",
         "<0:a" + fffd + others + " 0:b" + others + "=1@1></0:a" + fffd + others + "@1>DONE"},
        {"cut short", "<a v=\"\xEF\xBF\">\xEF\xBF</a>", "<0:a 0:v=\xEF\xBF@1>[\xEF\xBF]</0:a@1>DONE"},
    };
    for (const Doc& d : allowed) {
        for (size_t chunk = 0; chunk <= d.xml.size(); ++chunk)
            ASSERT_EQ(Events(d.xml, chunk), d.events) << d.what << ", chunks of " << chunk;
    }
}

TEST(Xml, ErrorStaysAndSourceFailuresPassThrough) {
    MemorySource src("<a></b><c/>");
    XmlReader r(src);
    EXPECT_EQ(r.Next(), XmlReader::START);
    EXPECT_EQ(r.Next(), XmlReader::ERROR);
    std::string first = r.Error();
    EXPECT_EQ(r.Next(), XmlReader::ERROR);
    EXPECT_EQ(r.Error(), first);

    // A zip entry whose CRC fails: the reader stops with the source's reason.
    std::string doc = "<sheetData>";
    for (int i = 0; i < 50000; ++i) doc += "<row r=\"" + std::to_string(i) + "\"/>\n";
    doc += "</sheetData>";
    ziptest::Item it{"xl/worksheets/sheet1.xml", doc};
    it.crc = 7;
    std::string bytes = ziptest::Build({it}).bytes;
    ZipArchive zip;
    std::string why;
    ASSERT_TRUE(zip.Open(bytes, why)) << why;
    std::unique_ptr<ByteSource> entry = zip.OpenEntry(zip.Entries()[0]);
    XmlReader z(*entry);
    XmlReader::Event e;
    int rows = 0;
    while ((e = z.Next()) != XmlReader::ERROR && e != XmlReader::DONE)
        if (e == XmlReader::START && z.Name() == "row") ++rows;
    EXPECT_EQ(e, XmlReader::ERROR);
    EXPECT_NE(z.Error().find("damaged: CRC mismatch in 'xl/worksheets/sheet1.xml'"),
              std::string::npos)
        << z.Error();
    EXPECT_NE(z.Error().find("(at line "), std::string::npos) << z.Error();
    EXPECT_GT(rows, 1000);
}

TEST(Xml, DepthAttributesAndTokenSizeAreCapped) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<d>";
    for (int i = 0; i < 100000; ++i) deep += "</d>";
    std::string events = Events(deep, 4096);
    EXPECT_NE(events.find("ERROR line 1: elements are nested deeper than 256"), std::string::npos);

    // With the cap raised the same document reads: nesting costs no stack.
    XmlLimits roomy;
    roomy.maxDepth = 200000;
    MemorySource src(deep, 4096);
    XmlReader r(src, roomy);
    uint32_t deepest = 0;
    XmlReader::Event e;
    while ((e = r.Next()) != XmlReader::DONE && e != XmlReader::ERROR)
        if (r.Depth() > deepest) deepest = r.Depth();
    EXPECT_EQ(e, XmlReader::DONE) << r.Error();
    EXPECT_EQ(deepest, 100000u);

    // Namespace prefixes in scope are capped, so a prefix is always found quickly.
    std::string many = "<a";
    for (int i = 0; i < 1100; ++i) many += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    many += "><p7:b/></a>";
    EXPECT_NE(Events(many, 0).find("more than 1024 namespace prefixes"), std::string::npos);

    XmlLimits tight;
    tight.maxAttributes = 3;
    tight.maxToken = 100;
    EXPECT_EQ(Events("<a b=\"1\" c=\"2\" d=\"3\"/>", 0, tight), "<0:a 0:b=1 0:c=2 0:d=3@1></0:a@1>DONE");
    EXPECT_NE(Events("<a b=\"1\" c=\"2\" d=\"3\" e=\"4\"/>", 0, tight).find("more than 3 attributes"),
              std::string::npos);
    std::string longText = "<a>" + std::string(1000, 'x') + "</a>";
    EXPECT_NE(Events(longText, 10, tight).find("longer than 100 bytes"), std::string::npos);
    std::string longTag = "<a b=\"" + std::string(1000, 'x') + "\"/>";
    EXPECT_NE(Events(longTag, 10, tight).find("longer than 100 bytes"), std::string::npos);
}

TEST(Xml, SkipAndReadText) {
    const std::string doc =
        "<r><si><t>plain</t></si><si><r><t>ri</t></r><rPh><t>skip me</t></rPh><r><t>ch</t></r></si>"
        "<x/><y>a<![CDATA[b]]>&amp;c</y></r>";
    for (size_t chunk : {0, 1, 3, 7}) {
        MemorySource src(doc, chunk);
        XmlReader r(src);
        ASSERT_EQ(r.Next(), XmlReader::START);  // r
        std::string text;
        ASSERT_EQ(r.Next(), XmlReader::START);  // si
        ASSERT_TRUE(r.ReadText(text));
        EXPECT_EQ(text, "plain");
        EXPECT_EQ(r.Name(), "si");
        ASSERT_EQ(r.Next(), XmlReader::START);  // si
        std::string rich;
        XmlReader::Event e;
        while ((e = r.Next()) != XmlReader::END || r.Depth() != 2) {
            ASSERT_NE(e, XmlReader::ERROR) << r.Error();
            if (e == XmlReader::START && r.Name() == "rPh") ASSERT_TRUE(r.Skip());
            else if (e == XmlReader::TEXT) rich += r.Text();
        }
        EXPECT_EQ(rich, "rich");
        ASSERT_EQ(r.Next(), XmlReader::START);  // x, empty
        ASSERT_TRUE(r.ReadText(text));
        EXPECT_EQ(text, "");
        ASSERT_EQ(r.Next(), XmlReader::START);  // y
        ASSERT_TRUE(r.Skip());
        EXPECT_EQ(r.Name(), "y");
        EXPECT_EQ(r.Next(), XmlReader::END);  // r
        EXPECT_EQ(r.Depth(), 1u);
        EXPECT_EQ(r.Next(), XmlReader::DONE);
        EXPECT_EQ(r.Depth(), 0u);
        EXPECT_FALSE(r.Skip());
    }
    MemorySource src("<a><b>x</a>");
    XmlReader r(src);
    ASSERT_EQ(r.Next(), XmlReader::START);
    std::string text;
    EXPECT_FALSE(r.ReadText(text));
    EXPECT_NE(r.Error().find("does not match"), std::string::npos);
}

TEST(Xml, AttributeLookupByNamespace) {
    MemorySource src(
        "<a xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "r:id=\"rId7\" id=\"plain\"/>");
    XmlReader r(src);
    MapAll(r);
    ASSERT_EQ(r.Next(), XmlReader::START);
    ASSERT_NE(r.Attribute(kRel, "id"), nullptr);
    EXPECT_EQ(*r.Attribute(kRel, "id"), "rId7");
    ASSERT_NE(r.Attribute(kNoNamespace, "id"), nullptr);
    EXPECT_EQ(*r.Attribute(kNoNamespace, "id"), "plain");
    EXPECT_EQ(r.Attribute(kMain, "id"), nullptr);
    EXPECT_EQ(r.Attributes().size(), 2u);  // the declaration is not among them
}

TEST(Xml, RootIs) {
    const std::string ods = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
    struct Case {
        std::string data, uri, root;
        bool is;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!-- x --><worksheet xmlns=\"" + kMainUri + "\">", kMainUri, "worksheet", true},
        {"\xEF\xBB\xBF<office:document xmlns:office=\"" + ods + "\" office:version=\"1.2\">", ods, "document", true},
        {"<office:document xmlns:office=\"urn:other\">", ods, "document", false},
        {"<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">", "", "Workbook", true},
        {"<Workbook/>", "", "Worksheet", false},
        {"hello", "", "hello", false},
        {"<!DOCTYPE x><x/>", "", "x", false},
        {"<?xml version=\"1.0\"?>" + std::string(70000, ' ') + "<x/>", "", "x", false},
        {"", "", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(XmlRootIs(c.data, c.uri, c.root), c.is) << c.data.substr(0, 80);
}
