/*
 * Supplies the neutral behaviour of a character: the per-frame steps do nothing, and the queries
 * answer with fixed fallbacks such as an identity matrix, the origin or null. Construction
 * registers the entity with the game world's update groups and packs slot and serial into one
 * handle word. Deletion runs through a mark on the entity and a request to the character manager,
 * while a separate flag records that PreDestroy has run until Finalize clears it. Suspension is
 * counted rather than switched, so overlapping requests can nest.
 */
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"

#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace CharacterCtrlBaseOwner {

// Characters are stepped through the game manager's update groups; without a game manager their
// components are never stepped.
GameEntityUpdateGroups* GetEntityOwner() {
    // The world may not exist yet or any more, so callers must accept a null owner.
    GameWorld* game = GetGameWorld();
    return game ? game->GetEntityUpdateGroups() : nullptr;
}

}  // namespace CharacterCtrlBaseOwner

CharacterCtrlBase::CharacterCtrlBase(ZKKR::ZKAllocator* allocator, zk_uint32 slot, zk_uint32 serial)
    : GameEntity(CharacterCtrlBaseOwner::GetEntityOwner()),
      m_allocator(allocator),
      m_handleWord(ChrHandle::Pack(slot, serial)) {}

CharacterCtrlBase::~CharacterCtrlBase() = default;

void CharacterCtrlBase::PreDestroy() { m_flags |= kFlagPreDestroyed; }

// The mark is set first, so it stands even when there is no world or manager to take the request.
// Handing over to the manager is the last step, and nothing here touches the object afterwards.
void CharacterCtrlBase::RequestDelete() {
    MarkDeleteRequested();
    GameWorld* game = GetGameWorld();
    if (CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr)
        characters->DeleteCharacter(this);
}

// The complement is computed as int, hence the cast back to the 8-bit flag type. Other flags keep
// their values.
void CharacterCtrlBase::Finalize() { m_flags &= static_cast<zk_uint8>(~kFlagPreDestroyed); }

ZKRF::ZKRuntimeClass* CharacterCtrlBase::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<CharacterCtrlBase>();
}

zk_uint32 CharacterCtrlBase::GetTeamMask() const {
    // Team 3 gives 1 << 3 = 8. A team outside 0 to 31 gives an empty mask, because shifting a
    // 32-bit value by a negative count or by 32 or more is undefined.
    return m_team >= 0 && m_team < 32 ? (1u << m_team) : 0u;
}

zk_int32 CharacterCtrlBase::UpdateControl(const GameFrameRecord& frame) {
    (void)frame;
    return 0;
}
void CharacterCtrlBase::UpdateMotion(const GameFrameRecord& frame, NMP::TempMemoryAllocator* animationAllocator) {
    (void)frame;
    (void)animationAllocator;
}
bool CharacterCtrlBase::StepMotion(const GameFrameRecord& frame) {
    (void)frame;
    return true;
}
void CharacterCtrlBase::ApplyMotion(const GameFrameRecord& frame) { (void)frame; }
zk_int32 CharacterCtrlBase::UpdateAfterMotion(const GameFrameRecord& frame) {
    (void)frame;
    return 0;
}
void CharacterCtrlBase::UpdateMovement(const GameFrameRecord& frame) { (void)frame; }
void CharacterCtrlBase::UpdateEffects(const GameFrameRecord& frame) { (void)frame; }
void CharacterCtrlBase::UpdateTransform(const GameFrameRecord& frame) { (void)frame; }
zk_float32 CharacterCtrlBase::GetExtraFloat(zk_int32 argument) const {
    (void)argument;
    return 0.0f;
}
void* CharacterCtrlBase::GetModelItemA(zk_int32 index) {
    (void)index;
    return nullptr;
}
void* CharacterCtrlBase::GetModelItemB(zk_int32 index) {
    (void)index;
    return nullptr;
}
void CharacterCtrlBase::NotifyAppearance(zk_int32 value) { (void)value; }

void CharacterCtrlBase::EquipmentPass(IDrawContext* context) {
    if (ChrAsmCtrl* assembly = GetAppearance()) assembly->DrawPreview(context);
}

const zk_wchar* CharacterCtrlBase::GetUnknownName() {
    // Static storage keeps the returned pointer valid after the call; callers must not free it.
    // The closing 0 terminates the string.
    static const zk_wchar kUnknown[] = {u'u', u'n', u'k', u'n', u'o', u'w', u'n', 0};
    return kUnknown;
}
const zk_wchar* CharacterCtrlBase::GetName() const { return GetUnknownName(); }

TimeActEventHandler* CharacterCtrlBase::CreateTimeActEventHandler(ZKUT::ZKReferenceCountObject* shared) {
    (void)shared;
    return nullptr;
}

DummyPolyMatrixQuery* CharacterCtrlBase::FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) {
    (void)id;
    if (out) out->Clear();
    // The caller's pointer comes back even though nothing was looked up, so a non-null result does
    // not mean a match.
    return out;
}

Matrix44* CharacterCtrlBase::GetWorldMatrix(Matrix44* out) const {
    if (out) *out = Matrix44::Identity();
    return out;
}
Vector4* CharacterCtrlBase::GetPosition(Vector4* out) const {
    // The w of 1 makes this a point, so a matrix translation applies to it.
    if (out) *out = {0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}
Vector4* CharacterCtrlBase::GetOffsetPosition(Vector4* out, zk_float32 scale) const {
    (void)scale;
    // The scale has no effect here; the result equals GetPosition.
    return GetPosition(out);
}
bool CharacterCtrlBase::CanAccept(zk_int32 a, zk_int32 b, zk_int32 c) const {
    (void)a;
    (void)b;
    (void)c;
    return true;
}

zk_int32 CharacterCtrlBase::GetNaviLocationId() const {
    const NaviGraphLocationComponent* location = FindComponent<NaviGraphLocationComponent>();
    // -1 stands for a character without the location component.
    return location ? location->GetLocationValue() : -1;
}

// GetCenterPosition reads the model and lives with the character's other queries.

void CharacterCtrlBase::SetCutSceneSuspended(bool on) {
    // All counters in the array move together. Two calls with true take a counter from 0 to 2, and
    // it needs two calls with false to return to 0.
    for (zk_uint8& counter : m_cutSceneSuspension) {
        if (on) {
            // Stops at 255, since wrapping to 0 would read as not suspended.
            if (counter < 255) ++counter;
        } else if (counter > 0) {
            --counter;
        }
    }
}

void CharacterCtrlBase::SetProxySuspended(bool on) {
    if (on) {
        if (m_proxySuspension < 255) ++m_proxySuspension;
    } else if (m_proxySuspension > 0) {
        // Reached only above 0, so a surplus release cannot wrap the counter round to 255.
        --m_proxySuspension;
    }
}
