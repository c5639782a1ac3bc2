// The game manager's queue of cube-map captures: the game world asks for the environment around a
// point to be rendered into a cube texture, and the queue serves one request every tenth drawn
// frame through the cube-map renderer, then hands the request to its completion callback.
//
// Contract: Add and Remove are O(requests); Step is O(1) except on the frame that serves a
// request, which costs six scene draws and one cube blur. The frame counter advances on every
// Step, also while the queue is empty, and only a served request resets it, so a request added
// after a long idle stretch is served at once and two requests added together are served ten
// frames apart. A suspended queue still takes requests off in turn and calls their callbacks,
// but draws nothing. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTextureCube;
}
class CubeEnvironmentCapture;
class IDrawContext;

struct CubeMapCaptureRequest {
    // Where the cube is centred (x, y, z, 1).
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Given by Add.
    zk_int32 id = 0;
    zk_float32 farDistance = 10000.0f;
    zk_float32 nearDistance = 0.1f;
    // The level-0 intensity of the blur into the destination.
    zk_float32 blurAmount = 1.0f;
    // Receives the blurred result; null leaves it in the renderer's own result cube.
    ZKGR::ZKTextureCube* destination = nullptr;
    // Called with the served request (a copy taken off the queue); may be null.
    void (*completion)(const CubeMapCaptureRequest& request) = nullptr;
    // Carried unchanged for the callback (its owner and the owner's index, for example).
    zk_uintptr userWords[2] = {0, 0};
};

class CubeMapCaptureQueue {
public:
    static constexpr zk_uint32 kDefaultInterval = 10;

    // The requests live on the allocator.
    explicit CubeMapCaptureQueue(ZKKR::ZKAllocator* allocator);
    CubeMapCaptureQueue(const CubeMapCaptureQueue&) = delete;
    CubeMapCaptureQueue& operator=(const CubeMapCaptureQueue&) = delete;

    // Appends a copy of the request under the next id and answers that id (ids start at 1); 0, and
    // nothing queued, when the allocator gives no room.
    zk_int32 Add(const CubeMapCaptureRequest& request);
    // Removes the first request with the id (later ones move down); nothing when there is none.
    void Remove(zk_int32 id);
    // Drops every request without calling back.
    void Clear();

    // One drawn frame. On a serving frame the oldest request is taken off and, unless suspended,
    // captured: renderer's six faces drawn through drawSystem with scene at the request's
    // position and distances, then blurred with its amount into its destination. Without a
    // created renderer or a draw system the capture draws nothing; the callback runs either way.
    // True when a request was served.
    bool Step(IDrawContext* context, CubeEnvironmentCapture* renderer, RaveloDrawSystem* drawSystem,
              const RaveloDrawSystem::IDrawScene* scene);

    void SetSuspended(bool suspended) { m_suspended = suspended ? 1 : 0; }
    bool IsSuspended() const { return m_suspended != 0; }
    zk_size_t GetCount() const { return m_requests.size(); }
    const CubeMapCaptureRequest* GetRequest(zk_size_t index) const {
        return index < m_requests.size() ? &m_requests[index] : nullptr;
    }
    zk_uint32 GetFrameCounter() const { return m_frameCounter; }
    zk_uint32 GetInterval() const { return m_interval; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<CubeMapCaptureRequest> m_requests;
    zk_int32 m_nextId = 1;
    zk_uint32 m_frameCounter = 0;
    zk_uint8 m_suspended = 0;
    zk_uint32 m_interval = kDefaultInterval;
};

// The game manager's cube-map renderer: made on the owner's allocator (16-byte aligned) with its
// surfaces on the graphics main heap and the framework's filter services; null when the owner has
// no memory for it. Nothing is made on the device until it is sized (Create).
CubeEnvironmentCapture* NewCubeMapRenderer(ZKKR::ZKAllocator* owner);
// Destroys the renderer, frees it to the owner and empties the pointer; nothing for null.
void DeleteCubeMapRenderer(ZKKR::ZKAllocator* owner, CubeEnvironmentCapture*& renderer);
// The face edge the world gives the renderer when it is built.
constexpr zk_uint32 kCubeMapRendererEdge = 64;
