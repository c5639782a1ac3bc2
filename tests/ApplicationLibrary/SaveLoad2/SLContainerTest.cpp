// The container operations against files: the byte layout of a whole write, opening, reading an
// entry, rewriting one in place, carrying entries over, the size checks, and the invariant stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TraceCapture.h"
#include "SaveLoadTestSupport.h"

namespace SLContainerTest {

using SaveLoad2::SLContainerReader;
using SaveLoad2::SLLoadContent;
using SaveLoad2::SLSaveContent;
using SaveLoadTestSupport::Bytes;
using SaveLoadTestSupport::MakeFormat;
using SaveLoadTestSupport::Pattern;
using SaveLoadTestSupport::ScopedProperty;
using ZKTest::SaveContainerFault;

// Pairs the library's writer and reader with an independent reader and writer from the test
// support, so a mistake made on both sides of the library still shows. An enciphered entry of n
// bytes is stored as a 16-byte digest, a 16-byte IV, and 4 + n bytes rounded up to 16. Most sizes
// below follow from that: 40 bytes give 48 + 32 = 80.
class SaveContainerTest : public SaveLoadTestSupport::ContainerTest {
protected:
    // Writes a container of the entries through the library and answers the file.
    Bytes WriteThroughLibrary(const std::vector<std::pair<zk_int32, Bytes>>& entries,
                              const SaveLoad2::SLCipherContext& context, const std::string& name = "save.sl2") {
        std::vector<std::pair<zk_int32, zk_int32>> described;
        // The declared size is 0 for entries that get their data through SetEntryData, so the
        // file's sizes come from the data itself.
        for (const auto& entry : entries) described.emplace_back(entry.first, 0);
        SLSaveContent content(MakeFormat(described));
        for (const auto& [index, data] : entries) EXPECT_TRUE(content.SetEntryData(index, data.data(), zk_uint32(data.size())));
        // EXPECT instead of ASSERT, since a gtest ASSERT returns without a value and cannot be
        // used in a function that returns one. After a failed write the caller goes on with
        // whatever Read finds.
        EXPECT_EQ(SaveLoad2::WriteContainer(content, Path(name).c_str(), context), 0);
        return Read(name);
    }
    // What a load of the entries reads back through the library; the codes per entry.
    std::vector<zk_int32> ReadThroughLibrary(const std::string& name, const std::vector<zk_int32>& indices,
                                             const SaveLoad2::SLCipherContext& context, std::vector<Bytes>& data,
                                             zk_int32 mountResult = 0) {
        SLLoadContent content(MakeFormat([&] {
            std::vector<std::pair<zk_int32, zk_int32>> described;
            for (zk_int32 index : indices) described.emplace_back(index, 0);
            return described;
        }()));
        SLContainerReader reader;
        EXPECT_EQ(reader.OpenContainer(Path(name).c_str(), content.GetFormat(), true), mountResult);
        std::vector<zk_int32> codes;
        data.clear();
        // A failing entry does not end the loop. Its code is kept and the next entry is still
        // read, which lets tests show that damage to one entry leaves its neighbours readable.
        for (zk_int32 index : indices) {
            EXPECT_TRUE(content.RequestEntry(index));
            codes.push_back(SaveLoad2::ReadEntry(*content.GetEntry(index), context));
            const SaveLoad2::SLLoadSlot* slot = content.GetEntry(index);
            // The bytes are copied out because the slot belongs to the local content, which ends
            // with this function. A slot without data becomes an empty Bytes, so data keeps one
            // element per index.
            data.push_back(slot->data != nullptr ? Bytes(slot->data, slot->data + slot->size) : Bytes());
        }
        reader.CloseContainer();
        return codes;
    }
    std::string Name16(const Bytes& file, size_t at) {
        std::string name;
        // Walks two bytes at a time to a zero unit or the end of the file and keeps the low byte,
        // which is enough for the ASCII names used here.
        for (; at + 1 < file.size() && (file[at] | file[at + 1]) != 0; at += 2) name += char(file[at]);
        return name;
    }
};

TEST_F(SaveContainerTest, AWholeWriteLaysTheFileOutByteForByte) {
    // The sizes lie on both sides of a block edge: 4 + 12 = 16 is one block and 4 + 13 = 17 needs
    // two. With digest and IV that makes 48 and 64 stored bytes.
    const Bytes a = Pattern(12, 1), b = Pattern(13, 2);
    const Bytes file = WriteThroughLibrary({{7, a}, {8, b}}, cipher);
    // 0xC0 is the data start: a header of 0x40, two records of 32 bytes and 64 bytes of padded
    // names.
    ASSERT_EQ(file.size(), 0xC0u + 48 + 64);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "BND4");
    for (size_t at : {4, 5, 6, 7, 8, 9, 0x0B}) EXPECT_EQ(file[at], 0) << at;
    EXPECT_EQ(file[0x0A], 1);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&file[0x0C]), 2u);
    EXPECT_EQ(ZKUT::LoadLittleEndian64(&file[0x10]), 0x40u);
    EXPECT_EQ(std::string(file.begin() + 0x18, file.begin() + 0x20), "082a0244");
    EXPECT_EQ(ZKUT::LoadLittleEndian64(&file[0x20]), 32u);
    EXPECT_EQ(ZKUT::LoadLittleEndian64(&file[0x28]), 0xC0u);  // names 2 * 26 = 52 bytes, padded to 64
    EXPECT_EQ(file[0x30], 1);
    EXPECT_EQ(file[0x31], 0x20);
    for (size_t at = 0x32; at < 0x40; ++at) EXPECT_EQ(file[at], 0) << at;
    const zk_uint8 start[8] = {0x50, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // Expected values per record. Names start at 0x80, right after the two records, and take 26
    // bytes each (12 characters and a terminator of two bytes each). The second entry's data
    // follows the first directly at 0xC0 + 48. Padding is 0 because enciphered sizes are already
    // multiples of 16.
    struct Record {
        zk_uint64 stored;
        zk_uint32 offset, name, padding;
    } expected[2] = {{48, 0xC0, 0x80, 0}, {64, 0xC0 + 48, 0x80 + 26, 0}};
    for (int i = 0; i < 2; ++i) {
        const zk_uint8* record = &file[0x40 + 32 * i];
        EXPECT_EQ(std::memcmp(record, start, 8), 0);
        EXPECT_EQ(ZKUT::LoadLittleEndian64(record + 8), expected[i].stored);
        EXPECT_EQ(ZKUT::LoadLittleEndian32(record + 0x10), expected[i].offset);
        EXPECT_EQ(ZKUT::LoadLittleEndian32(record + 0x14), expected[i].name);
        EXPECT_EQ(ZKUT::LoadLittleEndian32(record + 0x18), expected[i].padding);
        EXPECT_EQ(ZKUT::LoadLittleEndian32(record + 0x1C), 0u);
    }
    // The number in the name counts from entry 7, so entry 7 is 000 and entry 8 is 001.
    EXPECT_EQ(Name16(file, 0x80), "USER_DATA000");
    EXPECT_EQ(Name16(file, 0x80 + 26), "USER_DATA001");

    // The oracle checks each digest and deciphers with the entry's own IV and the test's key.
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(file, key);
    // The views are indexed below, so a file that does not parse has to end the test here.
    ASSERT_TRUE(view.parsed) << view.error;
    EXPECT_TRUE(view.tight);
    ASSERT_EQ(view.records.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(view.records[i].digestMatches);
        EXPECT_TRUE(view.records[i].dataOk);
    }
    EXPECT_EQ(view.records[0].data, a);  // 4 + 12 fills one block: no padding bytes
    EXPECT_EQ(view.records[1].data, b);
    // Two writes of the same data differ: every entry gets a fresh IV.
    const Bytes again = WriteThroughLibrary({{7, a}, {8, b}}, cipher, "again.sl2");
    // Bytes 16 to 31 of the first entry are its IV, after the 16-byte digest.
    EXPECT_NE(Bytes(again.begin() + 0xC0 + 16, again.begin() + 0xC0 + 32), Bytes(file.begin() + 0xC0 + 16, file.begin() + 0xC0 + 32));
}

