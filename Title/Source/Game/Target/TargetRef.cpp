/*
 * Remembers a target by handle and caches the pointers that the queries read. Set looks the handle
 * up in the world's manager; Refresh resolves it again and clears all three fields together when
 * the target is no longer usable. No reference is taken here, so the cached pointers depend on
 * Refresh being called.
 */
#include "Title/Source/Game/Target/TargetRef.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace TargetRefDetail {

constexpr zk_int32 kMarkEffects[] = {31280000, 60370000};

}  // namespace TargetRefDetail

TargetManager* TargetRef::WorldManager() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetTargetManager() : nullptr;
}

void TargetRef::Set(TargetCtrl* target) {
    TargetManager* manager = WorldManager();
    m_handle = target != nullptr && manager != nullptr ? manager->MakeHandle(target) : 0;
    m_target = target;
    m_character = nullptr;
    // The target is kept even without a handle, but the next Refresh drops it, since handle 0
    // resolves to null.
    if (target == nullptr || target->GetKind() != kTargetKindCharacter) return;
    // A target that is not registered has no handle; its character is not cached either.
    if (manager == nullptr || m_handle == 0) return;
    m_character = CharacterCtrl::CastFrom(manager->GetTargetStrict(m_handle)->GetEntity());
}

void TargetRef::Refresh() {
    if (m_target == nullptr) return;
    TargetManager* manager = WorldManager();
    // Goes through the handle, not the cached pointer, which may belong to a target that has
    // already left the table.
    TargetCtrl* target = manager != nullptr ? manager->GetTarget(m_handle) : nullptr;
    // A released target keeps its row until the manager's next Update, so resolving alone does not
    // prove it is still wanted.
    if (target != nullptr && target->IsActive() && target->IsAlive() && !target->IsReleased()) return;
    m_handle = 0;
    m_target = nullptr;
    m_character = nullptr;
}

bool TargetRef::IsCharacterTarget() const {
    return m_target != nullptr && m_target->GetKind() == kTargetKindCharacter;
}

bool TargetRef::IsRelation(const CharacterCtrl* observer, zk_int32 code) const {
    if (m_character == nullptr || observer == nullptr) return false;
    // The observer's team comes first: the relation is looked up from its side.
    return ChrAttributeTable::GetKind(TeamTypeOf(observer), TeamTypeOf(m_character)) == code;
}

bool TargetRef::IsClass2Target() const { return m_target != nullptr && m_target->IsTypeClass2(); }

bool TargetRef::HasMarkEffect() const {
    const ChrSpEffectCtrl* effects = m_character != nullptr ? m_character->GetSpEffectCtrl() : nullptr;
    if (effects == nullptr) return false;
    for (zk_int32 id : TargetRefDetail::kMarkEffects)
        if (effects->HasSpEffect(id)) return true;
    return false;
}
