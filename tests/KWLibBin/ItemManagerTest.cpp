// The item memory manager and its swap store: eviction order under a budget, values brought back
// from the source stream or from the swap store, regions of the shared swap file, the move of large
// values to files of their own, and the temporary files themselves.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures/MtdWriter.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CItemManager.h"
#include "KWLibBin/CManagerClient.h"
#include "KWLibBin/CSubStream.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "KWLibBin/MtlDataBin.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::Bytes;
using KWTestSupport::OutputBuffer;

namespace ItemManagerTest {

typedef CArrayItemWrapper<int, CL_ITEM_S32_ARRAY_VARIABLE> IntArray;

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwswaptestXXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    // The files in the folder with their permission bits.
    std::vector<unsigned> FileModes() const {
        std::vector<unsigned> modes;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            modes.push_back(info.st_mode & 0777u);
        }
        return modes;
    }
    std::string path;
};

// A chunk with three declared S32 arrays that registers them with the manager it is attached to.
class BudgetChunk : public CChunkExt {
public:
    BudgetChunk() : CChunkExt(7) {
        hasSchema = true;
        DeclareItem(&a);
        DeclareItem(&b);
        DeclareItem(&c);
    }
    void AttachManager(CItemManager* itemManager) override {
        UnloadItems(true);
        CChunkExt::AttachManager(itemManager);
        for (IntArray* member : {&a, &b, &c}) member->SetManager(this, itemManager);
    }
    IntArray a, b, c;
};

// The budget scenario: three arrays of 150 S32 (600 bytes each; a holds 0.., b 1000.., c 2000..) in
// a big-endian chunk, read under a manager and then evicted, so that each array comes back with
// 600 bytes accounted.
struct BudgetScenario {
    BudgetScenario() {
        BudgetChunk source;
        source.SetBigEndian(true);
        int base = 0;
        for (IntArray* member : {&source.a, &source.b, &source.c}) {
            member->Resize(150);
            for (int i = 0; i < 150; ++i) member->SetAt(i, base + i);
            base += 1000;
        }
        OutputBuffer out(4096, 0);
        source.Write(out.stream);
        image = out.Written();
        stream.Attach(image.data(), static_cast<std::int32_t>(image.size()));
        chunk.AttachManager(&manager);
        chunk.Read(stream);
        for (IntArray* member : Members()) manager.Evict(member, member->GetInfo());
    }
    std::vector<IntArray*> Members() { return {&chunk.a, &chunk.b, &chunk.c}; }
    // The map index of a registered item.
    std::int32_t IndexOf(const CItem* item) const {
        for (std::int32_t i = 0; i < manager.GetRegisteredCount(); ++i)
            if (manager.GetRegisteredItem(i) == item) return i;
        return -1;
    }

    TempFolder folder;
    CItemManager manager{1 << 20, folder.path.c_str()};
    Bytes image;
    CMemoryStream stream;
    BudgetChunk chunk;
};

std::vector<int> Values(const IntArray& array) {
    return std::vector<int>(array.GetElements(), array.GetElements() + array.GetStore().GetLength());
}

std::vector<int> Sequence(int from, int n) {
    std::vector<int> values;
    for (int i = 0; i < n; ++i) values.push_back(from + i);
    return values;
}

// A region manager over a memory stream of 256 zero bytes.
struct MemoryRegions {
    MemoryRegions() { regions.SetBackingStream(&backing); }
    std::vector<std::uint8_t> file = std::vector<std::uint8_t>(256, 0);
    CMemoryStream backing{file.data(), 256};
    CSubStreamManager regions;
};

}  // namespace ItemManagerTest

using namespace ItemManagerTest;