TEST_F(SaveContainerTest, WithoutAKeyEntriesAreStoredPlainAndPadded) {
    const Bytes a = Pattern(12, 3), b = Pattern(29, 4);
    const Bytes file = WriteThroughLibrary({{6, a}, {255, b}}, plain);
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(file, Bytes());
    ASSERT_TRUE(view.parsed) << view.error;
    ASSERT_EQ(view.records.size(), 2u);
    EXPECT_TRUE(view.tight);
    EXPECT_EQ(view.records[0].name, "PRELOAD_DATA");
    // Entry 255 is 255 - 7 = 248. Entry 6 comes before the numbered names and has one of its own.
    EXPECT_EQ(view.records[1].name, "USER_DATA248");
    // Without a key there is neither length prefix nor IV: a 16-byte digest and the data. 16 + 12
    // = 28 needs 4 bytes to reach 32, and 16 + 29 = 45 needs 3 to reach 48. The stored size leaves
    // that padding out, and the record keeps it in its own field.
    EXPECT_EQ(view.records[0].stored, 28u);
    EXPECT_EQ(view.records[0].padding, 4u);
    EXPECT_EQ(view.records[1].stored, 45u);
    EXPECT_EQ(view.records[1].padding, 3u);
    EXPECT_EQ(view.records[0].data, a);
    EXPECT_EQ(view.records[1].data, b);
    EXPECT_TRUE(view.records[0].digestMatches && view.records[1].digestMatches);
}

TEST_F(SaveContainerTest, TheTitleChecksumSwitchAndADescriptionWithoutContainerEntries) {
    zk_uint8 field[8];
    SaveLoad2::ComputeTitleChecksum(ZKTX::ZKWString(u"TitleA"), field);
    EXPECT_EQ(std::string(field, field + 8), "082a0244");
    // The test support computes the checksum by itself and must agree with the library. The field
    // is 8 characters without a terminator, so the string is built from a range.
    EXPECT_EQ(ZKTest::SaveTitleChecksum("Greyvault2"), [&] {
        SaveLoad2::ComputeTitleChecksum(ZKTX::ZKWString(u"Greyvault2"), field);
        return std::string(field, field + 8);
    }());

    SaveLoad2::SLContentFormat format = MakeFormat({{7, 4}});
    // With the switch off the eight checksum bytes stay zero. Such a file opens under any title,
    // as the open test below shows.
    format.SetTitleChecksum(false);
    SLSaveContent content(format);
    const zk_uint8 data[4] = {1, 2, 3, 4};
    ASSERT_TRUE(content.SetEntryData(7, data, 4));
    ASSERT_EQ(SaveLoad2::WriteContainer(content, Path("off.sl2").c_str(), cipher), 0);
    const Bytes off = Read("off.sl2");
    EXPECT_EQ(Bytes(off.begin() + 0x18, off.begin() + 0x20), Bytes(8, 0));

    // Entries 0 to 5 never reach the container: a header alone.
    SLSaveContent system(MakeFormat({{0, 4}, {5, 0}}));
    // The content accepts data for entry 0, and yet the container written from it has no record
    // for it.
    ASSERT_TRUE(system.SetEntryData(0, data, 4));
    ASSERT_EQ(SaveLoad2::WriteContainer(system, Path("empty.sl2").c_str(), cipher), 0);
    const Bytes empty = Read("empty.sl2");
    ASSERT_EQ(empty.size(), 0x40u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&empty[0x0C]), 0u);
    // With no records and no names the data start falls right behind the header, at 0x40, which is
    // also the file size.
    EXPECT_EQ(ZKUT::LoadLittleEndian64(&empty[0x28]), 0x40u);
}

TEST_F(SaveContainerTest, OpenContainerRefusesWhatIsNotThisTitlesContainer) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    const std::vector<ZKTest::SaveContainerEntry> entries = {{7, Pattern(40, 5)}, {8, Pattern(9, 6)}};
    // The codes tell the failures apart: 4 for contents that are refused, 6 for a table that is
    // cut short or a data start that is too low. A path that is not an existing file gives 5,
    // checked after the loop.
    struct Case {
        const char* name;
        SaveContainerFault fault;
        zk_int32 expected;
    } cases[] = {
        {"good", SaveContainerFault::kNone, 0},
        {"magic", SaveContainerFault::kBadMagic, 4},
        {"byte4", SaveContainerFault::kFlagByte4, 4},
        {"byte5", SaveContainerFault::kFlagByte5, 4},
        {"checksum", SaveContainerFault::kForeignChecksum, 4},
        {"truncated", SaveContainerFault::kTruncatedTable, 6},
        {"datastart", SaveContainerFault::kDataStartLow, 6},
        {"pastfile", SaveContainerFault::kRecordPastFile, 4},
    };
    const SaveLoad2::SLContentFormat format = MakeFormat({{7, 0}, {8, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, ZKTest::WriteSaveContainer(entries, options, c.fault));
        // Mounting must not change the verdict. A refused file leaves the reader neither open nor
        // mounted, and closing such a reader still answers 0.
        for (bool mount : {false, true}) {
            SLContainerReader reader;
            EXPECT_EQ(reader.OpenContainer(Path(c.name).c_str(), format, mount), c.expected);
            EXPECT_EQ(reader.IsOpen(), c.expected == 0);
            EXPECT_EQ(reader.IsMounted(), c.expected == 0 && mount);
            EXPECT_EQ(reader.CloseContainer(), 0);
        }
    }
    SLContainerReader reader;
    EXPECT_EQ(reader.OpenContainer(Path("missing.sl2").c_str(), format, false), 5);
    EXPECT_EQ(reader.OpenContainer(folder.wideRoot.c_str(), format, false), 5);  // a folder is no file

    // A checksum of zeros opens under any title id; a set one only under its own.
    options.checksum = false;
    Write("zeros", ZKTest::WriteSaveContainer(entries, options));
    const ScopedProperty other(u"Windows.Title.ID", u"Other");
    // Made after the title property has changed, so this format expects another checksum than the
    // one made above. That is why "good", which opened before, now answers 4.
    const SaveLoad2::SLContentFormat otherTitle = MakeFormat({{7, 0}});
    EXPECT_EQ(reader.OpenContainer(Path("zeros").c_str(), otherTitle, false), 0);
    EXPECT_NE(reader.FindRecord(ZKTX::ZKWString(u"USER_DATA001")), nullptr);
    EXPECT_EQ(reader.FindRecord(ZKTX::ZKWString(u"USER_DATA002")), nullptr);
    EXPECT_EQ(reader.OpenContainer(Path("good").c_str(), otherTitle, false), 4);
}

