// The XML utilities: parse results and what the listener hears, navigation of a document's tree
// by exact names, attribute look-ups, writing an element back, and files through the loading
// service.
#include "Framework/Source/Resource/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKCharacterOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"
#include "FileLoadingTestSupport.h"
#include "Fixtures/XmlDocTexts.h"

namespace XmlDocumentTest {

// Keeps every event as a line.
class RecordingListener : public ZKUT::ZKSaxEventListener {
public:
    zk_int32 StartDocument() override { return Note(u"doc"); }
    zk_int32 EndDocument() override { return Note(u"/doc"); }
    // The name arrives as a pointer and a length, so the string is built from both and needs no
    // terminator. Attributes are not recorded.
    zk_int32 StartElement(const zk_wchar* name, zk_int32 length, const ZKUT::ZKSaxAttribute*, zk_int32) override {
        return Note(u"<" + std::u16string(name, static_cast<size_t>(length)));
    }
    zk_int32 EndElement(const zk_wchar* name, zk_int32 length) override {
        return Note(u"</" + std::u16string(name, static_cast<size_t>(length)));
    }
    zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool) override {
        return Note(u"'" + std::u16string(text, static_cast<size_t>(length)));
    }
    // Bypasses Note, so an error report takes its place in the event list but can never ask the
    // parse to stop.
    zk_int32 Error(zk_int32, const char*) override {
        events.push_back(u"error");
        return 0;
    }
    // Returns -1 only for the event that brings the count to stopAfter. The test is equality, so a
    // later event would still be recorded and show up in the list. With stopAfter 2, "doc" returns
    // 0 and "<a" returns -1.
    zk_int32 Note(std::u16string event) {
        events.push_back(std::move(event));
        return events.size() == static_cast<size_t>(stopAfter) ? -1 : 0;
    }
    std::vector<std::u16string> events;
    // Cast to size_t, -1 becomes the largest value, which the event count never reaches, so by
    // default the listener does not stop a parse.
    int stopAfter = -1;
};

// Encodes the literal to UTF-8 first, so the parser gets bytes as it would from a file. An XmlDoc
// can be passed too, and the tree is then built from the same events.
zk_int32 Parse(ZKUT::ZKSaxEventListener& listener, const std::u16string& text) {
    const std::string bytes = ZKTest::EncodeXmlDocText(text, ZKTest::kXmlDocUtf8);
    return XmlDocument::ParseMemory(&listener, bytes.data(), bytes.size(), ZKTest::kXmlDocUtf8);
}

class XmlDocumentTest : public ::testing::Test {
protected:
    // Must stay declared before heap, whose initializer calls into it; members are initialized in
    // declaration order.
    FileLoadingTestSupport::AppHeaps heaps;
    ZKKR::ZKAllocator* heap = heaps.global.Allocator();
};

TEST_F(XmlDocumentTest, ParseResultsAndNothingHeardAfterAnError) {
    struct Case {
        const char16_t* text;
        zk_int32 result;
        // The last event before the end (after any error report nothing more is heard).
        const char16_t* last;
    };
    const Case cases[] = {
        {u"<a x=\"1\">t<b/></a>", 0, u"/doc"},
        {u"", XmlDocument::kResultParseError, nullptr},
        {u"<a><b></a", XmlDocument::kResultParseError, u"error"},
        {u"<a =\"1\"/><c/>", XmlDocument::kResultParseError, u"error"},
    };
    for (const Case& c : cases) {
        RecordingListener listener;
        EXPECT_EQ(Parse(listener, c.text), c.result) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        // A null last means only the result is checked, as for the empty text.
        if (c.last != nullptr) {
            ASSERT_FALSE(listener.events.empty());
            EXPECT_EQ(listener.events.back(), c.last);
        }
        // Only the fourth text has a c element, placed after the malformed tag, so hearing "<c"
        // would mean the parse went on past the error.
        for (const std::u16string& event : listener.events) EXPECT_NE(event, u"<c");
    }
    // A listener that stops the parse fails it, and hears nothing more.
    RecordingListener stopping;
    stopping.stopAfter = 2;
    EXPECT_EQ(Parse(stopping, u"<a><b/></a>"), XmlDocument::kResultParseError);
    // The whole list is compared, so neither an error report nor any closing event may follow the
    // stop.
    EXPECT_EQ(stopping.events, (std::vector<std::u16string>{u"doc", u"<a"}));
    // The text is well formed and 4 bytes long, which leaves the null listener as the cause of the
    // failure.
    EXPECT_EQ(XmlDocument::ParseMemory(nullptr, "<a/>", 4, ZKTest::kXmlDocUtf8), XmlDocument::kResultParseError);
}

