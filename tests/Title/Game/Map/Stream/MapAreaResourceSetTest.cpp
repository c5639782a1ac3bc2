// An area's resource set: the files it asks for (paths, flags, allocators, high quality), the GI
// files and the acb asked for only once their archives are read, its states when the wish comes
// and goes, the release that leaves shared files registered and ends the map load's accounting
// once, and the view it hands the area.
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GiFileWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "Title/Source/Game/Map/Environment/GIEngineFileCaps.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"
#include "Title/Source/Game/Sound/SoundModule.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"

namespace MapAreaResourceSetTest {

using Set = MapAreaResourceSet;
// Each byte is one number of the map's name, written in decimal: 0x0C gives 12 and 0x01 gives 01.
// The sound bank names use the first two alone, as in sm1201.
constexpr zk_int32 kMap = 0x0C010000;  // m12_01_00_00

void RegisterModules() {
    // Registration happens on the first call. Later fixtures find the static already set and skip
    // it.
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitlePhysicsModule();
        RegisterTitleFilterModule();
        RegisterTitleSoundModule();
        RegisterTitleAppModelModule();
        return true;
    }();
    (void)registered;
}

// A null path becomes a readable text, so a comparison fails with a message instead of reading
// through null.
std::u16string Wide(const zk_wchar* text) { return text != nullptr ? std::u16string(text) : u"(none)"; }

// The sound manager's answer the sets read.
bool soundReady = true;
// The variable is read at each call, so a test can change the answer between two updates of the
// same set.
bool SoundReady() { return soundReady; }

// The GI files the set asked for, from its three GI holders.
struct GiRequest {
    // The path is copied, so a request can still be compared after the set has let its file go.
    std::u16string path;
    zk_uint32 flags;
    const ZKRF::ZKRuntimeClass* cls;
};
std::vector<GiRequest> GiFiles(const Set& set) {
    std::vector<GiRequest> files;
    // The order is fixed, so when all three holders are filled, index 0 is the light file, 1 the
    // atlas info and 2 the point cloud. An empty holder is skipped and would shift the later ones.
    for (zk_int32 holder : {Set::kGiLight, Set::kGiAtlasInfo, Set::kGiPointCloud})
        if (const ResourceObject* object = set.GetHolder(holder))
            files.push_back({Wide(object->GetPath()), static_cast<const FileResourceObject*>(object)->GetReadFlags(),
                             object->GetRuntimeClass()});
    return files;
}

