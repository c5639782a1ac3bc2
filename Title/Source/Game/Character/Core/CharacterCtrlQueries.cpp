// What the rest of the game asks of a character: the forwarders to its components, the hit
// operations, its matrices and positions, the dummy-polygon cache, visibility, locks and the map
// entity it stands on. A missing component gives the base answer.
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

#include <cmath>
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace CharacterCtrlQueries {

// The common row's height reference.
constexpr zk_size_t kHeightReferenceAt = 148;
// The map value a newly cached map entity gives.
constexpr zk_uint8 kEntityMapIndex = 1;
// Marks that no index is cached. The status record's index is a signed byte, so a usable one lies
// in 0 to 127 and can never equal 255.
constexpr zk_uint8 kNoMapIndex = 255;
// The hit flags that say which of the three optional vector pairs a hit carries.
constexpr zk_uint32 kHitPairFlags[3] = {0x01, 0x02, 0x20};
// The hit result's kind for a hit the character took (0: the hit took no effect).
constexpr zk_int32 kHitTakenResultKind = 1;

// Map entities and map hits are the entities a character can stand on or be linked to.
bool IsMapKind(const GameEntity* entity) {
    // GetProxyMapEntity and GetLinkedMapEntity pass their pointers on unchecked, so the entity may
    // be null here.
    const zk_uint32 kind = GameEntityHandle::KindOf(entity);
    return kind == kGameEntityHandleMapEntity || kind == kGameEntityHandleMapHit;
}

// The value the entity's map holds for the index; 0 for anything that is not a map entity.
zk_int32 MapValueOf(const GameEntity* entity, zk_int32 index) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    return map ? map->GetMapValue(index) : 0;
}

void CopyMatrix(Matrix44* out, const DummyPolyMatrixQuery& query) {
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    for (int r = 0; r < 4; ++r) out->row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
}

}  // namespace CharacterCtrlQueries

CharacterModelCtrl* CharacterCtrl::GetCharacterModelCtrl() const { return m_modelCtrl; }

ModelBonePose* CharacterCtrl::GetPoseBuffer() const {
    return m_modelCtrl ? m_modelCtrl->GetPoseBuffer() : nullptr;
}

// ---- The base's one answer that depends on the model

Vector4* CharacterCtrlBase::GetCenterPosition(Vector4* out) const {
    if (!out) return out;
    const ModelCtrl* model = GetModel();
    const void* common = GetCommonRow();
    // Without a model or a common row there is no height to add, so the plain position answers.
    if (!model || !common) return GetPosition(out);
    const Vector4& origin = model->GetWorldMatrix().row[3];
    // With an origin y of 10 and a height reference of 1.8, the centre lies at y 10.9; x, z and w
    // are kept.
    const zk_float32 height = ChrMotionReads::RowF32(common, CharacterCtrlQueries::kHeightReferenceAt);
    *out = {origin.x, origin.y + height * 0.5f, origin.z, origin.w};
    return out;
}

// ---- Entity operations

void CharacterCtrl::OnCollideCharacter(const GameEntityCollideRecord* record) {
    if (m_actionCtrl) m_actionCtrl->OnCollideCharacter(record);
}