TEST_F(XmlDocumentTest, NavigationAndAttributesUseExactNames) {
    XmlDoc doc(u"root", heap);
    ASSERT_EQ(Parse(doc, u"<r><Group n=\"1\"/><group n=\"2\"/><Other/><Group a=\"x\" n=\"3\" A=\"y\"/></r>"), 0);
    const XmlElementRef first = XmlElementRef(doc.GetRoot()).FirstChild();
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(std::u16string(first.Name()), u"Group");

    // The search passes over group (n=2), which differs in case, and Other, and lands on the last
    // Group (n=3).
    const XmlElementRef next = first.FindNextSibling(u"Group");
    ASSERT_FALSE(next.IsNull());
    EXPECT_EQ(std::u16string(next.AttributeValue(u"n")), u"3");
    // The u16string on one side makes this compare characters, not pointers.
    EXPECT_EQ(first.NextSibling().AttributeValue(u"n"), std::u16string(u"2"));
    EXPECT_TRUE(first.FindNextSibling(u"GROUP").IsNull());
    EXPECT_TRUE(first.FindNextSibling(u"Gro").IsNull());
    // The search starts after the element itself: next is the last Group and must not find itself.
    EXPECT_TRUE(next.FindNextSibling(u"Group").IsNull());

    // Starts non-null so that the failed look-up of N below is seen to reset it to null.
    const zk_wchar* value = u"stale";
    EXPECT_TRUE(next.Node().FindAttribute(u"A", &value));
    EXPECT_EQ(std::u16string(value), u"y");
    EXPECT_FALSE(next.Node().FindAttribute(u"N", &value));
    EXPECT_EQ(value, nullptr);
    // An absent attribute is null, also on an element with none.
    EXPECT_EQ(next.AttributeValue(u"missing"), nullptr);
    // Since next is the last child of r, this look-up goes through a null reference.
    EXPECT_EQ(next.NextSibling().AttributeValue(u"n"), nullptr);
    XmlElementRef none;
    // A null reference answers an empty name, not a null pointer, so a string can be built from
    // it; its attribute values are null.
    EXPECT_EQ(std::u16string(none.Name()), u"");
    EXPECT_TRUE(none.FirstChild().IsNull());
    EXPECT_TRUE(none.NextSibling().IsNull());
    EXPECT_EQ(none.AttributeValue(u"n"), nullptr);
}

TEST_F(XmlDocumentTest, FindAttributeAnswersTheFirstOfTheNameInArrayOrder) {
    XmlDoc doc(u"root", heap);
    XmlDoc::Element* element = doc.FindOrAddChild(doc.GetRootHolder(), u"e", false);
    ASSERT_NE(element, nullptr);
    // The document keeps names unique; a tree built by hand may not.
    element->attributes.push_back({ZKTX::ZKWString(u"k"), ZKTX::ZKWString(u"first")});
    element->attributes.push_back({ZKTX::ZKWString(u"k"), ZKTX::ZKWString(u"second")});
    const zk_wchar* value = nullptr;
    ASSERT_TRUE(XmlElementNode(element).FindAttribute(u"k", &value));
    EXPECT_EQ(std::u16string(value), u"first");
}

