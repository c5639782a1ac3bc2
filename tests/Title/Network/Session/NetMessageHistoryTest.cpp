/*
 * Checks how message history records are kept in a bounded list, written to and read from a byte
 * stream, and how a place is packed into 24 bytes and back. Expected bytes come from the fixture
 * writer and not from the code under test, so writing and reading cannot agree on a shared
 * mistake. Lists and records carry separate versions, and a read refuses the ones it does not
 * know. The runtime link is no part of the stored form; a good read clears it.
 */
#include "Title/Source/Network/Session/NetMessageHistory.h"

#include <gtest/gtest.h>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/MessageHistoryWriter.h"

namespace NetMessageHistoryTest {

using ZKTest::Bytes;

// Gives the fields recognisable values, so a shifted or swapped field shows up when bytes are
// compared; between records the id alone differs. Place runs from 0xA0 to 0xB7, content from 1 to
// 12, and the four bytes of count differ to expose their order.
NetMessageHistoryRecord MakeRecord(zk_uint32 id) {
    NetMessageHistoryRecord record;
    record.kind = 3;
    record.messageId = id;
    for (zk_uint32 i = 0; i < 24; ++i) record.place[i] = static_cast<zk_uint8>(0xA0 + i);
    for (zk_uint32 i = 0; i < 12; ++i) record.content[i] = static_cast<zk_uint8>(i + 1);
    record.count = 0x01020304;
    record.flag = 6;
    return record;
}

TEST(NetMessageHistoryTest, FreshRecordHasAnUnsetPlaceVersion) {
    const NetMessageHistoryRecord record;
    EXPECT_EQ(record.place[0], 0xFF);
    EXPECT_EQ(record.place[3], 0xFF);
    EXPECT_EQ(record.place[4], 0);
    EXPECT_EQ(record.count, 0u);
    EXPECT_EQ(record.runtime, nullptr);
}

TEST(NetMessageHistoryTest, StoredListMatchesTheWrittenLayoutAndFitsTheReservedBytes) {
    NetMessageHistoryList list(10);
    std::vector<ZKTest::StoredHistoryRecord> expected;
    for (zk_uint32 i = 0; i < 10; ++i) {
        const NetMessageHistoryRecord record = MakeRecord(100 + i);
        list.Insert(list.Count(), record);
        ZKTest::StoredHistoryRecord stored;
        stored.kind = record.kind;
        stored.messageId = record.messageId;
        stored.place = Bytes(record.place.begin(), record.place.end());
        stored.content = Bytes(record.content.begin(), record.content.end());
        stored.count = record.count;
        stored.flag = record.flag;
        expected.push_back(stored);
    }
    // Exactly the reserved size, so a successful write shows that a full list of ten fits.
    zk_uint8 buffer[NetMessageHistoryList::kReservedSize];
    ZKIO::ZKMemoryOutputStream out(buffer, sizeof(buffer));
    ASSERT_TRUE(WriteList(list, out));
    // The header takes 8 bytes and a record 50: 8 + 10 * 50 = 508.
    ASSERT_EQ(out.GetSize(), 508u);
    EXPECT_EQ(Bytes(buffer, buffer + out.GetSize()), ZKTest::WriteStoredHistoryList(5, expected));

    NetMessageHistoryList back(10);
    ZKIO::ZKMemoryInputStream in(buffer, out.GetSize());
    ASSERT_TRUE(ReadList(back, in));
    ASSERT_EQ(back.Count(), 10u);
    EXPECT_EQ(back.At(9).messageId, 109u);
    EXPECT_EQ(back.At(9).place, list.At(9).place);
    EXPECT_EQ(back.At(9).flag, 6);

    // No room for another record after the header and ten.
    ZKIO::ZKMemoryOutputStream small(buffer, 500);
    // In 500 bytes the header and nine records use 458, which leaves 42 where the tenth record
    // needs 50.
    EXPECT_FALSE(WriteList(list, small));
}

TEST(NetMessageHistoryTest, ReadsVersionFourWithoutFlagAndRefusesOthers) {
    ZKTest::StoredHistoryRecord old;
    // An older record may sit inside a version 5 list, because the reader looks at the version of
    // the record itself.
    old.version = 4;
    old.messageId = 55;
    old.count = 2;
    old.flag = 9;  // not written for version 4
    ZKTest::StoredHistoryRecord current;
    current.messageId = 56;
    current.flag = 1;
    const Bytes list = ZKTest::WriteStoredHistoryList(5, {old, current});
    EXPECT_EQ(list.size(), 8u + 49u + 50u);
    NetMessageHistoryList read(10);
    ZKIO::ZKMemoryInputStream in(list.data(), static_cast<zk_uint32>(list.size()));
    ASSERT_TRUE(ReadList(read, in));
    ASSERT_EQ(read.Count(), 2u);
    EXPECT_EQ(read.At(0).messageId, 55u);
    // The stored form has no flag byte here, which is the one byte between 49 and 50, so the flag
    // reads as 0 and not as the 9 set above.
    EXPECT_EQ(read.At(0).flag, 0);
    EXPECT_EQ(read.At(0).count, 2u);
    EXPECT_EQ(read.At(1).messageId, 56u);
    EXPECT_EQ(read.At(1).flag, 1);

    struct Case {
        const char* name;
        Bytes bytes;
        zk_uint32 capacity;
    };
    ZKTest::StoredHistoryRecord six;
    six.version = 6;
    Bytes cut = ZKTest::WriteStoredHistoryList(5, {current});
    // One byte short of a whole record: the header reads well and the failure comes inside the
    // record.
    cut.pop_back();
    const Case refused[] = {
        {"list version 4", ZKTest::WriteStoredHistoryList(4, {current}), 10},
        {"more records than the capacity", ZKTest::WriteStoredHistoryList(5, {current, current}), 1},
        {"record version 6", ZKTest::WriteStoredHistoryList(5, {six}), 10},
        {"record cut short", cut, 10},
        {"header cut short", Bytes{5, 0, 0, 0, 1}, 10},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        NetMessageHistoryList target(c.capacity);
        // Filled beforehand, so the count of 0 below shows that a refused read empties the list
        // instead of keeping the old contents.
        target.Insert(0, MakeRecord(1));
        ZKIO::ZKMemoryInputStream stream(c.bytes.data(), static_cast<zk_uint32>(c.bytes.size()));
        EXPECT_FALSE(ReadList(target, stream));
        EXPECT_EQ(target.Count(), 0u);
    }

    // A record left as it was by a refused read; runtime cleared by a good one.
    class Link : public NetMessageHistoryLink {
    public:
        void OnCountRaised(zk_uint32) override {}
    } link;
    NetMessageHistoryRecord record = MakeRecord(7);
    record.runtime = &link;
    const Bytes bad = ZKTest::WriteStoredHistoryRecord(six);
    ZKIO::ZKMemoryInputStream badIn(bad.data(), static_cast<zk_uint32>(bad.size()));
    EXPECT_FALSE(ReadRecord(record, badIn));
    EXPECT_EQ(record.messageId, 7u);
    const Bytes good = ZKTest::WriteStoredHistoryRecord(current);
    ZKIO::ZKMemoryInputStream goodIn(good.data(), static_cast<zk_uint32>(good.size()));
    EXPECT_TRUE(ReadRecord(record, goodIn));
    EXPECT_EQ(record.runtime, nullptr);
}

TEST(NetMessageHistoryTest, PacksAndUnpacksPlaces) {
    // The packing step is 1/32 and these values are multiples of it, so the round trip is exact:
    // 12.5 * 32 = 400, -1 * 32 = -32 and 100.03125 * 32 = 3201.
    const zk_float32 position[3] = {12.5f, -1.0f, 100.03125f};
    // The first eight bytes are kept as the location; the last four become a word, low byte first,
    // so 44 33 22 11 gives 0x11223344.
    const zk_uint8 location[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0x44, 0x33, 0x22, 0x11};
    const NetMessagePlace place = MakePlace(position, 1.0f, 9, location);
    EXPECT_EQ(place.w, 1.0f);
    EXPECT_EQ(place.word, 0x11223344u);
    std::vector<zk_uint8> packed;
    ASSERT_TRUE(PackPlace(place, packed));
    ZKTest::PackedPlaceFields fields;
    fields.x = 400;
    fields.y = -32;
    fields.z = 3201;
    fields.angle = 40;
    fields.placeByte = 9;
    fields.location = {1, 2, 3, 4, 5, 6, 7, 8};
    fields.word = 0x11223344;
    EXPECT_EQ(packed, ZKTest::WritePackedPlace(fields));

    // An angle past pi is wrapped before it is quantised.
    NetMessagePlace turned = place;
    turned.angle = 1.0f + 2.0f * 3.14159265f;
    ASSERT_TRUE(PackPlace(turned, packed));
    EXPECT_EQ(packed[10], 40);

    NetMessagePlace out;
    // 77 is a marker: the place byte 9 must overwrite it here, while the version 1 form further
    // down must leave it standing.
    out.placeByte = 77;
    ASSERT_TRUE(UnpackPlace(packed.data(), 24, out));
    EXPECT_FLOAT_EQ(out.x, 12.5f);
    EXPECT_FLOAT_EQ(out.y, -1.0f);
    EXPECT_FLOAT_EQ(out.z, 100.03125f);
    // The angle travels in one byte, where 1 radian is 40. A step is therefore about 0.025 and the
    // result can only be close.
    EXPECT_NEAR(out.angle, 1.0f, 0.03f);
    EXPECT_EQ(out.placeByte, 9);
    EXPECT_EQ(out.location, place.location);
    EXPECT_EQ(out.word, 0x11223344u);

    fields.version = 1;
    const Bytes v1 = ZKTest::WritePackedPlace(fields);
    out.placeByte = 77;
    ASSERT_TRUE(UnpackPlace(v1.data(), 24, out));
    EXPECT_EQ(out.placeByte, 77) << "version 1 has no place byte";

    // The all-ones version is what a fresh record's place starts with, so a place that was not
    // filled in is refused like 0 and 3.
    for (zk_uint32 version : {0u, 3u, 0xFFFFFFFFu}) {
        fields.version = version;
        const Bytes bad = ZKTest::WritePackedPlace(fields);
        EXPECT_FALSE(UnpackPlace(bad.data(), 24, out)) << version;
    }
    // The length must be exactly 24. The same bytes are refused with one more or one less, and
    // null is refused even with the right length.
    Bytes longer = v1;
    longer.push_back(0);
    EXPECT_FALSE(UnpackPlace(longer.data(), 25, out));
    EXPECT_FALSE(UnpackPlace(v1.data(), 23, out));
    EXPECT_FALSE(UnpackPlace(nullptr, 24, out));
}

class CountingLink : public NetMessageHistoryLink {
public:
    void OnCountRaised(zk_uint32 count) override { counts.push_back(count); }
    std::vector<zk_uint32> counts;
};

TEST(NetMessageHistoryTest, ListOperationsFindRecordsById) {
    NetMessageHistoryList list(5);
    for (zk_uint32 id : {10u, 20u, 30u}) list.Insert(list.Count(), MakeRecord(id));
    list.Insert(1, MakeRecord(15));
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.At(1).messageId, 15u);
    EXPECT_EQ(list.At(2).messageId, 20u);

