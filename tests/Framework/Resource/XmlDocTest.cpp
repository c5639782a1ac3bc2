// XML settings documents: the tree the parser's events build, the limits on outside text, finding
// and adding elements, and files written through the disk device and read through the loading
// service, byte for byte, in each character set.
#include "Framework/Source/Resource/XmlDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "FileLoadingTestSupport.h"
#include "Fixtures/XmlDocTexts.h"

namespace XmlDocTest {

using Element = XmlDoc::Element;

// The copy is made from pointer and length, so the comparison covers exactly the stored characters
// and gtest can print a mismatch as a plain string.
std::u16string Text(const ZKTX::ZKWString& text) { return std::u16string(text.data(), text.size()); }

// Lists the names of the direct children only, in sibling order. The parent link is checked on
// each step with EXPECT, so one bad link is reported and the walk still reaches the end of the
// list.
std::vector<std::u16string> ChildNames(const Element* parent) {
    std::vector<std::u16string> names;
    for (const Element* child = parent->firstChild; child != nullptr; child = child->nextSibling) {
        EXPECT_EQ(child->parent, parent);
        names.push_back(Text(child->name));
    }
    return names;
}

// The tree as one line: name[attributes]{text}(children), so two trees compare as texts.
std::u16string Describe(const Element* element) {
    std::u16string out = Text(element->name);
    for (const XmlDoc::Attribute& attribute : element->attributes)
        out += u"[" + Text(attribute.name) + u"=" + Text(attribute.value) + u"]";
    // Text is put before the children wherever it stood in the source, and an empty text adds no
    // braces. An element with an empty text therefore describes the same as one without any.
    if (!element->text.empty()) out += u"{" + Text(element->text) + u"}";
    out += u"(";
    // This recurses once per nesting level, which is fine for the small trees here. The deep
    // nesting test checks the written bytes instead.
    for (const Element* child = element->firstChild; child != nullptr; child = child->nextSibling)
        out += Describe(child);
    return out + u")";
}

// The encoded bytes die when this returns, while the tests go on reading the tree, so the document
// must hold its own copies of names, values and texts.
zk_int32 Parse(XmlDoc& doc, const std::u16string& text, zk_uint8 set = ZKTest::kXmlDocUtf8) {
    const std::string bytes = ZKTest::EncodeXmlDocText(text, set);
    return doc.ParseMemory(bytes.data(), bytes.size(), set);
}

class XmlDocTest : public ::testing::Test {
protected:
    FileLoadingTestSupport::AppHeaps heaps;
    // Initialized from heaps, so it has to stay declared after it.
    ZKKR::ZKAllocator* heap = heaps.global.Allocator();
};

// The document's root exists from construction and keeps the name given there. The first top-level
// element is merged into it: its own name is dropped, while its attributes, text and children land
// on the root.
TEST_F(XmlDocTest, ElementsKeepFileOrderUnderTheNamedRoot) {
    struct Case {
        const char16_t* text;
        const char16_t* tree;
    };
    // In the attribute case the root first gets the text "t", then b, then "w". The later text
    // replaces the earlier one, so the tree shows {w}. Inside b the two entities do not split the
    // text, which arrives whole as "u <v>".
    const Case cases[] = {
        {u"<a><b/><c></c></a>", u"config(b()c())"},
        // A second top-level element joins the root's children.
        {u"<a><b/></a><d/>", u"config(b()d())"},
        {u"<a/><d><e/></d>", u"config(d(e()))"},
        {u"<a x=\"1\">t<b y='2'>u &lt;v&gt;</b>w</a>", u"config[x=1]{w}(b[y=2]{u <v>}())"},
        // Names are case-sensitive.
        {u"<a><Config/><config/></a>", u"config(Config()config())"},
    };
    for (const Case& c : cases) {
        XmlDoc doc(u"config", heap);
        ASSERT_EQ(Parse(doc, c.text), 0) << Describe(doc.GetRoot()).size();
        EXPECT_EQ(Describe(doc.GetRoot()), c.tree);
        EXPECT_EQ(doc.GetRoot()->parent, nullptr);
    }

    XmlDoc doc(u"config", heap);
    // A fresh document with two children, for checking the sibling links directly rather than
    // through Describe. The list ends in null after c.
    ASSERT_EQ(Parse(doc, u"<a><b/><c/></a>"), 0);
    const Element* b = doc.GetRoot()->firstChild;
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->nextSibling, nullptr);
    EXPECT_EQ(Text(b->nextSibling->name), u"c");
    EXPECT_EQ(b->nextSibling->nextSibling, nullptr);
    // The count includes the root: config, b and c.
    EXPECT_EQ(doc.GetElementCount(), 3u);
}