TEST_F(SaveContainerTest, ReadEntryDeliversTheDataOrSaysWhatIsWrong) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    const std::vector<ZKTest::SaveContainerEntry> entries = {{7, Pattern(40, 7)}, {8, Pattern(28, 8)}};
    Write("good", ZKTest::WriteSaveContainer(entries, options));
    std::vector<Bytes> data;
    // Written by the test's own writer, read by the library: the formats agree.
    EXPECT_EQ(ReadThroughLibrary("good", {7, 8, 9}, cipher, data), (std::vector<zk_int32>{0, 0, 5}));
    EXPECT_EQ(data[0], entries[0].data);
    EXPECT_EQ(data[1], entries[1].data);

    struct Case {
        const char* name;
        SaveContainerFault fault;
        zk_int32 expected;
    } cases[] = {
        {"length", SaveContainerFault::kOversizedLength, 4},
        {"digest", SaveContainerFault::kFlippedDigest, 4},
        {"empty", SaveContainerFault::kDigestOnlyEntry, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, ZKTest::WriteSaveContainer(entries, options, c.fault));
        // The fault sits in the first entry. The second must still read with code 0, so one bad
        // entry does not cost the others. An entry that holds just its digest answers 5, the same
        // as an absent one.
        EXPECT_EQ(ReadThroughLibrary(c.name, {7, 8}, cipher, data), (std::vector<zk_int32>{c.expected, 0}));
        EXPECT_TRUE(data[0].empty());
        EXPECT_EQ(data[1], entries[1].data);
    }

    // Without a key the stored bytes are the data.
    Write("plain", ZKTest::WriteSaveContainer(entries, ZKTest::SaveContainerOptions()));
    EXPECT_EQ(ReadThroughLibrary("plain", {7, 8}, plain, data), (std::vector<zk_int32>{0, 0}));
    EXPECT_EQ(data[0], entries[0].data);
}

TEST_F(SaveContainerTest, UpdateEntryRewritesTheEntryAndOnlyTheRecordOfAChangedSize) {
    const Bytes file = WriteThroughLibrary({{7, Pattern(40, 9)}, {8, Pattern(20, 10)}}, cipher);
    const zk_uint32 entryAt = ZKUT::LoadLittleEndian32(&file[0x40 + 0x10]);
    // 4 + 40 rounds up to 48, and digest and IV bring it to 80. This is entry 7's whole room,
    // since its padding is 0.
    ASSERT_EQ(ZKUT::LoadLittleEndian64(&file[0x40 + 8]), 80u);

    SLSaveContent content(MakeFormat({{7, 0}, {8, 0}}));
    const Bytes shorter = Pattern(10, 11);
    // 4 + 10 fits one block, so the new stored size is 16 + 32 = 48 in a room of 80.
    ASSERT_TRUE(content.SetEntryData(7, shorter.data(), 10));
    {
        SLContainerReader reader;
        // UpdateEntry finds the entry's place through this reader's table, so the container must
        // be open before the call. It is opened unmounted here.
        ASSERT_EQ(reader.OpenContainer(Path("save.sl2").c_str(), content.GetFormat(), false), 0);
        EXPECT_EQ(SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *content.GetEntry(7), reader, cipher), 0);
    }
    const Bytes after = Read("save.sl2");
    ASSERT_EQ(after.size(), file.size());
    // The record: stored size b = 48, padding c - b = 80 - 48; every other field as it was.
    const zk_uint8* record = &after[0x40];
    EXPECT_EQ(ZKUT::LoadLittleEndian64(record + 8), 48u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(record + 0x18), 32u);
    // The three comparisons cover the rest of the record: the first 8 bytes, the two offsets at
    // 0x10 and 0x14, and the last 4 bytes.
    EXPECT_EQ(std::memcmp(record, &file[0x40], 8), 0);
    EXPECT_EQ(std::memcmp(record + 0x10, &file[0x40 + 0x10], 8), 0);
    EXPECT_EQ(std::memcmp(record + 0x1C, &file[0x40 + 0x1C], 4), 0);
    // Outside the entry's room (and its record's two fields) not a byte changed.
    for (size_t at = 0; at < file.size(); ++at) {
        const bool inRoom = at >= entryAt && at < entryAt + 80;
        // In the first record, which starts at 0x40, the stored size is at 0x48 to 0x4F and the
        // padding at 0x58 to 0x5B.
        const bool inRecord = (at >= 0x48 && at < 0x50) || (at >= 0x58 && at < 0x5C);
        if (!inRoom && !inRecord) {
            ASSERT_EQ(after[at], file[at]) << at;
        }
    }
    ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(after, key);
    ASSERT_TRUE(view.parsed) << view.error;
    EXPECT_TRUE(view.records[0].digestMatches && view.records[0].dataOk);
    EXPECT_EQ(view.records[0].data, shorter);
    EXPECT_EQ(view.records[1].data, Pattern(20, 10));
    std::vector<Bytes> data;
    EXPECT_EQ(ReadThroughLibrary("save.sl2", {7, 8}, cipher, data), (std::vector<zk_int32>{0, 0}));
    EXPECT_EQ(data[0], shorter);

    // The same stored size leaves the record alone.
    SLSaveContent same(MakeFormat({{7, 0}, {8, 0}}));
    const Bytes sameSize = Pattern(12, 12);  // 12 + 20 -> 32 + 16 = 48, as now
    ASSERT_TRUE(same.SetEntryData(7, sameSize.data(), 12));
    SLContainerReader reader;
    ASSERT_EQ(reader.OpenContainer(Path("save.sl2").c_str(), same.GetFormat(), false), 0);
    EXPECT_EQ(SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *same.GetEntry(7), reader, cipher), 0);
    const Bytes third = Read("save.sl2");
    // All 32 bytes of the first record are compared. The entry's own bytes may differ, since its
    // data is new.
    EXPECT_EQ(Bytes(third.begin() + 0x40, third.begin() + 0x60), Bytes(after.begin() + 0x40, after.begin() + 0x60));
    view = ZKTest::ReadSaveContainer(third, key);
    EXPECT_EQ(view.records[0].data, sameSize);

    // Entries 0 to 5 answer 0 at once; an entry the container lacks 7; one too large for its room 6.
    SLSaveContent other(MakeFormat({{3, 0}, {9, 0}, {8, 0}}));
    const Bytes big = Pattern(100, 13);
    ASSERT_TRUE(other.SetEntryData(3, big.data(), 4));
    ASSERT_TRUE(other.SetEntryData(9, big.data(), 4));
    // 100 bytes need 4 + 100 rounded up to 112, plus 32, which is 144. Entry 8 was written with 20
    // bytes and has a room of 64.
    ASSERT_TRUE(other.SetEntryData(8, big.data(), 100));
    EXPECT_EQ(SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *other.GetEntry(3), reader, cipher), 0);
    EXPECT_EQ(SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *other.GetEntry(9), reader, cipher), 7);
    EXPECT_EQ(SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *other.GetEntry(8), reader, cipher), 6);
    // Neither the skipped entry nor the two refusals may leave a trace in the file.
    EXPECT_EQ(Read("save.sl2"), third);
}

