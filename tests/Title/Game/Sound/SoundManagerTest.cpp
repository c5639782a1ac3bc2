/*
 * Drives a sound manager from start to shutdown and checks it through its state, its heaps and the
 * messages it posts to the sound library, so no sound has to be heard. The message tests put their
 * calls between Hold and TakeSent, and a first such pair after Initialize throws away what
 * start-up posted. Messages are compared by class and operation, and their values by byte offset.
 * The start and stop tests compare the registered heap count or the used size of the sound heap to
 * see that everything is given back.
 */
#include "Title/Game/Sound/SoundManagerTestSupport.h"

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace SoundManagerTest {

using SoundManagerTestSupport::Sent;
using SoundManagerTestSupport::SoundManagerFixture;

// The class and operation of each message, in order.
std::vector<std::pair<int, int>> Operations(const std::vector<Sent>& sent) {
    // Pairs let one comparison check the number, the order and the kind of the messages together.
    std::vector<std::pair<int, int>> operations;
    for (const Sent& message : sent) operations.emplace_back(message.messageClass, message.operation);
    return operations;
}

class SoundManagerTest : public SoundManagerFixture {};

TEST_F(SoundManagerTest, StartCarvesTheHeapsFillsTheContextAndRegistersTheRoomCategories) {
    // Counted first, so that the test depends on the difference and not on how many heaps are
    // already registered.
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore + 3) << "the three sound heaps are registered";

    ZKKR::ZKAllocator* system = soundHeap.GetAllocator();
    ZKKR::ZKAllocator* fmod = manager.GetFmodHeapAllocator();
    ZKKR::ZKAllocator* stream = manager.GetStreamHeapAllocator();
    ZKKR::ZKAllocator* persistent = manager.GetPersistentHeapAllocator();
    // A role whose heap cannot be carved gets the system allocator instead, as the small-heap test
    // below shows. Being different from it proves that the carving worked.
    ASSERT_NE(fmod, system);
    ASSERT_NE(stream, system);
    ASSERT_NE(persistent, system);
    const struct {
        ZKKR::ZKAllocator* heap;
        zk_uint32 size;
    } heaps[] = {{fmod, Sound::SoundManager::kFmodHeapSize},
                 {stream, Sound::SoundManager::kStreamHeapSize},
                 {persistent, Sound::SoundManager::kPersistentHeapSize}};
    for (const auto& heap : heaps) {
        // A heap may offer a little less than its configured size, by under 4096 bytes, but not
        // more.
        EXPECT_LE(heap.heap->GetTotalSize(), heap.size);
        EXPECT_GT(heap.heap->GetTotalSize(), heap.size - 0x1000);
    }

    const ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
    // The expected allocators in word order. Word 1 stays null, words 7 and 8 share the stream
    // heap, and the fmod and persistent heaps take words 6 and 9. The words left over use the
    // system heap.
    ZKKR::ZKAllocator* const words[ZKLY::kLYAllocatorWordCount] = {system, nullptr, system, system, system,
                                                                   system, fmod,    stream, stream, persistent};
    for (int word = 0; word < ZKLY::kLYAllocatorWordCount; ++word) EXPECT_EQ(context.allocators[word], words[word]) << word;
    ASSERT_NE(context.fmodSmallBlocks, nullptr);
    ASSERT_NE(context.persistentSmallBlocks, nullptr);
    EXPECT_NE(context.fmodSmallBlocks, context.persistentSmallBlocks);
    EXPECT_EQ(ZKKR::GetAllocatorOf(context.fmodSmallBlocks), fmod) << "each pool lives on its heap";
    EXPECT_EQ(ZKKR::GetAllocatorOf(context.persistentSmallBlocks), persistent);

    // Ids follow the row order from 1000, so row 0 is found as 1000 and row 1 as 1001.
    for (zk_uint32 row = 0; row < Sound::SoundManager::kGlobalParamCount; ++row)
        EXPECT_EQ(ZKLY::FindUserCategoryId(Sound::SoundManager::GetRoomParameterName(row)), 1000 + row);
    EXPECT_FLOAT_EQ(manager.GetVoiceLength("v120300004567"), 2.5f) << "high 1203, low 4567";
    EXPECT_FLOAT_EQ(manager.GetVoiceLength("v130000000001"), 0.25f);

    manager.Finalize();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore) << "the heaps are unregistered";
    // After Finalize the getter gives null, not the system allocator that stands in for an
    // uncarved heap while running.
    EXPECT_EQ(manager.GetFmodHeapAllocator(), nullptr);
    EXPECT_EQ(ZKLY::GetLibraryContext().fmodSmallBlocks, nullptr);
    EXPECT_EQ(ZKLY::GetLibraryContext().allocators[ZKLY::kLYFmodHeap], nullptr);
    EXPECT_FLOAT_EQ(manager.GetVoiceLength("v120300004567"), 0.0f);
    EXPECT_EQ(soundHeap.GetUsedSize(), 0u) << "everything went back to the sound system heap";
}

