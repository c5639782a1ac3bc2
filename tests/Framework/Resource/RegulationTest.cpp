// The regulation end to end: sealed and DCX decoding with its refusals, versions, re-pointing of
// the tables that view the regulation, server diffs, the save slot and the message buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "FileLoadingTestSupport.h"
#include "HeldResources.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Fixtures/EventMakerWriter.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/EventMakerEvd.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"

namespace RegulationTest {

using ZKTest::Bytes;

// Ship seals with this key and SetUp installs the same one in the regulation object, so files
// written here can be opened. The "other key" case seals with a different one.
constexpr zk_uint8 kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// Items handed to the status hook, in call order. It sits at namespace scope because the hook is a
// lambda without captures; SetUp empties it so that a test sees only its own calls.
std::vector<zk_int32> g_statusItems;

class RegulationFixture : public FileLoadingTestSupport::ServiceTest, protected ZKTest::HeldResources {
protected:
    // The key and the manager are in place before the regulation object is made, since a sealed
    // file can be decoded only with a key and a decode reports its version to the manager.
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
        RegulationResourceObject::SetRegulationKey(kKey);
        RegulationManager::InitRegulation();
        g_statusItems.clear();
        RegulationManager::SetStatusChangedHook([](zk_int32 item) { g_statusItems.push_back(item); });
        regulation = Make<RegulationResourceObject>(u"title:/enc_regulation.bnd.dcx", ZKKR::GetFallbackHeap());
    }
    // Held objects go first, while the manager and the binder hook they may still use exist. The
    // rest is static state that would otherwise carry over into the next test; the message lookup
    // is cleared here too, so a test that stops at a failed assertion cannot leave it installed.
    void TearDown() override {
        ReleaseHeld();
        RegulationManager::SetStatusChangedHook(nullptr);
        RegulationManager::SetMessageLookup(nullptr);
        RegulationManager::Destroy();
        RegulationResourceObject::SetRegulationKey(nullptr);
        RegulationBinderHooks::SetRegulationBinder(nullptr);
        ServiceTest::TearDown();
    }
    // Installs the shipped file of version with the given files, as its file-read completion does.
    bool Ship(const std::vector<ZKTest::RegulationFile>& files, zk_uint32 version) {
        // This buffer dies when Ship returns, yet tests go on reading entries afterwards, so the
        // regulation has to keep decoded bytes of its own and never a view of the file.
        const Bytes file = ZKTest::WriteEncryptedRegulation(kKey, ZKTest::WriteVersionedRegulation(files, version));
        return regulation->OnFileRead(const_cast<zk_uint8*>(file.data()), static_cast<zk_uint32>(file.size()));
    }
    // Call it after Ship: the load looks the file up in the current regulation by the name behind
    // "param:/". It completes within RequestLoad, which is why tests can check the state straight
    // away.
    ParamFileResourceObject_ForRegulation* LoadTable(const zk_wchar* path) {
        auto* table = Make<ParamFileResourceObject_ForRegulation>(path, nullptr, ZKKR::GetFallbackHeap());
        table->RequestLoad();
        return table;
    }
    // Returns a pointer into the live binder's own bytes, so comparing it with an object's data
    // pointer tells a view from a copy. It is null when there is no binder or no such entry. The
    // seek moves the binder's current entry, and the pointer goes stale once the regulation is
    // replaced or unloaded.
    const void* EntryData(const zk_wchar* name) {
        BinderMemoryReader* binder = regulation->GetBinder();
        return binder != nullptr && binder->SeekEntryByName(name) ? binder->GetEntryData() : nullptr;
    }

    // Owned through the held resources and valid until TearDown. DoUnload empties the object but
    // does not destroy it, so tests may keep calling it afterwards.
    RegulationResourceObject* regulation = nullptr;
};

// The last two digits are dropped, the two before them are the minor part and the rest is the
// major: 304560 gives 30 and 45, 12345 gives 1 and 23. The minor part is padded to two digits,
// hence "0.00" for zero.
TEST(RegulationVersion, ShowsMajorAndMinor) {
    EXPECT_EQ(RegulationManager::FormatVersion(304560), "30.45");
    EXPECT_EQ(RegulationManager::FormatVersion(12345), "1.23");
    EXPECT_EQ(RegulationManager::FormatVersion(0), "0.00");
}