TEST_F(SaveContainerTest, ARecordWithoutThePresentBitIsNoEntryAndNoRecordReachesPastTheFile) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    const std::vector<ZKTest::SaveContainerEntry> entries = {{7, Pattern(40, 30)}, {8, Pattern(9, 31)}};
    const Bytes small = Pattern(8, 32);
    // Two contents with the same format but data for different entries, so the hidden entry 7 and
    // the intact entry 8 can be tried separately against the same files.
    SLSaveContent seven(MakeFormat({{7, 0}, {8, 0}}));
    ASSERT_TRUE(seven.SetEntryData(7, small.data(), 8));
    SLSaveContent eight(MakeFormat({{7, 0}, {8, 0}}));
    ASSERT_TRUE(eight.SetEntryData(8, small.data(), 8));

    // Inside the file, but not present: neither the reader nor the mounted device knows it.
    const Bytes hidden = ZKTest::WriteSaveContainer(entries, options, SaveContainerFault::kHiddenRecord);
    Write("hidden", hidden);
    std::vector<Bytes> data;
    // Reading a hidden entry answers 5, as for an absent one. Updating it below answers 7, the
    // code for an entry that the container lacks.
    EXPECT_EQ(ReadThroughLibrary("hidden", {7, 8}, cipher, data), (std::vector<zk_int32>{5, 0}));
    {
        SLContainerReader reader;
        ASSERT_EQ(reader.OpenContainer(Path("hidden").c_str(), seven.GetFormat(), false), 0);
        EXPECT_EQ(reader.FindRecord(ZKTX::ZKWString(u"USER_DATA000")), nullptr);
        EXPECT_NE(reader.FindRecord(ZKTX::ZKWString(u"USER_DATA001")), nullptr);
        EXPECT_EQ(SaveLoad2::UpdateEntry(Path("hidden").c_str(), *seven.GetEntry(7), reader, cipher), 7);
    }
    EXPECT_EQ(Read("hidden"), hidden);
    EXPECT_FALSE(SaveLoad2::EntriesFit(seven, Path("hidden").c_str(), cipher));
    // Entry 8 holds 9 bytes in a room of 48, and the 8 new bytes also need 16 + 32 = 48, so they
    // fit exactly.
    EXPECT_TRUE(SaveLoad2::EntriesFit(eight, Path("hidden").c_str(), cipher));

    // A hidden record whose room lies 16 MiB out: the file is no container, so a save writes a
    // whole new one of its own size instead of writing at the record's offset.
    Write("far", ZKTest::WriteSaveContainer(entries, options, SaveContainerFault::kHiddenRecordFar));
    for (bool mount : {false, true}) {
        SLContainerReader reader;
        EXPECT_EQ(reader.OpenContainer(Path("far").c_str(), seven.GetFormat(), mount), 4);
    }
    EXPECT_FALSE(SaveLoad2::EntriesFit(seven, Path("far").c_str(), cipher));
    // An old file that cannot be opened does not make the whole write fail.
    ASSERT_EQ(SaveLoad2::WriteContainer(seven, Path("far").c_str(), cipher), 0);
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(Read("far"), key);
    ASSERT_TRUE(view.parsed) << view.error;
    EXPECT_TRUE(view.tight);
    // Header, one record, one name of 26 bytes padded to 32, and 8 bytes of data stored as 48.
    EXPECT_EQ(Read("far").size(), 0x40u + 32 + 32 + 48);  // entry 8 left out: declared 0, nothing to carry

    // A room larger than one write (stored 2^31 - 16, padding 4 KiB) inside a sparse 3 GiB file:
    // the container is refused before anything is allocated or written, never cut to 32 bits.
    Bytes huge = ZKTest::WriteSaveContainer(entries, options);
    ZKUT::StoreLittleEndian64(&huge[0x40 + 8], 0x7FFFFFF0u);
    // The two fields add up to 0x80000FF0, just over what a signed 32-bit size can hold. Each
    // field alone still fits.
    ZKUT::StoreLittleEndian32(&huge[0x40 + 0x18], 0x1000);
    Write("huge", huge);
    // The file is made longer than the room reaches, so a check against the end of the file cannot
    // be what refuses it.
    std::filesystem::resize_file(folder.Native("huge"), 3ull << 30);
    SLContainerReader reader;
    EXPECT_EQ(reader.OpenContainer(Path("huge").c_str(), seven.GetFormat(), false), 4);
    EXPECT_FALSE(SaveLoad2::EntriesFit(seven, Path("huge").c_str(), cipher));
    // Nor is it counted as room to carry over: 7 is sized by its declared 0 and left out.
    EXPECT_EQ(SaveLoad2::NeededSize(reader, eight, cipher), 0x40u + 32 + 64 + 48);
    EXPECT_EQ(std::filesystem::file_size(folder.Native("huge")), 3ull << 30);
    // Compares just the part that was written, so the test does not have to load 3 GiB.
    Bytes head(huge.size());
    std::ifstream in(folder.Native("huge"), std::ios::binary);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())));
    EXPECT_EQ(head, huge);
}

// Three entries, as the damaged cases name them: 7, 8 and 9.
std::vector<ZKTest::SaveContainerEntry> ThreeEntries() { return {{7, Pattern(40, 40)}, {8, Pattern(300, 41)}, {9, Pattern(9, 42)}}; }

