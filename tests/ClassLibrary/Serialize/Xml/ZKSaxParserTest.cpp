#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/IO/ScriptedStream.h"
#include "ClassLibrary/IO/ZKInputStreamReader.h"
#include "Fixtures/XmlText.h"

namespace ZKSaxParserTest {

using ZKTest::EncodeXmlText;
using ZKTest::XmlEncoding;

std::string Narrow(const zk_wchar* text, zk_int32 length) {
    std::string out;
    for (zk_int32 i = 0; i < length; ++i) {
        const zk_wchar unit = text[i];
        if (unit >= 0x20 && unit < 0x7F)
            out += static_cast<char>(unit);
        else
            out += "\\u" + std::to_string(unit);
    }
    return out;
}

// Writes each event as one line of text; failOn names an event that answers -1.
class Recorder : public ZKUT::ZKSaxEventListener {
public:
    std::vector<std::string> events;
    std::string failOn;

    zk_int32 Answer(const std::string& event) { return event == failOn ? -1 : 0; }
    zk_int32 StartDocument() override {
        events.push_back("start-document");
        return Answer("start-document");
    }
    zk_int32 EndDocument() override {
        events.push_back("end-document");
        return Answer("end-document");
    }
    zk_int32 StartElement(const zk_wchar* name, zk_int32 nameLength, const ZKUT::ZKSaxAttribute* attributes,
                          zk_int32 count) override {
        std::string line = "<" + Narrow(name, nameLength);
        for (zk_int32 i = 0; i < count; ++i) {
            line += " " + Narrow(attributes[i].name, attributes[i].nameLength) + "=[" +
                    Narrow(attributes[i].value, attributes[i].valueLength) + "]";
        }
        events.push_back(line + ">");
        return Answer("start");
    }
    zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool more) override {
        events.push_back("text[" + Narrow(text, length) + "]" + (more ? "+" : ""));
        return Answer("text");
    }
    zk_int32 EndElement(const zk_wchar* name, zk_int32 nameLength) override {
        events.push_back("</" + Narrow(name, nameLength) + ">");
        return Answer("end");
    }
    zk_int32 StartCData() override {
        events.push_back("cdata{");
        return Answer("cdata{");
    }
    zk_int32 CData(const zk_wchar* text, zk_int32 length, bool more) override {
        events.push_back("cdata[" + Narrow(text, length) + "]" + (more ? "+" : ""));
        return Answer("cdata");
    }
    zk_int32 EndCData() override {
        events.push_back("}cdata");
        return Answer("}cdata");
    }
    zk_int32 Error(zk_int32 code, const char* message) override {
        events.push_back("error " + std::to_string(code) + " " + message);
        return -1;  // ignored
    }
};

struct Outcome {
    zk_int32 result;
    std::vector<std::string> events;
};

Outcome ParseBytes(const std::string& bytes, const std::string& failOn = "", bool zeroAtEnd = false) {
    ZKTest::ScriptedInputStream stream(bytes);
    stream.zeroAtEnd = zeroAtEnd;
    ZKIO::ZKInputStreamReader reader(&stream);
    ZKUT::ZKSaxParser parser(&reader);
    Recorder recorder;
    recorder.failOn = failOn;
    parser.SetListener(&recorder);
    const zk_int32 result = parser.Parse();
    return {result, recorder.events};
}

Outcome ParseNarrow(const std::string& text) { return ParseBytes(text); }

// Events between start-document and end-document.
std::vector<std::string> Body(const Outcome& outcome) {
    EXPECT_EQ(0, outcome.result);
    if (outcome.events.size() < 2 || outcome.events.front() != "start-document" ||
        outcome.events.back() != "end-document") {
        ADD_FAILURE() << "document events missing";
        return outcome.events;
    }
    return std::vector<std::string>(outcome.events.begin() + 1, outcome.events.end() - 1);
}

typedef std::vector<std::string> Events;