// Translates the hit manager's description into the record the action controller understands, lets
// the controller judge it, and reports back through result. The record lives on the stack, so
// nothing may hold its address after the call. Without an action controller or info, result stays
// as it was.
void CharacterCtrl::ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) {
    if (m_actionCtrl && info) {
        ChrReceivedHitRecord record;
        record.hitId = static_cast<zk_int32>(info->record.hitId);
        record.damageRowId = info->record.desc.damageParamId;
        record.attacker = info->record.desc.owner;
        record.attackerWords[0] = static_cast<zk_int32>(info->record.desc.owner.GetWord());
        record.attackerWords[1] = info->record.desc.attackAttributes[0];
        record.attackerWords[2] = info->record.desc.attackAttributes[1];
        // Points into the caller's info instead of copying the modifiers, so it is valid only as
        // long as info is.
        record.damageBlock = &info->record.modifiers;
        // The contact's position, normal and displacement, each when its flag says it is known.
        const Vector4* vectors[3] = {&info->contact.position, &info->contact.normal,
                                     &info->contact.displacement};
        for (int i = 0; i < 3; ++i) {
            // Flags of 0x21 mark position and displacement as present and leave the normal out. A
            // skipped vector keeps the record's default.
            if ((info->contact.flags & CharacterCtrlQueries::kHitPairFlags[i]) == 0) continue;
            record.vectorPresent[i] = 1;
            // Only the first vector of each pair is filled from a contact; the second keeps its
            // default.
            record.vectors[i][0] = *vectors[i];
        }
        // A part body the hit struck names the part that wears the hit.
        if (const CharacterRigidBody* limbs = m_actionCtrl->GetRigidBody()) {
            const zk_int32 part = limbs->GetPartByte(hkpRigidBody::ownerOf(info->contact.otherCollidable));
            // The range check protects the narrowing cast, since 256 would otherwise turn into 0.
            // Values outside 1 to 255 leave the record's default part.
            if (part > 0 && part <= 255) record.partByte = static_cast<zk_uint8>(part);
        }
        // Without a source the record keeps its defaults (-1, 0, 0, 3, 0).
        if (const ChrAttackParamSource* source = m_actionCtrl->GetAttackParamSource())
            source->GetAttackValues(info, record.attackWords, record.attackBytes);
        // The record goes in as writable because the controller reports through hitTaken, which is
        // read only after this call. The result's kind is raised only from 0, so a kind the
        // controller has already chosen is kept.
        m_actionCtrl->OnReceiveHit(result, &record);
        // A hit the character took has taken effect: the hit manager then counts it, keeps the
        // same hit from striking again and tells the AI, the enemy generators and the events.
        if (result != nullptr && result->kind == 0 && record.hitTaken != 0)
            result->kind = CharacterCtrlQueries::kHitTakenResultKind;
    }
}

// Answers true even without an action controller; the outcome itself is reported through result.
bool CharacterCtrl::ApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) {
    if (m_actionCtrl) m_actionCtrl->OnApplyHit(info, target, result);
    return true;
}

void* CharacterCtrl::QueryAction(const void* record) {
    return m_actionCtrl ? m_actionCtrl->QueryAction(record) : nullptr;
}

void CharacterCtrl::GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) {
    if (out) FindDummyPoly(out, id);
}

// For a record the caller has already filled. It skips the translation done in ReceiveHit and also
// the later change of the result's kind.
void CharacterCtrl::DeliverHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    if (m_actionCtrl) m_actionCtrl->OnReceiveHit(result, record);
}

// The return value is 0 whatever the action controller does with the event.
zk_int32 CharacterCtrl::OnHitEvent(zk_int32 firstValue, zk_int32 secondValue) {
    if (m_actionCtrl) m_actionCtrl->OnHitEvent(firstValue, secondValue);
    return 0;
}

void CharacterCtrl::EnterActionState(zk_int32 flag) {
    if (m_actionCtrl) m_actionCtrl->EnterActionState(flag);
}

void CharacterCtrl::LeaveActionState(zk_int32 argument) {
    if (m_actionCtrl) m_actionCtrl->LeaveActionState(argument);
}

TimeActEventHandler* CharacterCtrl::CreateTimeActEventHandler(ZKUT::ZKReferenceCountObject* shared) {
    return m_actionCtrl ? m_actionCtrl->CreateTimeActEventHandler(shared) : nullptr;
}

// ---- Model and appearance

void* CharacterCtrl::GetModelItemA(zk_int32 index) {
    return m_modelCtrl ? m_modelCtrl->GetItemA(index) : nullptr;
}
void* CharacterCtrl::GetModelItemB(zk_int32 index) {
    return m_modelCtrl ? m_modelCtrl->GetItemB(index) : nullptr;
}
void* CharacterCtrl::GetModelValue() const {
    return m_modelCtrl ? m_modelCtrl->GetValue() : nullptr;
}
ModelCtrl* CharacterCtrl::GetModel() const {
    return m_modelCtrl ? m_modelCtrl->GetBoundModel() : nullptr;
}
zk_uint64 CharacterCtrl::GetModelWideValue() const {
    return m_modelCtrl ? m_modelCtrl->GetWideValue() : 0;
}
void* CharacterCtrl::GetModelData() const {
    return m_modelCtrl ? m_modelCtrl->GetData() : nullptr;
}
void* CharacterCtrl::GetResourceValue() const {
    return m_resourceEntry ? m_resourceEntry->value : nullptr;
}