    CountingLink link;
    // SetRuntime takes a position, while SetCount, RaiseCount and Remove take a message id.
    // Position 2 is the record with id 20; position 99 is past the end and ignored.
    list.SetRuntime(2, &link);
    list.SetRuntime(99, &link);
    list.SetCount(20, 4);
    // Adds one, returns the new count and tells the record's link if it has one: id 20 goes from 4
    // to 5 and is reported, while id 10 has no link and is raised silently.
    EXPECT_EQ(list.RaiseCount(20), 5u);
    EXPECT_EQ(list.RaiseCount(10), 0x01020305u);
    EXPECT_EQ(link.counts, (std::vector<zk_uint32>{5}));

    // An unknown id changes nothing.
    EXPECT_EQ(list.RaiseCount(99), 0u);
    list.SetCount(99, 1);
    EXPECT_EQ(list.At(2).count, 5u);
    EXPECT_EQ(list.At(0).count, 0x01020305u);
    EXPECT_EQ(list.At(1).count, 0x01020304u);

    EXPECT_TRUE(list.Remove(15));
    EXPECT_FALSE(list.Remove(15));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.At(0).messageId, 10u);
    EXPECT_EQ(list.At(1).messageId, 20u);
    EXPECT_EQ(list.At(2).messageId, 30u);

    // The key has 25 bytes: the 24 of the place, then 6, the value MakeRecord puts in flag.
    const std::array<zk_uint8, 25> key = GetPlaceKey(list.At(0));
    EXPECT_EQ(key[0], 0xA0);
    EXPECT_EQ(key[23], 0xA0 + 23);
    EXPECT_EQ(key[24], 6);
}

}  // namespace NetMessageHistoryTest
