// GUI strings: literal-backed and body-backed handles with copy-on-write, formatting, and the
// interning table.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/PanicText.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUIStringBody.h"
#include "GuiFramework/TGUIStringStorage.h"

namespace {

using GuiFramework::GUIString;
typedef GuiFramework::TGUIStringStorage<zk_wchar> GuiStorage;

class GuiStringTest : public ::testing::Test {
protected:
    ~GuiStringTest() override { EXPECT_EQ(heap.BlockCount(), blocksAtStart); }
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
};

std::u16string GuiStringTextOf(const GUIString& s) {
    return s.GetText() != nullptr ? std::u16string(s.GetText()) : u"(null)";
}

TEST_F(GuiStringTest, NullLiteralAndEmptyBodyStates) {
    static const zk_wchar empty[] = u"";
    GUIString null;
    GUIString literal = GUIString::FromLiteral(empty);
    GUIString body(u"");
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(literal.IsNull());
    EXPECT_FALSE(body.IsNull());
    EXPECT_TRUE(null.IsEmpty() && literal.IsEmpty() && body.IsEmpty());
    EXPECT_EQ(null.GetText(), nullptr);
    EXPECT_EQ(std::u16string(null.GetCStr()), u"");
    EXPECT_EQ(literal.GetText(), empty);  // the literal itself, not a copy
    EXPECT_TRUE(null.Equals(nullptr));
    EXPECT_FALSE(literal.Equals(nullptr));
    EXPECT_FALSE(body.Equals(nullptr));
    EXPECT_TRUE(GUIString(nullptr).IsNull());
}

TEST_F(GuiStringTest, EqualsComparesExactly) {
    GUIString s(u"Window");
    EXPECT_TRUE(s.Equals(u"Window"));
    EXPECT_FALSE(s.Equals(u"window"));
    EXPECT_FALSE(s.Equals(u"Windo"));
    EXPECT_FALSE(s.Equals(u"Windows"));
}

TEST_F(GuiStringTest, AppendThroughASharedHandleGivesItItsOwnBody) {
    GUIString a(u"abc");
    GUIString b(a), c(a);
    EXPECT_EQ(a.GetBody(), b.GetBody());
    EXPECT_EQ(a.GetBody()->references, 3);
    b.Append(u"def");
    EXPECT_NE(b.GetBody(), a.GetBody());
    EXPECT_EQ(GuiStringTextOf(b), u"abcdef");
    EXPECT_EQ(GuiStringTextOf(a), u"abc");
    EXPECT_EQ(GuiStringTextOf(c), u"abc");
    EXPECT_EQ(a.GetBody()->references, 2);
}

TEST_F(GuiStringTest, LiteralAssignmentAndAppendKeepTheLiteral) {
    static const zk_wchar literalText[] = u"literal";
    const GUIString literal = GUIString::FromLiteral(literalText);
    GUIString body(u"body");
    body = literal;  // releases the body
    EXPECT_TRUE(body.IsLiteral());
    EXPECT_EQ(body.GetBody(), nullptr);

    GUIString copy(literal);
    copy.Append(u"+x");
    EXPECT_EQ(GuiStringTextOf(copy), u"literal+x");
    EXPECT_EQ(std::u16string(literalText), u"literal");
    copy = literal;
    EXPECT_EQ(copy.GetText(), literalText);
}

TEST_F(GuiStringTest, AssignReusesAnUnsharedBodyAndNullMakesNull) {
    GUIString s(u"first");
    const auto* body = s.GetBody();
    s.Assign(u"twice");
    EXPECT_EQ(s.GetBody(), body);
    s.Append(u"twice");
    EXPECT_EQ(GuiStringTextOf(s), u"twicetwice");
    s.Assign(s.GetText());  // its own text
    EXPECT_EQ(GuiStringTextOf(s), u"twicetwice");
    s = static_cast<const zk_wchar*>(nullptr);
    EXPECT_TRUE(s.IsNull());

    GUIString n;
    n.Append(u"x");
    EXPECT_EQ(GuiStringTextOf(n), u"x");
}

TEST_F(GuiStringTest, FormatReplacesContentAndRefusesItsOwnText) {
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    static const zk_wchar literalText[] = u"literal";
    GUIString copy = GUIString::FromLiteral(literalText);
    copy.Format(u"リテラルじゃない%d", 1);
    EXPECT_EQ(GuiStringTextOf(copy), u"リテラルじゃない1");
    EXPECT_EQ(std::u16string(literalText), u"literal");

    // Shared with another handle: the other's text may serve as the format.
    GUIString other(u"n=%d");
    GUIString shared(other);
    struct Formatter {
        static void Run(GUIString& s, const zk_wchar* format, ...) {
            va_list args;
            va_start(args, format);
            s.FormatV(format, args);
            va_end(args);
        }
    };
    Formatter::Run(shared, other.GetText(), 5);
    EXPECT_EQ(GuiStringTextOf(shared), u"n=5");
    EXPECT_EQ(GuiStringTextOf(other), u"n=%d");

    EXPECT_EQ(ZKTest::PanicText([&] { Formatter::Run(other, other.GetText(), 5); }),
              "format() can not handle oneself as a format string.");
}

TEST_F(GuiStringTest, InternHashBucketsAndSharing) {
    EXPECT_EQ(GuiStorage::BucketOf(u"A"), 12u);
    EXPECT_EQ(GuiStorage::BucketOf(u"AB"), 49u);
    GuiStorage storage;
    EXPECT_TRUE(storage.Intern(nullptr).IsNull());
    const GUIString first = storage.Intern(u"Caption");
    const GUIString second = storage.Intern(u"Caption");
    EXPECT_EQ(first.GetBody(), second.GetBody());
    EXPECT_EQ(storage.GetAddedCount(GuiStorage::BucketOf(u"Caption")), 1u);

    // Differ only after the 32nd character: one bucket, two strings.
    const zk_wchar* longA = u"0123456789012345678901234567890123-a";
    const zk_wchar* longB = u"0123456789012345678901234567890123-b";
    const zk_uint32 bucket = GuiStorage::BucketOf(longA);
    EXPECT_EQ(GuiStorage::BucketOf(longB), bucket);
    const GUIString a = storage.Intern(longA);
    const GUIString b = storage.Intern(longB);
    EXPECT_NE(a.GetBody(), b.GetBody());
    EXPECT_TRUE(b.Equals(longB));
    EXPECT_EQ(storage.GetBucketSize(bucket), 2u);
}

}  // namespace