void CharacterCtrl::NotifyAppearance(zk_int32 value) {
    if (m_appearance) m_appearance->Notify(value);
}

// The model object expects the second value first: a call with 1, 2, 3 arrives as 2, 1, 3.
// NotifyAppearanceB uses the same order. Nothing is sent until the appearance has an assembled
// model.
void CharacterCtrl::NotifyAppearanceA(zk_int32 first, zk_int32 second, zk_int32 third) {
    if (m_appearance && m_appearance->GetModel())
        m_appearance->NotifyModelObjectA(second, first, third);
}

void CharacterCtrl::NotifyAppearanceB(zk_int32 first, zk_int32 second, zk_int32 third) {
    if (m_appearance && m_appearance->GetModel())
        m_appearance->NotifyModelObjectB(second, first, third);
}

void CharacterCtrl::ReleaseExtraCounter() {
    // Only a character whose first flag byte is set gives back a count, and the counter stops at
    // 0, so a surplus release has no effect.
    if (m_flagBytes[0] == 0 || !m_targetRecord) return;
    if (m_targetRecord->extraCounter > 0) --m_targetRecord->extraCounter;
}

// ---- Matrices and positions

Matrix44* CharacterCtrl::GetWorldMatrix(Matrix44* out) const {
    if (out) *out = m_worldMatrix;
    return out;
}

Vector4* CharacterCtrl::GetPosition(Vector4* out) const {
    if (out) *out = m_worldMatrix.row[3];
    return out;
}

// Returns the stored starting position, not the base's answer, which would be the current one.
Vector4* CharacterCtrl::GetInitialPosition(Vector4* out) const {
    if (out) *out = m_initialPosition;
    return out;
}

// The scale matters only with an action controller; otherwise the plain position is returned.
Vector4* CharacterCtrl::GetOffsetPosition(Vector4* out, zk_float32 scale) const {
    if (m_actionCtrl) return m_actionCtrl->GetOffsetPosition(out, scale);
    return GetPosition(out);
}

// Takes the matrix's third row as it stands, without normalising it, so any scale in the matrix
// shows in the length.
Vector4* CharacterCtrl::GetForward(Vector4* out) const {
    if (out) *out = m_worldMatrix.row[2];
    return out;
}

// ---- Dummy polygons

DummyPolyMatrixQuery* CharacterCtrl::FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) {
    if (!out) return out;
    // A query the caller reuses could still hold an earlier result. Clearing it first makes a
    // missing model or unknown id come back as the empty record.
    out->Clear();
    if (m_modelCtrl) m_modelCtrl->FindDummyPoly(*out, id, m_worldMatrix);
    return out;
}

// Remembers where an id was found, not its matrix. The matrix is worked out again on each call, so
// it follows the current pose, and calls for world and model space can share one cache entry.
// False leaves out untouched.
bool CharacterCtrl::GetDummyPolyMatrix(zk_int32 id, Matrix44* out, bool world) {
    if (!m_modelCtrl) return false;
    zk_int32 slot = -1;
    for (zk_int32 i = 0; i < kDummyCacheSize; ++i) {
        if (m_dummyIds[i] == id) {
            slot = i;
            break;
        }
    }
    // The identity as reference keeps the result in the model's own space.
    const Matrix44 reference = world ? m_worldMatrix : Matrix44::Identity();
    DummyPolyMatrixQuery query;
    // A cached id goes straight to its entry; any other id has to be searched for.
    const bool found = slot >= 0 ? m_modelCtrl->GetDummyPoly(query, m_dummyEntries[slot], reference)
                                 : m_modelCtrl->FindDummyPoly(query, id, reference);
    // Returning before the cache is written means failures are not remembered: an id that is
    // missing now is searched for again next time.
    if (!found || query.IsEmpty()) return false;
    // A null out is allowed; the call then only tests for the dummy polygon and still caches its
    // entry.
    if (out) CharacterCtrlQueries::CopyMatrix(out, query);
    if (slot < 0) {
        // The oldest entry makes room: the cursor walks the six entries in turn.
        m_dummyIds[m_dummyCursor] = id;
        m_dummyEntries[m_dummyCursor] = query.GetIndex();
        // The cursor moves only when an entry is added, and after index 5 it returns to 0. Reading
        // an entry does not protect it from being replaced.
        m_dummyCursor = static_cast<zk_uint8>((m_dummyCursor + 1) % kDummyCacheSize);
    }
    return true;
}