TEST_F(RegulationFixture, TheShippedFileSetsBothVersionsFromTheSignatureDigits) {
    ASSERT_TRUE(Ship({{"A.param", ZKTest::MakeRegulationParamTable(2, 1)}}, 304560));
    EXPECT_EQ(regulation->GetVersion(), 304560u);
    EXPECT_EQ(RegulationManager::Get()->GetInstalledVersion(), 304560u);
    EXPECT_EQ(RegulationManager::Get()->GetAppliedVersion(), 304560u);
    EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), regulation->GetBinder());
    // Comparing the whole list also proves that one install notifies exactly once.
    EXPECT_EQ(g_statusItems, std::vector<zk_int32>{RegulationManager::kPlayerStatusItem});
}

TEST_F(RegulationFixture, RefusedFilesKeepThePreviousRegulation) {
    ASSERT_TRUE(Ship({{"A.param", ZKTest::MakeRegulationParamTable(2, 1)}}, 100));
    BinderMemoryReader* before = regulation->GetBinder();
    // The refused image differs from the live one in both version and file name, so a partial
    // install would show up as version 200 or as a missing A.param.
    const Bytes image = ZKTest::WriteVersionedRegulation({{"B.param", ZKTest::MakeRegulationParamTable(2, 1)}}, 200);
    const Bytes good = ZKTest::WriteEncryptedRegulation(kKey, image);
    // A single flipped bit in the stored tag, with the ciphertext left intact.
    Bytes badTag = good;
    badTag[20] ^= 1;
    // The reverse damage: the tag is intact and the last ciphertext byte is changed, so the check
    // has to cover the text to its very end.
    Bytes badText = good;
    badText.back() ^= 0x80;
    const zk_uint8 otherKey[16] = {1};
    const Bytes dcx = ZKTest::WriteDcx(image).bytes;
    // The two flags are passed on to Decode and tell it which layers to take off: the seal, the
    // DCX compression or both.
    struct Case {
        const char* what;
        Bytes bytes;
        bool dcx, encrypted;
    };
    // The first five claim to be sealed and must fail at the seal. The last three switch the seal
    // off so that the DCX and binder checks are reached by themselves: a valid DCX around bytes
    // that are no binder, one without its last quarter, and a bare binder with no DCX around it.
    const Case cases[] = {
        {"31 bytes", Bytes(good.begin(), good.begin() + 31), true, true},
        {"wrong tag", badTag, true, true},
        {"flipped ciphertext", badText, true, true},
        {"other key", ZKTest::WriteEncryptedRegulation(otherKey, image), true, true},
        {"plain DCX taken as sealed", ZKTest::WriteDcx(image).bytes, true, true},
        {"DCX of no binder", ZKTest::WriteDcx(Bytes(300, 7)).bytes, true, false},
        {"truncated DCX", Bytes(dcx.begin(), dcx.end() - static_cast<std::ptrdiff_t>(dcx.size() / 4)), true, false},
        {"no DCX", image, true, false},
    };
    // One regulation object takes all the cases in turn, so each starts from what the refusal
    // before it left behind. The object's binder, the global binder hook, the applied version and
    // the entry must all survive, which means nothing may be swapped in before the whole decode
    // has succeeded.
    for (const Case& c : cases) {
        EXPECT_FALSE(regulation->Decode(c.bytes.data(), static_cast<zk_uint32>(c.bytes.size()), c.dcx, c.encrypted)) << c.what;
        EXPECT_EQ(regulation->GetBinder(), before) << c.what;
        EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), before) << c.what;
        EXPECT_EQ(RegulationManager::Get()->GetAppliedVersion(), 100u) << c.what;
        EXPECT_NE(EntryData(u"A.param"), nullptr) << c.what;
    }
    // Without a key nothing sealed is taken.
    RegulationResourceObject::SetRegulationKey(nullptr);
    EXPECT_FALSE(regulation->Decode(good.data(), static_cast<zk_uint32>(good.size()), true, true));
    RegulationResourceObject::SetRegulationKey(kKey);
    // The same undamaged bytes are accepted once the key is back, so the missing key alone caused
    // the refusal just before.
    EXPECT_TRUE(regulation->Decode(good.data(), static_cast<zk_uint32>(good.size()), true, true));
    EXPECT_EQ(RegulationManager::Get()->GetAppliedVersion(), 200u);
}

