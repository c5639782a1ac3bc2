/*
 * Each update steps a one-bone camera animation, turns the bone's pose into a key of lens, eye,
 * target and up in a local frame, and lets the key blender mix that key with the view the camera
 * started from. The blended key is carried into the world by the frame, checked against geometry
 * with a sphere cast and a physics body, and written to the lens and the world matrix. A grab is
 * set up in order: row id and target, PlayCameraAnimation, then StartFromFollowCamera, whose first
 * sample needs the blender already started. Reset frees the playback objects and the body.
 */
#include "Title/Source/Game/Camera/GrapplerCameraOperator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Game/Camera/CameraAnimationName.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/Camera/CameraRowBytes.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace GrapplerCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kTwoPi = 6.2831855f;
constexpr zk_int32 kGrapplerTable = 6;
// Radii a row may give the eye cast and the camera body: a body needs some size, and neither may
// reach past the world.
constexpr zk_float32 kMinimumBodyRadius = 0.01f;
constexpr zk_float32 kMaximumRadius = 1000.0f;

using CameraRowBytes::ReadFloat;
// The difference of two points is a direction, so w is 0 and a later transform adds no translation
// to it.
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
using ZKVectorHelpers::Length;
using ZKVectorHelpers::Lerp;
// Blends w as well, so two points (w 1) give a point and two directions (w 0) give a direction.
Vector4 Lerp(const Vector4& a, const Vector4& b, zk_float32 t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
}
// Sets w to 1 on the way in, whatever the caller holds there, so the matrix's translation row
// applies; TransformDirection sets it to 0 to leave that row out.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
    const Vector4 in{p.x, p.y, p.z, 1.0f};
    Vector4 out;
    Vector4::Transform(&out, &in, &m);
    out.w = 1.0f;
    return out;
}
Vector4 TransformDirection(const Vector4& d, const Matrix44& m) {
    const Vector4 in{d.x, d.y, d.z, 0.0f};
    Vector4 out;
    Vector4::Transform(&out, &in, &m);
    out.w = 0.0f;
    return out;
}
// Turned by the angle about the vertical axis, as a row vector times MatrixRotationY.
Vector4 TurnY(const Vector4& v, zk_float32 angle) {
    // The turn goes from +z towards +x: (0, 0, 1) turned by a quarter turn gives (1, 0, 0). That
    // is the sense in which YawOf measures, so turning a direction by an angle adds that angle to
    // its yaw.
    const zk_float32 c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c, v.w};
}
// Measured from +z towards +x, in -pi to pi: (1, 0, 0) gives pi/2. A direction without a
// horizontal part has no yaw and reads as 0.
zk_float32 YawOf(const Vector4& d) { return d.x == 0.0f && d.z == 0.0f ? 0.0f : std::atan2(d.x, d.z); }
// Negative for a direction that points up: (0, 1, 1) gives -pi/4. A zero vector gives 0.
zk_float32 PitchOf(const Vector4& d) {
    const zk_float32 h = std::sqrt(d.x * d.x + d.z * d.z);
    return d.y == 0.0f && h == 0.0f ? 0.0f : -std::atan2(d.y, h);
}
// The unit horizontal direction; zero without a horizontal length.
Vector4 Flat(const Vector4& v) {
    const zk_float32 h = std::sqrt(v.x * v.x + v.z * v.z);
    return h > 0.0f && std::isfinite(h) ? Vector4{v.x / h, 0.0f, v.z / h, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Matrix44& m) {
    for (const Vector4& r : m.row)
        if (!Finite(r) || !std::isfinite(r.w)) return false;
    return true;
}
PXWorld* PhysicsWorld() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}
// The number that picks the camera binder's path. A character that is not a CharacterCtrl, or one
// without a resource entry, gives 0.
zk_int32 ModelNumber(const CharacterCtrlBase* character) {
    const auto* inGame = dynamic_cast<const CharacterCtrl*>(character);
    const CharacterResourceEntry* entry = inGame != nullptr ? inGame->GetResourceEntry() : nullptr;
    return entry != nullptr ? entry->modelId : 0;
}
// The frame the animation plays in: 0 the character's world matrix, 1 raised by half its height,
// 2 by its height, 3 (and any other mode, or no character) the identity.
Matrix44 FrameOf(zk_uint8 mode, const CharacterCtrlBase* character) {
    Matrix44 frame = Matrix44::Identity();
    if (character == nullptr || mode > 2) return frame;
    character->GetWorldMatrix(&frame);
    // The base-point rule's raise: its height over the plain position.
    frame.row[3].y += CameraBasePoint(mode, character).y - CameraBasePoint(0, character).y;
    return frame;
}
}  // namespace GrapplerCameraOperatorDetail