// Looks on the assembled equipment model instead of the character's own. The equipment data turns
// the part into an equip slot, and the six-entry cache is not used.
bool CharacterCtrl::GetDummyPolyMatrixOfPart(zk_int32 id, zk_int32 part, Matrix44* out) {
    const ChrAsmModel* model = m_appearance ? m_appearance->GetModel() : nullptr;
    if (!model) return false;
    DummyPolyMatrixQuery query;
    const zk_int32 slot = ChrAsmModel::HandEquipSlotOf(m_equipData, part);
    if (!model->GetDummyPolyMatrix(slot, id, query) || query.IsEmpty()) return false;
    if (out) CharacterCtrlQueries::CopyMatrix(out, query);
    return true;
}

void CharacterCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    if (m_modelCtrl && collector) m_modelCtrl->CollectDummyPolys(id, collector, m_worldMatrix);
}

void CharacterCtrl::CollectPartDummyPolys(zk_int32 id, zk_int32 part, ModelDummyPolyCollector* collector) {
    const ChrAsmModel* model = m_appearance ? m_appearance->GetModel() : nullptr;
    if (!collector || !model) return;
    model->CollectDummyPolys(ChrAsmModel::HandEquipSlotOf(m_equipData, part), id, collector);
}

// ---- What map objects read

zk_int32 CharacterCtrl::GetSizeClass() const {
    const void* row = GetCommonRow();
    // A result of 0 can mean either that the row holds 0 or that no row is set.
    return row != nullptr ? ReadRow(row, ChrCommonParamRow::kNaviSearch) : 0;
}

ChrMapObjCollideState CharacterCtrl::GetMapObjCollideState() const {
    ChrMapObjCollideState state;
    // Copies just the shared collide-action part of the state; the fields the derived state adds
    // are filled in below.
    static_cast<ChrCollideActionState&>(state) = collideAction;
    state.sizeValue = GetSizeClass();
    // Without an action controller the velocity keeps the state's default, and the speed is
    // computed from that.
    if (m_actionCtrl != nullptr) state.velocity = m_actionCtrl->GetMoveVelocity();
    const Vector4& v = state.velocity;
    // The vertical component counts and w does not: a velocity of (3, 0, 4) gives a speed of 5.
    state.speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    state.kind = m_statusRecord != nullptr ? m_statusRecord->kind : 0;
    return state;
}

// ---- Components

zk_int32 CharacterCtrl::QueryProxyState() const {
    const ChrPhysicalProxy* proxy = GetPhysicalProxy();
    // 0 covers both a character in the air and one without a proxy.
    return proxy != nullptr && proxy->IsGrounded() ? 1 : 0;
}

// ---- Visibility and locks

void CharacterCtrl::SetShown(bool shown) {
    if (shown)
        m_visibilityFlags &= static_cast<zk_uint8>(~kHiddenByShown);
    else
        m_visibilityFlags |= kHiddenByShown;
    ApplyVisibility();
}

// The argument means shown, in spite of the method's name: true clears the status bit and false
// sets it.
void CharacterCtrl::SetStatusFlagHidden(bool shown) {
    if (shown)
        m_visibilityFlags &= static_cast<zk_uint8>(~kHiddenByStatus);
    else
        m_visibilityFlags |= kHiddenByStatus;
    ApplyVisibility();
}