TEST(ZKSaxParserTest, ReportsElementsAttributesTextAndSections) {
    struct Case {
        const char* text;
        Events events;
    };
    const Case cases[] = {
        {"<a x='1' y='2'/>", {"<a x=[1] y=[2]>", "</a>"}},
        {"<a>  \r\n\t</a>", {"<a>", "</a>"}},
        {"<a> b </a>", {"<a>", "text[ b ]", "</a>"}},
        {"<a>x&lt;y&#65;&#x42;&#;</a>", {"<a>", "text[x<yAB\\u0]", "</a>"}},
        {"<b.amp;c/>", {"<b&c>", "</b&c>"}},
        {"<a>&l;&a;&q;&apos;&gt;</a>", {"<a>", "text[<&\"'>]", "</a>"}},
        {"<a></b>", {"<a>", "</b>"}},
        {"<a x=\"1\"y='&quot; 2 '\n z = 'v'></a >", {"<a x=[1] y=[\" 2 ] z=[v]>", "</a>"}},
        {"<?xml version=\"1.0\"?><!-- c --- > -- --><a/>", {"<a>", "</a>"}},
        {"<a><!----->t--></a>", {"<a>", "</a>"}},
        {"<a><![CDATA[x<&]]]>y]]></a>", {"<a>", "cdata{", "cdata[x<&]]]>y]", "}cdata", "</a>"}},
        {"<a><![CDATA[]]></a>", {"<a>", "cdata{", "cdata[]", "}cdata", "</a>"}},
        {"<a>1<b/>2</a>tail", {"<a>", "text[1]", "<b>", "</b>", "text[2]", "</a>", "text[tail]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.events, Body(ParseNarrow(c.text))) << c.text;
}

TEST(ZKSaxParserTest, DetectsEncodingFromTheFirstTwoBytes) {
    const std::u16string text = u"<a k='\u00e9\u3042'>\u3042 &amp;</a>";
    const Events expected = {"<a k=[\\u233\\u12354]>", "text[\\u12354 &]", "</a>"};
    for (XmlEncoding encoding : {XmlEncoding::kUtf16LittleEndian, XmlEncoding::kUtf16LittleEndianWithMark,
                                 XmlEncoding::kUtf16BigEndian, XmlEncoding::kUtf16BigEndianWithMark}) {
        EXPECT_EQ(expected, Body(ParseBytes(EncodeXmlText(text, encoding)))) << static_cast<int>(encoding);
    }
    // 8-bit input is one byte per unit, sign-extended.
    EXPECT_EQ((Events{"<a>", "text[\\u65408\\u65513\\u65535]", "</a>"}),
              Body(ParseNarrow("<a>\x80\xE9\xFF</a>")));
}

TEST(ZKSaxParserTest, ZeroUnitEndsTheCurrentBuffer) {
    // The rest of the first 2048 bytes after the zero is skipped; parsing goes on with the next.
    std::string text = "<a>x";
    text += '\0';
    text += std::string(2048 - text.size(), 'y');
    text += "</a>";
    EXPECT_EQ((Events{"<a>", "text[x]", "</a>"}), Body(ParseNarrow(text)));

    std::string wide = EncodeXmlText(u"<a>x", XmlEncoding::kUtf16LittleEndian);
    wide += std::string(2, '\0');
    wide += std::string(2048 - wide.size(), 'y');
    wide += EncodeXmlText(u"</a>", XmlEncoding::kUtf16LittleEndian);
    EXPECT_EQ((Events{"<a>", "text[x]", "</a>"}), Body(ParseBytes(wide)));
}

TEST(ZKSaxParserTest, DeliversLongTextAndCDataInChunks) {
    // Chunk lengths, "+" where more follows. A text that ends on a whole buffer still ends with a
    // chunk that says no more follows, at a tag (here a comment) or at the end of the input.
    struct Case {
        std::string text;
        Events events;
    };
    const std::string full(2048, 'x');
    const std::string t = "text[" + full + "]";
    const Case cases[] = {
        {"<a>" + std::string(5000, 'x') + "</a>",
         {"<a>", t + "+", t + "+", "text[" + std::string(904, 'x') + "]", "</a>"}},
        {"<a>" + full + "<!-- c -->y</a>", {"<a>", t, "text[y]", "</a>"}},
        {"<a>" + full + full + "<?p?>y</a>", {"<a>", t + "+", t, "text[y]", "</a>"}},
        {"<a/>" + full, {"<a>", "</a>", t}},
        // A chunk of only blanks is not delivered between full chunks of text...
        {"<a>" + full + std::string(2048, ' ') + "y</a>", {"<a>", t + "+", "text[y]", "</a>"}},
        // ...but blanks that end a text already under way close it.
        {"<a>" + full + "  <!-- c -->y</a>", {"<a>", t + "+", "text[  ]", "text[y]", "</a>"}},
        {"<a>" + full + std::string(2048, ' ') + "</a>",
         {"<a>", t + "+", "text[" + std::string(2048, ' ') + "]", "</a>"}},
        // A section that ends on a whole buffer keeps its closing brackets out of it; when only
        // the first one went out with a full chunk, the last chunk is empty, never negative.
        {"<a><![CDATA[" + std::string(2046, 'c') + "]]></a>",
         {"<a>", "cdata{", "cdata[" + std::string(2046, 'c') + "]", "}cdata", "</a>"}},
        {"<a><![CDATA[" + std::string(2047, 'c') + "]]></a>",
         {"<a>", "cdata{", "cdata[" + std::string(2047, 'c') + "]]+", "cdata[]", "}cdata", "</a>"}},
        {"<a><![CDATA[" + std::string(4096, 'c') + "]]></a>",
         {"<a>", "cdata{", "cdata[" + std::string(2048, 'c') + "]+", "cdata[" + std::string(2048, 'c') + "]+",
          "cdata[]", "}cdata", "</a>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.events, Body(ParseNarrow(c.text))) << c.text.size();
}

TEST(ZKSaxParserTest, ReportsTheFirstErrorWithItsLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    std::string attributes33 = "<a";
    for (int i = 0; i < 33; ++i) attributes33 += " a" + std::to_string(i) + "='1'";
    attributes33 += "/>";
    const Case cases[] = {
        {"<a>&foo;</a>", "Unrecognized entity name after & - (should be lt, gt, amp, apos, or quot) : 1 Line"},
        {"<a>&ltx;</a>", "Unrecognized entity name after & - (should be lt, gt, amp, apos, or quot) : 1 Line"},
        {"<!DOCTYPE a><a/>", "Expecting '<![CDATA[' : 1 Line"},
        {"<a><![CDATX[</a>", "Expecting '<![CDATA[' : 1 Line"},
        {"<a x='1'", "Unexpected EOF while parsing XML file : 1 Line"},
        {"<a>\n\n<b", "Unexpected EOF while parsing XML file : 3 Line"},
        {"<a>\n<!-- \n\n", "Unexpected EOF while parsing XML file : 2 Line"},
        {" <a/>", "Unrecognized encoding (parser does not support UTF-8 language encodings) : 1 Line"},
        {attributes33, "Elements may not have more than 32 attributes : 1 Line"},
        {"<a x=1/>", "Attribute values must be enclosed in quotes : 1 Line"},
        {"<a x='<'/>", "Illegal character '<' in element tag : 1 Line"},
        {"<1/>", "Names must start with an alphabetic character or _ or : : 1 Line"},
        {"<a x '1'/>", "Expecting '=' character after attribute name : 1 Line"},
        {"<a/ >", "Expecting '>' after '/' in element tag : 1 Line"},
        {"<a></a x>", "Expecting '>' after name for closing entity reference : 1 Line"},
        {"<!-x>", "Expecting '-' after '<!-' : 1 Line"},
        {"<a>&#x4G;</a>", "Expected hex digit as part of &#x escape sequence : 1 Line"},
        {"<a>&#4a;</a>", "Expected decimal digit as part of &# escape sequence : 1 Line"},
        {"<a>&;</a>", "Expecting entity name after & : 1 Line"},
        {"<a>&lt </a>", "Expected terminating ; for entity reference : 1 Line"},
        {"<a x='" + std::string(2047, 'v') + "'/>", "Total element tag size may not be more than 2048 characters : 1 Line"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = ParseNarrow(c.text);
        EXPECT_EQ(ZKUT::kSaxSyntaxError, outcome.result) << c.text;
        ASSERT_FALSE(outcome.events.empty());
        EXPECT_EQ(std::string("error -65536 ") + c.message, outcome.events.back()) << c.text;
        EXPECT_EQ(1, std::count_if(outcome.events.begin(), outcome.events.end(),
                                   [](const std::string& e) { return e.rfind("error", 0) == 0; }));
        EXPECT_EQ(0, std::count(outcome.events.begin(), outcome.events.end(), "end-document")) << c.text;
    }
    // A tag of exactly 2048 units is still accepted.
    EXPECT_EQ(2u, Body(ParseNarrow("<a x='" + std::string(2046, 'v') + "'/>")).size());
}

TEST(ZKSaxParserTest, EndOfInputBeforeAnyText) {
    // A stream at its end answers -1: the document ends, then the end is reported as unexpected.
    const Outcome ended = ParseBytes("");
    EXPECT_EQ(ZKUT::kSaxSyntaxError, ended.result);
    EXPECT_EQ((Events{"start-document", "end-document", "error -65536 Unexpected EOF while parsing XML file : 1 Line"}),
              ended.events);
    // A source whose first read answers 0 leaves no "<" to recognise.
    const Outcome empty = ParseBytes("", "", true);
    EXPECT_EQ(ZKUT::kSaxSyntaxError, empty.result);
    EXPECT_EQ(
        (Events{"start-document",
                "error -65536 Unrecognized encoding (parser does not support UTF-8 language encodings) : 1 Line"}),
        empty.events);
    // Input that ends after its last tag is a whole document, whatever follows in blanks.
    EXPECT_EQ((Events{"<a>", "</a>"}), Body(ParseBytes("<a/>\n  ", "", true)));
}

TEST(ZKSaxParserTest, ListenerAndResultCodes) {
    ZKTest::ScriptedInputStream stream("<a/>");
    ZKIO::ZKInputStreamReader reader(&stream);
    ZKUT::ZKSaxParser parser(&reader);
    EXPECT_EQ(ZKUT::kSaxNoListener, parser.Parse());
    EXPECT_TRUE(stream.requests.empty());

    for (const char* event : {"start-document", "start", "text", "end", "cdata{", "cdata", "}cdata", "end-document"}) {
        const Outcome outcome = ParseBytes("<a>t<![CDATA[c]]></a>", event);
        EXPECT_EQ(ZKUT::kSaxListenerAborted, outcome.result) << event;
        EXPECT_EQ(0, std::count_if(outcome.events.begin(), outcome.events.end(),
                                   [](const std::string& e) { return e.rfind("error", 0) == 0; }))
            << event;
    }
}

TEST(ZKSaxParserTest, CountsLinesOfCharacterDataOnly) {
    ZKTest::ScriptedInputStream stream("<a\n\n>\n<!--\n-->x\n<![CDATA[\n]]></a>");
    ZKIO::ZKInputStreamReader reader(&stream);
    ZKUT::ZKSaxParser parser(&reader);
    Recorder recorder;
    parser.SetListener(&recorder);
    EXPECT_EQ(0, parser.Parse());
    EXPECT_EQ(3, parser.GetLine());
}

}  // namespace ZKSaxParserTest