// Event files differ from param tables here: a table follows a replacement that still holds its
// file, while an event file detaches with a copy of the old content.
TEST_F(RegulationFixture, EventFilesViewingTheRegulationKeepACopyWhenItIsReplacedOrUnloaded) {
    const Bytes events = ZKTest::WriteEventMaker(ZKTest::MakeEventMakerSample({5, 9})).bytes;
    ASSERT_TRUE(Ship({{"SpEffectWeapon.emevd", events}}, 100));
    auto* weapon = Make<EventMakerExResourceObject_ForRegulation>(u"title:/SpEffectWeapon.emevd", nullptr,
                                                                  ZKKR::GetFallbackHeap());
    weapon->RequestLoad();
    ASSERT_EQ(weapon->GetLoadState(), kResourceLoadLoaded);
    ASSERT_TRUE(weapon->IsRegulationBacked());
    // Equal addresses mean the event file reads the regulation's bytes in place, so those bytes
    // may not be freed before it has taken a copy.
    ASSERT_EQ(weapon->GetEventData()->GetData(), EntryData(u"SpEffectWeapon.emevd"));

    // A newer regulation, even one holding the file, is not followed: the file keeps its content.
    const Bytes other = ZKTest::WriteEventMaker(ZKTest::MakeEventMakerSample({7})).bytes;
    const Bytes newer = ZKTest::WriteDcx(ZKTest::WriteVersionedRegulation({{"SpEffectWeapon.emevd", other}}, 200)).bytes;
    // The last argument is false because this image is compressed but not sealed.
    ASSERT_TRUE(regulation->Decode(newer.data(), static_cast<zk_uint32>(newer.size()), true, false));
    EXPECT_FALSE(weapon->IsRegulationBacked());
    EXPECT_NE(weapon->GetEventData()->GetData(), EntryData(u"SpEffectWeapon.emevd"));
    ASSERT_EQ(weapon->GetEventData()->GetEvd().GetSize(), events.size());
    EXPECT_EQ(std::memcmp(weapon->GetEventData()->GetData(), events.data(), events.size()), 0);
    // Event 9 exists only in the old sample, the new one being built from 7, so finding it shows
    // that the parsed view reads the copy and not the replacement.
    EXPECT_NE(weapon->GetEventData()->GetEvd().FindEvent(9), nullptr);

    // Loaded again it views the new regulation, and unloading the regulation leaves it a copy.
    weapon->Unload();
    // The Unload before this is needed: a resource whose load is already issued ignores a further
    // RequestLoad.
    weapon->RequestLoad();
    ASSERT_TRUE(weapon->IsRegulationBacked());
    // The weapon still views the regulation at this point, so the copy has to be made before the
    // binder's bytes are released.
    regulation->DoUnload();
    EXPECT_FALSE(weapon->IsRegulationBacked());
    ASSERT_EQ(weapon->GetEventData()->GetEvd().GetSize(), other.size());
    EXPECT_EQ(std::memcmp(weapon->GetEventData()->GetData(), other.data(), other.size()), 0);
}

TEST_F(RegulationFixture, BackedTablesFollowEveryReplacementAndNeverViewReleasedBytes) {
    const Bytes table = ZKTest::MakeRegulationParamTable(3, 10);
    ASSERT_TRUE(Ship({{"GameParam.param", table}}, 100));
    auto* param = LoadTable(u"param:/GameParam.param");
    ASSERT_EQ(param->GetLoadState(), kResourceLoadLoaded);
    ASSERT_TRUE(param->IsRegulationBacked());
    EXPECT_EQ(param->GetMemory().GetData(), EntryData(u"GameParam.param"));

    // A failed DCX decode leaves the table on the live regulation.
    const Bytes junk = ZKTest::WriteDcx(Bytes(500, 1)).bytes;
    // The DCX itself is valid and only its content is no binder, so this fails late in the decode.
    // Re-pointing tables before that check would leave them on bytes that are then thrown away.
    EXPECT_FALSE(regulation->Decode(junk.data(), static_cast<zk_uint32>(junk.size()), true, false));
    EXPECT_EQ(param->GetMemory().GetData(), EntryData(u"GameParam.param"));

    // A newer regulation with the table: the table views the new bytes.
    const Bytes second = ZKTest::MakeRegulationParamTable(4, 50);
    const Bytes withTable = ZKTest::WriteDcx(ZKTest::WriteVersionedRegulation({{"GameParam.param", second}}, 200)).bytes;
    ASSERT_TRUE(regulation->Decode(withTable.data(), static_cast<zk_uint32>(withTable.size()), true, false));
    EXPECT_EQ(param->GetMemory().GetData(), EntryData(u"GameParam.param"));
    // Rebuilding the range from pointer and size checks both: a table that took the new address
    // but kept its old size would fail here.
    EXPECT_EQ(Bytes(static_cast<const zk_uint8*>(param->GetMemory().GetData()),
                    static_cast<const zk_uint8*>(param->GetMemory().GetData()) + param->GetMemory().GetSize()),
              second);

    // One without it: the table keeps its own copy of what it viewed.
    const Bytes without = ZKTest::WriteDcx(ZKTest::WriteVersionedRegulation({{"Other.param", table}}, 300)).bytes;
    // The bytes of the first table are present under another name. Tables are matched by name, so
    // GameParam.param does not pick them up.
    ASSERT_TRUE(regulation->Decode(without.data(), static_cast<zk_uint32>(without.size()), true, false));
    EXPECT_FALSE(param->IsRegulationBacked());
    EXPECT_TRUE(param->IsCopy());
    // The copy is of the version 200 table, the last one viewed, and not of the one first loaded.
    ASSERT_EQ(param->GetMemory().GetSize(), second.size());
    EXPECT_EQ(std::memcmp(param->GetMemory().GetData(), second.data(), second.size()), 0);

    // Unloading the regulation likewise leaves a backed table a copy.
    auto* other = LoadTable(u"param:/Other.param");
    ASSERT_TRUE(other->IsRegulationBacked());
    // The binder hook is cleared together with the unload, so a later load cannot find the
    // released regulation.
    regulation->DoUnload();
    EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), nullptr);
    EXPECT_FALSE(other->IsRegulationBacked());
    ASSERT_EQ(other->GetMemory().GetSize(), table.size());
    EXPECT_EQ(std::memcmp(other->GetMemory().GetData(), table.data(), table.size()), 0);
}

