/*
 * Holds capture requests in order of arrival and serves the oldest one once enough steps have
 * passed. Add stamps a copy with an id, and Step takes the front request off, has the renderer
 * draw it and then calls its completion. The two free functions at the end make and destroy the
 * renderer that Step is handed; the queue itself never owns one.
 */
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

CubeMapCaptureQueue::CubeMapCaptureQueue(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_requests(allocator) {}

zk_int32 CubeMapCaptureQueue::Add(const CubeMapCaptureRequest& request) {
    if (m_allocator == nullptr) return 0;
    CubeMapCaptureRequest copy = request;
    copy.id = m_nextId;
    // A refused push returns before the id moves on, so no id is used up.
    if (!m_requests.TryPushBack(copy)) return 0;
    // Ids stay positive: 0 is the answer of a refused request.
    m_nextId = m_nextId == 0x7FFFFFFF ? 1 : m_nextId + 1;
    return copy.id;
}

void CubeMapCaptureQueue::Remove(zk_int32 id) {
    for (CubeMapCaptureRequest* it = m_requests.begin(); it != m_requests.end(); ++it) {
        if (it->id != id) continue;
        m_requests.erase(it);
        // Must leave here: the erase has invalidated the iterator the loop would step.
        return;
    }
}

void CubeMapCaptureQueue::Clear() {
    m_requests.clear();
}

bool CubeMapCaptureQueue::Step(IDrawContext* context, CubeEnvironmentCapture* renderer, RaveloDrawSystem* drawSystem,
                               const RaveloDrawSystem::IDrawScene* scene) {
    ++m_frameCounter;
    // With the interval at 10, the tenth step has the counter at 10, fails this test and serves;
    // the reset below puts the next service ten steps later.
    if (m_requests.size() == 0 || m_frameCounter < m_interval) return false;
    m_frameCounter = 0;
    // The callback may add or remove requests: it gets a copy taken off the queue first.
    const CubeMapCaptureRequest request = m_requests[0];
    m_requests.erase(m_requests.begin());
    if (!m_suspended && renderer != nullptr && drawSystem != nullptr) {
        const Vector4 position{request.position[0], request.position[1], request.position[2], request.position[3]};
        renderer->Capture(drawSystem, context, scene, position, request.farDistance, request.nearDistance,
                          request.blurAmount, request.destination);
    }
    // Runs last, when the counter and the queue are already settled. The reference is to a local,
    // so a callback that needs the request later must copy it.
    if (request.completion != nullptr) request.completion(request);
    return true;
}

CubeEnvironmentCapture* NewCubeMapRenderer(ZKKR::ZKAllocator* owner) {
    GraphicsServices* subsystems = GetGraphicsServices();
    GXFilterServices* services = subsystems != nullptr ? subsystems->GetFrameworkFilterServices() : nullptr;
    return NewGameObject<CubeEnvironmentCapture>(owner, "CubeEnvironmentCapture",
                                                 GetHeapAllocator(kAppHeapGraphicsMain), services);
}

void DeleteCubeMapRenderer(ZKKR::ZKAllocator* owner, CubeEnvironmentCapture*& renderer) {
    DeleteGameObject(owner, renderer);
}