TEST_F(XmlDocTest, AttributesAreCutAndRepeatsKeepTheRestOfTheTag) {
    XmlDoc doc(u"r", heap);
    const std::u16string longValue(300, u'v');
    const std::u16string longName(300, u'n');
    // Six attributes are written here and five are kept, because p appears twice. The two that are
    // 300 characters long have their name or value cut to 255 and do not fail the parse.
    ASSERT_EQ(Parse(doc, u"<a k=\"" + longValue + u"\" " + longName + u"=\"x\" p=\"1\" q=\"2\" p=\"3\" s=\"4\"/>"), 0);
    const Element* root = doc.GetRoot();
    EXPECT_EQ(std::u16string(doc.GetAttribute(root, u"k")), std::u16string(255, u'v'));
    // A name that was cut is stored under its first 255 characters, so a lookup has to use that
    // shortened form.
    EXPECT_EQ(std::u16string(doc.GetAttribute(root, std::u16string(255, u'n').c_str())), u"x");
    // The later value of a repeated name replaces the earlier in its place; s is not lost.
    ASSERT_EQ(root->attributes.size(), 5u);
    // The order is k, the long name, p, q, s, so index 2 is p at the position of its first
    // appearance, now holding the later value "3".
    EXPECT_EQ(Text(root->attributes[2].name), u"p");
    EXPECT_EQ(Text(root->attributes[2].value), u"3");
    EXPECT_EQ(std::u16string(doc.GetAttribute(root, u"s")), u"4");
    // Lookup is case-sensitive. An unknown name and a null element both answer an empty string
    // rather than null, since building a std::u16string from a null pointer would be undefined.
    EXPECT_EQ(std::u16string(doc.GetAttribute(root, u"P")), u"");
    EXPECT_EQ(std::u16string(doc.GetAttribute(root, u"missing")), u"");
    EXPECT_EQ(std::u16string(doc.GetAttribute(nullptr, u"k")), u"");
}

