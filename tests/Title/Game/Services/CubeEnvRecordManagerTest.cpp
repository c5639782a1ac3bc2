// The cube-environment capture over a recording stand-in of the map entries, the draw-scene list
// and the draw system, with a headless device's cube textures written as files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/BufferHeap.h"
#include "Platform/D3D9/D3D9.h"
#include "Title/Platform/D3D9/HeadlessDeviceTest.h"
#include "Title/Source/Game/Services/CubeEnvRecordManager.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"

namespace CubeEnvRecordManagerTest {

// Runs the capture manager frame by frame, from the map's entries through a render request to a
// saved cube file, on two different service layers. The first records calls and leaves the test to
// report when a record is rendered, which isolates the manager's timing and states. The second
// uses the game's own services and capture queue, so that serving the queue reports back to the
// manager by itself. In both, the entries belong to this one map id and files go to a temporary
// folder that the fixture removes. The remaining tests cover absent queues, map managers and
// devices, and the path conversion.
constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00

class RecordingCapture : public CubeCaptureServices {
public:
    // Answers -1 for a map it does not know, which differs from a known map with no entries.
    // Entries beyond the capacity are dropped and not counted.
    zk_int32 GetCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* out, zk_int32 capacity) override {
        if (mapId != kMap) return -1;
        zk_int32 n = 0;
        for (const CubeEnvEntry& entry : entries)
            if (n < capacity) out[n++] = entry;
        return n;
    }
    // Logs what the manager asked for, even when no texture results. The texture itself is made as
    // A8R8G8B8 whatever format was requested, and without a device the answer is null.
    IDirect3DCubeTexture9* CreateCubeTexture(zk_uint32 edge, zk_int32 format, zk_uint32 levels) override {
        created.push_back({edge, static_cast<zk_uint32>(format), levels});
        IDirect3DCubeTexture9* texture = nullptr;
        if (device != nullptr) device->CreateCubeTexture(edge, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return texture;
    }
    // The serial is the number of requests so far, so the first gets 1 and the second 2. No
    // request gets 0, the value the game's services use for "nothing queued".
    zk_int32 RequestCapture(const CubeCaptureRequest& request) override {
        requests.push_back(request);
        return static_cast<zk_int32>(requests.size());
    }
    void WithdrawCapture(zk_int32 serial) override { withdrawn.push_back(serial); }
    void ReleaseRendered(CubeEnvRecordManager*, zk_int32 index) override { released.push_back(index); }
    // rfind from position 0 is a starts-with test. "title:/Export/a.dds" becomes the folder plus
    // "/Export/a.dds"; a path on another mount gives an empty string.
    std::string ToFileSystemPath(const char* path) override {
        const std::string text(path);
        const std::string mount = "title:/";
        return text.rfind(mount, 0) == 0 ? folder + "/" + text.substr(mount.size()) : std::string();
    }

    // Borrowed from the fixture, not owned. Null stands for a game without a draw device.
    IDirect3DDevice9* device = nullptr;
    std::string folder;
    std::vector<CubeEnvEntry> entries;
    std::vector<std::vector<zk_uint32>> created;
    std::vector<CubeCaptureRequest> requests;
    std::vector<zk_int32> withdrawn;
    std::vector<zk_int32> released;
};

// Each test gets its own folder and heap. Managers are locals of the test body, so they are gone
// when the fixture's destructor counts the blocks left in the heap.
class CubeCaptureTest : public HeadlessDeviceTestSupport::HeadlessDeviceTest {
protected:
    CubeCaptureTest() : HeadlessDeviceTest(64, 64, false), heap(1 << 16) {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array. On
        // failure the folder stays empty, which SetUp reports.
        char pattern[] = "/tmp/zk-cubeenv-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) folder = made;
        capture.folder = folder;
        // The first number goes into the file name, the second into the request's value, and the
        // last three are the position.
        capture.entries = {{7, 70, {1, 2, 3}}, {9, 90, {4, 5, 6}}};
    }
    ~CubeCaptureTest() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the whole test program.
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ASSERT_FALSE(folder.empty()) << "no temporary folder";
        // Taken after the base class's SetUp, so that the capture gets the device this test runs
        // with.
        capture.device = m_device;
    }
    std::string FileOf(int id) {
        char name[64];
        // The number is padded to four digits, 7 becoming 0007. The folder part is kMap spelled
        // out, so this helper fits no other map.
        std::snprintf(name, sizeof(name), "/Export/CubeEnv/m10_02_00_00/CubeEnv_%04d.dds", id);
        return folder + name;
    }
    bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    // Past the start delay, the request, record 0 rendered, then the frames up to its save.
    void CaptureFirstRecord(CubeEnvRecordManager& manager) {
        manager.Prepare(kMap);
        // One step uses up the whole delay and makes the records ready. The next update sends the
        // requests, and its zero length shows that frames count here, not time.
        manager.Update(5.0f);
        manager.Update(0.0f);
        manager.OnRendered(0);
        // The file is written on the tenth update after rendering, so fewer steps would leave the
        // record unsaved.
        for (int frame = 0; frame < 10; ++frame) manager.Update(0.016f);
    }

