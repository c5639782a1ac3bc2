/*
 * Shows signs in the world through a fixed pool of slots, each joining a sign handle to its
 * effect, a key guide and the guide's entity. Acquire checks a candidate for overlap, takes an
 * empty slot or evicts a sign, and creates the effects; Release ends them and empties the slot.
 * Update finds the nearest touchable sign of each type and lets only that one show its guide. A
 * handle of 0 marks an empty slot throughout. Release and SetTouchable take a handle together with
 * its index and ignore a pair that no longer matches. Initialize must succeed before Acquire gives
 * out a slot.
 */
#include "Title/Source/Game/Sign/ActiveSignManager.h"

#include <cfloat>
#include <new>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignWorldServices.h"

namespace ActiveSignManagerDetail {

// Network parameter offsets: the effects' height offset and the caps of server signs holding slots.
constexpr zk_int32 kEffectHeightAt = 0;
// The three caps are neighbouring single bytes read with ParamByte, unlike the height offset,
// which is a float.
constexpr zk_int32 kSummonCapAt = 432;
constexpr zk_int32 kBloodstainCapAt = 433;
constexpr zk_int32 kMessageCapAt = 434;
// The status bit of a live effect that keeps it emitting.
constexpr zk_uint32 kEmitBit = 1;

zk_int32 TypeOf(zk_uint32 handle) { return static_cast<zk_int32>(SignHandleBits::TypeOf(handle)); }
bool IsOwn(zk_uint32 handle) { return SignHandleBits::OriginOf(handle) == kSignOriginOwn; }
bool IsServer(zk_uint32 handle) { return SignHandleBits::OriginOf(handle) == kSignOriginServer; }
zk_int32 CategoryOf(zk_uint32 handle) { return SignCategory(SignHandleBits::TypeOf(handle)); }

// The overlap cylinder of a new active sign of the type.
void OverlapSize(SignWorldServices& world, zk_int32 type, zk_float32* radius, zk_float32* halfHeight) {
    // The radius lies at the chosen offset and the half height four bytes on: type 8 reads 124 and
    // 128. A type outside 1 to 10 keeps -1 and gets a cylinder of 1 by 1.
    zk_int32 at = -1;
    if (type >= 1 && type <= 6) at = 40;
    else if (type == 7 || type == 8) at = 124;
    else if (type == 9 || type == 10) at = 204;
    if (at < 0) {
        *radius = 1.0f;
        *halfHeight = 1.0f;
        return;
    }
    *radius = world.ParamFloat(at);
    *halfHeight = world.ParamFloat(at + 4);
}

// The root is left out because the results are only compared with each other, and squaring keeps
// their order.
zk_float32 SquaredDistance(const ActiveSignManager::Slot& slot, const Vector4& to) {
    const zk_float32 dx = slot.x - to.x;
    const zk_float32 dy = slot.y - to.y;
    const zk_float32 dz = slot.z - to.z;
    return dx * dx + dy * dy + dz * dz;
}

bool IsServerMessage(const ActiveSignManager::Slot& slot) {
    return IsServer(slot.handle) && CategoryOf(slot.handle) == kSignCategoryBloodMessage;
}
bool IsServerBloodstain(const ActiveSignManager::Slot& slot) {
    return IsServer(slot.handle) && CategoryOf(slot.handle) == kSignCategoryBloodstain;
}
bool IsServerSummonSign(const ActiveSignManager::Slot& slot) {
    return IsServer(slot.handle) && CategoryOf(slot.handle) == kSignCategorySummonSign;
}
// Priorities 0 and 1 are given up before 2. Neither this test nor the next accepts 3.
bool IsLowPriority(const ActiveSignManager::Slot& slot) { return slot.priority == 0 || slot.priority == 1; }
bool IsCharacterPriority(const ActiveSignManager::Slot& slot) { return slot.priority == 2; }

}  // namespace ActiveSignManagerDetail

// An id of 0 means that the type has no such effect. Types outside 1 to 10 get zeros throughout,
// and without a main effect Acquire gives them no slot.
ActiveSignManager::EffectIds ActiveSignManager::EffectsOfType(zk_int32 type) {
    switch (type) {
        case 1:
            return {1101, 1102, 0};
        case 2:
            return {1104, 1105, 0};
        case 3:
            return {1106, 1107, 0};
        case 4:
            return {1108, 1109, 0};
        case 5:
            return {1111, 1112, 0};
        case 6:
            return {1121, 1122, 0};
        case 7:
            return {0, 204, 208};
        case 8:
            return {0, 205, 208};
        case 9:
            return {0, 206, 0};
        case 10:
            return {0, 207, 0};
        default:
            return {0, 0, 0};
    }
}

