// The application data record read from and written to its bytes: the versions and lengths that
// parse, the default record for everything else, text fields bounded in memory, and the round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/PlayerInfoRecordWriter.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"

namespace NetSvrPlayerAppDataTest {

// Builds a record whose fields hold nonzero values that differ from one another, so a field read
// from the wrong place or left out shows up.
ZKTest::PlayerInfoRecordFields Sample(std::int32_t version) {
    ZKTest::PlayerInfoRecordFields fields;
    fields.version = version;
    fields.reserved = 0xA1B2C3D4u;
    fields.value1 = -7;
    fields.value2 = 123456;
    fields.platformUserId = u"0110000100000001";
    fields.characterName = u"Solaire";
    // This byte lies beyond the first 56, so the older form cannot carry it and must read it back
    // as 0.
    fields.tail[5] = 0x5A;
    return fields;
}

TEST(NetSvrPlayerAppData, OnlyAKnownVersionOfItsExactLengthParses) {
    struct Case {
        const char* what;
        std::vector<zk_uint8> bytes;
        zk_int32 parsed;  // 0: parses
        zk_int32 version;
    };
    // Version and length are accepted only as a pair: 101 with 120 bytes, or 100 with 56. Swapping
    // the lengths is refused, and so is a single byte more or less. Refused input does not leave
    // its own version behind: 102 and the crossed 100 both come back as 101, the version of the
    // default record.
    const Case cases[] = {
        {"current form", ZKTest::BuildPlayerInfoRecord(Sample(101)), 0, 101},
        {"older form, 56 bytes", ZKTest::BuildPlayerInfoRecord(Sample(100), 56), 0, 100},
        {"older version at 120 bytes", ZKTest::BuildPlayerInfoRecord(Sample(100)), 1, 101},
        {"current version at 56 bytes", ZKTest::BuildPlayerInfoRecord(Sample(101), 56), 1, 101},
        {"one byte short", ZKTest::BuildPlayerInfoRecord(Sample(101), 119), 1, 101},
        {"one byte long", ZKTest::BuildPlayerInfoRecord(Sample(101), 121), 1, 101},
        {"unknown version", ZKTest::BuildPlayerInfoRecord(Sample(102)), 1, 101},
        {"three bytes", {101, 0, 0}, 1, 101},
        {"empty", {}, 1, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetSvrPlayerAppData record;
        EXPECT_EQ(record.Parse(c.bytes), c.parsed);
        EXPECT_EQ(record.version, c.version);
        // ParseAppData returns only the record and no error value, so its caller sees refused
        // input as the default record.
        EXPECT_EQ(ParseAppData(c.bytes).version, c.version);
        // The samples carry -7 and a name, so zeros here show that nothing of the refused bytes
        // was kept.
        if (c.parsed != 0) {
            EXPECT_EQ(record.value1, 0);
            EXPECT_EQ(record.characterName[0], 0);
        }
    }
}

TEST(NetSvrPlayerAppData, FieldsReadInPlaceAndTheOlderFormIsZeroPastItsEnd) {
    const NetSvrPlayerAppData record = ParseAppData(ZKTest::BuildPlayerInfoRecord(Sample(101)));
    EXPECT_EQ(record.reserved, 0xA1B2C3D4u);
    EXPECT_EQ(record.value1, -7);
    EXPECT_EQ(record.value2, 123456);
    EXPECT_EQ(std::u16string(record.platformUserId), u"0110000100000001");
    EXPECT_EQ(std::u16string(record.characterName), u"Solaire");
    EXPECT_EQ(record.tail[5], 0x5A);

    // 56 bytes reach three units into the name.
    const NetSvrPlayerAppData old = ParseAppData(ZKTest::BuildPlayerInfoRecord(Sample(100), 56));
    EXPECT_EQ(old.version, 100);
    // The name begins at byte 50: three units of two bytes each end exactly at 56. The units after
    // that are zero, which ends the text.
    EXPECT_EQ(std::u16string(old.characterName), u"Sol");
    EXPECT_EQ(old.tail[5], 0);
}

TEST(NetSvrPlayerAppData, FullTextFieldsStillEndInMemoryAndTheBytesRoundTrip) {
    ZKTest::PlayerInfoRecordFields fields = Sample(101);
    // Both texts fill their fields, so the bytes hold no terminator for either. The record in
    // memory has to add one, because building a u16string from the array reads on until it meets a
    // zero.
    fields.characterName = std::u16string(32, u'W');
    fields.platformUserId = std::u16string(17, u'F');  // no terminator in its 17 units
    const std::vector<zk_uint8> bytes = ZKTest::BuildPlayerInfoRecord(fields);
    const NetSvrPlayerAppData record = ParseAppData(bytes);
    EXPECT_EQ(std::u16string(record.characterName), std::u16string(32, u'W'));
    EXPECT_EQ(std::u16string(record.platformUserId), std::u16string(17, u'F'));
    std::vector<zk_uint8> written = {9, 9};
    SerializeAppData(record, &written);
    // The two bytes that were in the vector beforehand are gone, so SerializeAppData replaces the
    // contents and does not append.
    EXPECT_EQ(written, bytes);

    NetSvrPlayerAppData reset = record;
    // Reset gives version 0, unlike the default record of a refused parse, which has version 101.
    reset.Reset();
    EXPECT_EQ(reset.version, 0);
    EXPECT_EQ(reset.characterName[0], 0);
}

TEST(NetSvrPlayerAppData, APlatformIdIsExactlySixteenHexDigits) {
    struct Case {
        std::u16string text;
        bool accepted;
    };
    // Fifteen and seventeen digits fail on length, the letter g fails as a digit, and the leading
    // space is refused and not skipped.
    const Case cases[] = {{u"0123456789abcdef", true}, {u"0123456789ABCDEF", true}, {u"0123456789abcde", false},
                          {u"0123456789abcdef0", false}, {u"0123456789abcdeg", false}, {u" 123456789abcdef", false},
                          {u"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // Eighteen units leave a zero behind even the seventeen-digit text, while the parser is
        // told 17, the width of the field in the record.
        zk_wchar text[18] = {};
        for (zk_size_t i = 0; i < c.text.size(); ++i) text[i] = c.text[i];
        zk_uint64 id = 0;
        EXPECT_EQ(ParsePlatformUserId(text, 17, &id), c.accepted);
        // Both accepted texts spell the same number, so upper and lower case must give the same
        // id.
        if (c.accepted) EXPECT_EQ(id, 0x0123456789ABCDEFull);
    }
}

}  // namespace NetSvrPlayerAppDataTest