TEST_F(SoundManagerTest, AManagerDestroyedWithoutFinalizeStopsTheLibraryAndGivesBackItsHeaps) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    {
        // The inner scope ends without a Finalize call, so the destructor alone has to stop the
        // library and empty the heap before the checks below. The fixture's own manager is not
        // started here and only lends its settings and voice data.
        SoundManagerTestSupport::TestSoundManager running;
        running.settings = manager.settings;
        running.voiceData = manager.voiceData;
        running.Initialize(&soundHeap, nullptr);
        ASSERT_TRUE(running.IsRunning());
    }
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
    EXPECT_EQ(ZKLY::GetLibraryContext().fmodSmallBlocks, nullptr);
    EXPECT_EQ(soundHeap.GetUsedSize(), 0u);
}

TEST_F(SoundManagerTest, ASoundHeapTooSmallForTheFmodAndPersistentHeapsGivesOnePoolForBoth) {
    // Room for the stream heap only: the other two roles take the sound system heap itself.
    MakeSoundHeap(4u << 20);
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    ZKKR::ZKAllocator* system = soundHeap.GetAllocator();
    // Falling back is not a failure: the manager runs, and the getters return the system
    // allocator, not null.
    EXPECT_EQ(manager.GetFmodHeapAllocator(), system);
    EXPECT_EQ(manager.GetPersistentHeapAllocator(), system);
    EXPECT_NE(manager.GetStreamHeapAllocator(), system);
    const ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
    ASSERT_NE(context.fmodSmallBlocks, nullptr);
    // With both roles on one allocator a single pool serves both words, so shutdown must not
    // release each word separately. The first test expects two different pools.
    EXPECT_EQ(context.fmodSmallBlocks, context.persistentSmallBlocks);
    manager.Finalize();
    EXPECT_EQ(soundHeap.GetUsedSize(), 0u) << "the one pool was given back once";
}