TEST_F(XmlDocTest, TextAndNameLimitsHoldWhateverTheChunkSize) {
    // Through the parser, whose chunks are 2048 characters, in both wide and narrow input.
    for (zk_uint8 set : {ZKTest::kXmlDocUtf8, ZKTest::kXmlDocUtf16}) {
        // The longest accepted text is 32766 characters. In chunks of 2048 that is 15 full ones
        // and a last one of 2046, so the limit has to be applied to the running total, not to a
        // single chunk.
        XmlDoc accepted(u"r", heap);
        EXPECT_EQ(Parse(accepted, u"<a><b>" + std::u16string(32766, u'x') + u"</b></a>", set), 0);
        ASSERT_NE(accepted.GetRoot()->firstChild, nullptr);
        EXPECT_EQ(accepted.GetRoot()->firstChild->text.size(), 32766u);

        XmlDoc refused(u"r", heap);
        // One character more is refused. Through ParseMemory the refusal comes out as a parse
        // error, while direct calls to the listener methods below return kResultRefused itself.
        EXPECT_EQ(Parse(refused, u"<a><b>" + std::u16string(32767, u'x') + u"</b></a>", set),
                  XmlDoc::kResultParseError);
        // What was built before the failure stays.
        EXPECT_EQ(ChildNames(refused.GetRoot()), std::vector<std::u16string>{u"b"});
    }

    // Straight from a listener's caller, in chunks of other sizes.
    const std::u16string text(40000, u'y');
    for (zk_int32 chunk : {32767, 1000, 7, 16384}) {
        // Both sides of the limit are tried with each chunk size. With chunks of 7, a total of
        // 32766 takes 4681 calls, the last one with 6 characters. With 32767 a single call carries
        // the whole text.
        for (zk_int32 total : {32766, 32767}) {
            XmlDoc doc(u"r", heap);
            ASSERT_EQ(doc.StartDocument(), 0);
            ASSERT_EQ(doc.StartElement(u"a", 1, nullptr, 0), 0);
            zk_int32 result = 0;
            for (zk_int32 done = 0; done < total && result == 0; done += chunk) {
                const zk_int32 length = std::min(chunk, total - done);
                // The last argument says that more of the same run follows, and it is false only
                // on the final chunk. The same start pointer serves for each chunk because all
                // characters are equal.
                result = doc.Characters(text.data(), length, done + length < total);
            }
            EXPECT_EQ(result, total == 32766 ? 0 : XmlDoc::kResultRefused) << chunk << " " << total;
            if (total == 32766) {
                EXPECT_EQ(doc.GetRoot()->text.size(), 32766u) << chunk;
            }
        }
    }

    // A separate later text of the same element replaces the earlier one, and starts a new run.
    XmlDoc doc(u"r", heap);
    ASSERT_EQ(doc.StartElement(u"a", 1, nullptr, 0), 0);
    // Passing false closes the run, so the next call begins a new one. Had the two been joined,
    // the text would hold 30002 characters instead of "zz".
    ASSERT_EQ(doc.Characters(text.data(), 30000, false), 0);
    ASSERT_EQ(doc.Characters(u"zz", 2, false), 0);
    EXPECT_EQ(Text(doc.GetRoot()->text), u"zz");

    const std::u16string name(32767, u'n');
    // Element names share the limit of 32766. The refused element must not be linked into the
    // tree, as the accepted one after it is expected to be the first child.
    EXPECT_EQ(doc.StartElement(name.data(), 32767, nullptr, 0), XmlDoc::kResultRefused);
    EXPECT_EQ(doc.StartElement(name.data(), 32766, nullptr, 0), 0);
    EXPECT_EQ(doc.GetRoot()->firstChild->name.size(), 32766u);
}

TEST_F(XmlDocTest, TextAfterACommentStartsANewRunAtAnyChunkBoundary) {
    // The text after the comment is a separate text of the element whether or not the text before
    // it ended on a whole chunk of the parser, or ran on past one in blanks only.
    for (const std::u16string& before : {std::u16string(2047, u'x'), std::u16string(2048, u'x'),
                                         std::u16string(4096, u'x'), std::u16string(2048, u'x') + u"  "}) {
        // The four lengths, 2047, 2048, 4096 and 2050, end just short of a chunk, exactly on one,
        // on the second one, and two blanks past one. If the end of the run were missed in one of
        // them, the x characters would still stand before the "y".
        XmlDoc doc(u"r", heap);
        ASSERT_EQ(Parse(doc, u"<a>" + before + u"<!-- c -->y</a>"), 0) << before.size();
        EXPECT_EQ(Text(doc.GetRoot()->text), u"y") << before.size();
    }
    // Neither run reaches the limit, so the file is accepted.
    XmlDoc doc(u"r", heap);
    // The runs are 15 * 2048 = 30720 and 2047 characters. Counted as one they would make 32767,
    // one over the limit, so this parse succeeds only if the count restarts after the comment.
    EXPECT_EQ(Parse(doc, u"<a>" + std::u16string(15 * 2048, u'x') + u"<!-- c -->" + std::u16string(2047, u'y') +
                             u"</a>"),
              0);
}