TEST_F(SaveContainerTest, ARecordTableWhoseRoomsAreNotTheirOwnOrWhoseCountIsWrongIsRefused) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    // The value is used by the count cases alone, as the number of records the header claims while
    // three are there. All cases give the same code 4, so the reason can be told from the trace
    // text.
    struct Case {
        const char* name;
        SaveContainerFault fault;
        zk_uint32 value;
        const char* why;
    } cases[] = {
        {"offset0", SaveContainerFault::kOffsetZero, 0, "entry record 2: its data starts before the data start"},
        {"records", SaveContainerFault::kOffsetInRecords, 0, "entry record 2: its data starts before the data start"},
        {"first", SaveContainerFault::kOffsetOfFirst, 0, "its room overlaps another record's"},
        {"into8", SaveContainerFault::kOffsetIntoPrevious, 0, "its room overlaps another record's"},
        {"of8", SaveContainerFault::kOffsetOfPrevious, 0, "its room overlaps another record's"},
        {"unaligned", SaveContainerFault::kOffsetUnaligned, 0, "entry record 2: its data is not 16-aligned"},
        {"padding", SaveContainerFault::kPaddingToFileEnd, 0, "its room overlaps another record's"},
        {"count0", SaveContainerFault::kCountLow, 0, "the data start does not follow the counted records' names"},
        {"count1", SaveContainerFault::kCountLow, 1, "the names do not follow the last counted record"},
        {"count2", SaveContainerFault::kCountLow, 2, "the names do not follow the last counted record"},
        {"flags", SaveContainerFault::kForeignFlags, 0, "entry record 0: its flags are not this format's"},
    };
    // Data is given for entry 9 alone. Entries 7 and 8 are declared with 0 bytes, so they appear
    // in a new file only if they can be carried over from the old one.
    SLSaveContent nine(MakeFormat({{7, 0}, {8, 0}, {9, 0}}));
    const Bytes small = Pattern(9, 43);
    ASSERT_TRUE(nine.SetEntryData(9, small.data(), 9));
    ZKTest::TraceCapture trace;
    // The refusal reason is looked up in the captured trace, so tracing must be on before the
    // first open.
    ZKKR::TraceSetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.faultValue = c.value;
        const Bytes damaged = ZKTest::WriteSaveContainer(ThreeEntries(), options, c.fault);
        Write(c.name, damaged);
        for (bool mount : {false, true}) {
            SLContainerReader reader;
            EXPECT_EQ(reader.OpenContainer(Path(c.name).c_str(), nine.GetFormat(), mount), 4);
            EXPECT_FALSE(reader.IsOpen());
        }
        EXPECT_NE(trace.Text().find(std::string("/") + c.name + " is refused: "), std::string::npos) << trace.Text();
        EXPECT_NE(trace.Text().find(c.why), std::string::npos) << trace.Text();
        // The save that follows writes anew, never into the damaged rooms, and keeps the whole
        // damaged file aside: no entry the count left out, and no byte of any other, is lost.
        EXPECT_FALSE(SaveLoad2::EntriesFit(nine, Path(c.name).c_str(), cipher));
        // Checked before WriteContainer replaces the file: the failed opens and the fit check must
        // have left it as it was.
        EXPECT_EQ(Read(c.name), damaged);
        ASSERT_EQ(SaveLoad2::WriteContainer(nine, Path(c.name).c_str(), cipher), 0);
        EXPECT_EQ(Read(std::string(c.name) + ".unreadable-1"), damaged);
        const ZKTest::SaveContainerView written = ZKTest::ReadSaveContainer(Read(c.name), key);
        ASSERT_TRUE(written.parsed) << written.error;
        // Nothing is carried over from a refused file, so 7 and 8 are left out and the new file
        // holds entry 9 alone.
        ASSERT_EQ(written.records.size(), 1u);
        EXPECT_EQ(written.records[0].data, small);
    }
    ZKKR::TraceSetEnabled(false);

    // A second file kept aside beside the same path takes the next free number.
    const Bytes again = ZKTest::WriteSaveContainer(ThreeEntries(), options, SaveContainerFault::kOffsetOfPrevious);
    Write("of8", again);
    // The first file kept aside for this path, number 1, was made in the loop above and must not
    // be overwritten.
    ASSERT_EQ(SaveLoad2::WriteContainer(nine, Path("of8").c_str(), cipher), 0);
    EXPECT_EQ(Read("of8.unreadable-2"), again);
    // A well-formed file of the same entries opens.
    Write("good", ZKTest::WriteSaveContainer(ThreeEntries(), options));
    SLContainerReader reader;
    EXPECT_EQ(reader.OpenContainer(Path("good").c_str(), nine.GetFormat(), true), 0);
}

