/*
 * Decides which of ten sub-cameras is shown, from a list of requests, and leaves the mixing of two
 * cameras to its transition base class. AddRequest prepares the sub-camera at once, but the
 * picture changes only in Update, which ranks the requests held and starts a transition when none
 * is running. RemoveRequest notes how the leaving camera wants to blend out, and Update uses that
 * once no request wants a camera and the view returns to the follow camera. While a blend runs, a
 * physics body trails the camera and cuts the blend short if geometry holds it back.
 */
#include "Title/Source/Game/Camera/IngameCameraOperator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace IngameCameraOperatorDetail {
// Requests of kind 9 carry floats in integer fields. The bits are copied, not converted:
// 0x3F800000 gives 1.0.
zk_float32 FloatOfBits(zk_uint32 bits) {
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// In the result, index 0 of flags and values is the mode and time of the blend to the camera,
// index 1 those of the blend back.
CameraDefaultState TransitionOf(const CameraOperator& camera) {
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    return state;
}

zk_float32 Distance(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
}  // namespace IngameCameraOperatorDetail

IngameCameraOperator::IngameCameraOperator(ZKKR::ZKAllocator* allocator)
    : TransitionCameraOperator(allocator),
      follow(allocator),
      grappler(allocator),
      menu(allocator),
      event(allocator),
      m_allocator(allocator),
      m_requests(ZKStdAllocator<CameraRequest>(allocator)) {
    // Room taken up front spares the first requests an allocation. A failure here is passed over,
    // since AddRequest guards its own insertion.
    ZKKR::TransactionPoint([this] { m_requests.reserve(kReservedRequests); });
}

IngameCameraOperator::~IngameCameraOperator() { ReleaseCollisionBody(); }

// Null for an index outside the list, which includes any index while the list is still empty.
PerspectiveCameraOperator* IngameCameraOperator::GetSubCamera(zk_int32 index) const {
    return index >= 0 && static_cast<zk_size_t>(index) < m_cameras.size() ? m_cameras[index] : nullptr;
}

bool IngameCameraOperator::Initialize() {
    if (!TransitionCameraOperator::Initialize()) return false;
    GameWorld* game = GetGameWorld();
    // There may be no player yet. The cameras are then set up without a character, and Update
    // looks for the player again for as long as the handle has none.
    CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    m_targetHandle.Assign(player);
    const bool setUp = action.Setup(player, 10) && defaultCamera.Setup(player, 0) && subjective.Setup(player, 0) &&
                       follow.Setup(player, 0) && normal.Setup(player, 0) && demo.Setup(player, -1) &&
                       fallDead.Setup(player, -1) && grappler.Setup(player, 0) && menu.Setup(player, 0) &&
                       event.Setup(player, 0);
    if (!setUp) return false;
    // The position in this list is the camera's index, such as 3 for follow and 7 for grappler.
    // The index constants must agree with it, so a new camera cannot be put in the middle without
    // changing them.
    PerspectiveCameraOperator* const list[kSubCameraCount] = {&action, &defaultCamera, &subjective, &follow, &normal,
                                                              &demo,   &fallDead,      &grappler,   &menu,   &event};
    m_cameras.clear();
    const bool appended = ZKKR::TransactionPoint([&] {
        for (PerspectiveCameraOperator* camera : list) m_cameras.push_back(camera);
    });
    if (!appended) return false;
    m_current = kFollowIndex;
    m_target = kFollowIndex;
    m_wanted = kNoneWanted;
    ResetSubCameras();
    // The follow camera's lens until the first update copies its view, so visibility tests made
    // before it have a frustum.
    for (zk_int32 i = 0; i < kProjectionValueCount; ++i) GetProjectionValues()[i] = follow.GetProjectionValues()[i];
    UpdateProjection();
    return true;
}

void IngameCameraOperator::ResetSubCameras() {
    for (PerspectiveCameraOperator* camera : m_cameras) camera->Reset();
}

void IngameCameraOperator::Terminate() {
    ReleaseCollisionBody();
    for (PerspectiveCameraOperator* camera : m_cameras) camera->Terminate();
    Finalize();
}

// The base class moves a running blend on first, so the checks below see whether it has just
// ended. Requests are evaluated before a transition is chosen, and the collision check comes last,
// when the camera's new position is known.
void IngameCameraOperator::Update(zk_float32 frameTime) {
    const zk_int32 before = m_current;
    TransitionCameraOperator::Update(frameTime);
    // A finished blend resets the camera it left.
    if (m_current != before)
        if (PerspectiveCameraOperator* left = GetSubCamera(before)) left->Reset();
    if (m_targetHandle.GetCharacter() == nullptr) {
        GameWorld* game = GetGameWorld();
        CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
        // Without any character to follow, requests, transitions and the projection wait for a
        // later update.
        if (player == nullptr) return;
        SetTarget(player);
    }
    EvaluateRequests();
    // A new transition starts only when none is running. A request that arrives during a blend
    // stays in the list and is taken up after the blend has ended.
    if (m_mode == kNone) {
        bool started = false;
        if (m_wanted == kNoneWanted) {
            // Mode and time are those RemoveRequest stored from the camera that gave up its
            // request.
            if (m_current != kFollowIndex) started = StartTransition(m_returnMode, kFollowIndex, m_returnDuration);
        } else if (m_wanted != m_current) {
            started = StartTransition(m_requestMode, m_wanted, m_requestDuration);
        }
        if (started) CreateCollisionBody();
    }
    UpdateSubjectiveWeight();
    UpdateProjection();
    // The follow camera keeps tracking the player behind any special camera.
    if (m_current != kFollowIndex && m_mode != kEaseOutCubic) follow.Update(frameTime);
    if (m_mode != kNone)
        CheckBlendCollision(frameTime);
    else
        ReleaseCollisionBody();
}

void IngameCameraOperator::UpdateSubjectiveWeight() {
    zk_float32 weight = 0.0f;
    const zk_float32 share = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
    if (m_mode == kNone) {
        weight = m_current == kSubjectiveIndex ? 1.0f : 0.0f;
    } else if (m_current == kSubjectiveIndex && m_target != kSubjectiveIndex) {
        weight = std::max(0.0f, 1.0f - share);
    } else if (m_target == kSubjectiveIndex && m_current != kSubjectiveIndex) {
        weight = std::min(1.0f, share);
    } else if (m_current == kSubjectiveIndex) {
        weight = 1.0f;
    }
    m_subjectiveWeight = weight;
    GameWorld* game = GetGameWorld();
    CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    if (ViewParam* view = cameras != nullptr ? cameras->GetView(-1) : nullptr) view->lodOverride = weight;
}

// Both cameras of a blend need their late step. The comparison keeps a camera that is source and
// target at once from being stepped twice.
void IngameCameraOperator::PostUpdate(zk_float32 time) {
    PerspectiveCameraOperator* current = GetSubCamera(m_current);
    if (current != nullptr) current->PostUpdate(time);
    if (m_mode != kNone) {
        PerspectiveCameraOperator* target = GetSubCamera(m_target);
        if (target != nullptr && target != current) target->PostUpdate(time);
    }
}

Vector4 IngameCameraOperator::GetTargetPoint() const {
    if (const PerspectiveCameraOperator* current = GetSubCamera(m_current)) return current->GetTargetPoint();
    return CameraOperator::GetTargetPoint();
}

// Runs again in each update, so a request works for as long as it is in the list. Kinds 1 and 9
// act on the follow camera directly and do not compete for the picture.
void IngameCameraOperator::EvaluateRequests() {
    CharacterCtrlBase* target = m_targetHandle.GetActiveCharacter();
    if (auto* player = dynamic_cast<CharacterCtrl*>(target)) {
        const CharacterLockTargetCtrl* lock = player->GetLockTargetCtrl();
        if (const LockTargetEntry* entry = lock != nullptr ? lock->GetLockedEntry() : nullptr)
            follow.RequestLockOn(entry->position);
    }
    // Cleared first, so that once the last showing request is gone Update finds nothing wanted and
    // goes back to the follow camera.
    m_wanted = kNoneWanted;
    // Priority 5 fall-dead > 4 cut-scene > 6 grappler > 2 subjective > 7 menu > 8 event; among
    // requests of one kind the newest wins. Kind 3 (the action camera) is stored but never shown
    // through a request.
    auto rank = [](zk_int32 kind) {
        switch (kind) {
            case 5: return 6;
            case 4: return 5;
            case 6: return 4;
            case 2: return 3;
            case 7: return 2;
            case 8: return 1;
            default: return 0;
        }
    };
    const CameraRequest* best = nullptr;
    for (const CameraRequest& request : m_requests) {
        if (request.kind == 1) {
            follow.RequestFaceForward();
        } else if (request.kind == 9) {
            follow.ApplyParamOverride(request.parameterId, IngameCameraOperatorDetail::FloatOfBits(request.first));
        } else if (rank(request.kind) > 0 && (best == nullptr || rank(request.kind) >= rank(best->kind))) {
            // New requests are added at the end, so accepting an equal rank lets the newest win.
            // For the kinds 2, 6, 2 in that order, 6 is chosen: it outranks the first, and the
            // last does not reach it.
            best = &request;
        }
    }
    if (best != nullptr) ApplyRequest(*best);
}

// Notes only the wanted camera and its way in; Update starts the blend. Because this is repeated
// each update, the mode and time come from the camera's state at the moment the blend starts.
void IngameCameraOperator::ApplyRequest(const CameraRequest& request) {
    zk_int32 wanted = kNoneWanted;
    switch (request.kind) {
        case 2: wanted = kSubjectiveIndex; break;
        case 4: wanted = kDemoIndex; break;
        case 5: wanted = kFallDeadIndex; break;
        case 6: wanted = kGrapplerIndex; break;
        case 7: wanted = kMenuIndex; break;
        case 8: wanted = kEventIndex; break;
        default: return;
    }
    // Without its sub-camera list (a set-up that failed) no request can be shown.
    const PerspectiveCameraOperator* camera = GetSubCamera(wanted);
    if (camera == nullptr) return;
    m_wanted = wanted;
    const CameraDefaultState transition = IngameCameraOperatorDetail::TransitionOf(*camera);
    m_requestMode = transition.flags[0];
    m_requestDuration = transition.values[0];
}

// False, with nothing changed, for a mode outside 0 to 3 or an unknown index; Update then tries
// again next time. The camera already shown counts as success without a blend. The new camera
// receives the one it takes over from so that it can prepare itself.
bool IngameCameraOperator::StartTransition(zk_int32 mode, zk_int32 index, zk_float32 duration) {
    if (mode >= 4 || mode < 0 || index < 0 || static_cast<zk_size_t>(index) >= m_cameras.size()) return false;
    if (index == m_current) return true;
    m_mode = mode;
    m_elapsed = 0.0f;
    m_target = index;
    m_duration = duration;
    m_cameras[index]->BeginTransitionFrom(m_cameras[m_current]);
    return true;
}

// The sub-camera is prepared here, from the follow camera's view at the time of the request. Kind
// 4 needs nothing at this point, as the demo camera gets its frames through HandleMessage.
zk_int32 IngameCameraOperator::AddRequest(const CameraRequest& request) {
    const zk_int32 id = ++m_requestCounter;
    CameraRequest held = request;
    held.id = id;
    const bool stored = ZKKR::TransactionPoint([&] { m_requests.push_back(held); });
    switch (request.kind) {
        case 2:
            subjective.SetParamId(request.parameterId);
            break;
        case 3:
            action.SetParamId(request.parameterId);
            break;
        case 5:
            fallDead.TakeOver(follow);
            break;
        case 6:
            grappler.SetParamId(request.parameterId);
            // The word holds a character handle. Zero, or a handle whose character no longer
            // exists, leaves the grappler's present target in place.
            if (request.second != 0) {
                const ChrHandle handle = ChrHandle::FromWord(request.second);
                if (CharacterCtrlBase* character = handle.GetCharacter()) grappler.SetTarget(character);
            }
            // The first value of a grappler request is an integer: the camera animation to play.
            if (static_cast<zk_int32>(request.first) > 0) {
                // PlayCameraAnimation keeps whatever playback objects it finds, so the previous
                // grab's must go first. The row id and target set above are already in place for
                // it, and Reset does not touch them.
                grappler.Reset();
                grappler.PlayCameraAnimation(static_cast<zk_int32>(request.first), false, 0.0f);
            }
            // Comes after the animation has started: it stores the start key and takes the first
            // sample, against which the start yaw is measured.
            grappler.StartFromFollowCamera(follow);
            // The grappler camera needs the id to remove its own request when its path is blocked.
            grappler.SetRequestId(id);
            break;
        case 7:
            menu.SetParamId(request.parameterId);
            menu.SetAngles(follow.pitch, follow.yaw);
            break;
        case 8:
            event.SetParamId(request.parameterId);
            event.StartFromFollowCamera(follow, request.point);
            break;
        default:
            break;
    }
    // A request the list could not take is not held: its caller gets no id to remove later.
    return stored ? id : 0;
}

// False only for an empty list; an id that is not found still gives true. The blend back is read
// from the leaving camera now, while Update may use it later. If another request still wants a
// camera, Update goes there with that request's own mode and time.
bool IngameCameraOperator::RemoveRequest(zk_int32 id) {
    using IngameCameraOperatorDetail::TransitionOf;
    if (m_requests.empty()) return false;
    auto found = m_requests.begin();
    while (found != m_requests.end() && found->id != id) ++found;
    if (found == m_requests.end()) return true;
    const CameraOperator* giver = nullptr;
    switch (found->kind) {
        case 2: giver = &subjective; break;
        case 3: giver = &action; break;
        case 4: giver = &demo; break;
        case 5: giver = &fallDead; break;
        case 8: giver = &event; break;
        case 6:
            giver = &grappler;
            if (grappler.HasNoEndBlend()) {
                zk_float32 pitch = 0.0f;
                zk_float32 yaw = 0.0f;
                grappler.GetAngles(&pitch, &yaw);
                follow.SetAngles(pitch, yaw);
            }
            break;
        case 7:
            // The follow camera takes over the direction the player last looked in, the
            // counterpart of AddRequest, which gave the menu camera the follow camera's angles.
            follow.SetAngles(menu.GetPitch(), menu.GetYaw());
            giver = &menu;
            break;
        case 9:
            // A kind 9 request has no camera to leave, so the stored way back stays as it was. Its
            // second word holds a float as bits.
            follow.EndParamOverride(IngameCameraOperatorDetail::FloatOfBits(found->second));
            break;
        default:
            break;
    }
    if (giver != nullptr) {
        const CameraDefaultState transition = TransitionOf(*giver);
        m_returnMode = transition.flags[1];
        m_returnDuration = transition.values[1];
    }
    m_requests.erase(found);
    return true;
}

void IngameCameraOperator::ResetCameras() {
    m_requestMode = m_returnMode = kCut;
    m_requestDuration = m_returnDuration = 0.0f;
    m_wanted = kFollowIndex;
    ResetSubCameras();
    // With the handle empty, the next update looks for the local player again.
    SetTarget(nullptr);
    // Swapping with an empty list gives the old storage back, which clear alone would not do; the
    // usual room is then reserved afresh. The replacement uses the same allocator, as a swap
    // requires when allocators are not exchanged.
    RequestList empty{ZKStdAllocator<CameraRequest>(m_allocator)};
    m_requests.swap(empty);
    ZKKR::TransactionPoint([this] { m_requests.reserve(kReservedRequests); });
}

void IngameCameraOperator::SetTarget(CharacterCtrlBase* character) {
    m_targetHandle.Assign(character);
    action.SetTarget(character);
    defaultCamera.SetTarget(character);
    subjective.SetTarget(character);
    follow.SetTarget(character);
    normal.SetTarget(character);
    demo.SetTarget(character);
    fallDead.SetTarget(character);
    grappler.SetTarget(character);
    menu.SetTarget(character);
    event.SetTarget(character);
}

void IngameCameraOperator::SetAngles(zk_float32 pitch, zk_float32 yaw) {
    // The cut-scene, fall-dead and grappler cameras are not turned.
    action.SetAngles(pitch, yaw);
    defaultCamera.SetAngles(pitch, yaw);
    subjective.SetAngles(pitch, yaw);
    follow.SetAngles(pitch, yaw);
    normal.SetAngles(pitch, yaw);
    menu.SetAngles(pitch, yaw);
    event.SetAngles(pitch, yaw);
}

// Which fields of the message count depends on its kind: for kind 1, values 0 and 1 are pitch and
// yaw, for kind 6 two vectors and three values make up a cut-scene frame. Kinds without a case are
// ignored.
void IngameCameraOperator::HandleMessage(const CameraMessage& message) {
    switch (message.kind) {
        case 1:
            SetAngles(message.values[0], message.values[1]);
            break;
        case 3:
            SetTarget(message.character);
            break;
        case 4:
            event.SetEventPoint(message.vectors[0]);
            break;
        case 5:
            follow.SetParamId(message.id);
            break;
        case 6: {
            DemoCameraFrame frame;
            frame.eye = message.vectors[0];
            frame.angles = message.vectors[1];
            frame.focusDistance = message.values[0];
            frame.fieldOfView = message.values[1];
            frame.viewScale = message.values[2];
            demo.SetFrame(frame);
            break;
        }
        case 8:
            follow.Shift(message.vectors[0], message.vectors[1]);
            break;
        case 9:
            follow.StartImpact(message.id);
            break;
        case 10:
            follow.SetInputEnabled(message.flags[0], message.flags[1]);
            break;
        default:
            break;
    }
}

void IngameCameraOperator::CreateCollisionBody() {
    // A body from an earlier blend would otherwise be lost when the pointer is overwritten.
    ReleaseCollisionBody();
    void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(sizeof(CameraRigidBody), alignof(CameraRigidBody))
                                         : nullptr;
    // Without memory the blend runs without the test.
    if (block == nullptr) return;
    m_body = ::new (block) CameraRigidBody();
    m_body->Create(kBodyRadius, m_world.row[3]);
    // Starts equal to the body's own position, so the first check measures no gap.
    m_previousPosition = m_world.row[3];
}

// A body exists only if the allocator supplied its memory, so the allocator needs no test here.
// Calling this without a body does nothing.
void IngameCameraOperator::ReleaseCollisionBody() {
    if (m_body == nullptr) return;
    m_body->Release();
    m_body->~CameraRigidBody();
    m_allocator->Free(m_body);
    m_body = nullptr;
}

void IngameCameraOperator::CheckBlendCollision(zk_float32 frameTime) {
    // Very short steps are left out because the velocity is a division by the step.
    if (m_body == nullptr || frameTime < 0.0001f) return;
    const Vector4 at = m_body->GetPosition();
    const Vector4& camera = m_world.row[3];
    // Steers the body so that it would reach the camera after one more step of this length. How
    // far it really gets is up to the physics, and the next call finds out.
    m_body->SetLinearVelocity(
        {(camera.x - at.x) / frameTime, (camera.y - at.y) / frameTime, (camera.z - at.z) / frameTime, 0.0f});
    // The previous position is where the body was sent by the last call. If it is further from
    // there than its radius, something stopped it on the way.
    if (IngameCameraOperatorDetail::Distance(m_previousPosition, at) > m_body->GetRadius()) {
        // The blend's path runs through geometry: the next update ends it at once.
        StartTransition(m_mode, m_target, 0.0f);
        ReleaseCollisionBody();
    }
    // Kept for the next call, which compares it with the place the body has reached by then.
    m_previousPosition = camera;
}