// Has to follow every change of the visibility bits, since the models hold their own hidden state
// and do not read the bits. A single set bit is enough to hide both.
void CharacterCtrl::ApplyVisibility() {
    if (m_modelCtrl) m_modelCtrl->SetHiddenByte(m_visibilityFlags != 0 ? 1 : 0);
    // The assembled model is drawn only while no visibility bit is set.
    if (ChrAsmModel* model = m_appearance ? m_appearance->GetModel() : nullptr) model->SetHidden(m_visibilityFlags != 0);
}

void CharacterCtrl::AdjustLocks(bool raise) {
    if (!m_statusRecord) return;
    // Each counter stops at 0 by itself, so lowering 2, 0, 1 gives 1, 0, 0. Raising that again
    // yields 2, 1, 1, so raises and lowers need to be paired.
    for (zk_int32& counter : m_statusRecord->lockCounters) {
        if (raise)
            ++counter;
        else if (counter > 0)
            --counter;
    }
}

// ---- Map entities

GameEntity* CharacterCtrl::GetProxyMapEntity() const {
    const ChrPhysicalProxy* proxy = GetPhysicalProxy();
    GameEntity* entity = proxy ? proxy->GetLastMapHitEntity() : nullptr;
    // The proxy's last hit may be some other kind of entity; that counts as none.
    return CharacterCtrlQueries::IsMapKind(entity) ? entity : nullptr;
}

// The physical contact takes precedence. The status record's link is used only when the proxy has
// no map entity or map hit to offer.
GameEntity* CharacterCtrl::GetLinkedMapEntity() const {
    if (GameEntity* entity = GetProxyMapEntity()) return entity;
    GameEntity* linked = m_statusRecord ? m_statusRecord->linkedMapEntity : nullptr;
    return CharacterCtrlQueries::IsMapKind(linked) ? linked : nullptr;
}

void CharacterCtrl::CacheMapEntity(GameEntity* entity) {
    m_mapCacheValue = CharacterCtrlQueries::MapValueOf(entity, CharacterCtrlQueries::kEntityMapIndex);
    m_mapCacheEntity = entity;
    // Caching by entity cancels any cached index, so a later index from the status record is seen
    // as new and its value is read.
    m_mapCacheIndex = CharacterCtrlQueries::kNoMapIndex;
}

void CharacterCtrl::CacheLinkedMapValue() {
    // Fills an empty cache only. Both tests are needed because caching by index leaves the entity
    // null while the index is set.
    if (m_mapCacheEntity || m_mapCacheIndex != CharacterCtrlQueries::kNoMapIndex) return;
    if (GameEntity* linked = GetLinkedMapEntity()) CacheMapEntity(linked);
}

// Returns the linked map entity and keeps the cached map value in step with it. The cache has two
// forms: by entity, when the status record's index is negative, or by index, when it is 0 or more.
GameEntity* CharacterCtrl::GetStandingMapEntity() {
    GameEntity* linked = GetLinkedMapEntity();
    // With no link the last cached entity answers, which is null if the cache was last filled by
    // index.
    if (!linked || !m_statusRecord) return m_mapCacheEntity;
    const zk_int8 index = m_statusRecord->mapIndexByte;
    if (index < 0) {
        // After a spell of caching by index the cached entity is null, so this test also succeeds
        // when switching back to caching by entity.
        if (linked != m_mapCacheEntity) CacheMapEntity(linked);
    } else if (static_cast<zk_uint8>(index) != m_mapCacheIndex) {
        // With index 3 and nothing cached by index, value 3 is read and 3 is remembered; further
        // calls with index 3 skip the read.
        m_mapCacheValue = CharacterCtrlQueries::MapValueOf(linked, index);
        m_mapCacheIndex = static_cast<zk_uint8>(index);
        m_mapCacheEntity = nullptr;
    }
    return linked;
}

bool CharacterCtrl::IsModeSpecial() const {
    // Either condition is enough: the role comes from the character type, while the two modes
    // count for any type.
    return ChrType::GetRole(GetChrType()) == kChrTypeRoleGhost || GetMode() == 18 || GetMode() == 19;
}