TEST_F(SaveContainerTest, AnInPlaceSaveAfterDamageTheTableAcceptsChangesOnlyItsOwnRoomAndRecord) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    // Faults the record table does not reveal, so each of these files still opens. The damage lies
    // in entry 7, or in the flag that makes it present, and the saves go to entries 9 and 8.
    struct Case {
        const char* name;
        SaveContainerFault fault;
        zk_uint32 value;
    } cases[] = {
        {"none", SaveContainerFault::kNone, 0},
        {"digest", SaveContainerFault::kFlippedDigest, 0},
        {"length", SaveContainerFault::kLengthField, 1},
        {"oversized", SaveContainerFault::kOversizedLength, 0},
        {"hidden", SaveContainerFault::kHiddenRecord, 0},
    };
    const SaveLoad2::SLContentFormat format = MakeFormat({{7, 0}, {8, 0}, {9, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.faultValue = c.value;
        const Bytes before = ZKTest::WriteSaveContainer(ThreeEntries(), options, c.fault);
        Write(c.name, before);
        std::vector<Bytes> data;
        // The state of entry 7 before any save. It may be an error code with empty data, and the
        // end of the loop expects exactly the same again.
        const std::vector<zk_int32> codes = ReadThroughLibrary(c.name, {7, 8}, cipher, data);
        // Both entries are saved into the same file one after the other, so the second save meets
        // a table that the first may have changed.
        for (zk_int32 entry : {9, 8}) {
            const zk_uint8* record = &before[0x40 + 32 * static_cast<size_t>(entry - 7)];
            const zk_uint32 at = ZKUT::LoadLittleEndian32(record + 0x10);
            // The room is stored size plus padding, and an update keeps that sum. Entry 8 has 336
            // + 0 before the save; 100 new bytes are stored as 144, leaving 192 of padding. So the
            // numbers taken from the first image stay right for both saves.
            const zk_uint64 room = ZKUT::LoadLittleEndian64(record + 8) + ZKUT::LoadLittleEndian32(record + 0x18);
            // Shorter data: the record's stored size and padding change too.
            SLSaveContent content(format);
            const Bytes fresh = Pattern(entry == 9 ? 9 : 100, static_cast<zk_uint8>(entry));
            ASSERT_TRUE(content.SetEntryData(entry, fresh.data(), zk_uint32(fresh.size())));
            // Taken anew for each save, so that the bytes changed by the previous save are not
            // counted against this one.
            const Bytes current = Read(c.name);
            {
                SLContainerReader reader;
                ASSERT_EQ(reader.OpenContainer(Path(c.name).c_str(), format, false), 0);
                ASSERT_EQ(SaveLoad2::UpdateEntry(Path(c.name).c_str(), *content.GetEntry(entry), reader, cipher), 0);
            }
            const Bytes after = Read(c.name);
            ASSERT_EQ(after.size(), current.size());
            const size_t recordAt = 0x40 + 32 * static_cast<size_t>(entry - 7);
            for (size_t i = 0; i < after.size(); ++i) {
                // The bytes a save may touch are the entry's room, the stored size at record + 8
                // and the padding at record + 0x18.
                const bool own = (i >= at && i < at + room) || (i >= recordAt + 8 && i < recordAt + 16) ||
                                 (i >= recordAt + 0x18 && i < recordAt + 0x1C);
                if (!own) ASSERT_EQ(after[i], current[i]) << "byte " << i << " after saving entry " << entry;
            }
            std::vector<Bytes> reread;
            ReadThroughLibrary(c.name, {entry}, cipher, reread);
            // The code is not checked here. A failed read leaves empty data, which differs from
            // fresh and fails the comparison.
            EXPECT_EQ(reread[0], fresh);
        }
        // Entry 7 reads as it did before the saves: its damage is its own.
        std::vector<Bytes> later;
        EXPECT_EQ(ReadThroughLibrary(c.name, {7}, cipher, later)[0], codes[0]);
        EXPECT_EQ(later[0], data[0]);
    }

    // A file that changed size since its table was read is not written into.
    Write("grown", ZKTest::WriteSaveContainer(ThreeEntries(), options));
    SLSaveContent content(format);
    const Bytes fresh = Pattern(9, 44);
    ASSERT_TRUE(content.SetEntryData(9, fresh.data(), 9));
    SLContainerReader reader;
    ASSERT_EQ(reader.OpenContainer(Path("grown").c_str(), format, false), 0);
    Bytes grown = Read("grown");
    // One byte is added after the reader has taken its table. The records themselves are still
    // right, so the changed file size alone has to stop the update, with code 6.
    grown.push_back(0);
    Write("grown", grown);
    EXPECT_EQ(SaveLoad2::UpdateEntry(Path("grown").c_str(), *content.GetEntry(9), reader, cipher), 6);
    EXPECT_EQ(Read("grown"), grown);
}

TEST_F(SaveContainerTest, ADecipheredLengthMustEndInTheLastBlockBeforeItsPadBytes) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    const std::vector<ZKTest::SaveContainerEntry> entries = {{7, Pattern(3000, 45)}, {8, Pattern(9, 46)}};
    // 4 + 3000 bytes fill 188 blocks and 4 bytes of pad (each 4). Lengths 0 and 1 end blocks
    // early; 2999 and 3001 to 3003 meet pad bytes that do not hold their count; 3004 fills the
    // last block exactly, so only the declared size tells it from a 3004-byte entry.
    struct Case {
        zk_uint32 length;
        zk_int32 undeclared;
    } cases[] = {{0, 4}, {1, 4}, {2999, 4}, {3001, 4}, {3002, 4}, {3003, 4}, {3004, 0}, {3000, 0}, {3005, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        options.faultValue = c.length;
        Write("length", ZKTest::WriteSaveContainer(entries, options, SaveContainerFault::kLengthField));
        for (zk_uint32 declared : {0u, 3000u}) {
            SLLoadContent content(MakeFormat({{7, static_cast<zk_int32>(declared)}}));
            SLContainerReader reader;
            ASSERT_EQ(reader.OpenContainer(Path("length").c_str(), content.GetFormat(), true), 0);
            ASSERT_TRUE(content.RequestEntry(7));
            SaveLoad2::SLLoadSlot& slot = *content.GetEntry(7);
            // With 3000 declared, any other length is refused, including 3004, which passes when
            // nothing is declared.
            const zk_int32 expected = declared == 0 ? c.undeclared : c.length == 3000 ? 0 : 4;
            EXPECT_EQ(SaveLoad2::ReadEntry(slot, cipher, declared), expected) << "declared " << declared;
            // A failed read leaves the slot with no data and size 0, so callers cannot pick up
            // half-checked bytes.
            EXPECT_EQ(slot.data != nullptr, expected == 0);
            EXPECT_EQ(slot.size, expected == 0 ? c.length : 0u);
        }
    }
}

TEST_F(SaveContainerTest, WithoutTheKeyATitleThatEnciphersItsSavesReadsAndWritesNoEntry) {
    ZKTest::SaveContainerOptions options;
    options.key = key;
    const Bytes file = ZKTest::WriteSaveContainer({{7, Pattern(40, 47)}, {8, Pattern(9, 48)}}, options);
    Write("keyed", file);
    SaveLoad2::SLCipherContext missing;
    // SetUp answers true even with a null key. Callers have to ask IsKeyMissing to learn that a
    // key is wanted but absent. In that state IsEncrypted is false too, so IsEncrypted alone
    // cannot tell this context from one meant to store plain data.
    ASSERT_TRUE(missing.SetUp(nullptr, ZKKR::GetDefaultHeap(), true));
    EXPECT_TRUE(missing.IsKeyMissing());
    EXPECT_FALSE(missing.IsEncrypted());
    EXPECT_FALSE(plain.IsKeyMissing());

    std::vector<Bytes> data;
    // The header, records and names are not enciphered, so the container still opens without the
    // key. Reading the entries is what answers 6.
    EXPECT_EQ(ReadThroughLibrary("keyed", {7, 8}, missing, data), (std::vector<zk_int32>{6, 6}));
    EXPECT_TRUE(data[0].empty() && data[1].empty());
    SLSaveContent content(MakeFormat({{7, 0}, {8, 0}}));
    const Bytes fresh = Pattern(40, 49);
    ASSERT_TRUE(content.SetEntryData(7, fresh.data(), 40));
    {
        SLContainerReader reader;
        ASSERT_EQ(reader.OpenContainer(Path("keyed").c_str(), content.GetFormat(), false), 0);
        EXPECT_EQ(SaveLoad2::UpdateEntry(Path("keyed").c_str(), *content.GetEntry(7), reader, missing), 6);
    }
    // The refusal has to come before the old file is renamed or replaced, and before a new file is
    // created. The checks below cover both.
    EXPECT_EQ(SaveLoad2::WriteContainer(content, Path("keyed").c_str(), missing), 6);
    EXPECT_EQ(Read("keyed"), file);
    EXPECT_EQ(SaveLoad2::WriteContainer(content, Path("new.sl2").c_str(), missing), 6);
    EXPECT_FALSE(std::filesystem::exists(folder.Native("new.sl2")));
}

TEST_F(SaveContainerTest, AWholeWriteCarriesOldEntriesOverAndFillsOrLeavesOutTheRest) {
    // Stored as 80 and 96 bytes: 34 rounds up to 48 and 54 to 64, each with 32 added.
    const Bytes old7 = Pattern(30, 14), old8 = Pattern(50, 15);
    const Bytes oldFile = WriteThroughLibrary({{7, old7}, {8, old8}}, cipher);
    const ZKTest::SaveContainerView oldView = ZKTest::ReadSaveContainer(oldFile, key);
    ASSERT_TRUE(oldView.parsed);

    // 7 carried over, 8 new, 9 declared 5 bytes and found nowhere (zeros), 10 declared 0 (left out).
    SLSaveContent content(MakeFormat({{7, 0}, {8, 0}, {9, 5}, {10, 0}}));
    const Bytes new8 = Pattern(70, 16);
    ASSERT_TRUE(content.SetEntryData(8, new8.data(), 70));
    ASSERT_EQ(SaveLoad2::WriteContainer(content, Path("save.sl2").c_str(), cipher), 0);
    const Bytes file = Read("save.sl2");
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(file, key);
    ASSERT_TRUE(view.parsed) << view.error;
    EXPECT_TRUE(view.tight);
    // Four entries are described and three are written, because entry 10 has neither data, nor an
    // old copy, nor a declared size.
    ASSERT_EQ(view.records.size(), 3u);
    EXPECT_EQ(view.records[0].name, "USER_DATA000");
    EXPECT_EQ(view.records[2].name, "USER_DATA002");
    // The carried entry: the old stored bytes, unchanged (stored size n + 16 of the bytes carried).
    EXPECT_EQ(view.records[0].stored, oldView.records[0].stored);
    // Compares the raw stored bytes, IV included. Enciphering the entry again would give it a
    // fresh IV, so equality shows that the old bytes were copied as they stood.
    EXPECT_EQ(Bytes(file.begin() + view.records[0].dataOffset, file.begin() + view.records[0].dataOffset + view.records[0].stored),
              Bytes(oldFile.begin() + oldView.records[0].dataOffset,
                    oldFile.begin() + oldView.records[0].dataOffset + oldView.records[0].stored));
    EXPECT_EQ(view.records[0].data, old7);
    EXPECT_EQ(view.records[1].data, new8);
    EXPECT_EQ(view.records[2].data, Bytes(5, 0));
    for (const auto& record : view.records) EXPECT_TRUE(record.digestMatches && record.dataOk) << record.name;

    // A damaged old entry is not carried: the new file gets zeros of its declared size instead, and
    // the old file, whose damaged bytes the new one lacks, is kept aside whole.
    Bytes damaged = file;
    // Byte 20 of the entry lies behind the 16-byte digest, inside the IV. One flipped bit there is
    // enough for the entry to count as damaged.
    damaged[view.records[2].dataOffset + 20] ^= 0x80;
    Write("damaged.sl2", damaged);
    // Entry 9 gets no data here, so the write has to look for it in the old file, where it finds
    // the damaged copy.
    SLSaveContent next(MakeFormat({{7, 0}, {8, 0}, {9, 5}}));
    ASSERT_TRUE(next.SetEntryData(7, old7.data(), 30));
    ASSERT_TRUE(next.SetEntryData(8, new8.data(), 70));
    ASSERT_EQ(SaveLoad2::WriteContainer(next, Path("damaged.sl2").c_str(), cipher), 0);
    const ZKTest::SaveContainerView mended = ZKTest::ReadSaveContainer(Read("damaged.sl2"), key);
    ASSERT_EQ(mended.records.size(), 3u);
    EXPECT_TRUE(mended.records[2].digestMatches);
    EXPECT_EQ(mended.records[2].data, Bytes(5, 0));
    EXPECT_EQ(Read("damaged.sl2.unreadable-1"), damaged);

    // Each write went to a new file renamed over the old one: nothing else is left beside them.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root)) names.push_back(entry.path().filename());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"damaged.sl2", "damaged.sl2.unreadable-1", "save.sl2"}));
}

TEST_F(SaveContainerTest, EntriesFitAndTheSpaceANewFileNeeds) {
    WriteThroughLibrary({{7, Pattern(40, 17)}, {8, Pattern(20, 18)}}, cipher);
    const std::u16string path = Path("save.sl2");
    // Sizes on both sides of each room's limit. The rooms are 80 for entry 7 and 64 for entry 8.
    // 28 bytes fill the second exactly with 32 + 32, while 29 need 48 + 32 = 80. With no entries
    // to save there is nothing that could fail to fit.
    struct Case {
        std::vector<std::pair<zk_int32, zk_uint32>> entries;
        bool fits;
    } cases[] = {
        {{{7, 44}, {8, 1}}, true},    // 44 + 20 -> 64 + 16 = 80: the whole room
        {{{7, 45}}, false},           // 96 > 80
        {{{8, 28}}, true},            // stored 48 + padding 16 = 64
        {{{8, 29}}, false},
        {{{9, 1}}, false},            // no such entry
        {{}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<zk_int32, zk_int32>> described = {{7, 0}, {8, 0}, {9, 0}};
        SLSaveContent content(MakeFormat(described));
        const Bytes data = Pattern(64, 19);
        for (const auto& [index, size] : c.entries) ASSERT_TRUE(content.SetEntryData(index, data.data(), size));
        EXPECT_EQ(SaveLoad2::EntriesFit(content, path.c_str(), cipher), c.fits) << c.entries.size();
    }
    SLSaveContent none(MakeFormat({{7, 0}}));
    // Without a file there is no room to write into, so the answer is false and a whole write is
    // needed.
    EXPECT_FALSE(SaveLoad2::EntriesFit(none, Path("missing.sl2").c_str(), cipher));

    // Needed: the header, a record per written entry, the names and each entry's size: the content's
    // rule for 8, the old room for 7, the rule of the declared size for 9, nothing for 10.
    SLSaveContent content(MakeFormat({{7, 0}, {8, 0}, {9, 3}, {10, 0}}));
    const Bytes data = Pattern(10, 20);
    ASSERT_TRUE(content.SetEntryData(8, data.data(), 10));
    SLContainerReader reader;
    ASSERT_EQ(reader.OpenContainer(path.c_str(), content.GetFormat(), false), 0);
    // All four described names are counted, including that of entry 10, which gets no record.
    const zk_uint64 names = 112;  // 4 * 26, padded to 16
    // 64 + 96 + 112 + 48 + 80 + 48 = 448. Entry 7 has no new data and counts with its old room of
    // 80. The 3 declared bytes of entry 9 need 16 + 32 = 48.
    EXPECT_EQ(SaveLoad2::NeededSize(reader, content, cipher), 0x40 + 3 * 32 + names + 48 + 80 + 48);
    reader.CloseContainer();
    // With the reader closed, the old room of entry 7 is unknown and its declared size is 0. It
    // drops out with its record, which leaves 336.
    EXPECT_EQ(SaveLoad2::NeededSize(reader, content, cipher), 0x40 + 2 * 32 + names + 48 + 48);
}

namespace FreeSpace {
// A global, because the query is installed as a plain function and has no other way to get the
// number from the test.
zk_uint64 g_free = 0;
bool Query(const ZKTX::ZKWString&, zk_uint64* freeBytes) {
    *freeBytes = g_free;
    return true;
}
}  // namespace FreeSpace

TEST_F(SaveContainerTest, FreeSpaceCheckComparesTheVolumeWithTheWholeNewFile) {
    SLSaveContent content(MakeFormat({{7, 0}}));
    const Bytes data = Pattern(100, 21);
    ASSERT_TRUE(content.SetEntryData(7, data.data(), 100));
    // 64 + 32 + 32 + 144 = 272 bytes.
    const zk_uint64 needed = 0x40 + 32 + 32 + 144;  // header, record, names, 100 + 20 -> 128 + 16
    SaveLoad2::SLStorage* storage = SaveLoad2::SLStorage::Create();
    const std::u16string path = Path("save.sl2");
    // Storage states first: no folder is state 3.
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, nullptr, path.c_str(), cipher), 3);
    storage->SetFolder(ZKTX::ZKWString((folder.wideRoot + u"absent/").c_str()));
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 3);
    storage->SetFolder(ZKTX::ZKWString(folder.wideRoot.c_str()));
    // Asked before the query is replaced, so the answer comes from the disk the test runs on.
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 0);  // the real volume

    // The previous query is kept and put back at the end, since the setting is global and would
    // reach later tests.
    const SaveLoad2::SLFreeSpaceQuery previous = SaveLoad2::SetFreeSpaceQuery(&FreeSpace::Query);
    // One byte too few answers 2, and exactly the needed size answers 0.
    FreeSpace::g_free = needed - 1;
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 2);
    FreeSpace::g_free = needed;
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 0);
    // An old file's bytes are not free: the new file is written whole beside it before the rename.
    Write("save.sl2", Bytes(50, 0));
    FreeSpace::g_free = needed - 50;
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 2);
    FreeSpace::g_free = needed - 1;
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 2);
    FreeSpace::g_free = needed;
    EXPECT_EQ(SaveLoad2::FreeSpaceCheck(content, storage, path.c_str(), cipher), 0);
    SaveLoad2::SetFreeSpaceQuery(previous);
    // Gives back the reference that Create returned.
    storage->Unref();
}