TEST_F(XmlDocTest, AnElementWhoseNameFindsNoMemoryIsFreedWithTheDocument) {
    // Taken before the document exists and compared after the inner scope has destroyed it, so a
    // block left behind by the failed element would show as a difference.
    const zk_uint32 blocks = heap->GetAllocatedBlockCount();
    {
        XmlDoc doc(u"r", heap);
        // Twice what the test's string heap holds.
        const std::u16string name(1 << 20, u'n');
        // NewElement is called directly because StartElement would refuse a name this long by its
        // length before memory was asked for. TransactionPoint answers false when the lambda could
        // not run to its end.
        EXPECT_FALSE(ZKKR::TransactionPoint(
            [&] { doc.NewElement(name.c_str(), static_cast<zk_int32>(name.size())); }));
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
}

TEST_F(XmlDocTest, BadInputIsAParseErrorAndKeepsWhatWasBuilt) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        zk_uint8 set;
        const char16_t* tree;
    };
    // An element enters the tree only once its start tag is complete and valid. That is why the
    // cut-off "<c" and the b with an unquoted value are absent, while the b before the cut stays.
    // The last case needs the s suffix to keep its zero bytes: nine bytes, four whole units that
    // spell "<a/>" and half of a fifth.
    const Case cases[] = {
        {"", ZKTest::kXmlDocUtf8, u"r()"},
        {"plain words", ZKTest::kXmlDocUtf8, u"r()"},
        {"<a><b/><c", ZKTest::kXmlDocUtf8, u"r(b())"},
        {"<a><b x=1/></a>", ZKTest::kXmlDocUtf8, u"r()"},
        {"<a>&bogus;</a>", ZKTest::kXmlDocUtf8, u"r()"},
        // A set without a decoder delivers no text at all.
        {"<a/>", 4, u"r()"},
        // Bytes that are not UTF-8 end the decoded text where the document would look complete.
        {"<a><b>\xff</b></a>", ZKTest::kXmlDocUtf8, u"r(b())"},
        // An odd UTF-16 byte count.
        {"<\0a\0/\0>\0<"s, ZKTest::kXmlDocUtf16, u"r()"},
    };
    for (const Case& c : cases) {
        XmlDoc doc(u"r", heap);
        EXPECT_EQ(doc.ParseMemory(c.bytes.data(), c.bytes.size(), c.set), XmlDoc::kResultParseError) << c.bytes;
        EXPECT_EQ(Describe(doc.GetRoot()), c.tree) << c.bytes;
    }
    XmlDoc doc(u"r", heap);
    // A null buffer with a non-zero size has to be turned down before it is read.
    EXPECT_EQ(doc.ParseMemory(nullptr, 16, ZKTest::kXmlDocUtf8), XmlDoc::kResultParseError);
    // This size does not fit a signed 32-bit integer and is far larger than the literal behind it,
    // so the check must come before any byte is touched.
    EXPECT_EQ(doc.ParseMemory("<a/>", 0x80000000u, ZKTest::kXmlDocUtf8), XmlDoc::kResultParseError);
}

