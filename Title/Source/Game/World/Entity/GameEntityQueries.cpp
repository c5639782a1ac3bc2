/*
 * Answers questions about entities whose class the caller does not know, and passes character
 * contacts on to an owning entity. The two query functions try one class cast after another and
 * fall back to an identity matrix or a null target. On the collision side,
 * ChrCollideNotifyComponent forwards contacts to its ChrCollideReactionCtrl, which finds its owner
 * among the two entities and notifies it when the other is a character. SetOwner has to come
 * first, as contacts match nothing without an owner.
 */
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointBulletEmitter.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

// Every path writes out and returns it, so it must not be null and the call can stand inside an
// expression.
Matrix44* GetEntityWorldMatrix(Matrix44* out, const GameEntity* entity) {
    GameEntity* any = const_cast<GameEntity*>(entity);
    if (const CharacterCtrl* character = CharacterCtrl::CastFrom(any))
        *out = character->GetWorldMatrix();
    else if (const MapEntity* map = MapEntity::CastFrom(any))
        *out = map->GetMatrix();
    else if (const BulletObject* bullet = BulletObject::CastFrom(any))
        *out = bullet->GetMatrix();
    else if (const EventPointBulletEmitter* emitter = EventPointBulletEmitter::CastFrom(any))
        *out = emitter->GetWorldMatrix();
    else if (const EnemyGeneratorCtrl* generator = EnemyGeneratorCtrl::CastFrom(any))
        *out = generator->GetMatrix();
    else
        *out = Matrix44::Identity();
    return out;
}

TargetCtrl* GetEntityTargetCtrl(const GameEntity* entity) {
    GameEntity* any = const_cast<GameEntity*>(entity);
    if (const CharacterCtrl* character = CharacterCtrl::CastFrom(any)) return character->GetTarget(0);
    if (const EnemyGeneratorCtrl* generator = EnemyGeneratorCtrl::CastFrom(any)) return generator->GetTarget();
    if (MapEntity* map = MapEntity::CastFrom(any)) {
        const MapTargetComponent* component = map->FindComponent<MapTargetComponent>();
        // A map entity ends the search here even without the component; the bullet test is not
        // tried for it.
        return component != nullptr ? component->GetTargetCtrl() : nullptr;
    }
    if (const BulletObject* bullet = BulletObject::CastFrom(any)) return bullet->GetTargetCtrl();
    return nullptr;
}

// --- ChrCollideReactionCtrl ---

ChrCollideReactionCtrl::ChrCollideReactionCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ChrCollideReactionCtrl::~ChrCollideReactionCtrl() { Reset(); }

// The owner is borrowed, not owned: call Reset before it is destroyed, or OnCollide would use a
// dead pointer. A null entity is accepted and still answers true.
bool ChrCollideReactionCtrl::SetOwner(GameEntity* entity) {
    Reset();
    m_attached = true;
    m_owner = entity;
    return true;
}

void ChrCollideReactionCtrl::Reset() {
    if (!m_attached) return;
    m_attached = false;
    m_owner = nullptr;
}

void ChrCollideReactionCtrl::OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position,
                                       const Vector4*, const Vector4*, const Vector4*) {
    // The contact as the owner sees it: only the other entity matters to the owner's notice (the
    // normal and the near and far points are what a reaction of its own would read).
    GameEntity* other = nullptr;
    if (m_owner != nullptr && m_owner == entityA)
        other = entityB;
    else if (m_owner != nullptr && m_owner == entityB)
        other = entityA;
    // other is set only when m_owner is one of the two entities, so a character here also means
    // m_owner is non-null for the call below.
    if (CharacterCtrl::CastFrom(other) == nullptr) return;
    GameEntityCollideRecord record;
    record.position = position != nullptr ? *position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    record.other = other;
    // The record lives on the stack, so the owner must copy whatever it wants to keep.
    m_owner->OnCollideCharacter(&record);
}

ZKRF::ZKRuntimeClass* ChrCollideNotifyComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ChrCollideNotifyComponent>();
}

void ChrCollideNotifyComponent::OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position,
                                          const Vector4* normal, const Vector4* pointA, const Vector4* pointB,
                                          zk_int32) {
    if (m_reaction != nullptr) m_reaction->OnCollide(entityA, entityB, position, normal, pointA, pointB);
}