TEST_F(SoundManagerTest, MissingFilesOrRefusedSettingsLeaveTheSystemOff) {
    struct Case {
        const char* what;
        std::string settings;
        bool voice;
    };
    const Case cases[] = {
        {"no voice sync data", "FmodEventFilePath = title:/game.fev\n", false},
        {"no settings", "", true},
        {"settings naming a project that is not there", "FmodEventFilePath = title:/none.fev\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its own settings, so only the voice data has to be put back at the end of
        // the loop.
        manager.settings = c.settings;
        if (!c.voice) manager.voiceData.clear();
        Initialize();
        EXPECT_FALSE(manager.IsRunning());
        EXPECT_FALSE(manager.IsBankReleasePending());
        // While off, calls are still allowed: registering reports false, the setter changes
        // nothing, and Update and Finalize can run on a manager that never started.
        EXPECT_FALSE(manager.RegisterStreamedWaveBank(3, "marn2_sm0102", 0));
        manager.SetMasterVolumePercent(50);
        EXPECT_EQ(manager.GetMasterVolumePercent(), 100) << "nothing changes while off";
        manager.Update(0.016f);
        manager.Finalize();
        EXPECT_EQ(manager.GetFmodHeapAllocator(), nullptr);
        ZKLY::Finalize();  // the library manager the fixture made to count cycles
        EXPECT_EQ(soundHeap.GetUsedSize(), 0u);
        // The first case empties the voice data of the manager that all cases share. Without this
        // the later cases would stay off for that reason and not for their settings.
        manager.voiceData = ZKTest::WriteVoiceSync({{1203, 4567, 2.5f}});
    }
}

TEST_F(SoundManagerTest, VoiceLengthsNeedAnAcceptedFileAndAThirteenCharacterName) {
    ZKTest::VoiceSyncOptions version3;
    // A voice file that is present but of a refused version differs from having no voice data. The
    // system starts and lengths read 0, where absent data in the test above keeps it off.
    version3.version = 3;
    manager.voiceData = ZKTest::WriteVoiceSync({{1203, 4567, 2.5f}}, version3);
    Initialize();
    ASSERT_TRUE(manager.IsRunning()) << "a refused voice file leaves the sound running";
    EXPECT_FLOAT_EQ(manager.GetVoiceLength("v120300004567"), 0.0f);
    manager.Finalize();

    manager.voiceData = ZKTest::WriteVoiceSync({{1203, 4567, 2.5f}});
    // Also shows that a manager can start again after Finalize and takes the new voice data.
    Initialize();
    // In order: 12 characters, 14 characters, a number with no entry, a letter among the digits,
    // and an empty name. Each gives 0, as null does below.
    for (const char* name : {"v12030004567", "v1203000045670", "v120300004568", "v12030000456x", ""})
        EXPECT_FLOAT_EQ(manager.GetVoiceLength(name), 0.0f) << name;
    EXPECT_FLOAT_EQ(manager.GetVoiceLength(nullptr), 0.0f);
}

TEST_F(SoundManagerTest, WithoutAnOutputDeviceUpdateEndsTheSoundSystemForGood) {
    // Set before Initialize, which still succeeds. The lack of a device is acted on in Update, so
    // IsRunning is true until the first one.
    FMOD::testing::SetDriverCount(0);
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    manager.Update(0.016f);
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(ZKLY::GetLibraryContext().fmodSmallBlocks, nullptr) << "the library was shut down";
    manager.Update(0.016f);
    EXPECT_FALSE(manager.IsRunning()) << "it does not restart";
    EXPECT_FALSE(manager.RegisterStreamedWaveBank(3, "marn2_sm0102", 0));
}

TEST_F(SoundManagerTest, TheVolumeCurveRunsThroughItsThreePoints) {
    // Between the points the curve is not straight: lines through 0, 0.7 and 1.0 would give 0.28
    // at 0.2 and 0.94 at 0.9, so a linear version fails here.
    const struct {
        zk_float32 setting;
        zk_float32 volume;
    } points[] = {{0.0f, 0.0f}, {0.2f, 0.3184f}, {0.5f, 0.7f}, {0.9f, 0.988f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    // Settings outside 0..1 count as their nearest end.
    for (const auto& point : points)
        EXPECT_NEAR(Sound::SoundManager::ApplyVolumeCurve(point.setting), point.volume, 1e-5f) << point.setting;
}

TEST_F(SoundManagerTest, VolumesAreSentOnlyWhenTheyChange) {
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    const zk_uint16 se = ZKLY::FindCategoryId("SE");
    // This first pair drops the messages of Initialize, so the empty list below speaks for the
    // setter alone.
    Hold();
    TakeSent();
    Hold();
    manager.SetMasterVolumePercent(100);
    EXPECT_TRUE(TakeSent().empty()) << "the stored percent sends nothing";

    Hold();
    // The comparison is on the percent, not on the clamped volume. Going from 100 to 150 posts 1.0
    // although the volume is the same, and the second 150 posts nothing.
    manager.SetMasterVolumePercent(150);
    manager.SetMasterVolumePercent(150);
    manager.SetMasterVolumePercent(50);
    manager.SetCategoryVolume(Sound::SoundManager::kCategorySe, 0.2f);
    // Category 7 posts nothing, which is why only three messages are expected from five calls.
    manager.SetCategoryVolume(7, 0.2f);
    const std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(Operations(sent), (std::vector<std::pair<int, int>>{{1, 10}, {1, 10}, {1, 6}}));
    EXPECT_FLOAT_EQ(sent[0].At<zk_float32>(8), 1.0f) << "150 % clamps to 1.0";
    EXPECT_FLOAT_EQ(sent[1].At<zk_float32>(8), 0.5f);
    EXPECT_EQ(sent[2].At<zk_uint16>(8), se);
    // Category volumes pass through the volume curve, 0.2 becoming 0.3184, while the master is
    // plain percent: 50 gives 0.5. The getter below also returns the curved value, not the
    // setting.
    EXPECT_NEAR(sent[2].At<zk_float32>(12), 0.3184f, 1e-5f);
    EXPECT_EQ(manager.GetMasterVolumePercent(), 50);
    EXPECT_NEAR(manager.GetCategoryVolume(Sound::SoundManager::kCategorySe), 0.3184f, 1e-5f);
}

TEST_F(SoundManagerTest, RoomReverbJumpsOrStepsByAThirtiethPerUpdate) {
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    RunCycles(1);  // the library has counted its output device
    Hold();
    TakeSent();

    Hold();
    // The last argument chooses between a jump, posted inside the call, and a smooth change, which
    // Update carries out later.
    manager.SetRoomReverb(40, 8, false);
    std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 4u) << "a jump is sent at once";
    for (zk_uint32 row = 0; row < 4; ++row) {
        EXPECT_EQ(sent[row].messageClass, 1);
        EXPECT_EQ(sent[row].operation, 20);
        EXPECT_EQ(sent[row].NameAt(12), Sound::SoundManager::GetRoomParameterName(row));
        EXPECT_FLOAT_EQ(sent[row].At<zk_float32>(8), 4.0f) << "40 and 8 clamp to 4.0";
    }

    Hold();
    // The jump to 0 gives the steps a known start and accounts for all four messages. The smooth
    // call after it posts none.
    manager.SetRoomReverb(0, 0, false);
    manager.SetRoomReverb(2, 1, true);
    EXPECT_EQ(TakeSent().size(), 4u) << "the smooth change only moves the targets";
    std::vector<zk_float32> lastSent(4, 0.0f);
    int updates = 0;
    int fourRowUpdates = 0;
    // The limit keeps a change that never settles from looping forever. The loop normally ends at
    // the first update that posts nothing, so updates counts those that posted.
    for (; updates < 100; ++updates) {
        Hold();
        manager.Update(0.5f);
        sent = TakeSent();
        if (sent.empty()) break;
        // Values are matched by name because a row stops posting once it reaches its target, so a
        // position in the list does not tell the row. lastSent then keeps the final value of a
        // finished row.
        for (const Sent& message : sent)
            for (zk_uint32 row = 0; row < 4; ++row)
                if (message.NameAt(12) == Sound::SoundManager::GetRoomParameterName(row))
                    lastSent[row] = message.At<zk_float32>(8);
        if (updates == 0) {
            ASSERT_EQ(sent.size(), 4u);
            // The step is 1/30 although dt is 0.5, so the length of a change depends on the number
            // of updates and not on time.
            for (zk_uint32 row = 0; row < 4; ++row) EXPECT_FLOAT_EQ(lastSent[row], 1.0f / 30.0f) << "whatever dt is";
        }
        for (zk_float32 value : lastSent) EXPECT_LE(value, 2.0f) << "never past a target";
        // All four rows post only while rows 1 and 3 still move. Their target is 1.0, which takes
        // 1.0 / (1/30) = 30 steps.
        if (sent.size() == 4) ++fourRowUpdates;
    }
    // 30 and 60 steps of 1/30, and one more where the float sum falls just short of the target.
    EXPECT_GE(fourRowUpdates, 30);
    EXPECT_LE(fourRowUpdates, 31);
    EXPECT_GE(updates, 60) << "rows 0 and 2 reach 2.0 after 60 steps";
    EXPECT_LE(updates, 61);
    EXPECT_FLOAT_EQ(lastSent[0], 2.0f);
    EXPECT_FLOAT_EQ(lastSent[2], 2.0f);
    EXPECT_FLOAT_EQ(lastSent[1], 1.0f);
    EXPECT_FLOAT_EQ(lastSent[3], 1.0f);
    EXPECT_FLOAT_EQ(manager.GetRoomParameter(0), 2.0f);
    EXPECT_TRUE(manager.IsRunning());
}

TEST_F(SoundManagerTest, TheListenerSendsItsVelocityBeforeItsPosition) {
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    Hold();
    TakeSent();
    Matrix44 camera = Matrix44::Identity();
    // The fourth row is the position. The other rows stay those of the identity, so forward is (0,
    // 0, 1) and up is (0, 1, 0) in the checks below.
    camera.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    Hold();
    manager.SetListener(camera);
    camera.row[3] = Vector4{4.0f, 2.0f, 3.0f, 1.0f};
    manager.SetListener(camera);
    const std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(Operations(sent), (std::vector<std::pair<int, int>>{{4, 2}, {4, 0}, {4, 2}, {4, 0}}));
    EXPECT_FLOAT_EQ(sent[0].At<zk_float32>(12), 1.0f) << "the first velocity counts from the origin";
    EXPECT_FLOAT_EQ(sent[0].At<zk_float32>(20), 3.0f);
    EXPECT_FLOAT_EQ(sent[1].At<zk_float32>(12), 1.0f);
    // Velocity is the plain difference between two positions, 4 - 1 = 3, with no time passed in.
    // Calling SetListener twice in a frame therefore changes what is posted.
    EXPECT_FLOAT_EQ(sent[2].At<zk_float32>(12), 3.0f);
    EXPECT_FLOAT_EQ(sent[2].At<zk_float32>(16), 0.0f);
    EXPECT_FLOAT_EQ(sent[3].At<zk_float32>(12), 4.0f);
    // Position starts at byte 12, so 32 is the z of a forward vector starting at 24, and 40 is the
    // y of an up vector starting at 36.
    EXPECT_FLOAT_EQ(sent[3].At<zk_float32>(32), 1.0f) << "forward is the matrix's third row";
    EXPECT_FLOAT_EQ(sent[3].At<zk_float32>(40), 1.0f) << "up is its second row";
    Matrix44 kept{};
    manager.GetListenerMatrix(kept);
    EXPECT_FLOAT_EQ(kept.row[3].x, 4.0f);
}

TEST_F(SoundManagerTest, PauseStopsAndResumesTheGroupsOnceEachWay) {
    Initialize();
    ASSERT_TRUE(manager.IsRunning());
    Hold();
    TakeSent();
    Hold();
    manager.SetPaused(true);
    // Repeated on purpose: only a change of state posts, so the pair of messages appears once.
    manager.SetPaused(true);
    std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(Operations(sent), (std::vector<std::pair<int, int>>{{2, 32}, {2, 31}})) << "a second set sends nothing";
    EXPECT_EQ(sent[0].At<zk_uint32>(12), 0u);
    // Operation 31 is posted both ways, so its value tells them apart: 2 when pausing and 3 when
    // resuming. The other message changes its operation instead, from 32 to 33, and keeps the
    // value 0.
    EXPECT_EQ(sent[1].At<zk_uint32>(12), 2u);
    EXPECT_TRUE(manager.IsPaused());

    Hold();
    manager.SetPaused(false);
    manager.SetPaused(false);
    sent = TakeSent();
    ASSERT_EQ(Operations(sent), (std::vector<std::pair<int, int>>{{2, 33}, {2, 31}}));
    EXPECT_EQ(sent[0].At<zk_uint32>(12), 0u);
    EXPECT_EQ(sent[1].At<zk_uint32>(12), 3u);
    EXPECT_FALSE(manager.IsPaused());

    Hold();
    manager.StopAllSounds();
    // The offset goes out as given: its z, 3.0, is read back at byte 20 of the second message.
    manager.TranslateSoundScene(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
    sent = TakeSent();
    ASSERT_EQ(Operations(sent), (std::vector<std::pair<int, int>>{{2, 20}, {1, 14}}));
    EXPECT_FLOAT_EQ(sent[1].At<zk_float32>(20), 3.0f);
}

}  // namespace SoundManagerTest