    std::string folder;
    ZKTest::BufferHeap heap;
    RecordingCapture capture;
};

// The twelve frames are one that makes the record ready, one that sends its request and ten from
// rendering to the file. Time matters only for the start delay.
TEST_F(CubeCaptureTest, NothingStartsBeforeFiveSecondsAndEachRecordTakesTwelveFrames) {
    CubeEnvRecordManager manager(heap.get(), &capture);
    manager.Prepare(kMap);
    ASSERT_EQ(manager.GetRecordCount(), 2);
    EXPECT_EQ(manager.MakePath(7), "title:/Export/CubeEnv/m10_02_00_00/CubeEnv_0007.dds");
    // The entry has three coordinates; the manager fills in the fourth as 1.
    EXPECT_EQ(manager.GetRecord(1)->position[3], 1.0f);

    for (int i = 0; i < 49; ++i) manager.Update(0.1f);  // 4.9 s
    EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kNew);
    // Brings the sum to about 5.1, clear of the limit, so rounding in the 49 additions of 0.1
    // cannot decide the outcome.
    manager.Update(0.2f);  // past 5 s: the first frame that works
    EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kReady);
    manager.Update(0.016f);
    // Both records send their requests in the same frame; neither waits for the other to be
    // rendered.
    ASSERT_EQ(capture.requests.size(), 2u);
    // Edge 64 with four levels means mips of 64, 32, 16 and 8, not a chain down to 1.
    EXPECT_EQ(capture.created[0], (std::vector<zk_uint32>{64, 6, 4}));
    const CubeCaptureRequest& request = capture.requests[0];
    EXPECT_EQ(request.value, 70);
    EXPECT_EQ(request.position[2], 3.0f);
    EXPECT_EQ(request.nearPlane, 0.1f);
    EXPECT_EQ(request.farPlane, 10000.0f);
    EXPECT_EQ(request.manager, &manager);
    EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kRendering);

    manager.OnRendered(0);  // record 9 never finishes rendering
    EXPECT_EQ(capture.released, std::vector<zk_int32>{0});
    for (int frame = 0; frame < 9; ++frame) manager.Update(0.016f);
    EXPECT_FALSE(Exists(FileOf(7)));
    manager.Update(0.016f);  // the tenth frame after rendering writes the file
    EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kSaved);
    ASSERT_TRUE(Exists(FileOf(7)));
    std::ifstream in(FileOf(7), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A DDS file starts with 128 bytes of magic and header. The assertion also guards the
    // four-byte read below.
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(std::string(bytes.data(), 4), "DDS ");
    // One saved record is not enough: the second is still waiting for its rendering.
    EXPECT_FALSE(manager.IsDone());

    // A new map releases the records and withdraws the pending request.
    manager.Prepare(kMap + 1);
    // Serial 2 belongs to the second record. The first was already rendered, so there is nothing
    // left to withdraw for it.
    EXPECT_EQ(capture.withdrawn, std::vector<zk_int32>{2});
    EXPECT_EQ(manager.GetRecordCount(), 0);
}

// A missing texture must not hold the manager up: the record goes through the same frames and ends
// as done, just without a file. The single entry makes IsDone depend on this record alone.
TEST_F(CubeCaptureTest, ARecordWithoutADeviceTextureIsSavedWithoutAFile) {
    capture.device = nullptr;
    capture.entries.resize(1);
    CubeEnvRecordManager manager(heap.get(), &capture);
    CaptureFirstRecord(manager);
    // The index lies beyond the one record and has to be ignored.
    manager.OnRendered(5);  // no such record
    EXPECT_TRUE(manager.IsDone());
    EXPECT_FALSE(Exists(FileOf(7)));
}

