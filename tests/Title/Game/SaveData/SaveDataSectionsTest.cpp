// The save sections: the three lists and their framing (ids, versions, sizes, the end marker),
// skipped bytes, the check's verdicts on broken and newer lists, and which pass reads what.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace SaveDataSectionsTest {

using Bytes = std::vector<zk_uint8>;

class SaveDataSectionsTest : public ::testing::Test {
protected:
    SaveDataSectionsTest() : clock(1000), heap(4u << 20), data(heap.get()) {
        ZKKR::SetClock(&clock);
        data.Setup();
        lists = BuildSectionLists(heap.get());
        if (lists != nullptr) lists->context.gameData = &data;
    }
    ~SaveDataSectionsTest() override {
        DestroySectionLists(lists, heap.get());
        ZKKR::SetClock(nullptr);
    }
    // A list written into a buffer of its total size, filled with a marker so skipped bytes show.
    Bytes Write(const SaveDataSectionList& list, zk_int32 kind, zk_uint8 fill = 0xEE) {
        Bytes out(list.totalSize, fill);
        ZKIO::ZKMemoryOutputStream stream(out.data(), static_cast<zk_uint32>(out.size()));
        WriteSections(stream, list, kind);
        EXPECT_EQ(stream.GetPosition(), list.totalSize);
        return out;
    }
    struct Header {
        zk_uint32 id, version, size, at;
    };
    static std::vector<Header> Headers(const Bytes& bytes) {
        std::vector<Header> headers;
        for (zk_uint32 at = 0; at + 32 <= bytes.size();) {
            Header h{ZKUT::LoadLittleEndian32(&bytes[at]), ZKUT::LoadLittleEndian32(&bytes[at + 4]),
                     ZKUT::LoadLittleEndian32(&bytes[at + 8]), at};
            for (zk_uint32 i = 12; i < 32; ++i) EXPECT_EQ(bytes[at + i], 0) << "header at " << at;
            headers.push_back(h);
            at += 32 + h.size;
            if (h.id == 13) break;
        }
        return headers;
    }
    static zk_int32 Check(const Bytes& bytes, const SaveDataSectionList& list) {
        ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        return CheckSections(in, list);
    }
    static zk_int32 Read(const Bytes& bytes, const SaveDataSectionList& list, zk_int32 pass) {
        ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        return ReadSections(in, list, pass);
    }
    static void AppendHeader(Bytes& out, zk_uint32 id, zk_uint32 version, zk_uint32 size) {
        const size_t at = out.size();
        out.resize(at + 32, 0);
        ZKUT::StoreLittleEndian32(&out[at], id);
        ZKUT::StoreLittleEndian32(&out[at + 4], version);
        ZKUT::StoreLittleEndian32(&out[at + 8], size);
    }
    ZKKR::ZKManualClock clock;
    ZKTest::BufferHeap heap;
    GameDataManager data;
    SaveDataSectionLists* lists = nullptr;
};

TEST_F(SaveDataSectionsTest, TheListsHoldTheirSectionsAndTotals) {
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->system.totalSize, 22148u);
    EXPECT_EQ(lists->character.totalSize, 111292u);
    EXPECT_EQ(lists->world.totalSize, 501928u);
    const struct {
        const SaveDataSectionList* list;
        std::vector<zk_uint32> ids;
    } cases[] = {{&lists->system, {3, 4, 13}}, {&lists->character, {0, 1, 5, 6, 10, 12, 14, 13}}, {&lists->world, {2, 7, 8, 9, 13}}};
    for (const auto& c : cases) {
        std::vector<zk_uint32> ids;
        for (const Header& h : Headers(Write(*c.list, 1))) ids.push_back(h.id);
        EXPECT_EQ(ids, c.ids);
        ASSERT_NE(c.list->sections[14], nullptr);
        EXPECT_EQ(c.list->sections[14]->GetVersion(), 258u);
    }
    EXPECT_EQ(SaveDataSections::IdOfSlot(13), 14u);
    EXPECT_EQ(SaveDataSections::SlotOfId(13), 14);
    EXPECT_EQ(SaveDataSections::SlotOfId(15), -1);
}

