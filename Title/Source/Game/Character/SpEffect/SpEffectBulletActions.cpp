/*
 * Builds and runs the effect actions that report a change code to their owner, fire bullets, throw
 * an item pack or add further effects. The makers at the end check and unpack an argument block
 * and hand plain values to the factory. From then on Advance moves the timers and Execute does the
 * work, answering true to go on and false when the action is over. The two equipment actions share
 * a watch that the maker fills and Execute reads again, so a blow shows as a fall from the stored
 * durability. The soul mass keeps its emitter id between calls as its state, and its destructor
 * gives the emitter back.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectBulletActions.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionMakers.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace SpEffectBulletActionsDetail {

// The random number from 0 to 100 the equipment bullets compare their chance with (0 without a
// game manager).
zk_float32 Percent() {
    // Callers test the draw with <=, so the fallback of 0 passes a chance of 0 or more.
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRandom().GetFloatRange(0.0f, 100.0f) : 0.0f;
}

// The appearance controller of a live character that exposes its object (null otherwise).
ChrAsmCtrl* AppearanceOf(const SpEffectOwner* owner) {
    // The appearance object is only a gate here: the controller that is returned comes from the
    // live character.
    if (owner == nullptr || owner->GetAppearanceObject() == nullptr) return nullptr;
    const CharacterCtrl* character = owner->GetCharacterIfLive();
    return character != nullptr ? character->GetAppearance() : nullptr;
}

// The character is used without a null test, so callers check it first.
Vector4 PositionOf(const CharacterCtrlBase* character) {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&position);
    return position;
}

// Stays squared to spare a root; callers compare it with a squared radius. The w parts do not
// count.
zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = b.x - a.x;
    const zk_float32 dy = b.y - a.y;
    const zk_float32 dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

// A character the ragdoll blast may strike.
struct BlastTarget {
    // The target goes to the bullet call; the character is the key by which duplicates are found.
    TargetCtrl* target = nullptr;
    const CharacterCtrl* character = nullptr;
    zk_float32 distanceSquared = 0.0f;
    // Picks bullet and attack A when set, B otherwise.
    bool lightBody = false;
};
// Every character stands in the range at most once, so the character manager's slot count bounds
// the candidates.
constexpr zk_uint32 kMostBlastTargets = 80;

// The word of the common parameter row that picks the bullet (0 without a row).
zk_int32 CommonRowWord(const CharacterCtrl* character) {
    // The row is raw bytes, so its second 32-bit word is copied out. A missing row gives 0, which
    // the ragdoll blast counts as a light body because 0 is below 4.
    const void* row = character->GetCommonRow();
    zk_int32 word = 0;
    if (row != nullptr) std::memcpy(&word, static_cast<const zk_uint8*>(row) + 4, sizeof word);
    return word;
}

// The damage block of the soul mass: the local player's stat bonuses summed by damage value, of
// which the block takes the three values the attack row names (bytes 25 to 27).
HitDamageModifiers SoulmassBlock(zk_int32 attackId) {
    HitDamageModifiers block;
    const zk_uint8* row = static_cast<const zk_uint8*>(FindDamageParamRow(attackId));
    // The player data is asked for only once a game world exists. If it or the attack row is
    // missing, the block goes back as constructed and the launch still takes place.
    const PlayerGameData* data = GetGameWorld() != nullptr ? GetLocalPlayerGameData() : nullptr;
    if (row == nullptr || data == nullptr) return block;
    // Several selectors may add to the same damage value, so the sums are completed here before
    // the attack row picks from them.
    zk_float32 scratch[HitDamageModifiers::kDamageKindCount] = {};
    for (zk_int32 selector = 1; selector <= SpEffectOwner::kStatBonusCount; ++selector) {
        zk_int32 valueIndex = 0;
        zk_float32 stat = 0.0f;
        // The index is used as it comes, so a true answer must bring one below kDamageKindCount.
        if (SpEffectOwner::GetStatBonus(*data, selector, &valueIndex, &stat)) scratch[valueIndex] += stat;
    }
    // Each byte names a damage value. The sum is assigned, not added, so bytes 1, 1, 3 set value 1
    // once and value 3 once. A byte beyond the known kinds is skipped.
    for (zk_int32 offset = 25; offset <= 27; ++offset) {
        const zk_uint8 kind = row[offset];
        if (kind < HitDamageModifiers::kDamageKindCount) block.additive[kind] = scratch[kind];
    }
    return block;
}

}  // namespace SpEffectBulletActionsDetail

// ---- Damage generation

zk_int8 SpEffectActionImpl_Damage::Advance(zk_float32 dt) {
    // Only gathers time; Execute compares it with the interval and clears it.
    m_accumulator += dt;
    return SpEffectActionImplBase::Advance(dt);
}

bool SpEffectActionImpl_Damage::Execute() {
    // At most one notice goes out per call and the surplus is dropped. With an interval of 0.5 and
    // steps of 0.2, the notice comes at 0.6 and counting restarts from 0, not from 0.1.
    if (m_accumulator > m_interval) {
        if (GetOwner() != nullptr) GetOwner()->NotifyChange(m_code);
        m_accumulator = 0.0f;
    }
    // An action tied to its effect ignores its own time and lasts as long as the effect; otherwise
    // the time given at construction decides.
    if (GetLifeState() == kTiedToEffect) return IsEffectAlive();
    return GetRemainingTime() > 0.0f;
}

// ---- The equipment of the effect's slot

bool SpEffectEquipmentWatch::Take(const SpEffectOwner* owner, zk_int8 type) {
    // The members are written only after every check has passed, so a refusal leaves the watch as
    // it was.
    const ChrAsmCtrl* appearance = SpEffectBulletActionsDetail::AppearanceOf(owner);
    if (appearance == nullptr) return false;
    const EquipData& equipment = appearance->GetEquipData();
    const zk_int32 index = EquipSlotOfEffectTarget(&equipment, static_cast<zk_uint8>(type));
    if (index < 0 || index >= kEquipSlotCount) return false;
    const zk_float32 maximum = equipment.GetSlotMaxDurability(index);
    // Written as a negation so that a NaN maximum is refused too.
    if (!(maximum > 0.0f)) return false;
    stateType = type;
    slot = index;
    itemId = equipment.GetEquipItemId(index);
    // Durability is kept in whole points, so a drop from 57.9 to 57.1 does not count as a fall,
    // while one from 57.1 to 56.9 does.
    durability = static_cast<zk_int32>(equipment.GetSlotDurability(index));
    maxDurability = static_cast<zk_int32>(maximum);
    return true;
}

// Both equipment actions end when this answers false; the output is then left untouched. A null
// owner also gives false, which lets their Execute use the owner afterwards without a test of its
// own.
bool SpEffectEquipmentWatch::Read(const SpEffectOwner* owner, zk_int32* current) const {
    const ChrAsmCtrl* appearance = SpEffectBulletActionsDetail::AppearanceOf(owner);
    if (appearance == nullptr) return false;
    const EquipData& equipment = appearance->GetEquipData();
    // The state type is resolved again because it may now lead to another slot; the item id then
    // catches a swap inside the same slot. Without these tests, the lower durability of a new item
    // would look like a blow.
    if (EquipSlotOfEffectTarget(&equipment, static_cast<zk_uint8>(stateType)) != slot) return false;
    if (equipment.GetEquipItemId(slot) != itemId) return false;
    *current = static_cast<zk_int32>(equipment.GetSlotDurability(slot));
    return true;
}

// ---- Damage reflection

zk_int8 SpEffectActionImpl_ChrStatus_DamageReflection::Advance(zk_float32 dt) {
    // The timer starts at 0 and keeps falling below it, so the first blow can reflect at once;
    // Execute asks only whether it is 0 or less.
    m_coolDownTimer -= dt;
    return SpEffectActionImplBase::Advance(dt);
}

zk_float32 SpEffectActionImpl_ChrStatus_DamageReflection::ScaleFor(zk_float32 impact, zk_float32 low,
                                                                   zk_float32 high) {
    // Without a span between the bounds every impact above low reflects at full strength.
    if (!(high > low)) return 1.0f;
    // With low 100 and high 300, an impact of 200 gives 0.15 + 0.85 x 0.5 = 0.575, and one of 500
    // is cut to 1.0.
    const zk_float32 scale = 0.15f + 0.85f * (impact - low) / (high - low);
    return scale < 0.15f ? 0.15f : scale > 1.0f ? 1.0f : scale;
}

bool SpEffectActionImpl_ChrStatus_DamageReflection::Execute() {
    zk_int32 current = 0;
    const ChrStatusRecord* status = GetStatus();
    if (!m_watch.Read(GetOwner(), &current) || status == nullptr) return false;
    const zk_float32 impact = static_cast<zk_float32>(status->impactValue);
    // A blow needs a fall in durability and a recorded impact together. A fall to 0 fires nothing,
    // so the last blow that breaks the item is not reflected.
    if (current < m_watch.durability && current > 0 && status->impactValue != 0 && m_coolDownTimer <= 0.0f &&
        impact > m_params.low) {
        const zk_float32 scale = ScaleFor(impact, m_params.low, m_params.high);
        // The cool-down starts only when the draw passes, so after a failed draw the very next
        // blow may try again.
        if (SpEffectBulletActionsDetail::Percent() <= m_params.chance) {
            GetOwner()->FireBullet(nullptr, m_params.bulletId, m_params.spawnId, 1, scale);
            m_coolDownTimer = m_params.coolDown;
        }
    }
    // Stored on every call, fired or not, so one fall is judged once, and a repair raises the
    // level from which the next fall is measured.
    m_watch.durability = current;
    return true;
}

// ---- Durability bullet

zk_float32 SpEffectActionImpl_ChrStatus_DurabilityBullet::ChanceFor(const Params& params, zk_int32 durability,
                                                                    zk_int32 maximum) {
    // A straight line between the two chances. With 10 at full, 50 at none and 30 of 120 points
    // left, the share is 0.25 and the chance 50 + (10 - 50) x 0.25 = 40. A maximum of 0 counts as
    // no durability.
    const zk_float64 share = maximum > 0 ? static_cast<zk_float64>(durability) / maximum : 0.0;
    return static_cast<zk_float32>(
        params.chanceAtNone + (static_cast<zk_float64>(params.chanceAtFull) - params.chanceAtNone) * share);
}

bool SpEffectActionImpl_ChrStatus_DurabilityBullet::Execute() {
    zk_int32 current = 0;
    const ChrStatusRecord* status = GetStatus();
    if (!m_watch.Read(GetOwner(), &current) || status == nullptr) return false;
    // The draw stands last, so a random number is used up only when a blow has really landed.
    if (current < m_watch.durability && current > 0 && status->impactValue != 0 &&
        SpEffectBulletActionsDetail::Percent() <= ChanceFor(m_params, current, m_watch.maxDurability)) {
        // A bullet that is refused ends the action before the slot pays the cost.
        if (!GetOwner()->FireBullet(nullptr, m_params.bulletId, m_params.spawnId, 1, 1.0f)) return false;
        // The result is held between 0 and the maximum, the upper limit mattering for a negative
        // cost, and is cut to whole points: 40 less 2.5 is 37.5 and is set as 37.
        zk_float64 left = static_cast<zk_float64>(current) - m_params.cost;
        if (!(left > 0.0)) left = 0.0;
        if (left > m_watch.maxDurability) left = m_watch.maxDurability;
        GetOwner()->SetAppearanceValue(m_watch.slot, static_cast<zk_int32>(left));
        // The action's own loss is not a blow: the next fall is measured from it.
        m_watch.Read(GetOwner(), &current);
    }
    m_watch.durability = current;
    return true;
}

// ---- Ragdoll blast

bool SpEffectActionImpl_RagdollBomb::Execute() {
    using namespace SpEffectBulletActionsDetail;
    // The owner is proved non-null by the character found through it, so the firing loop below
    // uses it directly.
    const CharacterCtrl* character = GetOwner() != nullptr ? GetOwner()->GetCharacterIfLive() : nullptr;
    GameWorld* game = GetGameWorld();
    const TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr;
    if (character == nullptr || targets == nullptr) return false;
    const Vector4 own = PositionOf(character);
    const zk_float32 radiusSquared = m_params.radius * m_params.radius;
    ZKUT::ZKFixedVector<BlastTarget, kMostBlastTargets> found;
    for (auto slot = targets->LowerBound(kTargetKindCharacter), last = targets->UpperBound(kTargetKindCharacter); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        // A target's entity need not be a character; such targets end up with no status and are
        // skipped.
        const CharacterCtrl* other =
            target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
        const ChrStatusRecord* status = other != nullptr ? other->GetStatusRecord() : nullptr;
        // Only characters whose Dead flag is set can be struck; the living are passed over.
        if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::Dead)) continue;
        bool seen = false;
        // A character may be reached through more than one target, and without this search it
        // would be struck once for each.
        for (const BlastTarget& each : found) seen = seen || each.character == other;
        const zk_float32 distanceSquared = DistanceSquared(own, PositionOf(other));
        // The negated comparison also drops a NaN distance, and the test for a full vector must
        // come before the push.
        if (seen || !(distanceSquared <= radiusSquared) || found.full()) continue;
        found.push_back({target, other, distanceSquared, CommonRowWord(other) < 4});
    }
    // Nearest first; characters at the same distance keep the range's order.
    for (zk_uint32 i = 1; i < found.size(); ++i) {
        // Copied out because the shifting below overwrites this element.
        const BlastTarget moving = found[i];
        zk_uint32 at = i;
        // The strict comparison is what keeps equal distances in order: 9, 4, 4 becomes 4, 4, 9
        // with the two fours unswapped.
        while (at > 0 && found[at - 1].distanceSquared > moving.distanceSquared) {
            found[at] = found[at - 1];
            --at;
        }
        found[at] = moving;
    }
    // With five found, a limit of 3 gives 3 and a limit of 8 gives 5. A limit of 0 or less gives
    // none, not all; the sign is tested before the cast so a negative limit cannot turn into a
    // huge count.
    const zk_uint32 count =
        m_params.mostTargets > 0 && static_cast<zk_uint32>(m_params.mostTargets) < found.size()
            ? static_cast<zk_uint32>(m_params.mostTargets)
            : (m_params.mostTargets > 0 ? found.size() : 0u);
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_int32 bullet = found[i].lightBody ? m_params.bulletA : m_params.bulletB;
        const zk_int32 attack = found[i].lightBody ? m_params.attackA : m_params.attackB;
        // A fresh block for each target, because the attack's values are added to what it already
        // holds.
        HitDamageModifiers block;
        AddDamageParamValues(&block, attack);
        GetOwner()->FireBulletWithModifiers(found[i].target, bullet, attack, block, 1);
    }
    // The blast happens once, whether or not anything was struck.
    return false;
}

// ---- Seven-colour stone

bool SpEffectActionImpl_ThrowColorStone::Execute() {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr) return false;
    // A thrown stone: a kind-3 pack of a random colour, thrown from the map point when it has one,
    // else from the character.
    MapItemPackRequest request;
    request.kind = 3;
    // The remainder keeps the colour from 0 to 6; a draw of 23 gives 2.
    request.contents.style = static_cast<zk_uint8>(game->GetRandom().Next() % kColourCount);
    const CharacterCtrl* character = GetOwner() != nullptr ? GetOwner()->GetCharacter() : nullptr;
    // The character is recorded as creator even when a map point replaces its matrix below.
    if (character != nullptr) {
        request.matrix = character->GetWorldMatrix();
        request.creator = GameEntityHandle::FromCharacter(character);
    }
    if (m_mapPoint >= 0) {
        const EventManager* events = game->GetEventManager();
        zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // If the point cannot be found, the matrix set from the character stays in use.
        if (events != nullptr && events->GetEventPoint(m_mapPoint, position, rotation)) {
            const Vector4 quaternion{rotation[0], rotation[1], rotation[2], rotation[3]};
            MatrixFromQuaternion(&request.matrix, &quaternion);
            // The position goes into the last row after the rotation has been built, with w set to
            // 1 to mark a point.
            request.matrix.row[3] = Vector4{position[0], position[1], position[2], 1.0f};
        }
    }
    // m_a and m_b are the second and third values of the argument block, used here as gravity and
    // forward speed.
    request.gravity = m_a;
    request.forwardSpeed = m_b;
    request.deceleration = MapItemPackRequest::kDeceleration;
    map->GetItemPackSystem()->Create(request);
    return false;
}

// ---- Soul masses

SpEffectActionImpl_HomingSoulmassEmitter::SpEffectActionImpl_HomingSoulmassEmitter(
    const SpEffectHandlerArgs& args, const zk_int16 (&thresholds)[kThresholdCount], zk_int32 baseEffectId)
    : SpEffectActionImplBase(args, 0.0f, 0.0f), m_baseEffectId(baseEffectId) {
    // Copied element by element, since the maker's array is gone once the maker returns.
    for (zk_int32 i = 0; i < kThresholdCount; ++i) m_thresholds[i] = thresholds[i];
}

zk_int32 SpEffectActionImpl_HomingSoulmassEmitter::CountFor(zk_int16 v,
                                                            const zk_int16 (&thresholds)[kThresholdCount]) {
    // Each threshold is counted by itself, so their order does not matter. With 10, 20, 30, 40 and
    // v = 25 the count is 1 + 2 = 3; v = 40 gives all 5.
    zk_int32 n = v >= 0 ? 1 : 0;
    for (zk_int16 threshold : thresholds) n += v >= threshold ? 1 : 0;
    return n;
}

bool SpEffectActionImpl_HomingSoulmassEmitter::Execute() {
    // Each count has its own run of effect ids.
    static constexpr zk_int32 kRunStart[6] = {0, 0, 1, 3, 6, 10};
    SpEffectOwner* owner = GetOwner();
    if (owner == nullptr) return false;
    zk_uint8 summary[SpEffectOwner::kSummarySize];
    owner->GetPlayerSummary(summary);
    zk_int16 v = 0;
    // The summary is a plain byte buffer, so the 16-bit value at byte 12 is copied out and not
    // read through a cast pointer.
    std::memcpy(&v, summary + 12, sizeof v);
    // The count stays from 0 to 5 and so within the table of run starts. Runs do not overlap: with
    // a base of 1000, a count of 2 adds 1001 and 1002, and a count of 3 adds 1003 to 1005.
    const zk_int32 n = CountFor(v, m_thresholds);
    for (zk_int32 i = 0; i < n; ++i) {
        // Ids from the file: the sum wraps rather than overflowing.
        const zk_uint32 id =
            static_cast<zk_uint32>(m_baseEffectId) + static_cast<zk_uint32>(kRunStart[n] + i);
        owner->AddEffectToCharacter(static_cast<zk_int32>(id));
    }
    return false;
}

// The game and its emitter manager are looked up again because either may be gone by the time the
// action is destroyed. An id of 0 means nothing was launched and there is nothing to release.
SpEffectActionImpl_HomingSoulmass::~SpEffectActionImpl_HomingSoulmass() {
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game != nullptr ? game->GetBulletEmitterManager() : nullptr;
    if (m_emitterId != 0 && emitters != nullptr) emitters->ReleaseEmitter(m_emitterId);
}

bool SpEffectActionImpl_HomingSoulmass::Fire() {
    // The bonuses are read once, at launch; later changes to the player's stats do not reach this
    // block.
    const HitDamageModifiers block = SpEffectBulletActionsDetail::SoulmassBlock(m_params.attackId);
    // The id doubles as the state of the action: 0 is not launched, anything else is launched. A
    // launch that gives 0 makes Execute answer false.
    m_emitterId =
        GetOwner()->FireBulletWithModifiers(nullptr, m_params.bulletId, m_params.attackId, block, 1);
    return m_emitterId != 0;
}

// Called only from Execute, which has already tested the game, the bullet manager and the owner;
// that is why they are used here without tests. It runs again on later calls until it answers
// true.
bool SpEffectActionImpl_HomingSoulmass::Release() {
    using namespace SpEffectBulletActionsDetail;
    GameWorld* game = GetGameWorld();
    const BulletManager* bullets = game->GetBulletManager();
    const CharacterCtrl* character = GetOwner()->GetCharacterIfLive();
    if (character == nullptr) return true;
    ZKKR::ZKAllocator* temporary = GetTempHeapAllocator();
    // Without a temporary heap the list falls back on the controller's allocator.
    ZKUT::PODVector<BulletObject*> all(temporary != nullptr ? temporary : GetController()->GetAllocator());
    bullets->CollectBulletsOf(character, all);
    const BulletObject* first = nullptr;
    // The list holds the character's bullets from other emitters too, so the id decides which
    // belong here. The first match stands for the whole group when direction and distance are
    // measured.
    for (const BulletObject* bullet : all)
        if (first == nullptr && bullet->GetEmitterId() == m_emitterId) first = bullet;
    if (first == nullptr) return true;
    // False keeps the action waiting. With noHoming set it waits in this way until none of its
    // bullets is left, and never gives them a target.
    if (!(GetElapsedTime() > kHomingDelay) || m_params.noHoming) return false;
    // The nearest locked target within the range and the angle of the first bullet's flight.
    const Matrix44 flight = first->GetMatrix();
    // Row 3 of the matrix is the position of the bullet and row 2 the direction it flies in.
    const Vector4 from = flight.row[3];
    const Vector4 direction = flight.row[2];
    // The direction is not taken to be of unit length, so its length is divided out of the cosine
    // below.
    const zk_float32 directionLength =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const zk_float32 largestAngle = static_cast<zk_float32>(m_params.angle) * kRadiansPerDegree;
    const CharacterLockTargetCtrl* lockTargets = GetOwner()->GetCharacterWord744();
    CharacterCtrl* chosen = nullptr;
    zk_float32 nearest = 0.0f;
    for (const LockTargetEntry* entry = lockTargets != nullptr ? lockTargets->GetFirstEntry() : nullptr;
         entry != nullptr; entry = entry->next) {
        const TargetCtrl* locked = CharacterLockTargetCtrl::ResolveTarget(entry->target);
        CharacterCtrl* target = CharacterCtrl::CastFrom(locked != nullptr ? locked->GetEntity() : nullptr);
        if (target == nullptr || target == chosen) continue;
        const ChrStatusRecord* status = target->GetStatusRecord();
        // A character with a running mimicry counter is passed over; one without a status record
        // can still be chosen.
        if (status != nullptr && status->mimicryCounter != 0) continue;
        const Vector4 to = PositionOf(target);
        const zk_float32 distanceSquared = DistanceSquared(from, to);
        if (!(distanceSquared <= m_params.range * m_params.range)) continue;
        const zk_float32 length = std::sqrt(distanceSquared);
        // With the target exactly at the bullet, or a direction of no length, there is no angle to
        // measure, and the range alone decides.
        if (length > 0.0f && directionLength > 0.0f) {
            const zk_float32 dot = (direction.x * (to.x - from.x) + direction.y * (to.y - from.y) +
                                    direction.z * (to.z - from.z)) /
                                   (length * directionLength);
            // Rounding can carry the cosine just past 1, where acos gives NaN and a target
            // straight ahead would be lost. The angle is measured from the line of flight, so a
            // limit of 30 degrees covers a cone 60 degrees wide.
            const zk_float32 angle = std::acos(dot < -1.0f ? -1.0f : dot > 1.0f ? 1.0f : dot);
            if (!(angle <= largestAngle)) continue;
        }
        // The strict comparison lets the earlier lock entry win when two are equally near.
        if (chosen == nullptr || distanceSquared < nearest) {
            chosen = target;
            nearest = distanceSquared;
        }
    }
    // Nobody fits yet: the next call searches again from where the bullet is then.
    if (chosen == nullptr) return false;
    for (BulletObject* bullet : all) {
        // Every bullet of this emitter gets the same target, though only the first was measured;
        // one without a motion is left as it flies.
        BulletMotionBase* motion = bullet->GetEmitterId() == m_emitterId ? bullet->GetMotion() : nullptr;
        if (motion != nullptr) motion->SetTarget(chosen);
    }
    return true;
}

bool SpEffectActionImpl_HomingSoulmass::Execute() {
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game != nullptr ? game->GetBulletEmitterManager() : nullptr;
    // These tests cover Fire and Release as well, so they must come before both.
    if (emitters == nullptr || game->GetBulletManager() == nullptr || GetOwner() == nullptr) return false;
    // A launch that made no emitter is over: trying again every frame would only repeat the refusal.
    if (m_emitterId == 0) return Fire();
    // While the emitter is still active, nothing is steered; the search begins once it has
    // finished.
    if (emitters->IsActive(m_emitterId)) return true;
    // Release answers true when done, while Execute answers true to go on, hence the negation.
    return !Release();
}

// ---- Makers

namespace SpEffectActionMakers {

SpEffectActionInterface* MakeDamage(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_Damage Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    // The size is checked before the first read, since the reads below rely on the whole block
    // being there.
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, in.S32(0), in.F32(4), in.F32(8));
}

SpEffectActionInterface* MakeChrStatusDamageReflection(ZKKR::ZKAllocator* allocator,
                                                       const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_DamageReflection Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    SpEffectEquipmentWatch watch;
    // The watch is taken only for a complete block. The durability it records now is the level
    // against which the first Execute measures a fall.
    if (!in.Has(0, Action::kArgumentBytes) || !watch.Take(args.owner, Action::StateTypeOf(args)))
        return nullptr;
    Action::Params params;
    params.chance = in.F32(0);
    params.coolDown = in.F32(4);
    params.low = in.F32(8);
    params.high = in.F32(12);
    params.bulletId = in.S32(16);
    params.spawnId = in.S32(20);
    return SpEffectActionFactory::New<Action>(allocator, args, params, watch);
}

SpEffectActionInterface* MakeChrStatusDurabilityBullet(ZKKR::ZKAllocator* allocator,
                                                       const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_DurabilityBullet Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    SpEffectEquipmentWatch watch;
    if (!in.Has(0, Action::kArgumentBytes) || !watch.Take(args.owner, Action::StateTypeOf(args)))
        return nullptr;
    Action::Params params;
    // The chance at full durability comes first in the block, the one at none second.
    params.chanceAtFull = in.F32(0);
    params.chanceAtNone = in.F32(4);
    params.cost = in.F32(8);
    params.bulletId = in.S32(12);
    params.spawnId = in.S32(16);
    return SpEffectActionFactory::New<Action>(allocator, args, params, watch);
}

SpEffectActionInterface* MakeRagdollBomb(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_RagdollBomb Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    Action::Params params;
    params.radius = in.F32(0);
    params.mostTargets = in.S32(4);
    params.bulletA = in.S32(8);
    params.attackA = in.S32(12);
    params.bulletB = in.S32(16);
    params.attackB = in.S32(20);
    return SpEffectActionFactory::New<Action>(allocator, args, params);
}

SpEffectActionInterface* MakeThrowColorStone(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ThrowColorStone Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    // A negative map point is not refused here; Execute takes it to mean none and throws from the
    // character.
    return SpEffectActionFactory::New<Action>(allocator, args, in.S32(0), in.F32(4), in.F32(8));
}

SpEffectActionInterface* MakeHomingSoulmassEmitter(ZKKR::ZKAllocator* allocator,
                                                   const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_HomingSoulmassEmitter Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    // Comes after the size check, so a declined block applies no condition.
    if (args.controller != nullptr) args.controller->ApplyCondition(Action::kCondition);
    zk_int16 thresholds[Action::kThresholdCount];
    // The words are read unsigned and turned back into signed values, so 0xFFFF becomes -1. They
    // fill bytes 0 to 7, and the base id follows at 8.
    for (zk_int32 i = 0; i < Action::kThresholdCount; ++i)
        thresholds[i] = static_cast<zk_int16>(in.U16(2 * static_cast<zk_size_t>(i)));
    return SpEffectActionFactory::New<Action>(allocator, args, thresholds, in.S32(8));
}

SpEffectActionInterface* MakeHomingSoulmass(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_HomingSoulmass Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    Action::Params params;
    params.range = in.F32(0);
    // The angle is a single byte; bytes 5 to 7 are not read, and the next value starts at 8.
    params.angle = in.U8(4);
    params.bulletId = in.S32(8);
    params.attackId = in.S32(12);
    // Copied now, so the action does not need the context again when it runs.
    params.noHoming = args.context->permanentBit != 0;
    return SpEffectActionFactory::New<Action>(allocator, args, params);
}

}  // namespace SpEffectActionMakers