TEST_F(CubeCaptureTest, FilesAreWrittenUnderATitleFolderWithNonAsciiCharacters) {
    // This subfolder does not exist yet, so the save has to create the whole path. It lies inside
    // the fixture's folder and is removed with it.
    capture.folder = folder + "/t\u00eftle-\u5730\u56f3";  // UTF-8 on disk, as the file devices name it
    capture.entries.resize(1);
    CubeEnvRecordManager manager(heap.get(), &capture);
    CaptureFirstRecord(manager);
    EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kSaved);
    EXPECT_TRUE(Exists(capture.folder + "/Export/CubeEnv/m10_02_00_00/CubeEnv_0007.dds"));
}

TEST_F(CubeCaptureTest, AMapWithoutAnAreaGivesNoRecords) {
    CubeEnvRecordManager manager(heap.get(), &capture);
    manager.Prepare(kMap + 5);
    EXPECT_EQ(manager.GetRecordCount(), 0);
    // Well past the start delay, so the absence of requests comes from the empty record list and
    // not from waiting.
    manager.Update(10.0f);
    EXPECT_TRUE(capture.requests.empty());
    // No records does not count as done, so a caller waiting for IsDone on such a map would wait
    // without end.
    EXPECT_FALSE(manager.IsDone());
}

TEST_F(CubeCaptureTest, TheMapAnswersNoEntriesWithoutAMapManager) {
    CubeEnvEntry entry{};
    EXPECT_EQ(GetMapCubeEnvEntries(kMap, &entry, 1), -1);
}

// The game's services with the map's entries and the title folder given by the test.
class GameCaptureOverEntries : public GameCubeCaptureServices {
public:
    // Same contract as the recording version: -1 for another map, and at most the given capacity.
    // Textures and requests are left to the game's own services.
    zk_int32 GetCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* out, zk_int32 capacity) override {
        if (mapId != kMap) return -1;
        zk_int32 n = 0;
        for (const CubeEnvEntry& entry : entries)
            if (n < capacity) out[n++] = entry;
        return n;
    }
    std::string ToFileSystemPath(const char* path) override {
        const std::string text(path);
        // The mount prefix "title:/" is seven characters long, hence the 7.
        return text.rfind("title:/", 0) == 0 ? folder + "/" + text.substr(7) : std::string();
    }
    std::vector<CubeEnvEntry> entries;
    std::string folder;
};

class GameCaptureTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    GameCaptureTest() {
        char pattern[] = "/tmp/zk-cubeenv-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) services.folder = made;
        services.entries = {{7, 70, {1, 2, 3}}, {9, 90, {4, 5, 6}}};
        // Hands over a plain pointer, so the queue has to outlive the services.
        services.SetCaptureQueue(&queue);
    }
    ~GameCaptureTest() override {
        std::error_code ignored;
        if (!services.folder.empty()) std::filesystem::remove_all(services.folder, ignored);
    }
    // Steps the queue until it serves a request (at most two intervals).
    bool Serve() {
        // The queue serves at intervals, so a single step may do nothing. Two full intervals are
        // enough for a waiting request, which lets a false result mean that nothing was served.
        for (zk_uint32 frame = 0; frame < 2 * CubeMapCaptureQueue::kDefaultInterval; ++frame)
            if (queue.Step(nullptr, nullptr, nullptr, nullptr)) return true;
        return false;
    }

    // Declared before the services so that it is destroyed after them, as they hold its address.
    CubeMapCaptureQueue queue{ZKKR::GetDefaultHeap()};
    GameCaptureOverEntries services;
};