// A negative count becomes 0; cast to an unsigned size in Initialize it would otherwise ask for an
// enormous pool.
ActiveSignManager::ActiveSignManager(ZKKR::ZKAllocator* allocator, zk_int32 slotCount, SignWorldServices& world,
                                     SignManager* owner)
    : m_allocator(allocator), m_slotCount(slotCount > 0 ? slotCount : 0), m_world(world), m_owner(owner) {}

ActiveSignManager::~ActiveSignManager() { Finalize(); }

// A call on an initialised manager returns false and leaves its slots untouched. A failed call
// cleans up after itself, so it may be repeated.
bool ActiveSignManager::Initialize() {
    if (m_initialized) return false;
    // Set before anything is allocated, because Finalize returns early without it and the failure
    // path below depends on Finalize to free the slots built so far.
    m_initialized = true;
    m_slots.resize(static_cast<zk_size_t>(m_slotCount));
    for (zk_int32 i = 0; i < m_slotCount; ++i) {
        Slot& slot = m_slots[static_cast<zk_size_t>(i)];
        slot.entity = new (std::nothrow) SignKeyGuideEntity(static_cast<zk_uint32>(i));
        // The guide is constructed in a 16-byte aligned block from the allocator, which is why
        // Finalize calls its destructor by hand and returns the block instead of using delete.
        // Without an allocator there is no guide, and initialisation fails.
        void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(sizeof(SignKeyGuideCtrl), 16) : nullptr;
        if (block != nullptr) slot.keyGuide = ::new (block) SignKeyGuideCtrl(m_world, m_allocator);
        if (slot.entity == nullptr || slot.keyGuide == nullptr) {
            Finalize();
            return false;
        }
    }
    return true;
}

// May run more than once: the destructor calls it again after an explicit call, and the flag makes
// that second run do nothing.
void ActiveSignManager::Finalize() {
    if (!m_initialized) return;
    for (Slot& slot : m_slots) {
        // The guide goes before the entity, since its setup record carries a pointer to that
        // entity. A guide exists only if the allocator did, so Free needs no null test.
        if (slot.keyGuide != nullptr) {
            slot.keyGuide->~SignKeyGuideCtrl();
            m_allocator->Free(slot.keyGuide);
            slot.keyGuide = nullptr;
        }
        delete slot.entity;
        slot.entity = nullptr;
        if (!slot.effect.IsEmpty()) {
            slot.effect.SetStatusFlag(false, ActiveSignManagerDetail::kEmitBit);
            slot.effect.DeleteAll();
        }
    }
    m_slots.clear();
    for (TypeEntry& entry : m_types) entry = TypeEntry();
    m_initialized = false;
}

// Decides whether a new sign may stand at the position, and may release a weaker sign to make
// room. Call it only when the new sign is really wanted, because that release is not undone if a
// later step of Acquire fails.
bool ActiveSignManager::OverlapAllows(zk_uint32 handle, zk_float32 x, zk_float32 y, zk_float32 z,
                                      zk_int32 priority) {
    using namespace ActiveSignManagerDetail;
    const zk_int32 type = TypeOf(handle);
    zk_float32 radius = 0.0f;
    zk_float32 halfHeight = 0.0f;
    OverlapSize(m_world, type, &radius, &halfHeight);
    const SignCylinder cylinder = SignCylinder::Around(Vector4(x, y, z, 1.0f), radius, halfHeight);
    for (zk_int32 i = 0; i < m_slotCount; ++i) {
        Slot& slot = m_slots[static_cast<zk_size_t>(i)];
        // Only signs of the same category compete for space, and by the next test own signs
        // compete only with own ones.
        if (slot.handle == 0 || CategoryOf(slot.handle) != CategoryOf(handle)) continue;
        if (IsOwn(slot.handle) != IsOwn(handle)) continue;
        if (!cylinder.Contains(Vector4(slot.x, slot.y, slot.z, 1.0f))) continue;
        // The newcomer must be strictly stronger: priority 2 replaces 1, but 2 against 2 is
        // refused below. The search stops at the first sign replaced.
        if (priority > slot.priority) {
            Release(slot.handle, i);
            return true;
        }
        // Two own messages may share a place, so the loop goes on to the remaining slots instead
        // of refusing.
        if (!(type == kSignTypeOwnMessage && TypeOf(slot.handle) == kSignTypeOwnMessage)) return false;
    }
    return true;
}

