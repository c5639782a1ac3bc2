/*
 * Queues capture requests and serves the oldest on each tenth Update, logging a line for each
 * push, serve and idle turn.
 */
#include "Title/Source/App/CubeCaptureRequestQueue.h"

#include "Title/Source/App/CubeEnvironmentCapture.h"

void RecordingCubeCaptureRequestQueue::Push(const CubeCaptureQueueRequest& request) {
    m_pending.push_back(request);
    m_lines.push_back("Push");
}

bool RecordingCubeCaptureRequestQueue::Update(CubeEnvironmentCapture& capture, RaveloDrawSystem* drawSystem,
                                              IDrawContext* context, const RaveloDrawSystem::IDrawScene* scene) {
    // Calls one to nine only count; the tenth resets the counter, even when the queue proves
    // empty.
    if (++m_updates < kServeInterval) return false;
    m_updates = 0;
    if (m_pending.empty()) {
        m_lines.push_back("Idle");
        return false;
    }
    // Copied because pop_front destroys the element, while the completion still needs the request.
    const CubeCaptureQueueRequest request = m_pending.front();
    m_pending.pop_front();
    capture.Capture(drawSystem, context, scene, request.position, request.farDistance, request.nearDistance,
                    request.intensity, request.destination);
    m_lines.push_back("Serve");
    if (request.completion != nullptr) request.completion(request, request.user);
    return true;
}