TEST_F(SaveDataSectionsTest, ABlankListWritesHeadersOptionsAndTheResetSummaryOnly) {
    ASSERT_NE(lists, nullptr);
    const Bytes system = Write(lists->system, 0);
    const std::vector<Header> headers = Headers(system);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].version, GameOptionsRecord::kSectionVersion);
    EXPECT_EQ(headers[0].size, GameOptionsRecord::kSectionSize);
    EXPECT_EQ(headers[1].size, SaveSlotSummaryTable::kSectionSize);
    // The end marker's padding is skipped, not written.
    EXPECT_EQ(system.back(), 0xEE);
    EXPECT_EQ(system[headers[2].at + 32], 0xEE);
    // The character list: every block skipped (the fill shows through).
    const Bytes character = Write(lists->character, 0);
    for (const Header& h : Headers(character)) {
        for (zk_uint32 i = 0; i < h.size; ++i)
            if (character[h.at + 32 + i] != 0xEE) {
                ADD_FAILURE() << "section " << h.id << " wrote byte " << i;
                break;
            }
    }
    EXPECT_EQ(Check(system, lists->system), 0);
    EXPECT_EQ(Check(character, lists->character), 0);
}

TEST_F(SaveDataSectionsTest, TheOptionsAndTheProgressRoundTrip) {
    ASSERT_NE(lists, nullptr);
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 37);
    data.GetPlayerStatus()->SetName(u"Rook");
    const Bytes system = Write(lists->system, 1);
    const Bytes character = Write(lists->character, 3);
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 90);
    data.GetPlayerStatus()->SetName(u"Other");
    EXPECT_EQ(Read(system, lists->system, 0), 0);
    EXPECT_EQ(data.GetOptions()->GetVibration(), 37);
    // The progress waits for the applying pass.
    EXPECT_EQ(Read(character, lists->character, 0), 0);
    EXPECT_EQ(std::u16string(data.GetPlayerStatus()->GetName()), u"Other");
    // The applying pass: without temporary player data the player section fails, the others read.
    EXPECT_EQ(Read(character, lists->character, 1), 1);
    EXPECT_EQ(std::u16string(data.GetPlayerStatus()->GetName()), u"Rook");
}

TEST_F(SaveDataSectionsTest, TheCheckFindsBrokenAndNewerLists) {
    ASSERT_NE(lists, nullptr);
    const Bytes good = Write(lists->system, 1);
    const zk_uint32 optionVersion = GameOptionsRecord::kSectionVersion;
    struct Case {
        const char* what;
        Bytes bytes;
        zk_int32 expected;
    };
    std::vector<Case> cases;
    Bytes idTooLarge;
    AppendHeader(idTooLarge, 15, 1, 0);
    AppendHeader(idTooLarge, 13, 258, 0);
    cases.push_back({"id 15", idTooLarge, 1});
    cases.push_back({"truncated header", Bytes(good.begin(), good.begin() + 20), 1});
    cases.push_back({"block past the end", Bytes(good.begin(), good.begin() + 100), 1});
    cases.push_back({"no end marker", Bytes(good.begin(), good.begin() + 32 + 812), 1});
    Bytes unknownSlot;
    AppendHeader(unknownSlot, 11, 1, 4);
    unknownSlot.resize(unknownSlot.size() + 4, 0);
    AppendHeader(unknownSlot, 13, 258, 0);
    cases.push_back({"unknown slot", unknownSlot, 2});
    Bytes newer = good;
    ZKUT::StoreLittleEndian32(&newer[4], optionVersion + 1);
    cases.push_back({"newer option version", newer, 2});
    Bytes otherList;
    AppendHeader(otherList, 0, 111, 0);  // a character section in the system list
    AppendHeader(otherList, 13, 258, 0);
    cases.push_back({"section of another list", otherList, 2});
    cases.push_back({"good", good, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.bytes, lists->system), c.expected);
        // A list that does not check is not read: the options keep their value.
        data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 55);
        EXPECT_EQ(Read(c.bytes, lists->system, 0), c.expected);
        if (c.expected != 0) EXPECT_EQ(data.GetOptions()->GetVibration(), 55);
    }
}

TEST_F(SaveDataSectionsTest, AFailingSectionLeavesTheOthersReadAndTheStreamAtEachHeader) {
    ASSERT_NE(lists, nullptr);
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 12);
    data.GetSaveSlotSummaries()->SetCurrentSlot(2);
    Bytes bytes = Write(lists->system, 1);
    // The option block given as an unsupported old version fails; the summary after it still reads.
    ZKUT::StoreLittleEndian32(&bytes[4], 99);
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 70);
    data.GetSaveSlotSummaries()->SetCurrentSlot(4);
    EXPECT_EQ(Read(bytes, lists->system, 0), 1);
    EXPECT_EQ(data.GetOptions()->GetVibration(), 70);
    EXPECT_EQ(data.GetSaveSlotSummaries()->GetCurrentSlot(), 2);
    // A block larger than its section reads: the summary's header is still found after it.
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 33);
    Bytes larger = Write(lists->system, 1);
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 70);
    ZKUT::StoreLittleEndian32(&larger[8], GameOptionsRecord::kSectionSize + 16);
    larger.insert(larger.begin() + 32 + GameOptionsRecord::kSectionSize, 16, 0xAB);
    data.GetSaveSlotSummaries()->SetCurrentSlot(4);
    EXPECT_EQ(Read(larger, lists->system, 0), 0);
    EXPECT_EQ(data.GetOptions()->GetVibration(), 33);
    EXPECT_EQ(data.GetSaveSlotSummaries()->GetCurrentSlot(), 2);
}