// No loading service is started here. A requested file stays in the requested state until a test
// sets another, which lets the tests decide in what order files finish and stop a set at a chosen
// state.
class ResourceSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModules();
        // The answer is a global, so a test that turned it off must not affect the next one.
        soundReady = true;
        Set::SetSoundReadyQuery(&SoundReady);
    }
    void TearDown() override {
        Set::SetSoundReadyQuery(nullptr);
    }

    static std::u16string PathOf(const Set& set, zk_int32 holder) {
        const ResourceObject* object = set.GetHolder(holder);
        // The text for an empty holder differs from the one for a file without a path, so a
        // failure tells the two apart.
        return object != nullptr ? Wide(object->GetPath()) : u"(empty)";
    }
    static zk_uint32 FlagsOf(const Set& set, zk_int32 holder) {
        // The holder must be filled: there is no null check here, unlike in PathOf.
        return static_cast<const FileResourceObject*>(set.GetHolder(holder))->GetReadFlags();
    }
    // Every filled holder's file ends its load with the state.
    static void Finish(Set& set, ResourceLoadState state = kResourceLoadLoaded) {
        // Holders are numbered from 1. Files whose state a test has already set are left alone, so
        // Finish can be called after single files were loaded or failed by hand.
        for (zk_int32 holder = 1; holder <= Set::kHolderCount; ++holder)
            if (ResourceObject* object = set.GetHolder(holder))
                if (object->GetLoadState() == kResourceLoadRequested) object->SetLoadState(state);
    }
    static void Update(Set& set, bool wanted, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // The wish is repeated before each update, so one call with times = 2 runs two steps.
            set.SetWanted(wanted);
            set.Update();
        }
    }
    // Wanted until the set is held, each file finishing as soon as it is asked for.
    static void Hold(Set& set) {
        // The update comes first because it is what asks for files; Finish then ends those so the
        // next update can pass. Later steps ask for more files, so one round is not enough, and
        // the limit of 20 stops a set that is stuck.
        for (int i = 0; i < 20 && set.GetState() != Set::kStateHeld; ++i) {
            Update(set, true);
            Finish(set);
        }
        ASSERT_EQ(set.GetState(), Set::kStateHeld);
    }
    bool Registered(const std::u16string& path, const ZKRF::ZKRuntimeClass* cls) const {
        // The manager looks files up by path and class together, so the class must be the one the
        // set asked with.
        return manager.Find(path.c_str(), cls) != nullptr;
    }

    // The sets point to this manager. They are locals of the tests, so their destructors still
    // find it alive.
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(ResourceSetTest, TheFirstRequestsNameTheMapsFilesWithTheirFlags) {
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    // The first update moves from idle to the request state and the second issues the requests.
    Update(set, true, 2);
    ASSERT_EQ(set.GetState(), Set::kStateWaitLayout);
    EXPECT_TRUE(set.AreRequestsIssued());
    struct Case {
        zk_int32 holder;
        const char16_t* path;
        zk_uint32 flags;
    };
    // The paths come from the map id: the name m12_01_00_00 is used whole in most of them, with
    // another first letter for textures (t), GI (g), low and high hit data (l, h) and environment
    // textures (e).
    const Case cases[] = {
        {Set::kLayout, u"map:/map/m12_01_00_00/m12_01_00_00.msb", 0x100},
        {Set::kNaviGraph, u"map:/map/m12_01_00_00/m12_01_00_00.ngp", 0x100},
        {Set::kModelArchive, u"map:/model/map/m12_01_00_00.mapbhd", 2},
        {Set::kTextureArchive, u"map:/model/map/t12_01_00_00.tpfbhd", 2},
        {Set::kLowTextures, u"map:/model/map/t12_01_00_00_low.tpfbdt", 0},
        {Set::kGiArchive, u"map:/model/map/g12_01_00_00.gibhd", 2},
        {Set::kLowHitArchive, u"map:/model/map/l12_01_00_00.hkxbhd", 2},
        {Set::kHighHitArchive, u"map:/model/map/h12_01_00_00.hkxbhd", 2},
        {Set::kMapObjectInstanceParam, u"map:/param/MapObjectInstanceParam_m12_01_00_00.param", 0},
        {Set::kTreasureBoxParam, u"map:/param/TreasureBoxParam_m12_01_00_00.param", 0},
        {Set::kEventParam, u"map:/param/EventParam_m12_01_00_00.param", 0},
        {Set::kIntrudePointParam, u"map:/param/IntrudePointParam_m12_01_00_00.param", 0},
        {Set::kTalkScript, u"map:/Orvane/talk_m12_01_00_00.ovd", 0},
        {Set::kEventScript, u"map:/Orvane/event_m12_01_00_00.ovd", 0},
        {Set::kSoundBankSm, u"map:/sound/marn2_sm1201.bnd", 1},
        {Set::kSoundBankXm, u"map:/sound/marn2_xm1201.bnd", 1},
        {Set::kSoundBankM, u"map:/sound/marn2_m1201.bnd", 1},
        {Set::kBreakobj, u"map:/Breakobj/m12_01_00_00.breakobj", 0},
        {Set::kFilterParam, u"map:/Filter/filter_m12_01_00_00.fltparam", 0},
        {Set::kEnvTextures, u"map:/model/map/e12_01_00_00.envbnd.dcx", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        EXPECT_EQ(PathOf(set, c.holder), c.path);
        EXPECT_EQ(FlagsOf(set, c.holder), c.flags);
        // The flags on the created file must match those in the holder table, so both are checked
        // against the same value.
        EXPECT_EQ(Set::GetHolderInfo(c.holder)->readFlags, c.flags);
    }
    // 31 holders less these four leave 27. The four are read from inside archives and so cannot be
    // asked for yet.
    EXPECT_EQ(set.CountFilled(), 27) << "all but the acb and the three GI files";
    // The mount name belongs to the archive's own class, so the holder has to be cast before it
    // can be read.
    EXPECT_EQ(Wide(static_cast<BhdMultiMountFileCap*>(set.GetHolder(Set::kModelArchive))->GetMultiMountName()),
              u"mapbnd");
    EXPECT_EQ(set.GetHolder(Set::kAcb), nullptr);
    EXPECT_TRUE(GiFiles(set).empty());
}

TEST_F(ResourceSetTest, EachFileLivesOnTheAllocatorOfItsKind) {
    struct Case {
        zk_int32 holder;
        const char16_t* allocator;
    };
    // The allocator names are compared letter by letter, so the spellings here have to stay equal
    // to those in the slot table.
    const Case cases[] = {
        {Set::kLayout, u"MapResource"},           {Set::kAcb, u"MapResource"},
        {Set::kMapObjectInstanceParam, u"ObjResrouce"}, {Set::kTreasureBoxParam, u"EventResource"},
        {Set::kGeneratorParam, u"EnemyResource"}, {Set::kGeneratorLocation, u"ObjResrouce"},
        {Set::kEventParam, u"EventResource"},     {Set::kTalkScript, u"EventResource"},
        {Set::kSoundBankM, u"SoundResource"},     {Set::kBreakobj, u"ObjResrouce"},
        {Set::kEnvTextures, u"ObjResrouce"},
    };
    // The holder table is static, so no set is needed: the holder gives a slot number and the slot
    // gives the name.
    for (const Case& c : cases)
        EXPECT_EQ(Wide(SeamlessAllocatorTable::GetSlotName(Set::GetHolderInfo(c.holder)->allocatorSlot)),
                  c.allocator)
            << c.holder;
    // Valid holders run from 1 to 31. The numbers just outside on both sides give null, not a
    // neighbouring entry.
    EXPECT_EQ(Set::GetHolderInfo(0), nullptr);
    EXPECT_EQ(Set::GetHolderInfo(32), nullptr);
}

TEST_F(ResourceSetTest, HighQualityMovesOnlyTheTextureAndGiArchiveHeaders) {
    // The switch must be on before the set issues its requests, because the paths are chosen at
    // that moment.
    manager.SetHighQuality(true);
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    Update(set, true, 2);
    // Both the device and the folder change: "map:/model/" becomes "maphq:/model_hq/". The file
    // name stays the same.
    EXPECT_EQ(PathOf(set, Set::kTextureArchive), u"maphq:/model_hq/map/t12_01_00_00.tpfbhd");
    EXPECT_EQ(PathOf(set, Set::kGiArchive), u"maphq:/model_hq/map/g12_01_00_00.gibhd");
    EXPECT_EQ(PathOf(set, Set::kModelArchive), u"map:/model/map/m12_01_00_00.mapbhd");
    EXPECT_EQ(PathOf(set, Set::kLowHitArchive), u"map:/model/map/l12_01_00_00.hkxbhd");
    // The low textures belong to the same map as the texture archive but keep the normal folder.
    EXPECT_EQ(PathOf(set, Set::kLowTextures), u"map:/model/map/t12_01_00_00_low.tpfbdt");
    Hold(set);
    // What the mounts hold keeps its paths.
    ASSERT_EQ(GiFiles(set).size(), 3u);
    EXPECT_EQ(GiFiles(set)[2].path, u"gibnd:/m12_01_00_00/pointcloud.btpb.dcx");
    EXPECT_EQ(PathOf(set, Set::kAcb), u"mapbnd:/m12_01_00_00/m12_01_00_00.acb");
    // Files asked for through the manager directly follow the same rule: inside a mount the path
    // does not depend on the quality.
    EXPECT_EQ(Wide(manager.RequestMapTextureFile(kMap, u"wall")->GetPath()), u"tpfbnd:/m12_01_00_00/wall.dcx");
    EXPECT_EQ(Wide(manager.RequestMapGiTextureFile(kMap, u"light")->GetPath()), u"gibnd:/m12_01_00_00/light.dcx");
    manager.ClearHighQuality();
}

TEST_F(ResourceSetTest, GiFilesWaitForTheGiArchiveAndTheAcbForTheModelArchive) {
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    Update(set, true, 2);
    // The layout alone is finished. All other files keep loading, so each later stop can be put
    // down to one archive.
    set.GetHolder(Set::kLayout)->SetLoadState(kResourceLoadLoaded);
    // More updates do not help: the set stops at this state until the GI archive has ended its
    // load.
    Update(set, true, 3);
    EXPECT_EQ(set.GetState(), Set::kStateGiData);
    EXPECT_TRUE(GiFiles(set).empty()) << "the GI archive is still loading";

    // A failed archive opens the gate as well. What counts is that its load has ended, so the GI
    // files are requested and the set is not stuck on a missing archive.
    set.GetHolder(Set::kGiArchive)->SetLoadState(kResourceLoadFailed);
    Update(set, true);
    const std::vector<GiRequest> gi = GiFiles(set);
    ASSERT_EQ(gi.size(), 3u);
    EXPECT_EQ(gi[0].path, u"gibnd:/m12_01_00_00/light.btl.dcx");
    EXPECT_EQ(gi[1].path, u"gibnd:/m12_01_00_00/atlasinfo.btab.dcx");
    EXPECT_EQ(gi[2].path, u"gibnd:/m12_01_00_00/pointcloud.btpb.dcx");
    // Each GI file is requested as its own class, and it is that class which later interprets the
    // bytes.
    EXPECT_EQ(gi[0].cls, ZKRF::GetRuntimeClassOf<BtlFileCap>());
    EXPECT_EQ(gi[1].cls, ZKRF::GetRuntimeClassOf<BtabFileCap>());
    EXPECT_EQ(gi[2].cls, ZKRF::GetRuntimeClassOf<BtpbFileCap>());
    for (const GiRequest& request : gi) EXPECT_EQ(request.flags, 0x801u);
    // A read point-cloud file's data reaches the area's view; the unread files give none.
    ZKTest::Bytes cloud = ZKTest::SampleBtpb();
    auto* cap = static_cast<BtpbFileCap*>(set.GetHolder(Set::kGiPointCloud));
    // The read is done by hand, and the load state is not touched. The view thus gives the data as
    // soon as the file holds it.
    ASSERT_TRUE(cap->OnFileRead(cloud.data(), static_cast<zk_uint32>(cloud.size())));
    MapAreaResourceView view;
    set.GetView(&view);
    // The pointers are equal: the view refers to the file's own data, so it is good only as long
    // as the file keeps it.
    EXPECT_EQ(view.giPointCloud, cap->GetData());
    EXPECT_EQ(view.giLight, nullptr);
    EXPECT_EQ(view.giAtlasInfo, nullptr);
    EXPECT_EQ(PathOf(set, Set::kGiPointCloud), u"gibnd:/m12_01_00_00/pointcloud.btpb.dcx");

    // The three GI files are still marked as loading, yet the set moves on. They are waited for
    // later, in kStateWaitAll, together with the rest.
    Update(set, true, 3);
    EXPECT_EQ(set.GetState(), Set::kStateAcb);
    EXPECT_EQ(set.GetHolder(Set::kAcb), nullptr) << "the model archive is still loading";
    set.GetHolder(Set::kModelArchive)->SetLoadState(kResourceLoadLoaded);
    // One update both requests the acb and moves on to the state that waits for all files.
    Update(set, true);
    EXPECT_EQ(PathOf(set, Set::kAcb), u"mapbnd:/m12_01_00_00/m12_01_00_00.acb");
    EXPECT_EQ(FlagsOf(set, Set::kAcb), 0x200u);
    EXPECT_EQ(set.GetState(), Set::kStateWaitAll);

    // One file still loading holds the set; a failed one counts as finished.
    Finish(set, kResourceLoadFailed);
    Update(set, true);
    EXPECT_EQ(set.GetState(), Set::kStateDecide);
}

TEST_F(ResourceSetTest, AFailedLayoutHoldsTheSetUntilTheWishGoes) {
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    Update(set, true, 2);
    set.GetHolder(Set::kLayout)->SetLoadState(kResourceLoadFailed);
    // A failed layout is no finished one, unlike a failed GI archive: without it the set goes no
    // further, however often it is updated.
    Update(set, true, 4);
    EXPECT_EQ(set.GetState(), Set::kStateWaitLayout);
    // The withdrawn wish still works from here: one update to the release state, one to let go of
    // the files and return to idle.
    Update(set, false, 2);
    EXPECT_EQ(set.GetState(), Set::kStateIdle);
    EXPECT_EQ(set.CountFilled(), 0);
}

TEST_F(ResourceSetTest, WithdrawnBeforeTheRequestsOrWithoutASoundManagerNothingIsAskedFor) {
    const zk_int32 map[] = {kMap};
    // With the map in the archive list, specialCount shows whether its load is being accounted: 1
    // while it runs, 0 before and after.
    manager.SetMapArchiveList(map, 1);
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    Update(set, true);
    EXPECT_EQ(set.GetState(), Set::kStateRequest);
    // Nothing was requested yet, so the set returns to idle in one update and skips the release
    // state.
    Update(set, false);
    EXPECT_EQ(set.GetState(), Set::kStateIdle);

    soundReady = false;
    // The first of the four updates leaves idle. The other three find no sound manager and stay in
    // the request state without asking for a file or beginning the accounting.
    Update(set, true, 4);
    EXPECT_EQ(set.GetState(), Set::kStateRequest);
    EXPECT_EQ(set.CountFilled(), 0);
    EXPECT_FALSE(set.AreRequestsIssued());
    EXPECT_FALSE(Registered(u"map:/map/m12_01_00_00/m12_01_00_00.msb", ZKRF::GetRuntimeClassOf<MsbFileCap>()));
    EXPECT_EQ(manager.GetMapArchiveList()->specialCount, 0) << "no load was begun";

    soundReady = true;
    // The set kept its place, so a single update is enough to issue the requests once the answer
    // turns to yes.
    Update(set, true);
    EXPECT_EQ(set.GetState(), Set::kStateWaitLayout);
    EXPECT_EQ(manager.GetMapArchiveList()->specialCount, 1);
}

TEST_F(ResourceSetTest, TheGameSoundManagerIsAskedWhenNoQueryIsSet) {
    // SetUp has put in the tests' own query. Taking it out leads back to the game's sound manager.
    Set::SetSoundReadyQuery(nullptr);
    // The tests make no sound manager: a missing one holds every set.
    EXPECT_FALSE(Set::IsSoundReady());
}

TEST_F(ResourceSetTest, WithdrawnWhileLoadingReleasesEverythingAndEndsTheAccountingOnce) {
    const zk_int32 map[] = {kMap};
    manager.SetMapArchiveList(map, 1);
    // The loop counts through the states by value, so it relies on those from kStateWaitLayout to
    // kStateWaitAll being consecutive.
    for (zk_uint8 state = Set::kStateWaitLayout; state <= Set::kStateWaitAll; ++state) {
        SCOPED_TRACE(state);
        {
            // A new set for each state, in a block of its own so that its destructor runs before
            // the count is checked for the last time.
            Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
            Update(set, true, 2);
            // Each round finishes the file the current state waits for and takes one step. The
            // limit of 8 ends the loop if the wanted state is never met, and the ASSERT below then
            // reports it.
            for (int i = 0; i < 8 && set.GetState() != state; ++i) {
                // Each step's file finishes, the others stay loading.
                const zk_int32 gate = set.GetState() == Set::kStateWaitLayout ? Set::kLayout
                                      : set.GetState() == Set::kStateGiData ? Set::kGiArchive
                                                                            : Set::kModelArchive;
                // The gate's holder is filled by now, since the layout and the archives all belong
                // to the first requests.
                set.GetHolder(gate)->SetLoadState(kResourceLoadLoaded);
                Update(set, true);
            }
            ASSERT_EQ(set.GetState(), state);
            EXPECT_EQ(manager.GetMapArchiveList()->specialCount, 1);
            // The first unwanted update just enters the release state; the files and the
            // accounting are ended by the second.
            Update(set, false);
            EXPECT_EQ(set.GetState(), Set::kStateRelease);
            Update(set, false);
            EXPECT_EQ(set.GetState(), Set::kStateIdle);
            EXPECT_EQ(set.CountFilled(), 0);
            EXPECT_FALSE(set.AreRequestsIssued());
            // The release ends the accounting, and the set remembers that it did, so the count
            // stays at 0 when the destructor releases again.
            EXPECT_EQ(manager.GetMapArchiveList()->specialCount, 0);
            // The files left the manager: the next request makes fresh ones.
            EXPECT_FALSE(Registered(u"map:/map/m12_01_00_00/m12_01_00_00.msb", ZKRF::GetRuntimeClassOf<MsbFileCap>()));
            EXPECT_FALSE(Registered(u"map:/param/EventParam_m12_01_00_00.param",
                                    ZKRF::GetRuntimeClassOf<ParamFileResourceObject>()));
        }
        // The destructor's release finds nothing more to end.
        EXPECT_EQ(manager.GetMapArchiveList()->specialCount, 0);
    }
}

TEST_F(ResourceSetTest, AHeldSetLeavesOnTheThirdUnwantedUpdateAndReleasesTwoLater) {
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    Hold(set);
    ResourceObject* layout = set.GetHolder(Set::kLayout);
    // Two unwanted updates use the keep counter up, but reaching 0 does not yet end the hold. The
    // next unwanted update does.
    Update(set, false, 2);
    EXPECT_EQ(set.GetState(), Set::kStateHeld);
    EXPECT_EQ(set.GetKeepCounter(), 0);
    // Wanted again: the counter is back and nothing is asked for again.
    Update(set, true);
    EXPECT_EQ(set.GetKeepCounter(), Set::kKeepUpdates);
    // The same object is still in the holder and still loaded, so a short break in the wish costs
    // no reload.
    EXPECT_EQ(set.GetHolder(Set::kLayout), layout);
    EXPECT_EQ(layout->GetLoadState(), kResourceLoadLoaded);

    // The count starts over after the renewed wish: again two updates pass before the third
    // leaves.
    Update(set, false, 2);
    EXPECT_EQ(set.GetState(), Set::kStateHeld);
    Update(set, false);
    EXPECT_EQ(set.GetState(), Set::kStateLeaving);
    // Leaving and entering the release state free nothing. All 31 files stay until the update that
    // runs the release and ends in idle.
    EXPECT_EQ(set.CountFilled(), 31);
    Update(set, false);
    EXPECT_EQ(set.GetState(), Set::kStateRelease);
    EXPECT_EQ(set.CountFilled(), 31);
    Update(set, false);
    EXPECT_EQ(set.GetState(), Set::kStateIdle);
    EXPECT_EQ(set.CountFilled(), 0);
}

TEST_F(ResourceSetTest, AFileAnotherUserHoldsStaysRegisteredAtTheRelease) {
    ResourceObjectRef other;
    {
        Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
        Hold(set);
        // This second reference plays another user of the file.
        other.Assign(set.GetHolder(Set::kEventParam));
        // The two uses are the set's and this reference. Being registered in the manager does not
        // count as a use, which is how a release can tell that someone else still needs the file.
        ASSERT_EQ(set.GetHolder(Set::kEventParam)->GetUseCount(), 2u);
        // Called directly, without going through the leaving states: the holders are empty at
        // once.
        set.ReleaseAll();
        EXPECT_EQ(set.CountFilled(), 0);
    }
    // The very same object is found, so a later request would share it and not load the file
    // again.
    EXPECT_EQ(manager.Find(u"map:/param/EventParam_m12_01_00_00.param",
                           ZKRF::GetRuntimeClassOf<ParamFileResourceObject>()),
              other.Get());
    // Nobody else held this one, so it left the manager together with the set's reference.
    EXPECT_FALSE(Registered(u"map:/param/TreasureBoxParam_m12_01_00_00.param",
                            ZKRF::GetRuntimeClassOf<ParamFileResourceObject>()));
    other.Reset();
}

TEST_F(ResourceSetTest, WithoutAResourceManagerTheSetIsHeldEmpty) {
    Set set(ZKKR::GetFallbackHeap(), kMap, nullptr);
    // With no manager the holders stay empty, and an empty holder counts as nothing to wait for,
    // so the set still passes through to held.
    Hold(set);
    EXPECT_EQ(set.CountFilled(), 0);
    // The flag tells that the request step has run, not that a file was requested. The release
    // clears it.
    EXPECT_TRUE(set.AreRequestsIssued());
    set.ReleaseAll();
    EXPECT_FALSE(set.AreRequestsIssued());
}

TEST_F(ResourceSetTest, TheViewHandsOverTheTablesByTheirFieldsAndLeavesTheReservedWordsZero) {
    Set set(ZKKR::GetFallbackHeap(), kMap, &manager);
    // Hold marks the files as loaded without giving them bytes, so the data seen below comes from
    // the one read done by hand.
    Hold(set);
    const ZKTest::ParamTableFile table = ZKTest::WriteParamTable(ZKTest::MakeNumberedParamTable(3, false));
    auto* eventParam = static_cast<ParamFileResourceObject*>(set.GetHolder(Set::kEventParam));
    // The table is const, but OnFileRead is given a writable buffer, hence the copy.
    ZKTest::Bytes bytes = table.bytes;
    ASSERT_TRUE(eventParam->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));

    MapAreaResourceView view;
    // A value is left in a reserved word on purpose, to show that GetView clears the words and
    // does not just rely on a fresh view.
    view.reserved[1] = 7;
    set.GetView(&view);
    // The view's table lies in the file object's own memory, so it must not be used once that file
    // is released.
    EXPECT_EQ(view.eventParam.GetData(), eventParam->GetMemory().GetData());
    EXPECT_EQ(view.eventParam.GetRowCount(), 3);
    EXPECT_EQ(view.reserved[0] | view.reserved[1] | view.reserved[2], 0u);
    // The other tables were never read: they hold no table.
    EXPECT_EQ(view.eventLocation.GetData(), nullptr);
    EXPECT_EQ(view.treasureBoxParam.GetData(), nullptr);
    EXPECT_EQ(view.layout, nullptr) << "a layout marked loaded without bytes has no data";
    // The view's fields have their own types, so both sides are compared as the common base class.
    EXPECT_EQ(static_cast<ResourceObject*>(view.breakobj), set.GetHolder(Set::kBreakobj));
    EXPECT_EQ(static_cast<ResourceObject*>(view.filterParam), set.GetHolder(Set::kFilterParam));
    // These are there without bytes having been read, unlike the layout, which the view gives as
    // null until it has data.
    EXPECT_NE(view.envTextures, nullptr);
    EXPECT_NE(view.assetConfig, nullptr);

    set.ReleaseAll();
    // The same view is filled again, so the null values show that GetView overwrites the pointers
    // of an earlier call. Until then the view still holds pointers taken before the release.
    set.GetView(&view);
    EXPECT_EQ(view.eventParam.GetData(), nullptr);
    EXPECT_EQ(view.breakobj, nullptr);
    EXPECT_EQ(view.envTextures, nullptr);
}

}  // namespace MapAreaResourceSetTest