// A diff lists its target version, the base version it was made for, the file name and the new
// bytes. It applies when its base equals the applied version, or when the applied version is 0.
TEST_F(RegulationFixture, DiffsApplyByBaseVersionAndSetTheLargestTarget) {
    const Bytes table = ZKTest::MakeRegulationParamTable(2, 1);
    Bytes patched = table;
    // Only the last byte changes, so size and row count stay valid and the patch passes the checks
    // on tables.
    patched.back() ^= 0x5A;
    const Bytes blob(16, 0x11);
    const Bytes blob2(16, 0x22);
    RegulationManager& manager = *RegulationManager::Get();

    struct Case {
        const char* what;
        zk_uint32 applied;  // set before the batch; 0 means none yet
        std::vector<RegulationDiffData> diffs;
        zk_uint32 wantVersion;
        bool wantTablePatched, wantBlobPatched;
    };
    // In the first case both files are patched, yet the version becomes 120000 and not 1000000. In
    // the fourth, targets 150 and then 140 give 150, so the order of posting does not decide. In
    // the last, 15 bytes for a 16-byte file leave the content alone, but the diff still moves the
    // version to 150 because its base matched.
    const Case cases[] = {
        {"applied 0 takes every base", 0, {{120000, 77, "A.param", patched}, {1000000, 5, "foo.FMG", blob2}}, 120000, true, true},
        {"base mismatch skips", 100, {{150, 99, "A.param", patched}}, 100, false, false},
        {"all skipped keeps the version", 100, {{150, 99, "A.param", patched}, {160, 98, "foo.FMG", blob2}}, 100, false, false},
        {"matching base applies", 100, {{150, 100, "A.param", patched}, {140, 100, "foo.FMG", blob2}}, 150, true, true},
        {"size mismatch changes nothing", 100, {{150, 100, "foo.FMG", Bytes(15, 0x22)}}, 150, false, false},
    };
    for (const Case& c : cases) {
        // Shipping again restores both files and sets the applied version to 100, so it has to
        // come before SetAppliedVersion puts in the version the case wants.
        ASSERT_TRUE(Ship({{"A.param", table}, {"foo.FMG", blob}}, 100)) << c.what;
        manager.SetAppliedVersion(c.applied);
        manager.PostDiffs(c.diffs);
        // Posting only queues the diffs; nothing is patched until ApplyPendingDiffs runs.
        ASSERT_EQ(manager.GetPendingCount(), c.diffs.size()) << c.what;
        {
            // ApplyPendingDiffs expects the caller to hold the manager's lock. The block ends the
            // hold before the manager is asked anything else, since a std::mutex must not be
            // locked twice by one thread.
            std::lock_guard<std::mutex> guard(manager.GetLock());
            manager.ApplyPendingDiffs(regulation);
        }
        // Skipped and refused diffs leave the queue too; none is kept for a later version.
        EXPECT_EQ(manager.GetPendingCount(), 0u) << c.what;
        EXPECT_EQ(manager.GetAppliedVersion(), c.wantVersion) << c.what;
        EXPECT_EQ(std::memcmp(EntryData(u"A.param"), (c.wantTablePatched ? patched : table).data(), table.size()), 0) << c.what;
        EXPECT_EQ(std::memcmp(EntryData(u"foo.FMG"), (c.wantBlobPatched ? blob2 : blob).data(), blob.size()), 0) << c.what;
    }
}