// Returns the occupied slot farthest from the player among those that pass the test, or kNoSlot.
// Of equally distant signs the lower index wins, because only a greater distance replaces the best
// so far.
zk_int32 ActiveSignManager::FarthestWhere(bool (*test)(const Slot&), const Vector4& player) const {
    zk_int32 found = kNoSlot;
    zk_float32 best = FLT_MIN;
    for (zk_int32 i = 0; i < m_slotCount; ++i) {
        const Slot& slot = m_slots[static_cast<zk_size_t>(i)];
        // A sign of priority 3 is never offered as a victim, even when its kind is over its cap.
        if (slot.handle == 0 || slot.priority == 3 || !test(slot)) continue;
        const zk_float32 distance = ActiveSignManagerDetail::SquaredDistance(slot, player);
        if (distance > best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

// Picks the sign to give up when the pool is full, without releasing it. Server signs over their
// cap go first, in the order messages, bloodstains, summon signs; then the low priorities, then
// priority 2. With none of these left the result is kNoSlot and the new sign is turned away.
zk_int32 ActiveSignManager::ChooseVictim() const {
    using namespace ActiveSignManagerDetail;
    Vector4 player;
    // Without a player there is no distance to rank by, so nothing is evicted.
    if (!m_world.GetPlayerPosition(&player)) return kNoSlot;
    zk_int32 messages = 0, bloodstains = 0, summonSigns = 0;
    for (const Slot& slot : m_slots) {
        if (slot.handle == 0) continue;
        if (IsServerMessage(slot)) ++messages;
        else if (IsServerBloodstain(slot)) ++bloodstains;
        else if (IsServerSummonSign(slot)) ++summonSigns;
    }
    // The cap itself is still allowed: with a cap of 10, ten server messages pass and the eleventh
    // makes the farthest one the victim.
    if (messages > m_world.ParamByte(kMessageCapAt)) return FarthestWhere(&IsServerMessage, player);
    if (bloodstains > m_world.ParamByte(kBloodstainCapAt)) return FarthestWhere(&IsServerBloodstain, player);
    if (summonSigns > m_world.ParamByte(kSummonCapAt)) return FarthestWhere(&IsServerSummonSign, player);
    const zk_int32 low = FarthestWhere(&IsLowPriority, player);
    return low != kNoSlot ? low : FarthestWhere(&IsCharacterPriority, player);
}

// Returns the index of the slot that now shows the sign, or kNoSlot. The caller needs both the
// handle and this index to release the sign later.
zk_int32 ActiveSignManager::Acquire(zk_uint32 handle, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 yaw,
                                    zk_int32 priority, bool touchable) {
    if (!m_initialized || handle == 0) return kNoSlot;
    // Without the effect system no sign can show: asked first, so that no slot is given up for it.
    if (!m_world.HasEffectSystem()) return kNoSlot;
    if (!OverlapAllows(handle, x, y, z, priority)) return kNoSlot;
    zk_int32 index = kNoSlot;
    for (zk_int32 i = 0; i < m_slotCount && index == kNoSlot; ++i)
        if (m_slots[static_cast<zk_size_t>(i)].handle == 0) index = i;
    if (index == kNoSlot) {
        index = ChooseVictim();
        if (index == kNoSlot) return kNoSlot;
        // Releasing the victim also resets the slot's effect control, which the emptiness test
        // further down relies on to tell whether the new main effect was made.
        Release(m_slots[static_cast<zk_size_t>(index)].handle, index);
    }
    Slot& slot = m_slots[static_cast<zk_size_t>(index)];
    const EffectIds effects = EffectsOfType(ActiveSignManagerDetail::TypeOf(handle));
    const zk_float32 lift = m_world.ParamFloat(ActiveSignManagerDetail::kEffectHeightAt);
    // Only the effect is lifted. The slot keeps the unlifted position, so overlap tests and
    // distances work with the place the caller gave.
    const Matrix44 at = MakeSignTransform(Vector4(x, y + lift, z, 1.0f), yaw);
    // The appear effect is created without a control, so the slot cannot end it later; only the
    // main effect is tracked.
    if (effects.appear != 0 && m_world.CreateEffect(nullptr, effects.appear, at)) ++m_effectsMade;
    if (effects.main != 0 && m_world.CreateEffect(&slot.effect, effects.main, at)) ++m_effectsMade;
    // The handle has not been written yet, so on failure the slot still counts as empty.
    if (slot.effect.IsEmpty()) return kNoSlot;
    slot.handle = handle;
    slot.priority = priority;
    slot.x = x;
    slot.y = y;
    slot.z = z;
    slot.touchable = touchable ? 1 : 0;
    slot.entity->SetSignHandle(handle);
    return index;
}

// Empties the slot for reuse but does not end its effect: callers must end or delete that first,
// because the control is simply overwritten here. The entity and the guide stay with the slot
// until Finalize.
void ActiveSignManager::Free(Slot& slot) {
    slot.effect = FX4CG::FXCGSfxCtrl();
    slot.handle = 0;
    if (slot.entity != nullptr) slot.entity->SetSignHandle(0);
    if (slot.keyGuide != nullptr) slot.keyGuide->Hide();
}

void ActiveSignManager::Release(zk_uint32 handle, zk_int32 index) {
    if (index < 0 || index >= static_cast<zk_int32>(m_slots.size())) return;
    Slot& slot = m_slots[static_cast<zk_size_t>(index)];
    // Guards against a stale pair: if slot 3 has since gone to another sign, releasing the old
    // handle with index 3 does nothing.
    if (slot.handle != handle || handle == 0) return;
    if (!slot.effect.IsEmpty()) {
        const EffectIds effects = EffectsOfType(ActiveSignManagerDetail::TypeOf(handle));
        if (effects.vanish != 0) {
            Matrix44 at;
            // The transform is taken from the live effect, so it has to be read before DeleteAll.
            Matrix44::FromMatrix34(&at, &slot.effect.GetWorldMatrix());
            at.row[3].y += m_world.ParamFloat(ActiveSignManagerDetail::kEffectHeightAt);
            m_world.CreateEffect(nullptr, effects.vanish, at);
            slot.effect.SetStatusFlag(false, ActiveSignManagerDetail::kEmitBit);
            slot.effect.DeleteAll();
        } else {
            // With no vanish effect to take its place, the main effect is scheduled to end instead
            // of being deleted on the spot.
            slot.effect.ScheduleEnd(0.0f, 1.0f);
        }
    }
    Free(slot);
}

// Clears every slot at once without playing vanish effects. The pool itself stays, so Acquire can
// be used again straight away.
void ActiveSignManager::ReleaseAll() {
    for (Slot& slot : m_slots) {
        if (!slot.effect.IsEmpty()) {
            slot.effect.SetStatusFlag(false, ActiveSignManagerDetail::kEmitBit);
            slot.effect.DeleteAll();
        }
        Free(slot);
    }
}

void ActiveSignManager::SetTouchable(zk_uint32 handle, zk_int32 index, bool on) {
    if (index < 0 || index >= static_cast<zk_int32>(m_slots.size())) return;
    Slot& slot = m_slots[static_cast<zk_size_t>(index)];
    if (slot.handle == handle) slot.touchable = on ? 1 : 0;
}

// The answer dates from the last Update. A type out of range gives kNoSlot, which spares the
// callers a check of their own.
zk_int32 ActiveSignManager::NearestSlotOfType(zk_int32 type) const {
    return type >= 0 && type < kTypeCount ? m_types[type].nearest : kNoSlot;
}

zk_uint32 ActiveSignManager::NearestOfType(zk_int32 type) const {
    const zk_int32 index = NearestSlotOfType(type);
    // If the slot has been released since the last Update, its handle is already 0, which also
    // reads as no sign.
    return index != kNoSlot ? m_slots[static_cast<zk_size_t>(index)].handle : 0;
}

// Stricter than NearestOfType: a nearest sign whose guide is off counts as none.
zk_uint32 ActiveSignManager::NearestOfTypeWithGuide(zk_int32 type) const {
    const zk_int32 index = NearestSlotOfType(type);
    if (index == kNoSlot) return 0;
    const Slot& slot = m_slots[static_cast<zk_size_t>(index)];
    return slot.keyGuide != nullptr && slot.keyGuide->GetState() != SignKeyGuideCtrl::kOff ? slot.handle : 0;
}

// The mark stays until ClearInUse or Finalize; Update reads it each frame but does not reset it.
void ActiveSignManager::MarkInUse(zk_int32 type) {
    if (type >= 0 && type < kTypeCount) m_types[type].inUse = 1;
}

void ActiveSignManager::ClearInUse(zk_int32 type) {
    if (type >= 0 && type < kTypeCount) m_types[type].inUse = 0;
}

bool ActiveSignManager::IsInUse(zk_int32 type) const {
    return type >= 0 && type < kTypeCount && m_types[type].inUse != 0;
}

const ActiveSignManager::Slot* ActiveSignManager::GetSlot(zk_int32 index) const {
    return index >= 0 && index < static_cast<zk_int32>(m_slots.size()) ? &m_slots[static_cast<zk_size_t>(index)]
                                                                        : nullptr;
}

// The index is the same number the entity was constructed with in Initialize, so an entity can be
// found again from its own id.
SignKeyGuideEntity* ActiveSignManager::GetKeyGuideEntity(zk_uint32 index) const {
    return index < m_slots.size() ? m_slots[index].entity : nullptr;
}

zk_int32 ActiveSignManager::CountOccupied() const {
    zk_int32 count = 0;
    for (const Slot& slot : m_slots)
        if (slot.handle != 0) ++count;
    return count;
}

// Runs in two passes, since the nearest sign of a type is known only after all slots have been
// seen. Without a player the first pass is skipped, no type has a nearest sign, and every occupied
// slot hides its guide.
void ActiveSignManager::Update(zk_float32 frameTime) {
    (void)frameTime;
    using namespace ActiveSignManagerDetail;
    Vector4 player;
    const bool hasPlayer = m_world.GetPlayerPosition(&player);
    zk_float32 best[kTypeCount] = {};
    for (TypeEntry& entry : m_types) entry.nearest = kNoSlot;
    for (zk_int32 i = 0; i < m_slotCount && hasPlayer; ++i) {
        const Slot& slot = m_slots[static_cast<zk_size_t>(i)];
        if (slot.handle == 0 || slot.touchable == 0) continue;
        const zk_int32 type = TypeOf(slot.handle);
        if (type >= kTypeCount) continue;
        const zk_float32 distance = SquaredDistance(slot, player);
        // The test for kNoSlot is needed because the distances start at 0, which no squared
        // distance could beat. On a tie the lower index stays.
        if (m_types[type].nearest == kNoSlot || distance < best[type]) {
            m_types[type].nearest = i;
            best[type] = distance;
        }
    }
    for (zk_int32 i = 0; i < m_slotCount; ++i) {
        Slot& slot = m_slots[static_cast<zk_size_t>(i)];
        if (slot.handle == 0) continue;
        const zk_int32 type = TypeOf(slot.handle);
        // Signs that are not touchable were skipped above, so they always end up here with their
        // guide hidden.
        if (NearestSlotOfType(type) != i) {
            slot.keyGuide->Hide();
            continue;
        }
        // The text and cylinder are worked out only while the guide is off; once it is set up,
        // later frames go straight to its Update.
        if (slot.keyGuide->GetState() == SignKeyGuideCtrl::kOff) {
            zk_float32 radius = 0.0f;
            zk_float32 halfHeight = 0.0f;
            SignKeyGuideCylinderSize(m_world, type, &radius, &halfHeight);
            SignKeyGuideCtrl::SetupRecord record;
            record.textId = SignKeyGuideTextId(type, IsOwn(slot.handle));
            record.entity = slot.entity;
            record.cylinder = SignCylinder::Around(Vector4(slot.x, slot.y, slot.z, 1.0f), radius, halfHeight);
            // A guide that could not be set up stays out of this frame's update and is tried again
            // next frame if it is still off.
            if (!slot.keyGuide->Setup(record)) continue;
        }
        const bool inUse = m_types[type].inUse != 0;
        slot.keyGuide->Update(inUse);
        // The state is read after the guide's Update, which may have changed it. A guide that is
        // waiting while its type is marked in use makes the owner end that use, except for server
        // bloodstains.
        if (slot.keyGuide->GetState() == SignKeyGuideCtrl::kWaiting && inUse &&
            type != static_cast<zk_int32>(kSignTypeServerBloodstain) && m_owner != nullptr)
            m_owner->EndSignUse(slot.handle, SignManager::kUseEndReason);
    }
}