TEST(KWItemManager, MakingAThirdArrayResidentEvictsFromTheLastIndexDownUntilItFits) {
    struct Case {
        std::int32_t budget;
        int evicted;  // how many of a and b go
    };
    for (const Case& test : {Case{1000, 2}, Case{1300, 1}}) {
        BudgetScenario s;
        ASSERT_FALSE(s.folder.path.empty());
        ASSERT_EQ(s.manager.GetRegisteredCount(), 3);
        EXPECT_EQ(s.manager.GetResidentBytes(), 0);
        EXPECT_TRUE(s.manager.MakeResident(&s.chunk.a, s.chunk.a.GetInfo(), 0));
        EXPECT_TRUE(s.manager.MakeResident(&s.chunk.b, s.chunk.b.GetInfo(), 0));
        EXPECT_EQ(s.manager.GetResidentBytes(), 1200);
        s.manager.SetBudget(test.budget);
        EXPECT_TRUE(s.manager.MakeResident(&s.chunk.c, s.chunk.c.GetInfo(), 0));
        EXPECT_TRUE(s.chunk.c.IsLoaded());
        EXPECT_EQ(s.manager.GetResidentBytes(), 600 * (3 - test.evicted)) << test.budget;
        // With one to go, it is the one at the higher map index.
        const bool aFirst = s.IndexOf(&s.chunk.a) > s.IndexOf(&s.chunk.b);
        IntArray& first = aFirst ? s.chunk.a : s.chunk.b;
        const IntArray& second = aFirst ? s.chunk.b : s.chunk.a;
        EXPECT_FALSE(first.IsLoaded());
        EXPECT_EQ(second.IsLoaded(), test.evicted == 1) << test.budget;
        // Unchanged arrays come back from the source, at their payload positions, big-endian.
        EXPECT_EQ(s.chunk.a.GetInfo()->sourcePosition, s.chunk.GetPayloadPosition(0));
        EXPECT_EQ(Values(s.chunk.c), Sequence(2000, 150));
        s.manager.SetBudget(1 << 20);
        // The source is left where the read of the first one evicted ended: at the next type code.
        s.manager.MakeResident(&first, first.GetInfo(), 0);
        EXPECT_EQ(s.stream.Tell(), s.chunk.GetTypePosition(aFirst ? 1 : 2));
        s.manager.MakeResident(&s.chunk.a, s.chunk.a.GetInfo(), 0);
        EXPECT_EQ(Values(s.chunk.a), Sequence(0, 150));
        EXPECT_TRUE(s.folder.FileModes().empty());  // nothing changed, nothing swapped
    }
}

TEST(KWItemManager, AnArrayWhoseSourceNoLongerReadsBackStaysOutAndUncounted) {
    BudgetScenario s;
    // The source now ends ten bytes into c's payload.
    ASSERT_TRUE(s.stream.Attach(s.image.data(), s.chunk.GetPayloadPosition(2) + 10));
    EXPECT_FALSE(s.manager.MakeResident(&s.chunk.c, s.chunk.c.GetInfo(), 0));
    EXPECT_FALSE(s.chunk.c.IsLoaded());
    EXPECT_EQ(s.manager.GetResidentBytes(), 0);
    EXPECT_TRUE(s.manager.MakeResident(&s.chunk.a, s.chunk.a.GetInfo(), 0));
    EXPECT_EQ(s.manager.GetResidentBytes(), 600);
}

TEST(KWItemManager, TheBudgetIsATargetAndAChangedArrayComesBackFromTheSwapStore) {
    BudgetScenario s;
    s.manager.MakeResident(&s.chunk.b, s.chunk.b.GetInfo(), 0);
    s.manager.SetBudget(100);
    // Nothing can make room enough for a: b goes, and a comes back all the same.
    EXPECT_TRUE(s.manager.MakeResident(&s.chunk.a, s.chunk.a.GetInfo(), 0));
    EXPECT_TRUE(s.chunk.a.IsLoaded());
    EXPECT_FALSE(s.chunk.b.IsLoaded());
    EXPECT_EQ(s.manager.GetResidentBytes(), 600);

    s.chunk.a.SetAt(0, -7);
    s.manager.NoteChanged(&s.chunk.a, s.chunk.a.GetInfo());
    EXPECT_TRUE(s.chunk.a.GetInfo()->dirty);
    ASSERT_TRUE(s.manager.Evict(&s.chunk.a, s.chunk.a.GetInfo()));
    EXPECT_FALSE(s.chunk.a.GetInfo()->dirty);
    CItemSwapStore* store = s.manager.GetSwapStore();
    EXPECT_TRUE(store->HasSharedRegion(&s.chunk.a));  // 604 bytes stay in the shared file
    EXPECT_EQ(s.folder.FileModes(), std::vector<unsigned>{0600u});
    s.manager.MakeResident(&s.chunk.a, s.chunk.a.GetInfo(), 0);
    std::vector<int> expected = Sequence(0, 150);
    expected[0] = -7;
    EXPECT_EQ(Values(s.chunk.a), expected);
}