// Tables and event files that view the regulation follow a patch at once, so a diff that would
// leave them malformed (a row index past the table, an event file that does not parse) is refused.
TEST_F(RegulationFixture, DiffsThatWouldLeaveAViewedTableOrEventFileMalformedChangeNothing) {
    const Bytes table = ZKTest::MakeRegulationParamTable(3, 10);
    const Bytes events = ZKTest::WriteEventMaker(ZKTest::MakeEventMakerSample({5, 9})).bytes;
    ASSERT_TRUE(Ship({{"A.param", table}, {"E.emevd", events}}, 100));
    auto* param = LoadTable(u"param:/A.param");
    auto* weapon = Make<EventMakerExResourceObject_ForRegulation>(u"title:/E.emevd", nullptr, ZKKR::GetFallbackHeap());
    weapon->RequestLoad();
    ASSERT_TRUE(param->IsRegulationBacked());
    ASSERT_TRUE(weapon->IsRegulationBacked());

    // Both malformed diffs keep the size of the file they target, so the size check alone would
    // let them through and the content has to be checked.
    Bytes longIndex = table;
    longIndex[ParamTable::kRowCountOffset] = 0xFF;  // more rows than the file holds
    longIndex[ParamTable::kRowCountOffset + 1] = 0xFF;
    Bytes badEvents = events;
    badEvents[8] ^= 0xFF;  // the version field
    RegulationManager& manager = *RegulationManager::Get();
    manager.PostDiffs({{110, 100, "A.param", longIndex}, {110, 100, "E.emevd", badEvents}});
    {
        std::lock_guard<std::mutex> guard(manager.GetLock());
        manager.ApplyPendingDiffs(regulation);
    }
    EXPECT_EQ(std::memcmp(EntryData(u"A.param"), table.data(), table.size()), 0);
    EXPECT_EQ(std::memcmp(EntryData(u"E.emevd"), events.data(), events.size()), 0);
    EXPECT_EQ(param->GetMemory().GetData(), EntryData(u"A.param"));
    // The old events can still be looked up, so the refused diff did not disturb the parsed view
    // either.
    EXPECT_NE(weapon->GetEventData()->GetEvd().FindEvent(9), nullptr);

    // A well-formed event file is taken, and the file viewing it finds the new events.
    const Bytes other = ZKTest::WriteEventMaker(ZKTest::MakeEventMakerSample({6, 8})).bytes;
    // A diff must have exactly the size of its entry, so this guards the test data: with unequal
    // sizes the next diff would be refused for the wrong reason.
    ASSERT_EQ(other.size(), events.size());
    // Base 110 matches because the batch before it, though its content was refused, still moved
    // the applied version from 100 to 110.
    manager.PostDiffs({{120, 110, "E.emevd", other}});
    {
        std::lock_guard<std::mutex> guard(manager.GetLock());
        manager.ApplyPendingDiffs(regulation);
    }
    EXPECT_EQ(std::memcmp(EntryData(u"E.emevd"), other.data(), other.size()), 0);
    // A patch rewrites the entry in place, so the file stays backed and sees the new events
    // without a reload. Replacing the whole regulation would have left it a copy instead.
    EXPECT_TRUE(weapon->IsRegulationBacked());
    EXPECT_NE(weapon->GetEventData()->GetEvd().FindEvent(8), nullptr);
    EXPECT_EQ(weapon->GetEventData()->GetEvd().FindEvent(9), nullptr);
}

// Read by the gate on every Update, so a test can open and close the gate without installing it
// again. It is global because the gate is a lambda without captures.
bool g_diffsAllowed = false;