namespace Hook {
SaveLoad2::detail::SLSizeCheck g_check;
// The library passes in the number it is about to check, by reference. Adding 1 breaks an equality
// as well as a 16-byte alignment, so one hook serves all the checks it is used for. Other checks
// pass through unchanged.
void Distort(SaveLoad2::detail::SLSizeCheck check, zk_uint64& value) {
    if (check == g_check) value += 1;
}
// Installs the hook for one block. The target is set before the hook, so Distort does not run with
// an old one. The destructor clears the hook instead of restoring an earlier one, so scopes must
// not be nested.
struct Scope {
    explicit Scope(SaveLoad2::detail::SLSizeCheck check) {
        g_check = check;
        SaveLoad2::detail::SetSizeCheckHook(&Distort);
    }
    ~Scope() { SaveLoad2::detail::SetSizeCheckHook(nullptr); }
};
}  // namespace Hook

TEST_F(SaveContainerTest, BrokenSizeInvariantsStopWithTheirTexts) {
    using SaveLoad2::detail::SLSizeCheck;
    const Bytes data = Pattern(30, 22);
    SLSaveContent content(MakeFormat({{7, 0}}));
    ASSERT_TRUE(content.SetEntryData(7, data.data(), 30));
    struct Case {
        SLSizeCheck check;
        const char* text;
    } bind[] = {
        {SLSizeCheck::kBindBufferSize, "encryptedSize+paddingSize must be same value as bufferSize"},
        {SLSizeCheck::kBindFileSize, "wrong file size"},
        {SLSizeCheck::kBindAlignment, "wrong file alignment."},
    };
    for (const Case& c : bind) {
        const Hook::Scope hook(c.check);
        // The write stops in the middle of its work, and the check after it shows that no file has
        // appeared under the final name.
        EXPECT_EQ(ZKTest::PanicText([&] { SaveLoad2::WriteContainer(content, Path("save.sl2").c_str(), cipher); }), c.text);
        EXPECT_FALSE(folder.Exists("save.sl2"));
    }
    // The hook is gone here, so this write succeeds. It makes the container that the update checks
    // below need.
    ASSERT_EQ(SaveLoad2::WriteContainer(content, Path("save.sl2").c_str(), cipher), 0);
    SLContainerReader reader;
    ASSERT_EQ(reader.OpenContainer(Path("save.sl2").c_str(), content.GetFormat(), false), 0);
    {
        const Hook::Scope hook(SLSizeCheck::kUpdateEncryptedSize);
        EXPECT_EQ(ZKTest::PanicText([&] { SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *content.GetEntry(7), reader, cipher); }),
                  "encryptedSize must be same value as bufferSize");
    }
    // The room check is reached only with a room the hook shrinks below the new size.
    SaveLoad2::detail::SetSizeCheckHook([](SLSizeCheck check, zk_uint64& value) {
        // A room of 0 is smaller than any new size. Changing the value by 1, as Distort does,
        // would not bring an entry of unchanged size, with its room of 80, below its limit in a
        // way the test could rely on for other sizes.
        if (check == SLSizeCheck::kUpdateRoom) value = 0;
    });
    EXPECT_EQ(ZKTest::PanicText([&] { SaveLoad2::UpdateEntry(Path("save.sl2").c_str(), *content.GetEntry(7), reader, cipher); }),
              "internal error: allocSize should be larger than newFileSize");
    // This hook was installed without Scope, so it has to be cleared by hand or it would reach the
    // tests that follow.
    SaveLoad2::detail::SetSizeCheckHook(nullptr);
}

