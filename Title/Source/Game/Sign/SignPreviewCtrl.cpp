/*
 * Turns the sign the player stands at into start and end events for a preview. Each frame Update
 * picks one candidate handle with FindCandidate, or 0, and Step compares it with the current
 * handle to move between idle, waiting, previewing and ending. All decisions in Step rest on that
 * one handle, so losing the sign and losing the ability to interact look the same to it. Events
 * queue up until TakeEvents.
 */
#include "Title/Source/Game/Sign/SignPreviewCtrl.h"

#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"

SignPreviewCtrl::SignPreviewCtrl(ZKKR::ZKAllocator* allocator, zk_float32 waitSeconds,
                                 const zk_int32 (&types)[kWatchedTypeCount])
    : m_allocator(allocator), m_waitTime(waitSeconds) {
    for (zk_size_t i = 0; i < kWatchedTypeCount; ++i) m_types[i] = types[i];
    m_events.reserve(5);
}

zk_uint32 SignPreviewCtrl::FindCandidate(SignManager& signs) const {
    const ActiveSignManager* slots = signs.GetActiveSignManager();
    SignWorldServices& world = signs.GetWorld();
    Vector4 player;
    if (slots == nullptr || !world.GetPlayerPosition(&player)) return 0;
    zk_uint32 best = 0;
    zk_float32 bestDistance = 0.0f;
    for (zk_int32 type : m_types) {
        const zk_uint32 handle = slots->NearestOfType(type);
        if (handle == 0) continue;
        const SignParam* record = signs.FindSign(handle);
        // States 0 and 1 mean that the sign is hidden, has no active slot or has lost it to
        // another handle, so it cannot be previewed.
        if (record == nullptr || record->GetInteractState(&signs) < 2) continue;
        zk_float32 radius = 0.0f;
        zk_float32 halfHeight = 0.0f;
        SignKeyGuideCylinderSize(world, type, &radius, &halfHeight);
        const Vector4 at = record->GetPosition();
        if (!SignCylinder::Around(player, radius, halfHeight).Contains(at)) continue;
        const zk_float32 dx = at.x - player.x;
        const zk_float32 dy = at.y - player.y;
        const zk_float32 dz = at.z - player.z;
        const zk_float32 distance = dx * dx + dy * dy + dz * dz;
        if (best == 0 || distance < bestDistance) {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

void SignPreviewCtrl::Restart(zk_uint32 handle, State state) {
    m_current = handle;
    m_elapsed = 0.0f;
    m_state = state;
}

void SignPreviewCtrl::Update(zk_float32 frameTime, SignManager& signs) {
    Step(frameTime, signs.GetWorld().CanPlayerInteract() ? FindCandidate(signs) : 0);
}

// The step that first sees a candidate adds no time. With a wait of 0.5 and frames of 0.2, the
// sign is noted in step 1, the time reads 0.2 and 0.4 in steps 2 and 3, and the start event comes
// in step 4 at 0.6.
void SignPreviewCtrl::Step(zk_float32 frameTime, zk_uint32 candidate) {
    switch (m_state) {
        case kIdle:
            if (candidate != 0) Restart(candidate, kWaiting);
            break;
        case kWaiting:
            if (candidate == 0) {
                Restart(0, kIdle);
            } else if (candidate != m_current) {
                Restart(candidate, kWaiting);
            } else {
                m_elapsed += frameTime;
                if (m_elapsed >= m_waitTime) {
                    m_state = kPreviewing;
                    m_elapsed = 0.0f;
                    Push(kEventStart, m_current);
                }
            }
            break;
        case kPreviewing:
            if (candidate == m_current) break;
            // Pushed before Restart, which overwrites the handle that the end event has to carry.
            Push(kEventEnd, m_current);
            Restart(candidate, candidate != 0 ? kWaiting : kIdle);
            break;
        case kEnding:
            // Holding this state while the same sign remains the candidate is what prevents a new
            // wait for it. The way out leads through idle, so another sign begins its wait one
            // step later than it would from previewing.
            if (candidate == m_current) break;
            Push(kEventEnd, m_current);
            Restart(0, kIdle);
            break;
    }
}

void SignPreviewCtrl::RequestEnd(zk_uint32 handle) {
    if (handle == m_current && m_state == kPreviewing) m_state = kEnding;
}

void SignPreviewCtrl::TakeEvents(std::vector<Event>* out) {
    out->insert(out->end(), m_events.begin(), m_events.end());
    m_events.clear();
}