TEST_F(GameCaptureTest, CapturesGoThroughTheGameQueueIntoTheRecordsCubesAndAreSaved) {
    ASSERT_FALSE(services.folder.empty());
    {
        // Lives in its own block, so the last Serve runs after the manager is destroyed, with the
        // queue and services still there.
        CubeEnvRecordManager manager(ZKKR::GetDefaultHeap(), &services);
        manager.Prepare(kMap);
        ASSERT_EQ(manager.GetRecordCount(), 2);
        manager.Update(5.0f);
        manager.Update(0.0f);
        ASSERT_NE(manager.GetRecord(0)->texture, nullptr) << "a render-target cube of the draw device";
        ASSERT_EQ(queue.GetCount(), 2u);
        EXPECT_EQ(services.GetPendingCount(), 2u);
        // Read only before the queue is served, since serving takes a request out of the pending
        // ones.
        const CubeMapCaptureRequest* first = queue.GetRequest(0);
        EXPECT_EQ(first->position[1], 2.0f);
        EXPECT_EQ(first->nearDistance, 0.1f);
        EXPECT_EQ(first->farDistance, 10000.0f);
        ASSERT_NE(first->destination, nullptr);
        // The queue renders straight into the record's own cube, so the later save needs no copy.
        EXPECT_EQ(first->destination->GetNativeTexture(), manager.GetRecord(0)->texture);

        ASSERT_TRUE(Serve());
        // The test does not call OnRendered here: serving the request is what moves the record on.
        // Its serial drops to 0, so there is nothing to withdraw for it later.
        EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kRendered);
        EXPECT_EQ(manager.GetRecord(0)->serial, 0);
        EXPECT_EQ(services.GetPendingCount(), 1u);
        // The tenth frame saves the record's cube under the title folder's export folder.
        plat::d3d9::testing::SetCallLogging(true);
        plat::d3d9::testing::ClearCallLog();
        for (int frame = 0; frame < 10; ++frame) manager.Update(0.016f);
        EXPECT_EQ(manager.GetRecord(0)->state, CubeEnvRecordManager::kSaved);
        const std::vector<std::string> calls = plat::d3d9::testing::CallLog();
        // Matches the beginning of a log entry, so whatever follows the function name does not
        // matter.
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [](const std::string& call) { return call.rfind("D3DXSaveTextureToFileW", 0) == 0; }));
        // Call logging is shared state and is switched off again for the tests that follow.
        plat::d3d9::testing::SetCallLogging(false);
        const std::string folder = services.folder + "/Export/CubeEnv/m10_02_00_00";
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
        size_t cubeFiles = 0;
        // More than 128 bytes means there is image data after the DDS header, not a header alone.
        for (const auto& file : std::filesystem::directory_iterator(folder))
            if (file.path().extension() == ".dds" && file.file_size() > 128) ++cubeFiles;
        // The second record is still in the queue, so it has no file yet.
        EXPECT_EQ(cubeFiles, 1u);

        // A new map withdraws the capture still queued: it is no longer served.
        manager.Prepare(kMap + 1);
        EXPECT_EQ(queue.GetCount(), 0u);
        EXPECT_EQ(services.GetPendingCount(), 0u);
    }
    // A request left behind would still refer to the destroyed manager; an empty queue shows that
    // none was.
    EXPECT_FALSE(Serve());
}

TEST_F(GameCaptureTest, WithoutAQueueNoCaptureIsQueuedAndTheGameServicesStandInForNone) {
    services.SetCaptureQueue(nullptr);  // and no game manager
    CubeCaptureRequest request{{0.0f, 0.0f, 0.0f, 1.0f}, 0, nullptr, 0.1f, 1.0f, nullptr, 0};
    // 0 is the answer for "not queued", and the pending count confirms that the services kept no
    // trace of the request.
    EXPECT_EQ(services.RequestCapture(request), 0);
    EXPECT_EQ(services.GetPendingCount(), 0u);
    EXPECT_EQ(GetCubeCaptureServices(), GameCubeCaptureServices::Get());
    SetCubeCaptureServices(&services);
    EXPECT_EQ(GetCubeCaptureServices(), &services);
    // Passing null brings back the game's own services. The replacement dies with this fixture, so
    // the global pointer must not keep it.
    SetCubeCaptureServices(nullptr);
    EXPECT_EQ(GameCubeCaptureServices::Get()->GetCubeEnvEntries(kMap, nullptr, 0), -1) << "no map manager";
}

TEST(GameCubeCaptureServicesTest, SystemPathsBecomeNativePathsThroughTheDiskDevice) {
    GameCubeCaptureServices services;
    // Must come before the default disk device is asked for, as the test depends on the registered
    // device being there.
    ZKIOD::RegisterDiskModule();
    auto* disk = dynamic_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice());
    ASSERT_NE(disk, nullptr);
    disk->SetTitleFolder(u"/tmp/zk-cube-title");
    // Converts text only: no file or folder is created, so nothing needs removing afterwards.
    EXPECT_EQ(services.ToFileSystemPath("title:/Export/CubeEnv/m10_02_00_00/CubeEnv_0007.dds"),
              "/tmp/zk-cube-title/Export/CubeEnv/m10_02_00_00/CubeEnv_0007.dds");
    EXPECT_EQ(services.ToFileSystemPath("title:/../../etc/passwd"), "") << "no climbing out of the title folder";
    EXPECT_EQ(services.ToFileSystemPath(nullptr), "");
    // The device is shared by the whole program, so the folder is reset to keep it out of later
    // tests.
    disk->SetTitleFolder(nullptr);
}

}  // namespace CubeEnvRecordManagerTest
