// An area's prefab set: the names it collects (the layout's flagged object models, then the 25
// resident prefabs), the names it refuses to make paths of, the files it asks for, its states as
// the wish comes and goes, the data it builds from loaded files and the look-up by name.
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"

namespace MapAreaPrefabSetTest {

using Set = MapAreaPrefabSet;
using ZKTest::Bytes;

// The table sits at namespace scope because SetGdTableQuery is given the address of a plain
// function, which cannot reach into a fixture. GdRows fills it and TearDown empties it, so no rows
// pass from one test to the next.
ParamTable g_gdTable;
ParamTable GdTable() { return g_gdTable; }

// Refuses every block while refusing is set.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // While refusing is false, blocks come from the system heap, so a test can build with working
    // memory and switch to failure at any point.
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return refusing ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    bool refusing = false;
};

std::vector<std::u16string> Residents() {
    std::vector<std::u16string> names;
    // The names are read from the set's own list by index, so the expected order is the resident
    // order. Resident 0 is o10_2030 and resident 24 is o85_1920, as the path checks below show.
    for (zk_int32 i = 0; i < Set::kResidentCount; ++i) names.push_back(Set::GetResidentName(i));
    return names;
}

class PrefabSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFrameworkResourceModule();
        // The query must be in place before a test calls Collect, since the flags of the object
        // models are looked up there. Row 0 starts unflagged, so a model without a row of its own
        // is left out unless a test says otherwise.
        Set::SetGdTableQuery(&GdTable);
        GdRows(0);
    }
    // Row 0 with the given flag byte; 1001 flagged, 1002 not, 102030 (a resident's number) flagged.
    void GdRows(zk_uint8 row0Flag) {
        // Bit 1 of the flag byte decides: 2 and 3 count as flagged, 1 and 0 do not. Row 1002
        // therefore carries a set bit that must not be mistaken for the prefab flag.
        ZKTest::ParamTableDescription table;
        for (const auto& [id, flag] :
             std::vector<std::pair<zk_uint32, zk_uint8>>{{0, row0Flag}, {1001, 2}, {1002, 1}, {102030, 3}}) {
            ZKTest::ParamTableRow row = ZKTest::MakeParamRow(id);
            // The rest of the row stays zero, so nothing but the byte at kPrefabFlagOffset can
            // make a difference.
            row.data = Bytes(12, 0);
            row.data[Set::kPrefabFlagOffset] = flag;
            table.rows.push_back(row);
        }
        // The bytes are stored in the fixture first and the table is then made from them, so a
        // second call within a test replaces all rows together.
        gdBytes = ZKTest::WriteParamTable(table).bytes;
        g_gdTable = ParamTable(gdBytes.data(), gdBytes.size());
    }
    void TearDown() override {
        // Both the query and the table outlive the fixture object, so they are put back by hand,
        // the query first so that nothing can ask for a table being emptied.
        Set::SetGdTableQuery(nullptr);
        g_gdTable = ParamTable();
    }

    // Loads a layout of these object models (and a map piece model that never counts).
    void Layout(const std::vector<std::u16string>& objectModels) { Layout(objectModels, msb, layout); }
    // The parameters hide the members of the same names, which lets a test load several layouts
    // side by side. The file bytes still go into the member msbBytes, so they outlive this call.
    // The ASSERT macros need a void function, and they leave this helper, not the calling test.
    void Layout(const std::vector<std::u16string>& objectModels, MsbData& msb, MapAreaLayout& layout) {
        ZKTest::MsbLayoutSpec msbLayout;
        for (std::size_t i = 0; i < objectModels.size(); ++i)
            msbLayout.models.push_back(ZKTest::MsbModel(objectModels[i], 1, static_cast<zk_int16>(i), 0));
        // This model has the name of a flagged row but type 0 instead of 1. A set that ignored the
        // type would list o1001 even where no object model has that name.
        msbLayout.models.push_back(ZKTest::MsbModel(u"o1001", 0, 0));
        msbBytes = ZKTest::WriteMsb(msbLayout).bytes;
        ASSERT_EQ(msb.Load(msbBytes.data(), static_cast<zk_uint32>(msbBytes.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));
    }
    static std::vector<std::u16string> Names(const Set& set) {
        std::vector<std::u16string> names;
        for (zk_int32 i = 0; i < set.GetEntryCount(); ++i) names.push_back(set.GetEntryName(i));
        return names;
    }
    // The wish is given anew before each update, so times = 2 means two pairs of wish and update,
    // which is two steps of the state machine.
    static void Update(Set& set, bool wanted, int times = 1) {
        for (int i = 0; i < times; ++i) {
            set.SetWanted(wanted);
            set.Update();
        }
    }
    // Entries are counted, not distinct files: two entries that share one file add 2.
    static zk_int32 Requested(const Set& set) {
        zk_int32 n = 0;
        for (zk_int32 i = 0; i < set.GetEntryCount(); ++i) n += set.GetEntryFile(i) != nullptr;
        return n;
    }
    static MemoryResourceObject* File(const Set& set, zk_int32 i) {
        // The set hands out a const object, but the tests must play the loader and change it. The
        // dynamic_cast gives null for an entry without a file, which Finish relies on to skip it.
        return dynamic_cast<MemoryResourceObject*>(const_cast<ResourceObject*>(set.GetEntryFile(i)));
    }
    // Every requested file ends its load: loaded with a small prefab, except the ones named.
    static void Finish(Set& set, const std::vector<zk_int32>& failed = {}, const std::vector<zk_int32>& garbage = {}) {
        // One node is enough for a valid prefab, and the test of the built data expects exactly
        // that node count.
        ZKTest::PfbbPrefab pfbb;
        pfbb.nodes = {{1, {}}};
        const Bytes prefab = ZKTest::WritePfbb(pfbb).bytes;
        const Bytes junk(64, 0xAB);
        for (zk_int32 i = 0; i < set.GetEntryCount(); ++i) {
            MemoryResourceObject* file = File(set, i);
            if (file == nullptr) continue;
            // Both lists hold entry indices. An index in both would count as failed, because the
            // bytes are then never written.
            const bool fails = std::find(failed.begin(), failed.end(), i) != failed.end();
            const bool bad = std::find(garbage.begin(), garbage.end(), i) != garbage.end();
            if (!fails) {
                const Bytes& bytes = bad ? junk : prefab;
                // The bytes go in before the state changes, so that a set which sees a loaded file
                // also finds its content.
                ASSERT_TRUE(file->GetMemory().CopyFrom(bytes.data(), bytes.size()));
            }
            file->SetLoadState(fails ? kResourceLoadFailed : kResourceLoadLoaded);
        }
    }

    Bytes gdBytes;
    // Members are destroyed in reverse order, so layout and msb go before the bytes they were
    // loaded from.
    Bytes msbBytes;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    MsbData msb{heap};
    MapAreaLayout layout{heap, nullptr};
    // A set keeps a pointer to this manager. The sets are locals of the tests, so they are gone
    // before the fixture destroys it.
    AppResourceManagerBase resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

// The residents are appended to the expected names in each case, so a case lists just what the
// layout adds. In the first, o1002 has an unflagged row and o1003 has none and falls back to the
// unflagged row 0, which leaves o1001.
TEST_F(PrefabSetTest, TheLayoutsFlaggedObjectModelsComeFirstThenTheResidentPrefabs) {
    struct Case {
        const char* name;
        std::vector<std::u16string> models;
        std::vector<std::u16string> expected;  // before the residents
        zk_uint8 row0Flag;
    };
    const Case cases[] = {
        {"flagged, unflagged, no row", {u"o1002", u"o1001", u"o1003"}, {u"o1001"}, 0},
        {"row 0 stands in for a missing row", {u"o1003", u"o1002"}, {u"o1003"}, 2},
        {"no prefab models", {u"o1002"}, {}, 0},
        {"names that would leave the folder", {u"o1001", u"..\\o1001", u"a/b", u"c:d"}, {u"o1001"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows must be set before Collect, which reads the flags. The last case flags row 0 so
        // that a missing row is no reason to drop a name, and the path characters have to do it.
        GdRows(c.row0Flag);
        MsbData caseMsb(heap);
        MapAreaLayout caseLayout(heap, nullptr);
        Layout(c.models, caseMsb, caseLayout);
        // The set is declared after the layout it points to, so it is destroyed first.
        Set set(heap, &resources);
        EXPECT_TRUE(set.Collect(&caseLayout));
        EXPECT_EQ(set.GetLayout(), &caseLayout);
        std::vector<std::u16string> expected = c.expected;
        for (const std::u16string& name : Residents()) expected.push_back(name);
        EXPECT_EQ(Names(set), expected);
    }
    // Without a layout: the residents alone.
    Set set(heap, &resources);
    set.Collect(nullptr);
    EXPECT_EQ(Names(set), Residents());
}

TEST_F(PrefabSetTest, FindIgnoresCaseAndAnswersTheFirstOfTwoEqualNames) {
    Layout({u"o10_2030"});  // named like a resident, flagged: two entries
    Set set(heap, &resources);
    set.Collect(&layout);
    ASSERT_EQ(set.GetEntryCount(), 26);
    // The first update moves from idle to request, the second asks for the files and moves on to
    // wait.
    Update(set, true, 2);
    ASSERT_EQ(set.GetState(), Set::kStateWait);
    EXPECT_EQ(Requested(set), 26);
    // Entry 0 comes from the layout, so entry 1 is the first resident, and resident n is entry n +
    // 1 in this test.
    EXPECT_EQ(std::u16string(File(set, 1)->GetPath()), u"obj:/PrefabEditor/o10_2030.pfbbin");
    EXPECT_EQ(File(set, 0), File(set, 1)) << "both entries name one file";
    // Entry 2 (o85_0640) fails; 3 (o85_0660) holds bytes that are no prefab; the rest load.
    Finish(set, {2}, {3});
    // A failed file counts as finished here: the set leaves the wait state although entry 2 never
    // loaded.
    Update(set, true);
    EXPECT_EQ(set.GetState(), Set::kStateBuild);
    // The data is made in the build step, one update after the wait ended.
    Update(set, true);
    ASSERT_EQ(set.GetState(), Set::kStateReady);
    ASSERT_NE(set.GetEntryData(0), nullptr);
    ASSERT_NE(set.GetEntryData(1), nullptr);
    EXPECT_EQ(set.GetEntryData(2), nullptr);
    EXPECT_EQ(set.GetEntryData(3), nullptr) << "refused data is released again";
    EXPECT_EQ(set.GetEntryData(0)->GetProject().GetNodeCount(), 1u);
    EXPECT_EQ(set.Find(u"O10_2030"), set.GetEntryData(0)) << "the first of the two";
    // The file is shared, but each of the two entries builds data of its own from it, so the
    // pointers tell which entry Find chose.
    EXPECT_NE(set.GetEntryData(0), set.GetEntryData(1));
    // Entry 4 is resident 3, and it is found although the case of its first letter differs.
    EXPECT_EQ(set.Find(u"O85_0680"), set.GetEntryData(4));
    // The entry is still in the list, but without data the look-up answers null, just as for an
    // unknown name.
    EXPECT_EQ(set.Find(u"o85_0640"), nullptr);
    EXPECT_EQ(set.Find(u"o85_0660"), nullptr);
    // The beginning of a name is no match: the whole name has to be equal.
    EXPECT_EQ(set.Find(u"o85_06"), nullptr);
    EXPECT_EQ(set.Find(nullptr), nullptr);
}

TEST_F(PrefabSetTest, TheWishWithdrawnReleasesWhatWasRequestedAndARenewedWishRequestsTheSameFiles) {
    Set set(heap, &resources);
    set.Collect(nullptr);
    // Withdrawn before state 1 has run: back to 0, nothing requested.
    Update(set, true);
    EXPECT_EQ(set.GetState(), Set::kStateRequest);
    // Before the request step has run there is nothing to release, so one unwanted update goes
    // straight back to idle without passing through the release state.
    Update(set, false);
    EXPECT_EQ(set.GetState(), Set::kStateIdle);
    EXPECT_EQ(Requested(set), 0);

    // One set goes through all three rounds, each starting from the idle state the last one ended
    // in. That shows a release leaves it fit for a new wish.
    for (zk_uint8 leaveIn : {Set::kStateWait, Set::kStateBuild, Set::kStateReady}) {
        SCOPED_TRACE(static_cast<int>(leaveIn));
        Update(set, true, 2);
        ASSERT_EQ(Requested(set), Set::kResidentCount);
        EXPECT_EQ(std::u16string(File(set, 24)->GetPath()), u"obj:/PrefabEditor/o85_1920.pfbbin");
        if (leaveIn != Set::kStateWait) {
            Finish(set);
            // After the files finish, one update leads from wait to build and a second one to
            // ready, where the data exists for the first time.
            Update(set, true, leaveIn == Set::kStateBuild ? 1 : 2);
        }
        ASSERT_EQ(set.GetState(), leaveIn);
        EXPECT_EQ(set.GetEntryData(0) != nullptr, leaveIn == Set::kStateReady);
        // The first unwanted update just changes the state. The files and data go in the second,
        // which ends in idle.
        Update(set, false);
        EXPECT_EQ(set.GetState(), Set::kStateRelease);
        Update(set, false);
        EXPECT_EQ(set.GetState(), Set::kStateIdle);
        EXPECT_EQ(Requested(set), 0);
        EXPECT_EQ(set.GetEntryData(0), nullptr);
        EXPECT_EQ(Names(set), Residents()) << "the names stay for the next wish";
    }
    // Unlike a release, Clear drops the names as well.
    set.Clear();
    EXPECT_EQ(set.GetEntryCount(), 0);
}

TEST_F(PrefabSetTest, ASetWithoutEntriesOrFilesStillRunsThroughItsStates) {
    RefusingAllocator refusing;
    // The switch is set before the set exists, so it never gets a block. Collect still answers
    // true and leaves the set with no entries.
    refusing.refusing = true;
    Set empty(&refusing, &resources);
    EXPECT_TRUE(empty.Collect(nullptr));
    EXPECT_EQ(empty.GetEntryCount(), 0);
    // This set has working memory for its names but no manager to ask for files.
    Set noManager(heap, nullptr);
    noManager.Collect(nullptr);
    for (Set* set : {&empty, &noManager}) {
        // Four updates lead from idle through request, wait and build to ready. With no file to
        // wait for, no state holds the set back.
        Update(*set, true, 4);
        EXPECT_EQ(set->GetState(), Set::kStateReady);
        EXPECT_EQ(Requested(*set), 0);
        EXPECT_EQ(set->Find(u"o10_2030"), nullptr);
        Update(*set, false, 2);
        EXPECT_EQ(set->GetState(), Set::kStateIdle);
    }
}

TEST_F(PrefabSetTest, OnlyNamesThatStayInsideThePrefabFolderAreSafe) {
    // A single dot is allowed while two in a row are refused at either end of a name. The last two
    // names differ by one character in length, so they mark both sides of the length limit.
    const struct {
        const zk_wchar* name;
        bool safe;
    } cases[] = {{u"o10_2030", true}, {u"a.b", true},   {u"", false},      {nullptr, false}, {u"../x", false},
                 {u"x..", false},     {u"a\\b", false}, {u"c:x", false},   {u"a/b", false},
                 {u"0123456789012345678901234567890123456789012345678901234567890123", true},
                 {u"01234567890123456789012345678901234567890123456789012345678901234", false}};
    // The name itself is not printed on failure, since it is null in one case.
    for (const auto& c : cases) EXPECT_EQ(Set::IsSafeName(c.name), c.safe) << (c.name != nullptr ? "named" : "null");
}

}  // namespace MapAreaPrefabSetTest