// ---- row

bool CameraGrapplerParamRow::Read(const void* data, CameraGrapplerParamRow* out) {
    using GrapplerCameraOperatorDetail::ReadFloat;
    const auto* b = static_cast<const zk_uint8*>(data);
    CameraGrapplerParamRow row;
    // Bytes 0, 10 and 11 are not read. The mode bytes are taken as they stand apart from the two
    // transition modes; a mode value with no case of its own is dealt with where the mode is used.
    row.basePointMode = b[1];
    row.blendStartFlag = b[2];
    row.transitionInMode = b[3] != 0 ? b[3] : 1;
    row.transitionOutMode = b[4] != 0 ? b[4] : 1;
    row.blendInMode = b[5];
    row.blendOutMode = b[6];
    row.collisionMode = b[7];
    row.bodyMode = b[8];
    row.variantNoCentring = b[9];
    row.transitionInTime = ReadFloat(b, 12);
    row.transitionOutTime = ReadFloat(b, 16);
    row.blendInTime = ReadFloat(b, 20);
    row.blendOutTime = ReadFloat(b, 24);
    row.grapplerCollisionRadius = ReadFloat(b, 28);
    row.bodyRadius = ReadFloat(b, 32);
    // Covers the six floats at offsets 12 to 32. The test comes before the copy to the caller's
    // row, so a refused row leaves the caller's values as they were.
    for (zk_size_t offset = 12; offset < kSize; offset += 4)
        if (!std::isfinite(ReadFloat(b, offset))) return false;
    *out = row;
    return true;
}

// Looks the row up anew on each call and hands out a copy, so callers keep no pointer into the
// table. The size test must come before Read, which takes bytes up to offset 35 without knowing
// where the row ends.
bool CameraGrapplerParamRow::Find(zk_int32 id, CameraGrapplerParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindGrapplerParam(id) : nullptr;
    // Read at fixed offsets: a shorter row is absent.
    if (data == nullptr ||
        cameras->GetParamTable(GrapplerCameraOperatorDetail::kGrapplerTable).GetRowBytes(data) < kSize)
        return false;
    return Read(data, out);
}

// ---- keys

