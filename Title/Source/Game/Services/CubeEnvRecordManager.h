// The cube-environment capture tool: in capture mode, for every cube-environment record of the
// loaded map area, renders a small cube map from the record's position and saves it as DDS under
// "title:/Export/CubeEnv/<map name>/". Prepared on every map load, updated every in-game frame;
// each record takes at least 12 frames (ready, request, wait 10) after the first 5 s. Main
// thread only.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class IDirect3DCubeTexture9;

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

// What the capture asks of the map manager, the game draw-scene list and the draw system. The game
// manager installs none while there is no map manager to answer, so a capture run finds no entries.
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

// The services the game manager's capture uses; none until the draw-scene list provides the rest.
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
