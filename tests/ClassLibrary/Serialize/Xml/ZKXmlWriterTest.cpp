/*
 * Checks the XML writer through the exact UTF-16 text it puts into an in-memory sink. Each case
 * builds its own Fixture, so open elements do not carry over. The writer holds a start tag open
 * until an attribute can no longer follow, and several expectations turn on that. The last case
 * passes the sink's text to the parser, whose callbacks rebuild it as one string.
 */
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/IO/ZKInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"
#include "Fixtures/WideText.h"

namespace ZKXmlWriterTest {

// Keeps the UTF-16 units it is given; from shortAt on (a count of pieces) it takes one byte less
// than asked.
class UnitSink : public ZKIO::ZKWriter {
public:
    std::u16string text;
    int pieces = 0;
    int shortAt = -1;
    bool closed = false;

    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override {
        const int index = pieces++;
        // A short piece is dropped whole, so it shows as a gap in text. Short calls count too, so
        // writes stay short until shortAt is reset.
        if (shortAt >= 0 && index >= shortAt) return size - 1;
        // size is in bytes and a unit takes two: 6 bytes append 3 units.
        text.append(static_cast<const char16_t*>(data), size / 2);
        return size;
    }
    void Flush() override {}
    void Close() override { closed = true; }
    bool IsOpen() override { return !closed; }
};

struct Fixture {
    // Must stay ahead of writer, which takes its address: the sink is then built first and
    // destroyed last.
    UnitSink sink;
    ZKUT::ZKXmlWriter writer{&sink, ZKKR::GetDefaultHeap()};
};

TEST(ZKXmlWriterTest, IndentsElementsAndEndsEmptyOnes) {
    Fixture f;
    f.writer.SetIndent(2);
    f.writer.SetLineBreaks(true);
    EXPECT_TRUE(f.writer.StartElement(u"root"));
    EXPECT_TRUE(f.writer.WriteElement(u"a", 1));
    EXPECT_TRUE(f.writer.StartElement(u"b"));
    EXPECT_TRUE(f.writer.EndElement());
    EXPECT_TRUE(f.writer.EndElement());
    // An end tag gets its level's indent even after text on the same line: a is at depth 1, so two
    // spaces stand before its end tag.
    EXPECT_EQ(u"<root>\r\n  <a>1  </a>\r\n  <b />\r\n</root>\r\n", f.sink.text);
    EXPECT_FALSE(f.writer.EndElement());
    EXPECT_EQ(u"<root>\r\n  <a>1  </a>\r\n  <b />\r\n</root>\r\n", f.sink.text);

    Fixture wide;
    wide.writer.SetIndent(12);
    EXPECT_EQ(8u, wide.writer.GetIndent());
    wide.writer.StartElement(u"x");
    wide.writer.StartElement(u"y");
    wide.writer.StartElement(u"z");
    // The capped width of 8 gives 8 spaces at depth 1 and 16 at depth 2, even without line breaks.
    // Nothing has closed z's tag yet.
    EXPECT_EQ(u"<x>        <y>                <z", wide.sink.text);
}

TEST(ZKXmlWriterTest, WritesAttributesOnlyWhileTheStartTagIsOpen) {
    Fixture f;
    f.writer.StartElement(u"e");
    EXPECT_TRUE(f.writer.WriteAttribute(u"s", u"a<b&c\"'>"));
    EXPECT_TRUE(f.writer.WriteAttribute(u"i", -42));
    EXPECT_TRUE(f.writer.WriteAttribute(u"f", 1.5f));
    EXPECT_TRUE(f.writer.WriteAttribute(u"n", "x&y"));
    // The formatted variants write their result unescaped: 7<& stays raw here, as does 3< from
    // WriteTextF below.
    EXPECT_TRUE(f.writer.WriteAttributeF(u"p", u"%d<%s", 7, u"&"));
    EXPECT_TRUE(f.writer.WriteText(u"a<b&c"));
    const std::u16string before = f.sink.text;
    EXPECT_FALSE(f.writer.WriteAttribute(u"late", u"v"));
    EXPECT_EQ(before, f.sink.text);
    EXPECT_TRUE(f.writer.WriteTextF(u"%d<", 3));
    EXPECT_TRUE(f.writer.WriteText(nullptr));
    EXPECT_TRUE(f.writer.EndElement());
    EXPECT_EQ(u"<e s=\"a&lt;b&amp;c&quot;&apos;&gt;\" i=\"-42\" f=\"1.500000\" n=\"x&amp;y\" p=\"7<&\">"
              u"a&lt;b&amp;c3<</e>",
              f.sink.text);

    // A null text still closes the start tag, so the element is not written empty.
    Fixture g;
    g.writer.StartElement(u"e");
    g.writer.WriteText(nullptr);
    g.writer.EndElement();
    EXPECT_EQ(u"<e></e>", g.sink.text);

    ZKTX::ZKWString escaped = ZKTest::Wide(u"[");
    // Escape appends, so the leading bracket survives.
    ZKUT::ZKXmlWriter::Escape(u"\"&'<>z", escaped);
    EXPECT_EQ(u"[&quot;&amp;&apos;&lt;&gt;z", ZKTest::Text(escaped));
}

TEST(ZKXmlWriterTest, Comments) {
    Fixture f;
    f.writer.SetIndent(1);
    f.writer.SetLineBreaks(true);
    f.writer.StartElement(u"r");
    EXPECT_TRUE(f.writer.WriteComment(u"block", false));
    f.writer.StartElement(u"s");
    EXPECT_TRUE(f.writer.WriteComment(u"in<line", true));
    f.writer.EndElement();
    f.writer.EndElement();
    // The block comment takes its own indented line, the inline one follows its start tag
    // directly. The space before the end tag of s is that tag's indent.
    EXPECT_EQ(u"<r>\r\n <!-- block -->\r\n <s><!-- in&lt;line --> </s>\r\n</r>\r\n", f.sink.text);
}

TEST(ZKXmlWriterTest, ShortWritesFailTheOperationOnly) {
    Fixture f;
    f.sink.shortAt = 1;
    EXPECT_FALSE(f.writer.StartElement(u"a"));  // "<" taken, the name short
    f.sink.shortAt = -1;
    EXPECT_TRUE(f.writer.WriteText(u"t"));
    EXPECT_TRUE(f.writer.EndElement());
    // The failed start still left a open, so EndElement can write its end tag. The text added no >
    // for the broken start tag.
    EXPECT_EQ(u"<t</a>", f.sink.text);

    f.writer.Close(false);
    EXPECT_FALSE(f.sink.closed);
    f.writer.Close(true);
    EXPECT_TRUE(f.sink.closed);
}

// What the writer produces, the parser reads back.
class NameCollector : public ZKUT::ZKSaxEventListener {
public:
    std::u16string seen;
    zk_int32 StartElement(const zk_wchar* name, zk_int32 length, const ZKUT::ZKSaxAttribute* attributes,
                          zk_int32 count) override {
        seen += u"<" + std::u16string(name, length);
        for (zk_int32 i = 0; i < count; ++i) {
            seen += u" " + std::u16string(attributes[i].name, attributes[i].nameLength) + u"=" +
                    std::u16string(attributes[i].value, attributes[i].valueLength);
        }
        seen += u">";
        return 0;
    }
    zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool) override {
        // Appending gives the same result however the parser splits a run of text.
        seen += std::u16string(text, length);
        return 0;
    }
    zk_int32 EndElement(const zk_wchar* name, zk_int32 length) override {
        seen += u"</" + std::u16string(name, length) + u">";
        return 0;
    }
};

TEST(ZKXmlWriterTest, TheParserReadsWhatTheWriterWrote) {
    Fixture f;
    f.writer.SetIndent(4);
    f.writer.SetLineBreaks(true);
    f.writer.StartElement(u"Pair.lt;int.gt;");
    f.writer.WriteAttribute(u"v", u"\"q\" & 'a' <\u3042>");
    f.writer.WriteComment(u"note", false);
    f.writer.WriteElement(u"x", u"1 < 2");
    f.writer.EndElement();
    ZKIO::ZKMemoryInputStream stream(f.sink.text.data(), static_cast<zk_uint32>(f.sink.text.size() * 2));
    ZKIO::ZKInputStreamReader reader(&stream);
    ZKUT::ZKSaxParser parser(&reader);
    NameCollector collector;
    parser.SetListener(&collector);
    EXPECT_EQ(0, parser.Parse());
    // The .lt; and .gt; in the name come back as < and >. The four spaces after 2 are the indent
    // of x's end tag, read as text; the whitespace between tags does not reach the collector.
    EXPECT_EQ(u"<Pair<int> v=\"q\" & 'a' <\u3042>><x>1 < 2    </x></Pair<int>>", collector.seen);
}

}  // namespace ZKXmlWriterTest