TEST_F(SaveDataSectionsTest, ASectionReadsOnlyItsOwnBlockAndOneShorterThanItsVersionIsRefusedWithTheRecordKept) {
    ASSERT_NE(lists, nullptr);
    data.CreateTempData();
    ASSERT_NE(data.GetTempData(), nullptr);
    zk_uint8 player[GameDataPlayerTempData::kBlockSize];
    for (zk_uint32 i = 0; i < sizeof player; ++i) player[i] = static_cast<zk_uint8>(i * 3);
    data.GetTempData()->Store(0, player);
    data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 21);
    data.GetPlayerStatus()->SetName(u"Kept");
    data.GetSaveSlotSummaries()->SetCurrentSlot(3);
    const Bytes system = Write(lists->system, 1);
    Bytes character = Write(lists->character, 1);
    // Without a player character its block is skipped bytes: the test's own block takes its place.
    for (const Header& h : Headers(character))
        if (h.id == 0) std::memcpy(&character[h.at + 32], player, sizeof player);
    // Each case cuts one section's block to the size its header then gives; what follows is the
    // next section's header, which the cut section must not read as its own bytes.
    const struct {
        const char* what;
        const Bytes* list;
        const SaveDataSectionList* sections;
        zk_uint32 id;
        zk_int32 pass;
        std::vector<zk_uint32> sizes;
    } cases[] = {
        {"player", &character, &lists->character, 0, 1, {0, 100, 859}},
        {"progress", &character, &lists->character, 1, 1, {0, 100, 1135}},
        {"options", &system, &lists->system, 3, 0, {0, 100, 811}},
        {"summaries", &system, &lists->system, 4, 0, {0, 100, SaveSlotSummaryTable::kSectionSize - 1}},
    };
    for (const auto& c : cases) {
        for (zk_uint32 size : c.sizes) {
            SCOPED_TRACE(std::string(c.what) + " cut to " + std::to_string(size));
            Bytes cut;
            for (const Header& h : Headers(*c.list)) {
                if (h.id != c.id) continue;
                cut.assign(c.list->begin(), c.list->begin() + h.at + 32 + size);
                cut.insert(cut.end(), c.list->begin() + h.at + 32 + h.size, c.list->end());
                ZKUT::StoreLittleEndian32(&cut[h.at + 8], size);
            }
            ASSERT_FALSE(cut.empty());
            ASSERT_EQ(Check(cut, *c.sections), 0);
            data.GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 77);
            data.GetPlayerStatus()->SetName(u"Other");
            data.GetSaveSlotSummaries()->SetCurrentSlot(6);
            zk_uint8 other[GameDataPlayerTempData::kBlockSize] = {};
            data.GetTempData()->Store(0, other);
            EXPECT_EQ(Read(cut, *c.sections, c.pass), 1);
            // The cut section's record keeps what it had; the others read theirs from the list.
            const bool systemList = c.sections == &lists->system;
            EXPECT_EQ(data.GetOptions()->GetVibration(), systemList && c.id != 3 ? 21 : 77);
            EXPECT_EQ(data.GetSaveSlotSummaries()->GetCurrentSlot(), systemList && c.id != 4 ? 3 : 6);
            EXPECT_EQ(std::u16string(data.GetPlayerStatus()->GetName()), !systemList && c.id != 1 ? u"Kept" : u"Other");
            const zk_uint8* block = data.GetTempData()->GetBlock();
            EXPECT_EQ(std::memcmp(block, !systemList && c.id != 0 ? player : other, sizeof player), 0);
        }
    }
    // Uncut, both lists read whole.
    EXPECT_EQ(Read(system, lists->system, 0), 0);
    EXPECT_EQ(Read(character, lists->character, 1), 0);
    EXPECT_EQ(std::memcmp(data.GetTempData()->GetBlock(), player, sizeof player), 0);
}