GrapplerCameraKey GrapplerCameraKey::Cleared() {
    // The target lies one unit ahead of the eye. SampleAndBlend arrives at the same eye, target
    // and up for an identity bone with a look scale of 1, so a blender without an animation shows
    // the same view as an unmoved bone.
    return {GrapplerCameraOperator::kFieldOfView, GrapplerCameraOperator::kNear, GrapplerCameraOperator::kFar,
            {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
}

// Half way through, linear gives 0.5 and the ease gives 1 - 0.5^3 = 0.875. A negative elapsed time
// counts as 0. A zero or negative duration goes straight to t = 1, which also avoids the division.
zk_float32 GrapplerCameraKeyBlender::Weight(zk_int32 mode, zk_float32 elapsed, zk_float32 duration) {
    const zk_float32 t = duration > 0.0f && elapsed < duration ? std::max(elapsed / duration, 0.0f) : 1.0f;
    if (mode == 2) return t;
    if (mode == 3) {
        const zk_float32 rest = 1.0f - t;
        return 1.0f - rest * rest * rest;
    }
    return 1.0f;
}

GrapplerCameraKey GrapplerCameraKeyBlender::Blend(const GrapplerCameraKey& from, const GrapplerCameraKey& to,
                                                  zk_int32 mode, zk_float32 elapsed, zk_float32 duration) {
    using GrapplerCameraOperatorDetail::Lerp;
    // One weight drives the lens, eye, target and up alike. Eye and target each move along a
    // straight line between the two keys, and the viewing direction follows from where they are at
    // that moment.
    const zk_float32 w = Weight(mode, elapsed, duration);
    return {Lerp(from.fieldOfView, to.fieldOfView, w), Lerp(from.nearClip, to.nearClip, w),
            Lerp(from.farClip, to.farClip, w),         Lerp(from.eye, to.eye, w),
            Lerp(from.target, to.target, w),           Lerp(from.up, to.up, w)};
}

void GrapplerCameraKeyBlender::Clear() {
    *this = GrapplerCameraKeyBlender{};
    // The default member values cover the times and flags only. The keys need a usable lens and an
    // up axis of their own, so they are set here.
    current = start = sampled = GrapplerCameraKey::Cleared();
}

// Must run before Start, which reads the start blend's mode and time and the start flag to decide
// what the new run needs. The running flags are left for Start to clear.
void GrapplerCameraKeyBlender::Configure(zk_int32 newInMode, zk_float32 newInTime, zk_int32 newOutMode,
                                         zk_float32 newOutTime, bool newStartFlag) {
    inMode = newInMode;
    inTime = newInTime;
    outMode = newOutMode;
    outTime = newOutTime;
    startFlag = newStartFlag;
    outElapsed = 0.0f;
}

void GrapplerCameraKeyBlender::Start(bool newLoop, zk_float32 startFraction, zk_float32 newLength) {
    loop = newLoop;
    length = newLength;
    startTime = startFraction * newLength;
    inRunning = outRunning = false;
    inElapsed = outElapsed = 0.0f;
    // An animation entered part way has used up that much of its start blend. With length 2 and
    // fraction 0.25 the start time is 0.5: a blend time of 0.8 begins with 0.5 elapsed, while one
    // of 0.4 counts as over and does not run.
    if (inMode != 0 && startTime < inTime) {
        inRunning = true;
        inElapsed = startTime;
    }
    startYaw = 0.0f;
    // The yaw cannot be measured yet because no sample of the new animation exists. The first call
    // of Sample measures it, so the start key has to be in place by then.
    yawPending = startFlag;
}

void GrapplerCameraKeyBlender::Sample(const GrapplerCameraKey& sample, zk_float32 t) {
    using namespace GrapplerCameraOperatorDetail;
    GrapplerCameraKey key = sample;
    if (yawPending) {
        // The animated camera continues from the side the previous view stood on.
        zk_float32 delta = YawOf(Sub(start.target, start.eye)) - YawOf(Sub(key.target, key.eye));
        // Both yaws lie in -pi to pi, so their difference is less than one turn out and a single
        // correction gives the short way round. A start yaw of 3.0 against a key yaw of -3.0 gives
        // 6.0, which becomes about -0.28.
        if (delta > kPi) delta -= kTwoPi;
        if (delta < -kPi) delta += kTwoPi;
        // A first sample without a direction (keys from a file past the float range) turns nothing,
        // so later samples are not lost to it.
        startYaw = std::isfinite(delta) ? delta : 0.0f;
        yawPending = false;
    }
    // The turn is about the vertical axis through the frame's origin, so the whole animated path
    // swings round that point and keeps its shape. The same yaw is applied to later samples too;
    // measuring it again would cancel the animation's own turning.
    if (startFlag && startYaw != 0.0f) {
        key.eye = TurnY(key.eye, startYaw);
        key.target = TurnY(key.target, startYaw);
        key.up = TurnY(key.up, startYaw);
    }
    sampled = key;
    // The part of the step that ran past the blend's starting point counts as elapsed. With length
    // 2, an end time of 0.5 and t = 1.6, the blend starts with 0.1 elapsed. Once running it is not
    // started again until Start clears the flag.
    if (outMode != 0 && !outRunning && t > length - outTime) {
        outRunning = true;
        outElapsed = t - (length - outTime);
    }
}

// The end blend is tested first, so it takes over even if the start blend is still running. Call
// this after Sample in a step, as SampleAndBlend does, so that the blend uses the newest key.
void GrapplerCameraKeyBlender::Advance(zk_float32 dt) {
    if (outRunning) {
        // Back to the view the camera started from.
        outElapsed += dt;
        // The animation keeps moving under the blend, since the sampled key is its changing
        // source. Past the end time the weight stays 1 and the result rests on the start key.
        current = Blend(sampled, start, outMode, outElapsed, outTime);
    } else if (inRunning) {
        inElapsed += dt;
        current = Blend(start, sampled, inMode, inElapsed, inTime);
        if (inElapsed > inTime) inRunning = false;
    } else {
        current = sampled;
    }
}

// ---- camera

GrapplerCameraOperator::GrapplerCameraOperator(ZKKR::ZKAllocator* allocator) : owner(allocator) { blender.Clear(); }

// Reset is virtual, but a call from a destructor runs this class's own version. The allocator must
// outlive the operator, because the objects are given back to it here.
GrapplerCameraOperator::~GrapplerCameraOperator() { Reset(); }

bool GrapplerCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 id) {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    // A screen without a height, which would divide by zero, falls back to 16:9.
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_fieldOfView = kFieldOfView;
    m_near = kNear;
    m_far = kFar;
    target.Assign(character);
    rowId = id;
    // A zero step places the camera without moving time on. Update gives the body no velocity for
    // such a step, as that would divide by the step.
    Update(0.0f);
    return true;
}

void GrapplerCameraOperator::SetParamId(zk_int32 id) {
    if (id < 0) return;
    rowId = id;
}

void GrapplerCameraOperator::StartFromFollowCamera(const PerspectiveCameraOperator& follow) {
    using namespace GrapplerCameraOperatorDetail;
    CameraGrapplerParamRow row;
    if (!CameraGrapplerParamRow::Find(rowId, &row)) return;
    // The frame is taken once here and Update only reads it, so the animation plays where the
    // character stood at the start of the grab and does not move along with it afterwards.
    frame = FrameOf(row.basePointMode, target.GetActiveCharacter());
    // The follow camera's view has to be in the animation's frame before the two can be blended. A
    // frame that cannot be inverted, such as one with a zero scale, gives values that are not
    // finite, and the world position is then used as it stands.
    Matrix44 toFrame = Matrix44::Inverse(&frame);
    if (!Finite(toFrame)) toFrame = Matrix44::Identity();
    GrapplerCameraKey start;
    start.fieldOfView = follow.m_fieldOfView;
    start.nearClip = follow.m_near;
    start.farClip = follow.m_far;
    start.eye = TransformPoint(follow.m_world.row[3], toFrame);
    start.target = TransformPoint(follow.GetTargetPoint(), toFrame);
    start.up = {0.0f, 1.0f, 0.0f, 0.0f};
    blender.start = start;
    // With a zero step this evaluates the animation at its start time. If PlayCameraAnimation ran
    // just before, this is also the sample that measures the start yaw, which is why the start key
    // is stored first.
    SampleAndBlend(0.0f);
    bodyAnchor = TransformPoint(localEye, frame);
    // A key past the float range gives no eye: the body starts at the frame's origin instead, as
    // the physics world takes no body at such a place.
    if (!Finite(bodyAnchor)) bodyAnchor = {frame.row[3].x, frame.row[3].y, frame.row[3].z, 1.0f};
    // A body that already exists is kept with its radius and position. After a Reset there is
    // none, so a new one is made at the anchor.
    if (body != nullptr || owner == nullptr) return;
    void* block = owner->AllocateAligned(sizeof(CameraRigidBody), alignof(CameraRigidBody));
    // Without memory the camera runs without its body.
    if (block == nullptr) return;
    body = ::new (block) CameraRigidBody();
    body->Create(std::clamp(row.bodyRadius, kMinimumBodyRadius, kMaximumRadius), bodyAnchor);
}

zk_int32 GrapplerCameraOperator::VariantDigit(zk_int32 n, bool noCentring, const Vector4& viewForward,
                                              const Vector4& facing) {
    using namespace GrapplerCameraOperatorDetail;
    // One variant or none leaves nothing to choose, and the early return also keeps n = 0 out of
    // the division below.
    if (n <= 1) return 0;
    const Vector4 cf = Flat(viewForward);
    const Vector4 fc = Flat(facing);
    // Both directions are flat, so only crossY can differ from zero. Its size goes into the angle
    // through atan2 and its sign tells which side the facing lies on.
    const zk_float32 crossX = cf.y * fc.z - cf.z * fc.y;
    const zk_float32 crossY = cf.z * fc.x - cf.x * fc.z;
    const zk_float32 crossZ = cf.x * fc.y - cf.y * fc.x;
    const zk_float32 cross = std::sqrt(crossX * crossX + crossY * crossY + crossZ * crossZ);
    zk_float32 a = std::atan2(cross, cf.x * fc.x + cf.y * fc.y + cf.z * fc.z);
    if (crossY < 0.0f) a = -a;
    // Brings the angle into one positive turn, so that the sectors number from 0 upwards. If
    // either direction has no horizontal part the angle is 0.
    if (a < 0.0f) a += kTwoPi;
    const zk_float32 w = kTwoPi / static_cast<zk_float32>(n);
    // Centring puts sector 0 around the view direction instead of starting there. With n = 4 a
    // facing 0.1 rad to the negative side has the angle 6.18; centred it becomes 6.97, sector 4.4,
    // which falls back to 0 below. Without centring it is sector 3.9, variant 3.
    if (!noCentring) a += 0.5f * w;
    const zk_float32 sector = a / w;
    // The range is tested as a float because converting an out-of-range or NaN value to an integer
    // is undefined. Whatever fails the test, including a sector of n or more after centring,
    // becomes variant 0.
    const zk_int32 v = sector >= 0.0f && sector < static_cast<zk_float32>(n) ? static_cast<zk_int32>(sector) : 0;
    return v >= n ? 0 : v;
}

bool GrapplerCameraOperator::LoadCameraBinder(HavokSkeletalAnimationContainer* into, const zk_wchar* path) {
    return into->LoadFile(path, nullptr);
}

// Builds only the objects that do not exist yet: container, skeleton, control and animated
// skeleton. A second call without Reset therefore replays the animation already bound, whatever id
// it is given, so call Reset first to change the animation or the character's binder. After a
// failure the parts already built stay until Reset.
void GrapplerCameraOperator::PlayCameraAnimation(zk_int32 animationId, bool loop, zk_float32 startFraction) {
    using namespace GrapplerCameraOperatorDetail;
    CharacterCtrlBase* character = target.GetActiveCharacter();
    CameraGrapplerParamRow row;
    if (character == nullptr || !CameraGrapplerParamRow::Find(rowId, &row)) return;
    // Ids whose variants would pass 32 bits name no animation.
    if (animationId < 0 || animationId > (INT_MAX - 9) / 10) return;
    if (container == nullptr) {
        container = new (owner) HavokSkeletalAnimationContainer(owner);
        if (container == nullptr) return;
        ZKTX::ZKWString path;
        GameDataPath::CameraBinder(ModelNumber(character), path);
        // A binder that cannot be read leaves the container empty: no variant plays.
        LoadCameraBinder(container, path.c_str());
    }
    // An animation's variants take the ids from animationId * 10 upwards: for animation 5, variant
    // 2 has the id 52. With a single variant the view and facing are not looked at.
    const zk_int32 n = container->CountVariants(animationId * 10);
    if (n == 0) return;
    zk_int32 v = 0;
    if (n > 1) {
        GameWorld* game = GetGameWorld();
        const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
        const Vector4 viewForward = CameraForwardOf(cameras != nullptr ? cameras->GetView(-1) : nullptr);
        Vector4 facing{0.0f, 0.0f, 1.0f, 0.0f};
        if (const auto* inGame = dynamic_cast<const CharacterCtrl*>(character)) {
            inGame->GetForward(&facing);
        } else {
            Matrix44 world;
            character->GetWorldMatrix(&world);
            facing = world.row[2];
        }
        v = VariantDigit(n, row.variantNoCentring != 0, viewForward, facing);
    }
    // The skeleton has one bone, named after the chosen animation. SampleAndBlend relies on that
    // count, since its pose buffer holds one transform.
    if (skeleton == nullptr) {
        MdlSkeleton* made = new (owner) MdlSkeleton(owner);
        if (made == nullptr) return;
        ZKUT::HoldRef(skeleton, made);
        ZKTX::ZKWString name;
        FormatCameraAnimationName(&name, animationId, v);
        if (!skeleton->AddBone(name.c_str(), BoneTransform::Identity())) {
            ZKUT::DropRef(skeleton);
            return;
        }
    }
    if (control == nullptr) {
        MdlSkeletalAnimation* animation = container->GetAnimation(animationId * 10 + v, skeleton);
        if (animation == nullptr) return;
        MdlDefaultAnimationControl* made = new (owner) MdlDefaultAnimationControl(owner, skeleton, animation, 0);
        if (made == nullptr) return;
        ZKUT::HoldRef(control, made);
        // Camera data from a file: an animation that does not move the camera bone is absent.
        if (!DrivesCameraBone()) {
            ZKUT::DropRef(control);
            return;
        }
    }
    if (animated == nullptr) {
        MdlAnimatedSkeleton* made = new (owner) MdlAnimatedSkeleton(owner, skeleton);
        if (made == nullptr) return;
        ZKUT::HoldRef(animated, made);
    }
    // Added only to an empty skeleton, so replaying with the existing control does not attach it
    // twice.
    if (animated->GetControlCount() == 0) animated->AddControl(control);
    const zk_float32 length = control->GetSamplerDuration();
    control->m_loop = loop ? 1 : 0;
    // Keeps the control inside the animation for a fraction below 0 or above 1. The blender then
    // gets its settings before its start, because Start reads them.
    control->SetTime(std::clamp(startFraction * length, 0.0f, length));
    blender.Configure(row.blendInMode, row.blendInTime, row.blendOutMode, row.blendOutTime, row.blendStartFlag != 0);
    blender.Start(loop, startFraction, length);
}

bool GrapplerCameraOperator::DrivesCameraBone() const {
    const auto* bound = control != nullptr ? dynamic_cast<const HavokBoundAnimation*>(control->GetAnimation()) : nullptr;
    if (bound == nullptr || control->GetSampler() == nullptr || bound->GetMapper() == nullptr) return false;
    const hkaAnimationBinding* binding = bound->GetBinding();
    const hkaSkeleton* kit = bound->GetSkeleton();
    // The mapper gives the animation file's bone for bone 0 of the one-bone skeleton; it has to be
    // a bone of the file's skeleton before the tracks are searched for it.
    const zk_int32 bone = bound->GetMapper()->GetKitBone(0);
    if (binding == nullptr || binding->m_animation == nullptr || kit == nullptr || bone < 0 || bone >= kit->getNumBones())
        return false;
    // The smaller of the two counts, so that an index entry counts only if the animation has a
    // transform track for it.
    const zk_int32 tracks = std::min(binding->getNumTrackToBoneIndices(), binding->m_animation->getNumTransformTracks());
    for (zk_int32 t = 0; t < tracks; ++t)
        if (binding->getTrackToBoneIndex(t) == bone) return true;
    return false;
}

// The blender advances even without an animation or when a pose cannot be sampled. The last
// sampled key then stays in use, so a running blend still finishes.
void GrapplerCameraOperator::SampleAndBlend(zk_float32 dt) {
    if (animated != nullptr && skeleton != nullptr && skeleton->m_boneCount == 1 && control != nullptr) {
        // Time moves before the pose is read, and the blender gets the control's time after the
        // step, so key and time belong to the same moment when the end blend is tested.
        animated->StepControls(dt);
        BoneTransform pose[1];
        if (animated->SamplePose(pose)) {
            // B = scale · rotation · translation, turned half a turn about the vertical axis.
            Matrix44 bone = Matrix44::Identity();
            QuaternionToRotationRows(pose[0].rotation, &bone);
            const zk_float32 scale[3] = {pose[0].scale.x, pose[0].scale.y, pose[0].scale.z};
            // Scaling each axis row is the same as applying the scale before the rotation for row
            // vectors. The translation is set afterwards and is not scaled.
            for (zk_int32 i = 0; i < 3; ++i)
                bone.row[i] = {bone.row[i].x * scale[i], bone.row[i].y * scale[i], bone.row[i].z * scale[i], 0.0f};
            bone.row[3] = {pose[0].translation.x, pose[0].translation.y, pose[0].translation.z, 1.0f};
            Matrix44 half;
            MatrixRotationY(&half, GrapplerCameraOperatorDetail::kPi);
            // The half turn acts on the finished matrix, so it turns the position as well as the
            // axes: a bone at (1, 2, 3) gives an eye at (-1, 2, -3).
            const Matrix44 b = bone.Multiply(&half);
            GrapplerCameraKey key = GrapplerCameraKey::Cleared();
            zk_float32 lookScale = 1.0f;
            // With exactly two float tracks the first replaces the default field of view and the
            // second scales the distance to the target. With another count both keep their
            // defaults.
            if (control->GetFloatTrackCount() == 2) {
                zk_float32 channels[2] = {0.0f, 0.0f};
                if (control->GetFloatTracks(channels, 2)) {
                    key.fieldOfView = channels[0];
                    lookScale = channels[1];
                }
            }
            key.eye = {b.row[3].x, b.row[3].y, b.row[3].z, 1.0f};
            // The view runs against the turned z axis. An identity bone has z = (0, 0, 1), which
            // the half turn makes (0, 0, -1), so the target lands at +z from the eye. A look scale
            // of 2 puts it twice as far away in the same direction.
            key.target = {key.eye.x - lookScale * b.row[2].x, key.eye.y - lookScale * b.row[2].y,
                          key.eye.z - lookScale * b.row[2].z, 1.0f};
            key.up = {b.row[1].x, b.row[1].y, b.row[1].z, 0.0f};
            blender.Sample(key, control->m_localTime);
        }
    }
    blender.Advance(dt);
    localEye = blender.current.eye;
    localTarget = blender.current.target;
    localUp = blender.current.up;
}

// Removes the request that shows this camera, by the id given to SetRequestId. Update carries on
// after the call and still finishes its view for the frame.
void GrapplerCameraOperator::EndCamera() const {
    GameWorld* game = GetGameWorld();
    if (CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr) cameras->RemoveRequest(requestId);
}

void GrapplerCameraOperator::Update(zk_float32 dt) {
    using namespace GrapplerCameraOperatorDetail;
    CameraGrapplerParamRow row;
    if (!CameraGrapplerParamRow::Find(rowId, &row)) return;
    SampleAndBlend(dt);
    Vector4 eye = TransformPoint(localEye, frame);
    const Vector4 at = TransformPoint(localTarget, frame);
    const Vector4 up = TransformDirection(localUp, frame);
    PXWorld* world = PhysicsWorld();
    const Vector4 toEye = Sub(eye, at);
    // The sphere travels from the target to the eye, so a hit means something stands between the
    // two. Values that are not finite are kept out of the physics world.
    if (row.collisionMode != 0 && world != nullptr && Finite(toEye) && Finite(at)) {
        PXSphereCastInput input;
        input.Init({at, toEye, std::clamp(row.grapplerCollisionRadius, 0.0f, kMaximumRadius)}, kCastFilterInfo);
        TPXFixedCollisionCollector<1> hits;
        hits.m_closest = false;
        hits.m_startPoints = false;
        world->CastSphere(input, hits);
        if (hits.GetCount() > 0) {
            const PXCollisionHit& hit = *hits.GetHit(0);
            if (row.collisionMode == 1) {
                EndCamera();
            } else if (row.collisionMode == 2) {
                // The anchor is refreshed at the end of Update, so here it still holds the eye of
                // the previous update and the camera stays where it was.
                eye = bodyAnchor;
            } else if (row.collisionMode == 3) {
                eye = (hit.flags & PXCollisionHit::kFlagCastPoint) != 0 ? Vector4{hit.position.x, hit.position.y, hit.position.z, 1.0f}
                                                                         : at;
            }
        }
    }
    // Where the physics has let the body get to since the last update sent it towards the anchor.
    // Without a body the wanted eye stands in.
    const Vector4 bodyAt = body != nullptr ? body->GetPosition() : eye;
    // The body was given the velocity to reach the anchor; if it is more than its own radius
    // short, geometry held it back. With a radius of 0.2, a gap of 0.15 is let pass and one of 0.3
    // counts as blocked.
    if (row.bodyMode != 0 && body != nullptr && Length(Sub(bodyAt, bodyAnchor)) > body->GetRadius()) {
        if (row.bodyMode == 1) {
            EndCamera();
        } else if (row.bodyMode == 2) {
            eye = bodyAnchor;
        } else if (row.bodyMode == 3) {
            const Vector4 away = Sub(eye, bodyAt);
            const zk_float32 distance = Length(away);
            // Puts the eye one radius from the body, towards the wanted eye. With the body at the
            // origin, a radius of 0.2 and the eye at (1, 0, 0), it becomes (0.2, 0, 0). An eye
            // exactly on the body has no direction and stays there.
            const zk_float32 reach = distance > 0.0f ? body->GetRadius() / distance : 0.0f;
            eye = {bodyAt.x + away.x * reach, bodyAt.y + away.y * reach, bodyAt.z + away.z * reach, 1.0f};
        }
    }
    const GrapplerCameraKey& key = blender.current;
    // The lens channel comes from a file: one that gives no projection (not finite, outside
    // (0, pi), or clip planes out of order) keeps the last lens, so the view record stays usable.
    if (key.fieldOfView > 0.0f && key.fieldOfView < kPi && key.nearClip > 0.0f && key.farClip > key.nearClip &&
        std::isfinite(key.farClip)) {
        m_fieldOfView = key.fieldOfView;
        m_near = key.nearClip;
        m_far = key.farClip;
        UpdateProjection();
    }
    Matrix44 view;
    // Taken after the collision steps, so a camera that was pulled in still looks at the same
    // target. The inverse of the view matrix is the camera's placement in the world.
    const Vector4 direction = Sub(at, eye);
    Matrix44::LookAt(&view, &eye, &direction, &up);
    const Matrix44 placed = Matrix44::Inverse(&view);
    // An eye on its target, an up along the view or values past the float range give no view:
    // the last one stays.
    if (Finite(placed)) m_world = placed;
    if (body != nullptr && dt > 0.000001f) {
        // The velocity that covers the remaining way in one step of the same length: 0.3 units at
        // dt = 1/60 needs 18 units per second. The body is steered and not set in place, so that
        // geometry can stop it.
        const Vector4 velocity{(eye.x - bodyAt.x) / dt, (eye.y - bodyAt.y) / dt, (eye.z - bodyAt.z) / dt, 0.0f};
        if (Finite(velocity)) body->SetLinearVelocity(velocity);
    }
    // Stored last, because the tests above need the previous eye. The next update measures the
    // body against this point.
    if (Finite(eye)) bodyAnchor = eye;
}

// The animated skeleton lets go of the control before this operator's own reference is dropped.
void GrapplerCameraOperator::ReleaseAnimation() {
    if (animated != nullptr && control != nullptr) animated->RemoveControl(control);
    ZKUT::DropRef(control);
}

// The body was built by placement new in the owner's memory, so it takes an explicit destructor
// call and goes back to the same allocator. Release comes first, while the object is still alive.
void GrapplerCameraOperator::ReleaseBody() {
    if (body == nullptr) return;
    body->Release();
    body->~CameraRigidBody();
    owner->Free(body);
    body = nullptr;
}

// Goes from user to used: the control, the animated skeleton, the skeleton, and last the
// container, whose animation the control was playing. The blender, the frame, the row id and the
// target are left as they are.
void GrapplerCameraOperator::Reset() {
    ReleaseAnimation();
    ReleaseBody();
    if (animated != nullptr) animated->RemoveAllControls();
    ZKUT::DropRef(animated);
    ZKUT::DropRef(skeleton);
    ZKKR::DeleteObject(container, owner);
    container = nullptr;
}

void GrapplerCameraOperator::Terminate() {
    Reset();
    Finalize();
}

// IngameCameraOperator reads entry 0 of the state for the blend to this camera and entry 1 for the
// blend back from it.
void GrapplerCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    *state = CameraRowDefaultState<CameraGrapplerParamRow>(rowId, 0.3f);
}

Vector4 GrapplerCameraOperator::GetTargetPoint() const {
    return GrapplerCameraOperatorDetail::TransformPoint(localTarget, frame);
}

// Without an end blend the animation does not come back to the view it started from.
// IngameCameraOperator then hands this camera's angles to the follow camera, so that the view goes
// on in the same direction.
bool GrapplerCameraOperator::HasNoEndBlend() const {
    CameraGrapplerParamRow row;
    return CameraGrapplerParamRow::Find(rowId, &row) && row.blendOutMode == 0;
}

void GrapplerCameraOperator::GetAngles(zk_float32* pitch, zk_float32* yaw) const {
    using namespace GrapplerCameraOperatorDetail;
    const Vector4& axis = HasNoEndBlend() ? m_world.row[2] : frame.row[2];
    *pitch = PitchOf(axis);
    *yaw = YawOf(axis);
}
