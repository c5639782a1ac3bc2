// The cube-environment capture tool: in capture mode, for every cube-environment record of the
// loaded map area, renders a small cube map from the record's position and saves it as DDS under
// "title:/Export/CubeEnv/<map name>/". Prepared on every map load, updated every in-game frame;
// each record takes at least 12 frames (ready, request, wait 10) after the first 5 s. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTextureCube;
}
class CubeMapCaptureQueue;
class IDirect3DCubeTexture9;
struct CubeMapCaptureRequest;

// A cube-environment entry of a loaded map area.
struct CubeEnvEntry {
    zk_int32 id;
    zk_int32 value;
    zk_float32 position[3];
};

struct CubeCaptureRequest {
    zk_float32 position[4];
    zk_int32 value;
    IDirect3DCubeTexture9* texture;
    zk_float32 nearPlane;
    zk_float32 farPlane;
    class CubeEnvRecordManager* manager;
    zk_int32 index;
};

// What the capture asks of the map manager, the game draw-scene list and the draw system.
class CubeCaptureServices {
public:
    // The entries of the map's loaded area (at most capacity written, count returned); -1 without
    // a loaded area.
    virtual zk_int32 GetCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* entries, zk_int32 capacity) = 0;
    // A cube texture of the edge, draw-system format and level count; null when the device gives none.
    virtual IDirect3DCubeTexture9* CreateCubeTexture(zk_uint32 edge, zk_int32 format, zk_uint32 levels) = 0;
    // Queues the capture; its completion calls request.manager->OnRendered(request.index). The
    // answer is the request's serial.
    virtual zk_int32 RequestCapture(const CubeCaptureRequest& request) = 0;
    virtual void WithdrawCapture(zk_int32 serial) = 0;
    // Drops the draw system's kept reference to the rendered result of the record and releases it.
    virtual void ReleaseRendered(CubeEnvRecordManager* manager, zk_int32 index) = 0;
    // The file-system path of a system path ("title:/..."); empty when no device serves it.
    virtual std::string ToFileSystemPath(const char* path) = 0;

protected:
    ~CubeCaptureServices() = default;
};

// The map's answer to CubeCaptureServices::GetCubeEnvEntries: the cube-environment regions of the
// map's loaded area in the game manager's map manager (id: the region's index among the area's cube
// points, value: its priority, position: its box centre); -1 without a map manager or a loaded
// area of the map.
zk_int32 GetMapCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* entries, zk_int32 capacity);

// The game's answers: the map manager's entries (GetMapCubeEnvEntries), render-target cubes made on
// the current draw device, captures through the game manager's cube-map capture queue, and system
// paths through the disk device. The queue renders straight into the record's cube and keeps no
// rendered object, so ReleaseRendered has nothing to drop. A capture in flight holds one
// reference of its cube until it is served or withdrawn. Main thread only.
class GameCubeCaptureServices : public CubeCaptureServices {
public:
    GameCubeCaptureServices() = default;
    virtual ~GameCubeCaptureServices();
    GameCubeCaptureServices(const GameCubeCaptureServices&) = delete;
    GameCubeCaptureServices& operator=(const GameCubeCaptureServices&) = delete;
    // The one the game installs.
    static GameCubeCaptureServices* Get();

    zk_int32 GetCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* entries, zk_int32 capacity) override;
    // Null without a draw device or when it makes no cube.
    IDirect3DCubeTexture9* CreateCubeTexture(zk_uint32 edge, zk_int32 format, zk_uint32 levels) override;
    // 0, and nothing queued, without a capture queue or room in it.
    zk_int32 RequestCapture(const CubeCaptureRequest& request) override;
    void WithdrawCapture(zk_int32 serial) override;
    void ReleaseRendered(CubeEnvRecordManager* manager, zk_int32 index) override;
    // Empty for a path no disk device maps, or one it refuses.
    std::string ToFileSystemPath(const char* path) override;

    // The queue captures go to; null: the game manager's.
    void SetCaptureQueue(CubeMapCaptureQueue* queue) { m_queue = queue; }
    CubeMapCaptureQueue* GetCaptureQueue() const;
    zk_size_t GetPendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        zk_int32 serial;
        ZKGR::ZKTextureCube* destination;
        CubeEnvRecordManager* manager;
        zk_int32 index;
    };
    static void OnCaptured(const CubeMapCaptureRequest& request);
    // Takes the capture off the pending list and drops its cube reference; false when not pending.
    bool Forget(zk_int32 serial, Pending* out);

    CubeMapCaptureQueue* m_queue = nullptr;
    std::vector<Pending> m_pending;
};

// The services the game manager's capture uses: those set, else the game's own. Setting null
// restores the game's.
void SetCubeCaptureServices(CubeCaptureServices* services);
CubeCaptureServices* GetCubeCaptureServices();

class CubeEnvRecordManager {
public:
    enum State : zk_int32 { kNew = 0, kReady = 1, kRendering = 3, kRendered = 4, kSaved = 5 };
    static constexpr zk_float32 kStartDelay = 5.0f;
    static constexpr zk_int32 kWaitFrames = 10;
    static constexpr zk_uint32 kEdge = 64;
    // Mip levels down to 8 x 8: log2(8) + 1.
    static constexpr zk_uint32 kLevelCount = 4;
    static constexpr zk_int32 kTextureFormat = 6;
    // The most entries one area may give; more are not captured.
    static constexpr zk_int32 kMaxRecords = 1024;

    struct Record {
        zk_int32 state;
        zk_int32 id;
        zk_int32 serial;
        zk_int32 wait;
        zk_int32 value;
        IDirect3DCubeTexture9* texture;
        zk_float32 position[4];
        bool rendered;
    };

    CubeEnvRecordManager(ZKKR::ZKAllocator* allocator, CubeCaptureServices* services);
    ~CubeEnvRecordManager();
    CubeEnvRecordManager(const CubeEnvRecordManager&) = delete;
    CubeEnvRecordManager& operator=(const CubeEnvRecordManager&) = delete;

    void Prepare(zk_int32 mapId);
    void Update(zk_float32 frameTime);
    bool IsDone() const;
    // "title:/Export/CubeEnv/<map name>/CubeEnv_%04d.dds" for the prepared map.
    std::string MakePath(zk_int32 recordId) const;
    void OnRendered(zk_int32 index);

    zk_int32 GetRecordCount() const { return m_count; }
    const Record* GetRecord(zk_int32 index) const;

private:
    void ReleaseRecords();
    void Save(Record& record);

    ZKKR::ZKAllocator* m_allocator;
    CubeCaptureServices* m_services;
    Record* m_records;
    zk_int32 m_count;
    zk_float32 m_elapsed;
    zk_int32 m_mapId;
    bool m_done;
};
