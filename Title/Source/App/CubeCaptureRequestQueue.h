// The game manager's queue of cube-environment capture requests: one request is served through the
// capture every tenth update, then its completion callback receives it.
//
// Stand-in until the game manager's own queue lands (delete when the real one lands): an interface
// and a recording queue that keeps a line per call for tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/App/RaveloDrawSystem.h"

namespace ZKGR {
class ZKTextureCube;
}
class CubeEnvironmentCapture;
class IDrawContext;

struct CubeCaptureQueueRequest {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 farDistance = 10000.0f;
    zk_float32 nearDistance = 0.1f;
    zk_float32 intensity = 1.0f;
    ZKGR::ZKTextureCube* destination = nullptr;  // null: the capture's own RGBM cube
    void (*completion)(const CubeCaptureQueueRequest& request, void* user) = nullptr;
    void* user = nullptr;
};

class CubeCaptureRequestQueue {
public:
    static constexpr zk_int32 kServeInterval = 10;

    virtual ~CubeCaptureRequestQueue() = default;
    virtual void Push(const CubeCaptureQueueRequest& request) = 0;
    // One update: every tenth call captures the oldest request; true when one was served.
    virtual bool Update(CubeEnvironmentCapture& capture, RaveloDrawSystem* drawSystem, IDrawContext* context,
                        const RaveloDrawSystem::IDrawScene* scene) = 0;
};

class RecordingCubeCaptureRequestQueue : public CubeCaptureRequestQueue {
public:
    void Push(const CubeCaptureQueueRequest& request) override;
    bool Update(CubeEnvironmentCapture& capture, RaveloDrawSystem* drawSystem, IDrawContext* context,
                const RaveloDrawSystem::IDrawScene* scene) override;
    zk_uint32 GetPendingCount() const { return zk_uint32(m_pending.size()); }
    // "Push", "Serve" (a request captured) and "Idle" (a tenth update with nothing queued).
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::deque<CubeCaptureQueueRequest> m_pending;
    std::vector<std::string> m_lines;
    zk_int32 m_updates = 0;
};
