/*
 * Creates cues through a full sound manager and checks what the creating thread sees at once
 * against what remains after the sound thread's cycle. Tests call the create, reserve and bind
 * methods, then run one locked cycle with a zero time step in place of the sound thread. The
 * fixture's bank manager accepts any event name, so creation succeeds with no project loaded, and
 * the binding in the next cycle then releases the cue because no pack holds it. Live cues have to
 * be destroyed before Teardown and before the manager is deleted. The last test uses no manager
 * and checks the runtime class links.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYCueCreationTest {

// The library's own sub-managers, with the cycle reachable from the test's thread.
class CueManager : public ZKLY::LYFmodSoundManager {
public:
    explicit CueManager(const ZKLY::LYSoundParts& parts = ZKLY::LYSoundParts()) : ZKLY::LYFmodSoundManager(parts) {}
    // The cues left live, with the emitters only they held; the cue manager of the running
    // library does this when it is stopped.
    void DestroyLiveCues() {
        // This is a copy of the handles, so releasing cues inside the loop cannot disturb the
        // iteration.
        std::vector<ZKLY::LYHandle> live = GetCues().GetLiveHandles();
        for (ZKLY::LYHandle handle : live) {
            // The pointer has to be fetched before Release, because afterwards the handle resolves
            // to null.
            ZKLY::ILYCue* cue = GetCues().Get(handle);
            GetCues().Release(handle);
            if (cue != nullptr) cue->Destroy();
        }
        // The cycle comes after the loop so that it runs with the cues already gone and can let go
        // of emitters that nothing else holds.
        RunLockedCycle(0.0f);
    }
    using ZKLY::LYFmodSoundManager::RunLockedCycle;
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

// A bank manager that holds every event, for creation tests that load no project.
class AnyEvents : public ZKLY::LYBankManager {
public:
    // True lets creation go on. The cue itself is left untouched, so whether a pack really holds
    // the name is decided later, by the binding.
    bool PrepareCue(const char*, ZKLY::ILYCue*) override { return true; }
};

// A bank manager that holds only the events it is told of.
class NamedEvents : public ZKLY::LYBankManager {
public:
    // An exact comparison: with the check switched on, "sfx/none" gives false and CreateCue
    // answers with cue handle 0.
    bool PrepareCue(const char* name, ZKLY::ILYCue*) override { return std::string(name) == "sfx/known"; }
};

// Builds and tears down a whole manager for each test, so handles, ring contents and params do not
// carry over.
class LYCueCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FMOD::testing::Reset();
        // The pools and both allocators are in place before the manager exists, and TearDown
        // removes them in the reverse order once it is gone.
        SoundTestDoubles::InstallPools();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = ZKKR::GetDefaultHeap();
        // Settings live in the shared library context. A value left by another test, such as a
        // small MessageBuffSize, would otherwise be picked up by ReadSettings below.
        ZKLY::GetLibraryContext().settings->Clear();
        ZKLY::LYSoundParts parts;
        parts.banks = new AnyEvents();
        manager = new CueManager(parts);
        manager->ReadSettings();
        ASSERT_NE(manager->GetMessages().GetCapacity(), 0u) << "the message ring could not be had";
        ASSERT_TRUE(manager->Setup());
        // Handles anything still pending from the set-up, so that a test's own messages are what
        // its first cycle deals with.
        Cycle();
    }
    void TearDown() override {
        // Has to precede Teardown, since it runs one more cycle on the manager.
        manager->DestroyLiveCues();
        manager->Teardown();
        delete manager;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = nullptr;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }
    void Cycle() { manager->RunLockedCycle(0.0f); }
    ZKLY::LYFmodCueBase* CueOf(ZKLY::LYSoundHandle handle) {
        // The static cast relies on this manager creating only cues derived from LYFmodCueBase. A
        // stale handle stays a null pointer.
        return static_cast<ZKLY::LYFmodCueBase*>(manager->GetCues().Get(handle.cue));
    }
    // Fills the ring with messages no handler acts on until only `room` bytes are left.
    void FillRingLeaving(zk_uint32 room) {
        ZKLY::LYMessageRingBuffer& ring = manager->GetMessages();
        // Room must not exceed the free space, or this unsigned subtraction wraps and the loop
        // tries to post far too much.
        zk_uint32 left = ring.GetCapacity() - ring.GetUsedSize() - room;
        while (left > 0) {
            // Keeps the final piece at 8 bytes or more, the part of a message before its first
            // payload word. With 2500 bytes left the pieces are 1000, 1000 and 500; with 1004
            // left, taking 1000 would strand 4 bytes, so the pieces are 996 and 8.
            zk_uint32 size = left > 1000 ? (left - 1000 >= 8 ? 1000 : left - 8) : left;
            ZKLY::LYMessageBuffer<1000> filler(ZKLY::kLYClassStreamChannels, 99, static_cast<zk_uint16>(size));
            // A fatal assertion here ends only this helper; the calling test goes on.
            ASSERT_TRUE(ring.Post(filler.Data()));
            left -= size;
        }
    }

    ZKLY::LYCueParams params;
    CueManager* manager = nullptr;
};

TEST_F(LYCueCreationTest, CueIsRegisteredAtOnceAndBoundOrReleasedOnTheSoundThread) {
    params.group = 3;
    params.startPosition = 250;
    // The event check is skipped from construction: a name no project holds still gets a handle.
    ZKLY::LYSoundHandle handle = manager->CreateCue("sfx/none", params);
    ASSERT_NE(handle.cue, 0u);
    EXPECT_EQ(handle.emitter, 0u);
    ZKLY::LYFmodCueBase* cue = CueOf(handle);
    ASSERT_NE(cue, nullptr);
    EXPECT_STREQ(cue->GetName(), "sfx/none");
    EXPECT_EQ(cue->GetGroup(), 3u);
    // The preparing bit is still clear because binding waits for the cycle; creation only
    // registers the cue and posts a message.
    EXPECT_EQ(cue->GetRawState() & ZKLY::kLYCuePreparing, 0u);
    ZKLY::LYSoundHandle sound = manager->CreateCueFromSound("snd/none", params);
    ASSERT_NE(sound.cue, 0u);
    // The same params still carry group 3, but a cue made from a sound does not take it.
    EXPECT_EQ(CueOf(sound)->GetGroup(), ZKLY::ILYCue::kNoGroup);
    // No pack holds either name: the binding handler releases both.
    Cycle();
    EXPECT_EQ(manager->GetCues().Get(handle.cue), nullptr);
    EXPECT_EQ(manager->GetCues().Get(sound.cue), nullptr);
    EXPECT_TRUE(manager->GetCues().GetLiveHandles().empty());
}

TEST_F(LYCueCreationTest, FullRegistryOrRingLeavesNothingBehind) {
    // Room for a single cue. The reserved one fills it, so both creations below fail at
    // registration, before anything is posted.
    manager->GetCues().Reserve(1);
    ZKLY::LYSoundHandle reserved = manager->ReserveCue();
    ASSERT_NE(reserved.cue, 0u);
    zk_uint32 used = manager->GetMessages().GetUsedSize();
    ZKLY::LYVector3 at{1, 2, 3};
    EXPECT_EQ(manager->CreateCue("sfx/a", params).cue, 0u);
    EXPECT_EQ(manager->CreateCue3D("sfx/a", at, params).cue, 0u);
    EXPECT_EQ(manager->GetMessages().GetUsedSize(), used) << "nothing is posted";
    EXPECT_TRUE(manager->GetPanner().GetLiveHandles().empty()) << "the new emitter went with the cue";

    // Empties the one slot by hand so that the next creation gets past registration and fails at
    // the ring instead.
    ZKLY::ILYCue* first = manager->GetCues().Get(reserved.cue);
    manager->GetCues().Release(reserved.cue);
    first->Destroy();
    // Twelve bytes are too few for the creation message but enough for a release message, which is
    // what removes the half-made cue in the next cycle.
    FillRingLeaving(12);
    ZKLY::LYSoundHandle refused = manager->CreateCue("sfx/a", params);
    EXPECT_EQ(refused.cue, 0u);
    ASSERT_EQ(manager->GetCues().GetLiveHandles().size(), 1u) << "registered until the release is handled";
    // The caller was given handle 0, so the leftover cue can be found only through the live list.
    ZKLY::LYHandle pending = manager->GetCues().GetLiveHandles()[0];
    Cycle();
    EXPECT_EQ(manager->GetCues().Get(pending), nullptr);
    EXPECT_TRUE(manager->GetCues().GetLiveHandles().empty());
}

TEST_F(LYCueCreationTest, EmittersAreCreatedOrReusedAndDividedBetweenListeners) {
    ZKLY::LYVector3 at{1, 2, 3};
    ZKLY::LYSoundHandle placed = manager->CreateCue3D("sfx/a", at, params);
    ASSERT_NE(placed.emitter, 0u);
    ZKLY::ILYEmitter* emitter = manager->GetPanner().Get(placed.emitter);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(CueOf(placed)->GetEmitter(), emitter);
    EXPECT_NE(dynamic_cast<ZKLY::LYFmodCue*>(CueOf(placed)), nullptr);
    EXPECT_FLOAT_EQ(emitter->GetPosition()->y, 2.0f);

    ZKLY::LYSoundHandle shared = manager->CreateCueOnEmitter("sfx/b", emitter, params);
    ASSERT_NE(shared.cue, 0u);
    EXPECT_EQ(shared.emitter, placed.emitter) << "the emitter's handle is reused";
    // Two cues hold the emitter, while the panner still lists it once.
    EXPECT_EQ(emitter->GetRefCount(), 2);
    EXPECT_EQ(manager->GetPanner().GetLiveHandles().size(), 1u);

    // Tells the manager of two listeners through the ring, so it takes effect only in the cycle.
    // That cycle also releases the two cues above, so the emitter pointer must not be used after
    // it.
    ZKLY::LYMessageBuffer<12> two(ZKLY::kLYClassListener, 3, 12);
    two.Put(8, 2u);
    ASSERT_TRUE(manager->GetMessages().Post(two.Data()));
    Cycle();
    ZKLY::LYSoundHandle divided = manager->CreateCue3D("sfx/c", at, params);
    EXPECT_NE(dynamic_cast<ZKLY::LYFmodDivideListenerCue*>(CueOf(divided)), nullptr);
    EXPECT_NE(dynamic_cast<ZKLY::LYFmodDiscreteChannelEmitter*>(manager->GetPanner().Get(divided.emitter)), nullptr);
    // Sounds and reserved cues keep the plain cue and point emitter whatever the listeners.
    ZKLY::LYSoundHandle sound = manager->CreateCueFromSound3D("snd/a", at, params);
    EXPECT_NE(dynamic_cast<ZKLY::LYFmodCue*>(CueOf(sound)), nullptr);
    EXPECT_EQ(dynamic_cast<ZKLY::LYFmodDiscreteChannelEmitter*>(manager->GetPanner().Get(sound.emitter)), nullptr);
}

TEST_F(LYCueCreationTest, EventCheckDecidesOnlyWhereItIsHonoured) {
    // A manager whose bank manager knows one event, with the check switched on; its ring is kept
    // small beside the fixture's.
    ZKLY::GetLibraryContext().settings->Set(u"MessageBuffSize", u"4096");
    ZKLY::LYSoundParts parts;
    parts.banks = new NamedEvents();
    // This manager is never set up: creating cues needs just the ring and the registries.
    CueManager* checked = new CueManager(parts);
    checked->ReadSettings();
    checked->SetSkipEventCheck(false);
    EXPECT_EQ(checked->CreateCue("sfx/none", params).cue, 0u);
    EXPECT_NE(checked->CreateCue("sfx/known", params).cue, 0u);
    EXPECT_NE(checked->CreateCueFromSound("sfx/none", params).cue, 0u) << "asked, not used";
    checked->SetSkipEventCheck(true);
    EXPECT_NE(checked->CreateCue("sfx/none", params).cue, 0u);
    ZKLY::LYSoundHandle reserved = checked->ReserveCue();
    EXPECT_TRUE(checked->BindReservedCue(reserved.cue, "sfx/none", params)) << "asked, not used";
    // The cues have to go before the manager that registered them is deleted.
    checked->DestroyLiveCues();
    delete checked;
}

TEST_F(LYCueCreationTest, ReservedCuesPostNothingUntilBound) {
    zk_uint32 used = manager->GetMessages().GetUsedSize();
    ZKLY::LYSoundHandle reserved = manager->ReserveCue();
    ASSERT_NE(reserved.cue, 0u);
    EXPECT_EQ(manager->GetMessages().GetUsedSize(), used);
    EXPECT_STREQ(CueOf(reserved)->GetName(), "");
    params.group = 9;
    EXPECT_TRUE(manager->BindReservedCue(reserved.cue, "sfx/late", params));
    EXPECT_STREQ(CueOf(reserved)->GetName(), "sfx/late");
    EXPECT_EQ(CueOf(reserved)->GetGroup(), 9u);
    Cycle();
    EXPECT_FALSE(manager->BindReservedCue(reserved.cue, "sfx/late", params)) << "released by the binding: stale";
    // A handle that was never given out is refused just like a stale one, on the sound route too.
    EXPECT_FALSE(manager->BindReservedCueToSound(0x12345u, "snd/late", params));

    // A long name is cut so that it stays terminated.
    std::string longName(400, 'n');
    ZKLY::LYSoundHandle cut = manager->CreateCue(longName.c_str(), params);
    // 400 characters are cut to 255, which with the terminator makes 256 bytes.
    EXPECT_EQ(CueOf(cut)->GetNameLength(), 255u);
}

}  // namespace LYCueCreationTest

TEST(LYSoundModule, NamesTheCueClassesAndLinksTheirBases) {
    ZKRF::RegisterReflectionModule();
    ZKLY::RegisterSoundLayerModule();
    // Registering a second time must leave the classes and their base links as they were.
    ZKLY::RegisterSoundLayerModule();
    ZKRF::ZKRuntimeClass* cue = ZKRF::FindRuntimeClassByName("ILYCue");
    // The wide-character lookup has to find the same registry entries as the narrow one: this
    // pointer is compared below with links read from classes found by narrow names.
    ZKRF::ZKRuntimeClass* base = ZKRF::FindRuntimeClassByName(u"LYFmodCueBase");
    ZKRF::ZKRuntimeClass* plain = ZKRF::FindRuntimeClassByName("LYFmodCue");
    ZKRF::ZKRuntimeClass* divided = ZKRF::FindRuntimeClassByName("LYFmodDivideListenerCue");
    ASSERT_NE(cue, nullptr);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(divided, nullptr);
    EXPECT_EQ(cue->GetBaseClass(), nullptr);
    EXPECT_EQ(base->GetBaseClass(), cue);
    EXPECT_EQ(plain->GetBaseClass(), base);
    EXPECT_EQ(divided->GetBaseClass(), base);
}