TEST_F(SaveContainerTest, StopsNameTheOperationsSourceFiles) {
    // In this style gtest starts the test program anew for each death statement, so the child runs
    // the lines before it again, including the write of the container.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Bytes data = Pattern(30, 23);
    SLSaveContent content(MakeFormat({{7, 0}}));
    ASSERT_TRUE(content.SetEntryData(7, data.data(), 30));
    const std::u16string path = Path("save.sl2");
    // The panic mode is changed inside the statement, so it takes effect in the child process and
    // the parent keeps its own. The dots in the pattern match either kind of path separator.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Hook::Scope hook(SaveLoad2::detail::SLSizeCheck::kBindFileSize);
            SaveLoad2::WriteContainer(content, path.c_str(), cipher);
        },
        "Source.win32.Operation.SLBindOperation_win32\\.cpp\\([0-9]+\\)\nwrong file size");
    // The second statement opens this file, so it must exist before the hook is installed.
    ASSERT_EQ(SaveLoad2::WriteContainer(content, path.c_str(), cipher), 0);
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            SLContainerReader reader;
            reader.OpenContainer(path.c_str(), content.GetFormat(), false);
            Hook::Scope hook(SaveLoad2::detail::SLSizeCheck::kUpdateEncryptedSize);
            SaveLoad2::UpdateEntry(path.c_str(), *content.GetEntry(7), reader, cipher);
        },
        "Source.win32.Operation.SLSaveOperation_win32\\.cpp\\([0-9]+\\)\nencryptedSize must be same value");
}

}  // namespace SLContainerTest