TEST(KWItemManager, ALargeChangedValueGrowsItsSharedRegionThenMovesToAFileOfItsOwn) {
    TempFolder folder;
    {
        CItemManager manager(1 << 20, folder.path.c_str(), "big");
        IntArray big;
        big.SetManager(nullptr, &manager);
        big.Resize(500);
        for (int i = 0; i < 500; ++i) big.SetAt(i, i * 3);
        manager.NoteChanged(&big, big.GetInfo());
        EXPECT_EQ(manager.GetResidentBytes(), 2000);
        ASSERT_TRUE(manager.Evict(&big, big.GetInfo()));
        EXPECT_EQ(manager.GetResidentBytes(), 0);

        // The count and 2000 bytes: the 128-byte region at 0 moved to one of 2004 bytes at 129,
        // which went back to the free list when the value moved to its own file.
        CItemSwapStore* store = manager.GetSwapStore();
        EXPECT_TRUE(store->HasOwnFile(&big));
        EXPECT_FALSE(store->HasSharedRegion(&big));
        EXPECT_EQ(store->GetOpenCount(), 0);
        CSubStreamManager* regions = store->GetRegions();
        ASSERT_NE(regions, nullptr);
        EXPECT_EQ(regions->GetEnd(), 129 + 2005);
        ASSERT_EQ(regions->GetFreeCount(), 1);
        EXPECT_EQ(regions->GetFreeStart(0), 129);
        EXPECT_EQ(regions->GetFreeEnd(0), 129 + 2004);
        EXPECT_EQ(folder.FileModes(), (std::vector<unsigned>{0600u, 0600u}));

        ASSERT_TRUE(manager.MakeResident(&big, big.GetInfo(), 0));
        EXPECT_EQ(big.GetCount(), 500);
        EXPECT_EQ(big.GetElements()[499], 1497);
        big.SetManager(nullptr, nullptr);
    }
    // The store removed its files when it went.
    EXPECT_TRUE(folder.FileModes().empty());
}

TEST(KWItemManager, AFailedStoreWriteLeavesTheItemResidentAndDirty) {
    // No swap file can be made in a missing folder.
    {
        CItemManager manager(0, "/nonexistent-kwswap-folder");
        IntArray array;
        array.SetManager(nullptr, &manager);
        array.Resize(10);
        manager.NoteChanged(&array, array.GetInfo());
        EXPECT_FALSE(manager.Evict(&array, array.GetInfo()));
        EXPECT_TRUE(array.IsLoaded());
        EXPECT_TRUE(array.GetInfo()->dirty);
        EXPECT_EQ(manager.GetResidentBytes(), 40);
        EXPECT_FALSE(manager.MakeRoom(1, nullptr));
        array.SetManager(nullptr, nullptr);
        EXPECT_EQ(manager.GetRegisteredCount(), 0);
    }
    // The swap file is there, but the value's write fails.
    class Unwritable : public IntArray {
    public:
        bool Write(CStream&, bool) override { return false; }
    };
    TempFolder folder;
    CItemManager manager(0, folder.path.c_str());
    Unwritable array;
    array.SetManager(nullptr, &manager);
    array.Resize(10);
    manager.NoteChanged(&array, array.GetInfo());
    EXPECT_FALSE(manager.Evict(&array, array.GetInfo()));
    EXPECT_TRUE(manager.GetSwapStore()->HasSharedRegion(&array));
    EXPECT_TRUE(array.IsLoaded());
    EXPECT_TRUE(array.GetInfo()->dirty);
    EXPECT_EQ(manager.GetResidentBytes(), 40);
    array.SetManager(nullptr, nullptr);
}

TEST(KWSubStreamManager, RegionsAppendWithAGapAndReturnedOnesAreReusedFirstFitUnmerged) {
    MemoryRegions memory;
    CSubStreamManager& regions = memory.regions;
    CSubStream* first = regions.Allocate(10);
    CSubStream* second = regions.Allocate(20);
    EXPECT_EQ(first->GetBase(), 0);
    EXPECT_EQ(second->GetBase(), 11);
    EXPECT_EQ(regions.GetEnd(), 32);
    first->Close();
    second->Close();
    // [0,10) then [11,31), in that order.
    CSubStream* small = regions.Allocate(4);   // from the front of [0,10)
    CSubStream* middle = regions.Allocate(8);  // [4,10) is too short: [11,31)
    EXPECT_EQ(small->GetBase(), 0);
    EXPECT_EQ(middle->GetBase(), 11);
    small->Close();  // [4,10), [19,31), [0,4): adjacent but never merged
    CSubStream* ten = regions.Allocate(10);
    EXPECT_EQ(ten->GetBase(), 19);
    CSubStream* again = regions.Allocate(10);
    EXPECT_EQ(again->GetBase(), 32);  // appended
    EXPECT_EQ(regions.GetSubStreamCount(), 3);
    // A region that fills a returned one exactly takes it off the list.
    CSubStream* exact = regions.Allocate(6);
    EXPECT_EQ(exact->GetBase(), 4);
    EXPECT_EQ(regions.GetFreeCount(), 2);  // [29,31) and [0,4)
}

