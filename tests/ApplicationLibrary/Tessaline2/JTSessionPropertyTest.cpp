/*
 * Checks how session properties convert between types, own their text and travel as bytes. The
 * fixture's Write and Read pass a property list through memory streams, so the tests can compare
 * plain byte vectors, while PropertyListBuilder supplies the expected or deliberately broken
 * bytes. A list is a one-byte count followed by its entries, and an entry is a four-byte id, a
 * type byte, an operation byte and then the value. Refusals are checked twice, by the returned
 * flag and by the line they leave in the log inherited from the base fixture.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/SessionMessageWriter.h"

namespace JTSessionPropertyTest {

using JTTestSupport::SessionLibraryTest;
using JTTestSupport::Text;
using SessionMessageWriter::Bytes;
using SessionMessageWriter::PropertyListBuilder;
using ZKJT::JTSessionProperty;
using ZKJT::JTSessionPropertyList;

class JTSessionPropertyTest : public SessionLibraryTest {
protected:
    // The list's wire bytes through a stream of the given room; empty when the write failed.
    Bytes Write(const JTSessionPropertyList& list, zk_uint32 room = 512, bool* ok = nullptr) {
        // The vector has its full size before the stream takes its pointer and must not be resized
        // while the stream is in use. GetSize() then cuts off the unused tail, so a write that put
        // nothing down comes back empty.
        std::vector<zk_uint8> buffer(room);
        ZKIO::ZKMemoryOutputStream stream(buffer.data(), room);
        const bool written = ZKJTD::WriteSessionProperties(stream, list);
        if (ok != nullptr) *ok = written;
        return Bytes(buffer.begin(), buffer.begin() + stream.GetSize());
    }
    bool Read(const Bytes& bytes, JTSessionPropertyList& list, zk_uint32* left = nullptr) {
        ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        const bool read = ZKJTD::ReadSessionProperties(stream, list);
        // Set whether or not the read succeeded, so a caller can see how much of the input was
        // left.
        if (left != nullptr) *left = stream.GetRemainingSize();
        return read;
    }
    static ZKTX::ZKWString Wide(const char16_t* text) { return ZKTX::ZKWString(text); }
};

TEST_F(JTSessionPropertyTest, ConversionsBetweenTypes) {
    const JTSessionProperty big(1, static_cast<zk_int64>((1ll << 32) + 5), 0);
    const JTSessionProperty negative(2, -2.5, 0);
    const JTSessionProperty digits(3, Wide(u"12abc"), 0);
    const JTSessionProperty letters(4, Wide(u"abc"), 0);
    // Twenty digits, more than the parser takes: it keeps the first 16, which gives
    // 1234567890123456 below.
    const JTSessionProperty twenty(5, Wide(u"12345678901234567890"), 0);
    const JTSessionProperty minusSeven(6, static_cast<zk_int32>(-7), 0);
    const JTSessionProperty none;
    // An int64 narrows to its low 32 bits: 2^32 + 5 becomes 5. Text and doubles behave differently
    // and saturate, as the checks further down show.
    EXPECT_EQ(big.GetInt32(), 5);
    // A plain cast would cut -2.5 to -2; both integer getters give -3.
    EXPECT_EQ(negative.GetInt32(), -3);
    EXPECT_EQ(negative.GetInt64(), -3);
    EXPECT_EQ(digits.GetInt32(), 12);
    EXPECT_EQ(letters.GetInt32(), 0);
    EXPECT_EQ(twenty.GetInt64(), 1234567890123456ll);
    EXPECT_EQ(minusSeven.GetInt64(), -7);
    EXPECT_EQ(minusSeven.GetDouble(), -7.0);
    // Leading blanks are skipped, the exponent is applied (-1.5 times 100) and parsing stops at
    // the x.
    EXPECT_EQ(JTSessionProperty(7, Wide(u"  -1.5e2x"), 0).GetDouble(), -150.0);
    EXPECT_EQ(JTSessionProperty(8, Wide(u"+42"), 0).GetInt64(), 42);
    // A second sign ends the number before a digit was seen, so the result is 0.
    EXPECT_EQ(JTSessionProperty(8, Wide(u"--5"), 0).GetDouble(), 0.0);
    // A 16-digit prefix overflows 32 bits: it saturates rather than wrapping.
    EXPECT_EQ(twenty.GetInt32(), 0x7FFFFFFF);
    // Doubles out of range saturate and NaN gives 0, whatever a peer sends.
    EXPECT_EQ(JTSessionProperty(10, 1e300, 0).GetInt32(), 0x7FFFFFFF);
    EXPECT_EQ(JTSessionProperty(10, -1e300, 0).GetInt64(), INT64_MIN);
    // This double is 2^63, one more than INT64_MAX. INT64_MAX itself has no exact double and
    // rounds up to the same value, so a range check that compares with "greater than" would let it
    // through.
    EXPECT_EQ(JTSessionProperty(10, 9223372036854775808.0, 0).GetInt64(), INT64_MAX);
    EXPECT_EQ(JTSessionProperty(10, std::nan(""), 0).GetInt32(), 0);
    // Half a unit below the 32-bit minimum, so rounding downwards must not wrap to a positive
    // number.
    EXPECT_EQ(JTSessionProperty(10, -2147483648.5, 0).GetInt32(), INT32_MIN);
    EXPECT_EQ(none.GetInt32(), 0);
    EXPECT_EQ(none.GetDouble(), 0.0);
    EXPECT_EQ(none.GetID(), ZKJT::kNoPropertyID);

    ZKTX::ZKWString text;
    // Doubles print with six decimals. One text object serves all five calls, so the empty result
    // for the property without a value also shows that the earlier 4294967301 is not handed back.
    EXPECT_EQ(Text(*JTSessionProperty(9, 1.5, 0).GetString(&text)), u"1.500000");
    EXPECT_EQ(Text(*minusSeven.GetString(&text)), u"-7");
    EXPECT_EQ(Text(*big.GetString(&text)), u"4294967301");
    EXPECT_EQ(Text(*none.GetString(&text)), u"");
    EXPECT_EQ(Text(*digits.GetString(&text)), u"12abc");
}

TEST_F(JTSessionPropertyTest, CopiesOwnTheirTextAndKeepItsEncoding) {
    ZKTX::ZKWString source(u"room");
    source.SetEncoding(2);
    JTSessionProperty original(0x10, source, 7);
    JTSessionProperty copy(original);
    // Starts as an int32 so that the assignment has to change the type as well as the value.
    JTSessionProperty assigned(1, static_cast<zk_int32>(3), 0);
    assigned = original;
    // The source is emptied before the copies are looked at; a copy that shared its text would now
    // fail the checks.
    original = JTSessionProperty();
    ASSERT_NE(copy.GetText(), nullptr);
    EXPECT_NE(copy.GetText(), assigned.GetText());
    EXPECT_EQ(Text(*copy.GetText()), u"room");
    EXPECT_EQ(copy.GetText()->GetEncoding(), 2);
    EXPECT_EQ(assigned.GetID(), 0x10u);
    EXPECT_EQ(assigned.GetOperation(), 7u);
    EXPECT_EQ(Text(*assigned.GetText()), u"room");

    // Clearing drops the value but keeps id and type; such a string copies as type 0.
    copy.Clear();
    EXPECT_EQ(copy.GetType(), JTSessionProperty::TYPE_STRING);
    EXPECT_EQ(copy.GetText(), nullptr);
    const JTSessionProperty fromCleared(copy);
    EXPECT_EQ(fromCleared.GetType(), JTSessionProperty::TYPE_NONE);
    EXPECT_EQ(fromCleared.GetID(), 0x10u);
}

TEST_F(JTSessionPropertyTest, WritesTheWireBytes) {
    JTSessionPropertyList list;
    EXPECT_EQ(Write(list), Bytes({0x00}));
    list.push_back(JTSessionProperty(ZKJT::PropertyID_JoinInProgress, static_cast<zk_int64>(1), 0));
    // Count 1, id 0x80000009, type 2 for int64, operation 0, then the value in eight big-endian
    // bytes: 15 bytes in total.
    EXPECT_EQ(Write(list), Bytes({0x01, 0x80, 0x00, 0x00, 0x09, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x01}));

    JTSessionPropertyList mixed;
    // 0x1FF needs nine bits, so the byte on the wire is 0xFF and the top bit is lost.
    mixed.push_back(JTSessionProperty(0x80000001u, static_cast<zk_int32>(-2), 0x1FF));
    mixed.push_back(JTSessionProperty(5, 1.0, 0));
    mixed.push_back(JTSessionProperty(6, Wide(u""), 0));
    mixed.push_back(JTSessionProperty(7, Wide(u"Ab"), 0));
    mixed.push_back(JTSessionProperty::MakeNone(8, 3));
    // The operation travels as its low byte.
    const Bytes expected = PropertyListBuilder()
                               .Int32(0x80000001u, -2, 0xFF)
                               .Double(5, 1.0)
                               .Text(6, u"")
                               .Text(7, u"Ab")
                               .None(8, 3)
                               .Build();
    EXPECT_EQ(Write(mixed), expected);
    // The empty text is one zero unit.
    EXPECT_EQ(Bytes(expected.begin() + 1 + 10 + 14, expected.begin() + 1 + 10 + 14 + 8),
              Bytes({0, 0, 0, 6, 4, 0, 0, 0}));
}

TEST_F(JTSessionPropertyTest, AWriteThatDoesNotFitLeavesTheStreamUntouched) {
    JTSessionPropertyList list;
    list.push_back(JTSessionProperty(1, Wide(u"abcdef"), 0));
    bool ok = true;
    // The list takes 1 + 6 + 7 * 2 = 21 bytes, since six letters carry a terminator. A room of 20
    // is one short, and the next call shows that 21 is enough.
    EXPECT_TRUE(Write(list, 20, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count(u"書き込み失敗"), 1);
    EXPECT_EQ(Write(list, 21, &ok).size(), 21u);
    EXPECT_TRUE(ok);

    // The count is one byte: more than 255 properties are refused.
    JTSessionPropertyList many;
    // The entries need 1 + 256 * 6 = 1537 bytes, well within the 4096 given, so the refusal comes
    // from the count and not from the room.
    for (zk_uint32 i = 0; i < 256; ++i) many.push_back(JTSessionProperty::MakeNone(i, 0));
    EXPECT_TRUE(Write(many, 4096, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(JTSessionPropertyTest, RoundTripKeepsOrderTypesAndValues) {
    JTSessionPropertyList list;
    list.push_back(JTSessionProperty::MakeNone(0x80000002u, 9));
    list.push_back(JTSessionProperty(0x80000001u, static_cast<zk_int32>(4), 0));
    list.push_back(JTSessionProperty(2, static_cast<zk_int64>(-1ll << 40), 0));
    list.push_back(JTSessionProperty(3, -0.125, 0));
    list.push_back(JTSessionProperty(4, Wide(u""), 0));
    list.push_back(JTSessionProperty(5, Wide(u"日本語"), 0));
    JTSessionPropertyList back;
    // An entry already in the target must be replaced, not added to: six properties are expected
    // afterwards, not seven.
    back.push_back(JTSessionProperty(99, static_cast<zk_int32>(1), 0));
    zk_uint32 left = 1;
    ASSERT_TRUE(Read(Write(list), back, &left));
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(back[0].GetType(), JTSessionProperty::TYPE_NONE);
    EXPECT_EQ(back[0].GetID(), 0x80000002u);
    EXPECT_EQ(back[0].GetOperation(), 9u);
    EXPECT_EQ(back[1].GetInt32(), 4);
    EXPECT_EQ(back[2].GetInt64(), -1ll << 40);
    EXPECT_EQ(back[3].GetDouble(), -0.125);
    ZKTX::ZKWString text;
    EXPECT_EQ(back[4].GetType(), JTSessionProperty::TYPE_STRING);
    EXPECT_EQ(Text(*back[4].GetString(&text)), u"");
    EXPECT_EQ(Text(*back[5].GetString(&text)), u"日本語");
    for (int i = 1; i < 6; ++i) EXPECT_EQ(back[i].GetType(), list[i].GetType());

    // A count of zero is a valid list, and reading it empties the six properties left from before.
    ASSERT_TRUE(Read(Bytes({0x00}), back));
    EXPECT_TRUE(back.empty());
}

TEST_F(JTSessionPropertyTest, MalformedListsFailWithinTheData) {
    const std::u16string longest(1023, u'x');
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t kept;  // properties left in the list
    };
    // Eleven bytes: the count, a six-byte head and a four-byte value. Cutting at 5 leaves the
    // count and the id without a type; dropping the last byte leaves three bytes of the value.
    const Bytes good = PropertyListBuilder().Int32(1, 1).Build();
    std::vector<Case> cases = {
        {"no count byte", {}, 0},
        {"count beyond the data", PropertyListBuilder().Int32(1, 1).SetCount(2).Build(), 0},
        {"head cut", Bytes(good.begin(), good.begin() + 5), 0},
        {"int32 value cut", Bytes(good.begin(), good.end() - 1), 0},
        {"int64 value cut", PropertyListBuilder().Int32(1, 1).Raw(2, 2, {1, 2, 3, 4, 5, 6, 7}).Build(), 0},
        {"double value cut", PropertyListBuilder().Raw(2, 3, {1}).Build(), 0},
        {"unknown type keeps the earlier ones",
         PropertyListBuilder().Int32(1, 1).Raw(2, 5, {0, 0, 0, 0}).Build(), 1},
        {"text without terminator", PropertyListBuilder().Raw(2, 4, {0, 'a', 0, 'b'}).Build(), 0},
        {"text with an odd last byte", PropertyListBuilder().Raw(2, 4, {0, 'a', 0}).Build(), 0},
        {"text of 1025 units", PropertyListBuilder().Text(2, longest + u"y").Build(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JTSessionPropertyList list;
        EXPECT_FALSE(Read(c.bytes, list));
        // Running out of data drops the properties already read, as in "count beyond the data",
        // whose first entry is whole. An unknown type also fails the read but leaves the entries
        // before it.
        EXPECT_EQ(list.size(), c.kept);
    }
    // 1023 units and the terminator fill the bound exactly.
    JTSessionPropertyList list;
    // The bound is 1024 units with the terminator. The last case above has 1023 + 1 letters and a
    // terminator, 1025 units, and is one over.
    ASSERT_TRUE(Read(PropertyListBuilder().Text(2, longest).Build(), list));
    ZKTX::ZKWString text;
    EXPECT_EQ(list[0].GetString(&text)->size(), 1023u);
}

TEST_F(JTSessionPropertyTest, RunsOutOfMemorySoftly) {
    JTTestSupport::RefusingLibraryAllocator heap;
    JTSessionPropertyList list;
    list.push_back(JTSessionProperty(1, static_cast<zk_int32>(2), 0));
    // Has to be made before the allocator refuses, because writing needs library memory too, as
    // the failing write below shows.
    const Bytes bytes = Write(list);
    heap.Refuse(true);

    // A text that cannot be kept leaves a string property without value, which copies as type 0.
    const JTSessionProperty text(2, Wide(u"lost"), 0);
    EXPECT_EQ(text.GetType(), JTSessionProperty::TYPE_STRING);
    EXPECT_EQ(text.GetText(), nullptr);
    ZKTX::ZKWString value;
    EXPECT_EQ(Text(*text.GetString(&value)), u"");
    EXPECT_EQ(JTSessionProperty(text).GetType(), JTSessionProperty::TYPE_NONE);

    bool ok = true;
    // The room of 512 is ample for this list, so the failure comes from the refused memory; the
    // stream still receives nothing.
    EXPECT_TRUE(Write(list, 512, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count(u"ネットワークメモリ不足です。"), 1);

    JTSessionPropertyList back;
    EXPECT_FALSE(Read(bytes, back));
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(log.Count(u"メモリ不足のためストリームからセッションプロパティを読み込めません。"), 1);
    // Lifted before the locals are destroyed and the fixture is torn down.
    heap.Refuse(false);
}

}  // namespace JTSessionPropertyTest