TEST_F(XmlDocTest, FindOrAddChildReusesOnlyWhenAskedAndParsesAppendAfterIt) {
    XmlDoc doc(u"config", heap);
    // The parent is passed as a pointer to an element pointer. GetRootHolder supplies that for the
    // root, and the address of a local variable works just as well, as with Mode below.
    Element* first = doc.FindOrAddChild(doc.GetRootHolder(), u"Display", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent, doc.GetRoot());
    // With true, an existing child of exactly this name is returned. With false a second one is
    // added after it, and "display" in lower case counts as a different name.
    EXPECT_EQ(doc.FindOrAddChild(doc.GetRootHolder(), u"Display", true), first);
    Element* second = doc.FindOrAddChild(doc.GetRootHolder(), u"Display", false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->nextSibling, second);
    Element* lower = doc.FindOrAddChild(doc.GetRootHolder(), u"display", true);
    EXPECT_NE(lower, first);
    EXPECT_EQ(doc.FindOrAddChild(&first, u"Mode", true)->parent, first);

    // Both forms of a missing parent, a holder that contains null and a null holder, answer null
    // and add nothing.
    Element* none = nullptr;
    EXPECT_EQ(doc.FindOrAddChild(&none, u"x", true), nullptr);
    EXPECT_EQ(doc.FindOrAddChild(nullptr, u"x", true), nullptr);

    // Elements a parse adds to a document that already has children stay in the tree.
    ASSERT_EQ(Parse(doc, u"<a><Sound/></a>"), 0);
    // The parsed a merges into config, and Sound goes behind the last existing child. The six
    // elements counted next are config, two Display, Mode, display and Sound.
    EXPECT_EQ(Describe(doc.GetRoot()), u"config(Display(Mode())Display()display()Sound())");
    EXPECT_EQ(doc.GetElementCount(), 6u);
}