TEST(KWSubStreamManager, ASubStreamMovesToALargerRegionWithItsBytesAndLeavesTheBackingPositionAlone) {
    MemoryRegions memory;
    CSubStreamManager& regions = memory.regions;
    CSubStream* filler = regions.Allocate(3);
    CSubStream* stream = regions.Allocate(8);
    memory.backing.Seek(100, CStream::kSeekSet);
    EXPECT_EQ(stream->Write("abcdefgh", 8), 8);
    EXPECT_EQ(stream->GetBase(), 4);
    EXPECT_EQ(stream->Write("ij", 2), 2);
    EXPECT_EQ(stream->GetBase(), 13);
    EXPECT_EQ(stream->GetCapacityEnd(), 23);
    EXPECT_EQ(stream->Tell(), 10);
    EXPECT_EQ(stream->GetSize(), 10);
    EXPECT_EQ(memory.backing.Tell(), 100);
    char text[16] = {};
    ASSERT_TRUE(stream->Seek(-4, CStream::kSeekEnd));
    EXPECT_EQ(stream->Read(text, 16), 4);  // no further than the data
    EXPECT_EQ(std::string(text), "ghij");
    stream->SetSize(3);
    EXPECT_EQ(stream->Tell(), 3);
    EXPECT_EQ(regions.GetFreeCount(), 0);  // the old region is not given back
    filler->Close();
}

TEST(KWItemManager, AMaterialTreeUnderAManagerReadsItsValuesBackOnDemand) {
    ZKTest::MtdDescription description;
    description.params = {{"g_SpecularPower", "float", ZKTest::MtdParam::kF32, {40.0}}};
    Bytes image = ZKTest::WriteMtd(description);
    TempFolder folder;
    CItemManager manager(1 << 20, folder.path.c_str());
    CMemoryStream stream(image.data(), static_cast<std::int32_t>(image.size()));
    {
        ns_MtlDataBin::CMTDRootChunk root;
        root.AttachManager(&manager);
        ASSERT_TRUE(root.Read(stream));
        EXPECT_GT(manager.GetRegisteredCount(), 8);
        // Everything that can go, goes; the accessors bring back what they read.
        manager.SetBudget(0);
        manager.MakeRoom(1, nullptr);
        ns_MtlDataBin::CMTDParamChunk* param = root.GetMaterial()->dataSets.GetTypedChunk(0)->params.GetTypedChunk(0);
        EXPECT_FALSE(param->typeName.IsLoaded());
        const MTD::MTDParamAccessorConst accessor(param);
        float value = 0;
        EXPECT_EQ(accessor.GetValueType(), 8);
        EXPECT_TRUE(accessor.GetFloats(&value));
        EXPECT_EQ(value, 40.0f);
        // A text read counts as a change: making the values resident evicted the type name
        // through the swap store, and it comes back from there.
        EXPECT_FALSE(param->typeName.IsLoaded());
        EXPECT_TRUE(manager.GetSwapStore()->HasSharedRegion(&param->typeName));
        EXPECT_FALSE(manager.GetSwapStore()->HasSharedRegion(&param->name));
        EXPECT_EQ(MTD::MTDParamAccessorConst(param).GetValueType(), 8);
        root.DetachManager();
    }
    EXPECT_EQ(manager.GetRegisteredCount(), 0);
}

TEST(KWItemManager, ReleasingADeclaredMemberUnregistersItBeforeItIsDestroyed) {
    // Two chunks declare one client; the other chunk declares one only it holds.
    class Holder : public CChunkExt {
    public:
        explicit Holder(CItem* member) {
            hasSchema = true;
            DeclareItem(member);
        }
    };
    TempFolder folder;
    CItemManager manager(1 << 20, folder.path.c_str());
    auto* shared = new IntArray;
    auto* alone = new IntArray;
    Holder first(shared), second(shared), third(alone);
    for (Holder* holder : {&first, &second, &third}) holder->AttachManager(&manager);
    shared->SetManager(&first, &manager);
    alone->SetManager(&third, &manager);
    EXPECT_EQ(manager.GetRegisteredCount(), 2);
    third.ReleaseItem(0);  // destroyed: the sanitizer build sees any later use of it
    EXPECT_EQ(manager.GetRegisteredCount(), 1);
    first.ReleaseItem(0);  // still declared by the second chunk: it lives, out of the manager
    EXPECT_EQ(manager.GetRegisteredCount(), 0);
    EXPECT_EQ(shared->GetRefCount(), 1);
    second.ReleaseItem(0);
}
