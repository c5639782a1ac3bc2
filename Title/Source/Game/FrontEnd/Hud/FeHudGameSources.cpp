/*
 * Answers the HUD scenes' questions about the lock-on target, its place on the screen and the
 * build-up meters from the live game objects. Each query that needs the player or the camera
 * starts again from the game world, so no pointer is kept between calls. A lock-on handle becomes
 * a target through ResolveTarget, and that target's world point becomes screen coordinates through
 * Project. ProjectThrough holds the matrix work alone and needs no game world.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeHudGameSources.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace FeHudGameSourcesDetail {

// Null stands for a missing world as well as a world without a player, so callers need only one
// test.
const CharacterCtrl* LocalPlayer() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetLocalPlayerCharacter() : nullptr;
}

}  // namespace FeHudGameSourcesDetail

bool FeGameLockOnSite::HasLocalPlayer() const {
    return FeHudGameSourcesDetail::LocalPlayer() != nullptr;
}

// Each step runs only if the one before gave a pointer, so a missing player, lock control, entry
// or target all end in the single test below. On false the target is left as the caller passed it.
bool FeGameLockOnSite::GetLockOnTarget(FeSceneLockOnSite::Target& target) const {
    const CharacterCtrl* player = FeHudGameSourcesDetail::LocalPlayer();
    const CharacterLockTargetCtrl* lock = player != nullptr ? player->GetLockTargetCtrl() : nullptr;
    const LockTargetEntry* entry = lock != nullptr ? lock->GetLockedEntry() : nullptr;
    TargetCtrl* resolved = entry != nullptr ? CharacterLockTargetCtrl::ResolveTarget(entry->target) : nullptr;
    if (resolved == nullptr) return false;
    Vector4 point;
    resolved->GetTargetPoint(&point);
    target.handle = entry->target;
    target.point[0] = point.x;
    target.point[1] = point.y;
    target.point[2] = point.z;
    target.hp = resolved->GetHp();
    // A maximum of 0 stays for targets that are not characters, so a reader must test it before
    // dividing by it.
    target.maxHp = 0;
    target.state = 0;
    // The kind must be tested before the cast, because static_cast does no check at run time.
    if (resolved->GetKind() == kTargetKindCharacter) {
        const CharacterCtrl* character = static_cast<TargetCharacterCtrl*>(resolved)->GetCharacter();
        if (character != nullptr) {
            target.hp = character->GetHpCtrl()->GetHp();
            target.maxHp = character->GetHpCtrl()->GetHpMax();
        }
    }
    return true;
}

bool FeGameLockOnSite::ResolvesTarget(zk_uint32 handle) const {
    // Handle 0 means no target and is turned down without a lookup.
    return handle != 0 && CharacterLockTargetCtrl::ResolveTarget(handle) != nullptr;
}

bool FeGameLockOnSite::Project(const zk_float32 (&point)[3], zk_float32 width, zk_float32 height, zk_float32& x,
                               zk_float32& y) const {
    // Zeroed first, so the outputs hold 0, 0 and no leftovers when there is no view.
    x = y = 0.0f;
    const GameWorld* world = GetGameWorld();
    const CameraManager* cameras = world != nullptr ? world->GetCameraManager() : nullptr;
    const ViewParam* view = cameras != nullptr ? cameras->GetView(-1) : nullptr;
    if (view == nullptr) return false;
    return ProjectThrough(view->GetViewProjectionMatrix(), point, width, height, x, y);
}

bool FeGameLockOnSite::ProjectThrough(const Matrix44& m, const zk_float32 (&point)[3], zk_float32 width,
                                      zk_float32 height, zk_float32& x, zk_float32& y) {
    x = y = 0.0f;
    // Row vectors: clip = (p, 1) · view · projection.
    zk_float32 clip[4];
    // The fourth component of 1 adds the matrix's last row in full, which is what applies the
    // translation to a point.
    const zk_float32 p[4] = {point[0], point[1], point[2], 1.0f};
    for (zk_int32 c = 0; c < 4; ++c) clip[c] = 0.0f;
    for (zk_int32 r = 0; r < 4; ++r) {
        const Vector4& row = m.row[r];
        clip[0] += p[r] * row.x;
        clip[1] += p[r] * row.y;
        clip[2] += p[r] * row.z;
        clip[3] += p[r] * row.w;
    }
    // Behind the camera, or on its plane, nothing projects.
    if (!(clip[3] > 0.0f)) return false;
    const zk_float32 ndcX = clip[0] / clip[3];
    const zk_float32 ndcY = clip[1] / clip[3];
    // At width 1280, ndcX 0 gives 640 and ndcX 0.5 gives 960. Nothing is clamped, so a point
    // outside the view lands outside 0 to width.
    x = (ndcX + 1.0f) * 0.5f * width;
    // The sign is flipped because clip space points up and the screen counts down: at height 720,
    // ndcY 0.5 gives 180, above the middle at 360.
    y = (1.0f - ndcY) * 0.5f * height;
    return true;
}

zk_float32 FeGameLockOnSite::GetScreenWidth() const {
    // These starting values are the answer when no draw size is filled in.
    zk_uint32 width = 1280;
    zk_uint32 height = 720;
    GetDrawScreenSize(&width, &height);
    return static_cast<zk_float32>(width);
}

zk_float32 FeGameLockOnSite::GetScreenHeight() const {
    zk_uint32 width = 1280;
    zk_uint32 height = 720;
    GetDrawScreenSize(&width, &height);
    return static_cast<zk_float32>(height);
}

bool FeGameTolerance::GetBuildUp(zk_int32 slot, zk_float32& value, zk_float32& maximum) const {
    value = maximum = 0.0f;
    const CharacterCtrl* player = FeHudGameSourcesDetail::LocalPlayer();
    // The slot range is tested before the meter array is indexed; a refused slot leaves both
    // outputs at 0.
    if (player == nullptr || slot < 0 || slot >= ChrGaugeRecord::kBuildUpCount) return false;
    const ChrGaugeMeter& meter = player->GetGaugeRecord()->buildUps[slot];
    value = meter.value;
    maximum = meter.maximum;
    return true;
}