// The resource manager's frame applies pending diffs only through its gate; holding no regulation
// object, a table diff patches the loaded "param:/" table of its size and a message diff finds its
// object in the manager by name.
TEST_F(RegulationFixture, TheResourceManagersFrameAppliesDiffsThroughItsGateAndWithoutARegulationPatchesLoadedTables) {
    // A static initialiser runs once per process, so the registration is not repeated when the
    // test is.
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        return true;
    }();
    (void)registered;
    const Bytes table = ZKTest::MakeRegulationParamTable(2, 1);
    Bytes patched = table;
    patched.back() ^= 0x5A;
    // The table needs a regulation to load from. Only after that is the regulation unloaded, which
    // leaves the table with its own copy for the diff to patch.
    ASSERT_TRUE(Ship({{"A.param", table}}, 100));
    AppResourceManagerBase resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    ParamFileResourceObject* param = resources.GetParamFileResourceObject(u"param:/A.param", nullptr, 0);
    ASSERT_NE(param, nullptr);
    // The test's own reference, like the one on the message object below. Both are released at the
    // end, before the manager goes out of scope.
    param->AddReference();
    param->RequestLoad();
    ASSERT_EQ(param->GetLoadState(), kResourceLoadLoaded);
    regulation->DoUnload();  // no regulation left: the table keeps a copy of its bytes
    ASSERT_EQ(param->GetMemory().GetSize(), table.size());
    MemoryResourceObject* message = resources.GetMessageResourceObject(u"talk.fmg", nullptr, 0);
    ASSERT_NE(message, nullptr);
    message->AddReference();
    Bytes text(40, 0);
    ASSERT_TRUE(message->OnFileRead(text.data(), static_cast<zk_uint32>(text.size())));

    RegulationManager& manager = *RegulationManager::Get();
    manager.SetAppliedVersion(0);
    Bytes newText(40, 0x66);
    // Filled with 0x66, these four bytes would read as the offset 0x66666666, far outside the
    // 40-byte buffer, and the diff would be refused. Zero means there is nothing to relocate.
    std::memset(newText.data() + 20, 0, 4);  // no offset to relocate
    // No B.param table is loaded, so the third diff finds nothing to patch, yet its target is what
    // makes the applied version 130 below.
    manager.PostDiffs({{110, 0, "A.param", patched}, {120, 0, "talk.fmg", newText}, {130, 0, "B.param", patched}});
    // A null gate counts as closed: the frame leaves all three diffs queued, exactly as it does
    // while the gate returns false.
    AppResourceManagerBase::SetRegulationDiffGate(nullptr);
    resources.Update();
    EXPECT_EQ(manager.GetPendingCount(), 3u);
    AppResourceManagerBase::SetRegulationDiffGate([] { return g_diffsAllowed; });
    g_diffsAllowed = false;
    resources.Update();
    EXPECT_EQ(manager.GetPendingCount(), 3u);
    EXPECT_EQ(std::memcmp(param->GetMemory().GetData(), table.data(), table.size()), 0);

    g_diffsAllowed = true;
    resources.Update();
    // The gate is static and TearDown does not reset it, so it is cleared here.
    AppResourceManagerBase::SetRegulationDiffGate(nullptr);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    EXPECT_EQ(manager.GetAppliedVersion(), 130u);
    EXPECT_EQ(std::memcmp(param->GetMemory().GetData(), patched.data(), patched.size()), 0);
    EXPECT_EQ(static_cast<const zk_uint8*>(message->GetMemory().GetData())[0], 0x66);

    // A diff whose size differs from the loaded table, or that is no table, changes nothing.
    Bytes longIndex = patched;
    longIndex[ParamTable::kRowCountOffset] = 0xFF;
    longIndex[ParamTable::kRowCountOffset + 1] = 0xFF;
    manager.SetAppliedVersion(0);  // every base applies
    // The first diff is one byte longer than the table and falls to the size check. The second has
    // the right size but claims more rows than it holds.
    manager.PostDiffs({{140, 0, "A.param", Bytes(patched.size() + 1, 0x77)}, {150, 0, "A.param", longIndex}});
    {
        std::lock_guard<std::mutex> guard(manager.GetLock());
        // Called directly, so the gate plays no part. With a null regulation the diffs are looked
        // up among the objects of the manager passed in.
        manager.ApplyPendingDiffs(nullptr, &resources);
    }
    EXPECT_EQ(std::memcmp(param->GetMemory().GetData(), patched.data(), patched.size()), 0);
    message->Release();
    param->Release();
}