TEST_F(XmlDocTest, DeepNestingParsesAndWritesWithoutRecursion) {
    ZKTest::DiskTestFolder folder;
    constexpr int kDepth = 100000;
    std::u16string text;
    for (int i = 0; i < kDepth; ++i) text += u"<e>";
    for (int i = 0; i < kDepth; ++i) text += u"</e>";
    // The outermost e becomes the root r, so 99999 elements lie below it. Parsing, writing and
    // destroying the document all have to cope with this depth.
    XmlDoc doc(u"r", ZKKR::GetFallbackHeap());
    ASSERT_EQ(Parse(doc, text), 0);
    ASSERT_TRUE(doc.WriteFile(u"temp:/deep.xml", 2));
    std::ifstream in(folder.Native("deep.xml"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Character set 2 writes no header line and one byte per character here, so the size is 3 +
    // 99998 * 7 + 5 + 4 = 699998. The innermost element has no content and takes the short form
    // "<e />".
    EXPECT_EQ(written.size(), std::string("<r>").size() + (kDepth - 2) * std::string("<e></e>").size() +
                                  std::string("<e />").size() + std::string("</r>").size());
    // The innermost element comes after the root and the 99998 open tags around it.
    EXPECT_EQ(written.find("<e />"), std::string("<r>").size() + (kDepth - 2) * std::string("<e>").size());
    EXPECT_EQ(written.substr(written.size() - 8), "</e></r>");
}

// Files written through the disk device, read through the loading service.
class XmlDocFileTest : public FileLoadingTestSupport::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The loading service has to be running before a test body calls ParseFile, so a failed
        // start ends the test here.
        ASSERT_TRUE(Start());
    }
    // Binary mode keeps the bytes as they are on disk, which the UTF-16 comparison depends on. A
    // file that cannot be opened reads back as an empty string.
    std::string ReadBack(const std::string& name) {
        std::ifstream in(folder.Native(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ZKTest::DiskTestFolder folder;
    ZKKR::ZKAllocator* heap = heaps.global.Allocator();
};

TEST_F(XmlDocFileTest, HeaderLinesAndTreeAreWrittenByteForByte) {
    XmlDoc doc(u"config", heap);
    // Display is added before any parser event. The first StartElement must still be taken as the
    // root, even though the root already has a child.
    Element* display = doc.FindOrAddChild(doc.GetRootHolder(), u"Display", true);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(doc.StartElement(u"ignored", 7, nullptr, 0), 0);  // the root: keeps its name
    const ZKUT::ZKSaxAttribute attribute{u"mode", 4, u"a&b", 3};
    // No element is closed in this test. Quality is linked to the root as soon as it starts, so
    // the tree can be written all the same.
    ASSERT_EQ(doc.StartElement(u"Quality", 7, &attribute, 1), 0);
    ASSERT_EQ(doc.Characters(u"\u8A2D\u5B9A", 2, false), 0);
    const std::u16string tree =
        u"<config><Display /><Quality mode=\"a&amp;b\">\u8A2D\u5B9A</Quality></config>";

    struct Case {
        zk_uint8 set;
        size_t headerBytes;
    };
    const Case cases[] = {{ZKTest::kXmlDocShiftJis, 45}, {ZKTest::kXmlDocUtf8, 41}, {ZKTest::kXmlDocUtf16, 84}};
    for (const Case& c : cases) {
        // The same file is rewritten for each set, so a write must also drop the old content. The
        // UTF-8 result is two bytes shorter than the Shift_JIS one before it, 4 less in the header
        // and 2 more in the text, and leftover bytes would break the comparison.
        ASSERT_TRUE(doc.WriteFile(u"temp:/out.xml", c.set));
        const std::string header = ZKTest::EncodeXmlDocText(ZKTest::XmlDocHeaderLine(c.set), c.set);
        // The expected header comes from a fixture helper, so its length is pinned to a constant
        // as well. A change in the helper alone cannot go unnoticed.
        EXPECT_EQ(header.size(), c.headerBytes);
        EXPECT_EQ(ReadBack("out.xml"), header + ZKTest::EncodeXmlDocText(tree, c.set)) << int(c.set);
    }
    // ISO-8859-1 has no header line; the Japanese text has no form in it.
    ASSERT_EQ(doc.GetRoot()->firstChild->nextSibling->text.size(), 2u);
    doc.GetRoot()->firstChild->nextSibling->text.assign(u"\u00e9");
    ASSERT_TRUE(doc.WriteFile(u"temp:/latin.xml", 2));
    EXPECT_EQ(ReadBack("latin.xml"), "<config><Display /><Quality mode=\"a&amp;b\">\xe9</Quality></config>");
}

TEST_F(XmlDocFileTest, WritesThatCannotCompleteAnswerFalse) {
    XmlDoc doc(u"config", heap);
    Element* child = doc.FindOrAddChild(doc.GetRootHolder(), u"c", true);
    ASSERT_NE(child, nullptr);
    // No device of this name is available, so the file cannot be opened. The next line covers a
    // null target passed straight to Write.
    EXPECT_FALSE(doc.WriteFile(u"nowhere:/out.xml", ZKTest::kXmlDocUtf8));
    EXPECT_FALSE(doc.Write(nullptr, ZKTest::kXmlDocUtf8));
    // A character Shift_JIS has no form for.
    child->text.assign(u"\u00e9");
    EXPECT_FALSE(doc.WriteFile(u"temp:/sjis.xml", ZKTest::kXmlDocShiftJis));
}

TEST_F(XmlDocFileTest, AnUnencodableTextLosesNoOtherSetting) {
    XmlDoc doc(u"config", heap);
    Element* name = doc.FindOrAddChild(doc.GetRootHolder(), u"Name", true);
    Element* quality = doc.FindOrAddChild(doc.GetRootHolder(), u"Quality", true);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(quality, nullptr);
    name->text.assign(u"\u00e9");  // no form in Shift_JIS
    quality->text.assign(u"high");
    // The write goes on after the character that cannot be encoded and reports the failure only
    // through its result. A caller that gets false may therefore still find a complete document on
    // disk.
    EXPECT_FALSE(doc.WriteFile(u"temp:/sjis.xml", ZKTest::kXmlDocShiftJis));
    // The settings after the bad character still reach the file, and it reads back.
    const std::string written = ReadBack("sjis.xml");
    EXPECT_NE(written.find("<Quality>high</Quality></config>"), std::string::npos) << written;
    // temp:/ and title:/ both lead to the test folder, so what was just written can be read
    // through the service. In these tests WholeReadEnds is run on a path before ParseFile is
    // called with it.
    ASSERT_TRUE(WholeReadEnds(u"title:/sjis.xml"));
    XmlDoc again(u"config", heap);
    EXPECT_EQ(again.ParseFile(u"title:/sjis.xml", ZKTest::kXmlDocShiftJis), 0);
}

TEST_F(XmlDocFileTest, AFullDiskIsNotReportedAsWritten) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // /dev/full can be opened, but each write to it fails for lack of space. The link gives it a
    // name inside the test folder, where the disk device finds it.
    ASSERT_EQ(symlink("/dev/full", folder.Native("full.xml").c_str()), 0);
    XmlDoc doc(u"config", heap);
    ASSERT_NE(doc.FindOrAddChild(doc.GetRootHolder(), u"Display", true), nullptr);
    // The document is small enough to sit in a buffer until the file is flushed or closed, so an
    // error that appears only then must also turn the result to false.
    for (zk_uint8 set : {0, 1, 2, 3})
        EXPECT_FALSE(doc.WriteFile(u"temp:/full.xml", set)) << int(set);
}

TEST_F(XmlDocFileTest, SettingsRoundTripInEachCharacterSet) {
    for (const ZKTest::XmlDocSample& sample : ZKTest::XmlDocSettingsSamples()) {
        folder.Write(sample.name, sample.bytes);
        // The name is widened character by character, which is correct only for ASCII sample
        // names.
        const std::u16string path = u"title:/" + std::u16string(sample.name, sample.name + std::strlen(sample.name));
        ASSERT_TRUE(WholeReadEnds(path.c_str()));
        XmlDoc first(u"config", heap);
        ASSERT_EQ(first.ParseFile(path.c_str(), sample.characterSet), 0) << sample.name;
        const std::u16string tree = Describe(first.GetRoot());
        // One expected tree serves for all samples, so the same settings must come out whatever
        // character set the bytes were in.
        EXPECT_EQ(tree,
                  u"config[version=2](Display[mode=full][width=1920][height=1080]{\u8A2D\u5B9A}()"
                  u"Quality[level=high](Shadow{on & soft}()Name[note=\u3042<\u3044]{\u3042\u3044}())Empty())");

        ASSERT_TRUE(first.WriteFile(u"temp:/again.xml", sample.characterSet));
        ASSERT_TRUE(WholeReadEnds(u"title:/again.xml"));
        XmlDoc second(u"config", heap);
        ASSERT_EQ(second.ParseFile(u"title:/again.xml", sample.characterSet), 0) << sample.name;
        // The second parse is compared as a tree, not as bytes, because the writer's layout need
        // not match that of the sample.
        EXPECT_EQ(Describe(second.GetRoot()), tree) << sample.name;
    }
}

TEST_F(XmlDocFileTest, UnreadableAndMalformedFiles) {
    folder.Write("bad.xml", std::string("<a><b"));
    // WholeReadEnds holds for the missing file too: it says that the read came to an end, not that
    // it succeeded.
    for (const zk_wchar* path : {u"title:/missing.xml", u"title:/bad.xml"}) ASSERT_TRUE(WholeReadEnds(path));
    XmlDoc doc(u"config", heap);
    // A missing file and a null path are reported as unreadable. A file that loads but breaks off
    // inside a tag is a parse error, so callers can tell the two apart.
    EXPECT_EQ(doc.ParseFile(u"title:/missing.xml", ZKTest::kXmlDocUtf8), XmlDoc::kResultUnreadable);
    EXPECT_EQ(doc.ParseFile(nullptr, ZKTest::kXmlDocUtf8), XmlDoc::kResultUnreadable);
    EXPECT_EQ(doc.ParseFile(u"title:/bad.xml", ZKTest::kXmlDocUtf8), XmlDoc::kResultParseError);
}

}  // namespace XmlDocTest