// The player's items round-trip through the character list; a block whose size does not fit its
// format is refused whole with the inventory left empty, never filled from part of it.
TEST_F(SaveDataSectionsTest, TheInventoryRoundTripsAndABlockOfAnotherSizeIsRefused) {
    ASSERT_NE(lists, nullptr);
    data.CreateTempData();
    HeldItemsTestSupport::HeldItems items(&data, {5, 6});
    ASSERT_TRUE(items.IsReady());
    ItemInventory2& inventory = *items.GetInventory();
    ASSERT_TRUE(items.Hold(5, 3));
    ASSERT_TRUE(items.Hold(6, 1));
    const Bytes character = Write(lists->character, 1);
    for (const zk_uint32 size : {0u, 100u, static_cast<zk_uint32>(ItemInventory2Manager::kBlockSize - 1),
                                 static_cast<zk_uint32>(ItemInventory2Manager::kBlockSize)}) {
        SCOPED_TRACE(size);
        Bytes bytes;
        for (const Header& h : Headers(character)) {
            if (h.id != SaveDataSections::IdOfSlot(10)) continue;
            ASSERT_EQ(h.version, 108u);
            ASSERT_EQ(h.size, static_cast<zk_uint32>(ItemInventory2Manager::kBlockSize));
            bytes.assign(character.begin(), character.begin() + h.at + 32 + size);
            bytes.insert(bytes.end(), character.begin() + h.at + 32 + h.size, character.end());
            ZKUT::StoreLittleEndian32(&bytes[h.at + 8], size);
        }
        ASSERT_FALSE(bytes.empty());
        inventory.Reset();
        ASSERT_TRUE(items.Hold(6, 1));
        const bool whole = size == ItemInventory2Manager::kBlockSize;
        EXPECT_EQ(Read(bytes, lists->character, 1), whole ? 0 : 1);
        inventory.RebuildFromBlock();
        EXPECT_EQ(inventory.GetEntryCount(), whole ? 2 : 0);
        EXPECT_EQ(inventory.CountHeld(5, 3), whole ? 3 : 0);
    }
}

TEST_F(SaveDataSectionsTest, TheScriptCountersComeBackFromTheSaveAsTheFlasksLevels) {
    using HeldItemsTestSupport::HeldItems;
    ASSERT_NE(lists, nullptr);
    data.CreateTempData();
    HeldItems items(&data, {HeldItems::kFlask});
    ASSERT_TRUE(items.IsReady());
    ItemInventory2& inventory = *items.GetInventory();
    struct Case {
        bool flask;
        zk_uint8 set[2];
        zk_uint8 loaded[2];
    };
    const Case cases[] = {
        {false, {3, 4}, {0, 0}},                                            // no flask holds them
        {true, {0, 0}, {0, 0}},
        {true, {3, 7}, {3, 7}},
        {true, {25, 255}, {HeldItems::kMaxFlaskLevel, HeldItems::kMaxFlaskLevel}},  // the row's bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flask << " " << int(c.set[0]) << " " << int(c.set[1]));
        inventory.Reset();
        if (c.flask) ASSERT_TRUE(items.Hold(HeldItems::kFlask, 1));
        for (zk_int32 key = 0; key < 2; ++key) data.SetPlayerCounter(key, c.set[key]);
        // Keys other than the two flask properties read 0 and take nothing.
        data.SetPlayerCounter(2, 9);
        EXPECT_EQ(data.GetPlayerCounter(2), 0);
        EXPECT_EQ(data.GetPlayerCounter(255), 0);
        const Bytes character = Write(lists->character, 1);
        inventory.Reset();
        EXPECT_EQ(data.GetPlayerCounter(0), 0);
        EXPECT_EQ(Read(character, lists->character, 1), 0);
        ASSERT_TRUE(inventory.RebuildFromBlock());
        EXPECT_EQ(data.GetPlayerCounter(0), c.loaded[0]);
        EXPECT_EQ(data.GetPlayerCounter(1), c.loaded[1]);
    }
}

TEST_F(SaveDataSectionsTest, EachSectionReadsInItsPass) {
    ASSERT_NE(lists, nullptr);
    // The online player section acts only in the checking pass: an old unsupported version fails
    // there and is ignored in the applying pass; the pass-1 sections the other way round.
    const struct {
        zk_int32 slot;
        zk_uint32 badVersion;
        zk_int32 failingPass;
    } cases[] = {{6, 100, 0}, {5, 100, 1}, {10, 104, 1}, {12, 100, 1}, {13, 99, 1}};
    const Bytes character = Write(lists->character, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Bytes bytes = character;
        for (const Header& h : Headers(bytes))
            if (h.id == SaveDataSections::IdOfSlot(c.slot)) ZKUT::StoreLittleEndian32(&bytes[h.at + 4], c.badVersion);
        // The player and progress sections read in pass 1 and fail there without their records,
        // so only the pass-0 result separates the cases cleanly.
        EXPECT_EQ(Read(bytes, lists->character, 0), c.failingPass == 0 ? 1 : 0);
    }
}

}  // namespace SaveDataSectionsTest