TEST_F(RegulationFixture, MessageDiffsGoToTheMessageObjectWithinItsBuffer) {
    ASSERT_TRUE(Ship({{"A.param", ZKTest::MakeRegulationParamTable(2, 1)}}, 100));
    // Static so that the lookup, a lambda without captures, can return it. It is assigned on a
    // separate line because a static initialiser would keep the object of an earlier run.
    static MessageResourceObject_ForRegulation* s_message = nullptr;
    s_message = Make<MessageResourceObject_ForRegulation>(u"msg:/talk.fmg", u"talk.fmg",
                                                          ZKKR::GetFallbackHeap());
    Bytes first(40, 0);
    // The other three bytes of the offset are zero, so it reads as 32, which lies inside the
    // 40-byte message. The relocated target is therefore the start of the buffer plus 32.
    first[20] = 32;  // the offset at byte 20
    ASSERT_TRUE(s_message->OnFileRead(first.data(), static_cast<zk_uint32>(first.size())));
    EXPECT_TRUE(s_message->IsRelocated());
    EXPECT_EQ(s_message->GetRelocatedTarget(), static_cast<const zk_uint8*>(s_message->GetMemory().GetData()) + 32);
    RegulationManager::SetMessageLookup([](const zk_wchar*) { return s_message; });

    Bytes outside(40, 0x33);
    // With 40 bytes the last valid offset is 39, so 40 is the smallest one that must be refused.
    outside[20] = 40;
    outside[21] = outside[22] = outside[23] = 0;
    // 1024 bytes fill the buffer exactly and 1025 is one too many. The third case is short enough
    // but has its offset out of range.
    const struct {
        Bytes bytes;
        bool taken;
    } cases[] = {{Bytes(1024, 0x44), true}, {Bytes(1025, 0x55), false}, {outside, false}};
    ASSERT_EQ(cases[0].bytes.size(), 1024u);
    Bytes& full = const_cast<Bytes&>(cases[0].bytes);
    std::memset(full.data() + 20, 0, 4);  // no offset
    for (const auto& c : cases) {
        RegulationManager::Get()->SetAppliedVersion(0);  // every base applies
        RegulationManager::Get()->PostDiffs({{10, 0, "talk.fmg", c.bytes}});
        std::lock_guard<std::mutex> guard(RegulationManager::Get()->GetLock());
        RegulationManager::Get()->ApplyPendingDiffs(regulation);
        const zk_uint8* held = static_cast<const zk_uint8*>(s_message->GetMemory().GetData());
        // The order of the cases matters: the first leaves 0x44 in the buffer, and each refused
        // diff after it must find that still there.
        EXPECT_EQ(held[0], c.taken ? c.bytes[0] : 0x44) << c.bytes.size();
    }
    Bytes tooLong(1025, 0);
    // The same limit holds for a file read, not just for diffs.
    EXPECT_FALSE(s_message->OnFileRead(tooLong.data(), static_cast<zk_uint32>(tooLong.size())));

    // A regulation object that holds no regulation takes no diff, message ones included.
    regulation->DoUnload();
    // With version 0 no base is refused, so the diff below can be turned down only because the
    // regulation object is empty. Passing no regulation object at all is different: then message
    // diffs do reach their object.
    RegulationManager::Get()->SetAppliedVersion(0);
    Bytes plain(40, 0x77);
    std::memset(plain.data() + 20, 0, 4);  // no offset
    RegulationManager::Get()->PostDiffs({{10, 0, "talk.fmg", plain}});
    {
        std::lock_guard<std::mutex> guard(RegulationManager::Get()->GetLock());
        RegulationManager::Get()->ApplyPendingDiffs(regulation);
    }
    EXPECT_EQ(static_cast<const zk_uint8*>(s_message->GetMemory().GetData())[0], 0x44);
    s_message = nullptr;
}