TEST_F(XmlDocumentTest, WriteElementWritesTagAttributesTextChildrenAndEndTag) {
    XmlDoc doc(u"s", heap);
    ASSERT_EQ(Parse(doc, u"<s v=\"1\" w=\"a&amp;b\">hi<c1 k=\"2\"><g/></c1><c2/></s><after/>"), 0);
    // The first element is the document's root; a second top-level one joins its children.
    const XmlElementRef s(doc.GetRoot());
    // Each call has its own stream, and the text is copied out by size before that stream is
    // destroyed.
    auto write = [this](const XmlDoc::Element* element) {
        ZKIO::ZKMemoryOutputStream stream(nullptr, 256, true, 0);
        ZKIO::ZKCharacterOutputStreamWriter sink(&stream, ZKTest::kXmlDocUtf8);
        ZKUT::ZKXmlWriter writer(&sink, heap);
        EXPECT_TRUE(XmlDocument::WriteElement(writer, element));
        return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    };
    // The ampersand, read from its entity, is escaped again, and an empty element such as <g/>
    // comes back as <g />.
    EXPECT_EQ(write(s.Get()), "<s v=\"1\" w=\"a&amp;b\">hi<c1 k=\"2\"><g /></c1><c2 /><after /></s>");
    // A subtree only: the siblings after it are not written.
    EXPECT_EQ(write(s.FirstChild().Get()), "<c1 k=\"2\"><g /></c1>");
    ZKIO::ZKMemoryOutputStream stream(nullptr, 16, true, 0);
    ZKIO::ZKCharacterOutputStreamWriter sink(&stream, ZKTest::kXmlDocUtf8);
    ZKUT::ZKXmlWriter writer(&sink, heap);
    EXPECT_FALSE(XmlDocument::WriteElement(writer, nullptr));
}

class XmlDocumentFileTest : public FileLoadingTestSupport::ServiceTest {
protected:
    // The base set-up has to run before Start. If Start fails, the fatal assertion keeps the test
    // body from running.
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
    }
    ZKTest::DiskTestFolder folder;
};

TEST_F(XmlDocumentFileTest, FilesAreParsedWholeUpToTheSizeCap) {
    // Files exactly at the cap and one byte over it, padded with blanks inside the element.
    const std::string open = "<a>", close = "</a>";
    // The tags take 3 + 4 = 7 bytes, so the padding is the cap less 7 and cap.xml comes to exactly
    // kMaxFileSize.
    const size_t padding = XmlDocument::kMaxFileSize - open.size() - close.size();
    folder.Write("cap.xml", open + std::string(padding, ' ') + close);
    folder.Write("over.xml", open + std::string(padding + 1, ' ') + close);
    folder.Write("bad.xml", std::string("<a><b"));
    folder.Write("ok.xml", std::string("<a><b/></a>"));
    for (const zk_wchar* path : {u"title:/missing.xml", u"title:/bad.xml", u"title:/ok.xml"}) ASSERT_TRUE(WholeReadEnds(path));

    struct Case {
        const zk_wchar* path;
        zk_int32 result;
        // Tells the two failures apart: an unreadable file produces no events at all, while a
        // malformed one is heard up to its error.
        bool heard;
    };
    const Case cases[] = {
        {u"title:/ok.xml", 0, true},
        {u"title:/cap.xml", 0, true},
        {u"title:/over.xml", XmlDocument::kResultUnreadable, false},
        {u"title:/missing.xml", XmlDocument::kResultUnreadable, false},
        {nullptr, XmlDocument::kResultUnreadable, false},
        {u"title:/bad.xml", XmlDocument::kResultParseError, true},
    };
    for (const Case& c : cases) {
        // A fresh listener for each case, so events from an earlier file cannot satisfy the heard
        // check.
        RecordingListener listener;
        EXPECT_EQ(XmlDocument::ParseFile(&listener, c.path, ZKTest::kXmlDocUtf8), c.result) << (c.path ? "" : "null");
        EXPECT_EQ(!listener.events.empty(), c.heard);
    }
}

}  // namespace XmlDocumentTest
