/*
 * Answers the HP gauges' questions from the live game. Each query fetches the world, the front-end
 * manager or the screen size again, so no pointer is kept from one call to the next. Where a link
 * in the chain of pointers may be null, the query stops there with a neutral answer: false, zero
 * or the default settings. Listed and locked characters both pass through Describe, so they arrive
 * with the same fields filled in the same way, and the lock-on query then adds its point.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeGameWorld.h"

#include <string>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace FeHpGaugeGameWorldDetail {

// The message category of the characters' names ("talk/charaname").
constexpr zk_int32 kCharaNameCategory = 4;

// Folds a missing world and a missing manager into one null, so callers need a single test.
const CharacterManager* Characters() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetCharacterManager() : nullptr;
}

// What a gauge reads of a character.
void Describe(const CharacterCtrl& character, FeHpGaugeCharacter& out) {
    // Resets the whole record first, so a caller can reuse one for several characters. Fields not
    // set below keep their defaults, such as no lock position and special-state flags of 0.
    out = FeHpGaugeCharacter();
    out.handle = ChrHandle::FromWord(character.GetHandleWord()).GetSerial();
    out.hp = character.GetHpCtrl()->GetHp();
    out.maxHp = character.GetHpCtrl()->GetHpCap();
    out.currentMaxHp = character.GetHpCtrl()->GetHpMax();
    Vector4 position{};
    character.GetPosition(&position);
    out.position = {position.x, position.y, position.z};
    const GameWorld* world = GetGameWorld();
    // Compares addresses, so only the very object the world names as its local player matches.
    out.isLocalPlayer = world != nullptr && world->GetLocalPlayerCharacter() == &character;
    out.chrTypeGaugeColumn = ChrType::GetTraits(character.GetChrType()).column4;
    out.visible = character.IsVisible();
}

}  // namespace FeHpGaugeGameWorldDetail

bool FeHpGaugeGameWorld::IsHudSuppressed() const {
    // The leading :: picks the free function; the plain name would find this method instead.
    return ::IsHudSuppressed(GetFeManager(), kHudSceneSuppressConditions);
}

FeHpGaugeSettings FeHpGaugeGameWorld::GetSettings() const {
    const FeManager* manager = GetFeManager();
    if (manager == nullptr) return FeHpGaugeSettings();
    // The manager checks its time-setting rows for their float and the gauge setting rows for the
    // player gauge's fields, which reach past the bars' own.
    static_assert(FeParamSlot::kHpStSettingRowSize >= FeHpGaugeSettings::kHpStRowSize);
    // The size passed is the one asserted above, so the length test in FromRows holds and only a
    // null row leaves defaults in place.
    return FeHpGaugeSettings::FromRows(manager->GetTimeSetting(FeHpGaugeSettings::kDamageTimeRow),
                                       manager->GetHpStSetting(), FeParamSlot::kHpStSettingRowSize);
}

const zk_wchar* FeHpGaugeGameWorld::GetCharaName(zk_int32 nameId) const {
    return FeTextId{FeHpGaugeGameWorldDetail::kCharaNameCategory, nameId}.GetText();
}

zk_float32 FeHpGaugeGameWorld::GetScreenHeight() const {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    return static_cast<zk_float32>(height);
}

bool FeHpGaugeGameWorld::Project(const FeHpGaugeVec3& point, FeHpGaugeScreenPoint& screen) const {
    const GameWorld* world = GetGameWorld();
    const ViewParam* view = world != nullptr ? world->GetCurrentView() : nullptr;
    // The caller's screen point is left untouched here, so its values count only after a true
    // answer.
    if (view == nullptr) return false;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    return FeHpGauge::ProjectToScreen(view->GetViewProjectionMatrix(), point, static_cast<zk_float32>(width),
                                      static_cast<zk_float32>(height), screen);
}

// Counts raw list entries, including those GetCharacter refuses. With 5 entries of which one is
// not a CharacterCtrl, the count is 5 and four calls succeed, so a loop must skip a false answer
// rather than stop at it.
zk_uint32 FeHpGaugeGameWorld::GetCharacterCount() const {
    const CharacterManager* characters = FeHpGaugeGameWorldDetail::Characters();
    return characters != nullptr ? static_cast<zk_uint32>(characters->GetActiveList().size()) : 0;
}

bool FeHpGaugeGameWorld::GetCharacter(zk_uint32 index, FeHpGaugeCharacter& out) const {
    const CharacterManager* characters = FeHpGaugeGameWorldDetail::Characters();
    if (characters == nullptr || index >= characters->GetActiveList().size()) return false;
    const CharacterCtrl* character = CastGameEntity<CharacterCtrl>(characters->GetActiveList()[index]);
    if (character == nullptr) return false;
    FeHpGaugeGameWorldDetail::Describe(*character, out);
    return true;
}

bool FeHpGaugeGameWorld::GetLockOnTarget(FeHpGaugeCharacter& target) const {
    const GameWorld* world = GetGameWorld();
    const CharacterCtrl* player = world != nullptr ? world->GetLocalPlayerCharacter() : nullptr;
    const CharacterLockTargetCtrl* lock = player != nullptr ? player->GetLockTargetCtrl() : nullptr;
    const LockTargetEntry* entry = lock != nullptr ? lock->GetLockedEntry() : nullptr;
    TargetCtrl* resolved = entry != nullptr ? CharacterLockTargetCtrl::ResolveTarget(entry->target) : nullptr;
    // The kind must be tested before the cast below, because static_cast makes no check at run
    // time.
    if (resolved == nullptr || resolved->GetKind() != kTargetKindCharacter) return false;
    const CharacterCtrl* character = static_cast<TargetCharacterCtrl*>(resolved)->GetCharacter();
    if (character == nullptr) return false;
    FeHpGaugeGameWorldDetail::Describe(*character, target);
    Vector4 point{};
    // The lock point has to be written after Describe, which resets the record and would wipe it.
    resolved->GetTargetPoint(&point);
    target.hasLockPosition = true;
    target.lockPosition = {point.x, point.y, point.z};
    return true;
}

void FeHpGaugeGameWorld::FilterText(const zk_wchar* text, zk_wchar* out, zk_uint32 capacity) const {
    // A null text is replaced by an empty string, since building a std::u16string from a null
    // pointer is undefined.
    std::u16string filtered;
    ::FilterText(filtered, text != nullptr ? std::u16string(text) : std::u16string());
    // Naming the base class runs its bounded, terminating copy directly; an unqualified call would
    // dispatch back to this method without end.
    FeHpGaugeWorld::FilterText(filtered.c_str(), out, capacity);
}