TEST_F(RegulationFixture, TheSaveSlotIsAlwaysOneMebibyteAndOnlyANewerCopyReplaces) {
    const Bytes table = ZKTest::MakeRegulationParamTable(3, 1);
    ASSERT_TRUE(Ship({{"GameParam.param", table}}, 300));
    auto* param = LoadTable(u"param:/GameParam.param");
    ASSERT_TRUE(param->IsRegulationBacked());

    ZKIO::ZKMemoryOutputStream out(ZKKR::GetFallbackHeap(), 1 << 16, true, 1 << 16);
    ASSERT_TRUE(regulation->WriteToSave(out));
    ASSERT_EQ(out.GetSize(), RegulationResourceObject::kSaveSlotSize);
    const zk_uint8* slot = out.GetData();
    // The slot opens with two little-endian words, the compressed size at byte 0 and the
    // regulation's full size at byte 4.
    const zk_uint32 regulationSize = ZKUT::LoadLittleEndian32(slot + 4);
    EXPECT_EQ(regulationSize, regulation->GetRegulationSize());

    // The same version as the shipped one is ignored, also when no version is applied, and the
    // slot is consumed whole.
    RegulationManager::Get()->SetAppliedVersion(0);
    Bytes saved(slot, slot + out.GetSize());
    // One byte beyond the slot. If exactly this byte remains after the read, the whole slot was
    // consumed and nothing more.
    saved.push_back(0xEE);
    ZKIO::ZKMemoryInputStream same(saved.data(), static_cast<zk_uint32>(saved.size()));
    BinderMemoryReader* shipped = regulation->GetBinder();
    EXPECT_FALSE(regulation->ReadFromSave(same));
    EXPECT_EQ(regulation->GetBinder(), shipped);
    EXPECT_EQ(same.GetRemainingSize(), 1u);

    // What was written reads back: against an older shipped version it installs the same bytes.
    RegulationManager::Get()->SetInstalledVersion(299);
    ZKIO::ZKMemoryInputStream again(saved.data(), static_cast<zk_uint32>(saved.size()));
    EXPECT_TRUE(regulation->ReadFromSave(again));
    EXPECT_NE(regulation->GetBinder(), shipped);
    EXPECT_EQ(regulation->GetVersion(), 300u);
    EXPECT_EQ(regulation->GetRegulationSize(), regulationSize);
    EXPECT_EQ(param->GetMemory().GetData(), EntryData(u"GameParam.param"));
    EXPECT_EQ(std::memcmp(param->GetMemory().GetData(), table.data(), table.size()), 0);
    RegulationManager::Get()->SetInstalledVersion(300);

    // A newer one replaces it, also below the applied version, and re-points the table.
    RegulationManager::Get()->SetAppliedVersion(350);
    const Bytes newer = ZKTest::MakeRegulationParamTable(3, 40);
    const Bytes newSlot = ZKTest::WriteRegulationSlot(ZKTest::WriteVersionedRegulation({{"GameParam.param", newer}}, 301));
    ZKIO::ZKMemoryInputStream in(newSlot.data(), static_cast<zk_uint32>(newSlot.size()));
    EXPECT_TRUE(regulation->ReadFromSave(in));
    EXPECT_EQ(in.GetRemainingSize(), 0u);
    EXPECT_EQ(RegulationManager::Get()->GetAppliedVersion(), 301u);
    EXPECT_EQ(RegulationManager::Get()->GetInstalledVersion(), 300u);
    EXPECT_EQ(param->GetMemory().GetData(), EntryData(u"GameParam.param"));
    EXPECT_EQ(std::memcmp(param->GetMemory().GetData(), newer.data(), newer.size()), 0);
    regulation->RecordSavedVersion();
    EXPECT_EQ(regulation->GetSavedVersion(), 301u);

    // A compressed size beyond the slot is refused before anything is read, and the slot consumed:
    // the save's next entry is neither read nor skipped.
    Bytes lying = newSlot;
    // With the fourth byte zero the size reads 0x10FFFF, or 1114111, which is 65535 more than the
    // slot's 1048576 bytes.
    lying[0] = lying[1] = 0xFF;
    lying[2] = 0x10;
    // 131072 further bytes make the stream longer than the false size, so a reader that believed
    // it would run on into the next entry without meeting the end of the stream.
    const zk_uint32 nextEntry = 0x20000;
    lying.insert(lying.end(), nextEntry, 0xAB);
    ZKIO::ZKMemoryInputStream bad(lying.data(), static_cast<zk_uint32>(lying.size()));
    EXPECT_FALSE(regulation->ReadFromSave(bad));
    EXPECT_EQ(bad.GetRemainingSize(), nextEntry);
}

TEST_F(RegulationFixture, ARegulationThatDoesNotFitTheSlotStillWritesAFullEmptySlot) {
    Bytes noise(1200000);
    // Random bytes hardly compress, so 1200000 of them stay above the slot's 1048576. The fixed
    // seed gives the same bytes on every run.
    std::mt19937 random(7);
    for (zk_uint8& b : noise) b = static_cast<zk_uint8>(random());
    ASSERT_TRUE(Ship({{"Noise.bin", noise}}, 1));
    ZKIO::ZKMemoryOutputStream out(ZKKR::GetFallbackHeap(), 1 << 16, true, 1 << 16);
    // Failure is reported, but a full slot is written all the same, so whatever follows it in the
    // save keeps its position.
    EXPECT_FALSE(regulation->WriteToSave(out));
    ASSERT_EQ(out.GetSize(), RegulationResourceObject::kSaveSlotSize);
    // These eight bytes are the two size words; zero in both marks the slot as empty.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out.GetData()[i], 0) << i;
}

}  // namespace RegulationTest
