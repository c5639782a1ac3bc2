/*
 * Turns the overlaps of region phantoms with character bodies into enter, stay and leave calls on
 * the listeners. A phantom callback only queues a character handle; the manager's Update takes the
 * queue, finds the slot of each handle and sets or clears that slot's bit in the listener's
 * touching mask. Touch links a listener in the active list with its first touching bit and Untouch
 * unlinks it with the last, so only linked listeners are evaluated. The evaluation tests the
 * position of the touching characters and keeps the result in the inside mask.
 */
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"

#include <algorithm>
#include <new>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventPointChrInsideCheckBits {
// The slot must be 0 to 63. The one is 64 bits wide because shifting a 32-bit one by 32 or more is
// undefined. Slot 5 gives 0x20.
constexpr zk_uint64 Bit(zk_int32 slot) { return zk_uint64{1} << slot; }

// A lock held for a scope.
class Held {
public:
    explicit Held(ZKKR::ZKPlainLightMutex& lock) : m_lock(lock) { m_lock.Lock(ZKKR::kSyncInfinite); }
    ~Held() { m_lock.Unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    ZKKR::ZKPlainLightMutex& m_lock;
};

// Without a character the result is the origin with w 1, which looks like a real position, so
// callers test for null first.
Vector4 PositionOf(const CharacterCtrlBase* character) {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&position);
    return position;
}
}  // namespace EventPointChrInsideCheckBits

// With bit 5 as the highest the result is 58, and Evaluate's 64 - 58 = 6 covers slots 0 to 5. The
// scan would never end on an empty mask, hence the early return; its 63 makes Evaluate look at
// slot 0 alone, whose bit is clear.
zk_int32 CountLeadingZeros64(zk_uint32 low, zk_uint32 high) {
    const zk_uint64 mask = (static_cast<zk_uint64>(high) << 32) | low;
    if (mask == 0) return 63;
    zk_int32 zeros = 0;
    for (zk_uint64 bit = zk_uint64{1} << 63; (mask & bit) == 0; bit >>= 1) ++zeros;
    return zeros;
}

CharacterCtrl* CharacterOfBody(const PXEntity* body) { return CharacterCtrl::CastFrom(PXUserData::ToGameEntity(body)); }

// ---- The manager

constexpr zk_uint32 EventPointChrInsideCheckManager::kClasses[5];

EventPointChrInsideCheckManager::EventPointChrInsideCheckManager() { m_lock.Create(); }

EventPointChrInsideCheckManager::~EventPointChrInsideCheckManager() {
    Reset();
    // A listener still tracking would report to, and later deactivate against, a manager that is
    // gone (the event points go before the key guides and scripts whose regions use them): each is
    // deactivated here, its phantom leaving the world.
    while (!m_tracking.empty()) {
        EventPointChrInsideCheckListener* listener = m_tracking.back();
        listener->Deactivate();
        // Deactivate takes the listener out of the list through RemoveTracking; the pop covers the
        // case where it did not, so that the loop ends.
        if (!m_tracking.empty() && m_tracking.back() == listener) m_tracking.pop_back();
    }
    // The mutex goes last because each Deactivate above calls DropReports, which locks it.
    m_lock.Destroy();
}

// A listener is listed once even when BeginTracking runs again for the same manager, so a single
// RemoveTracking is enough to forget it.
void EventPointChrInsideCheckManager::AddTracking(EventPointChrInsideCheckListener* listener) {
    if (std::find(m_tracking.begin(), m_tracking.end(), listener) == m_tracking.end()) m_tracking.push_back(listener);
}

void EventPointChrInsideCheckManager::RemoveTracking(EventPointChrInsideCheckListener* listener) {
    const auto found = std::find(m_tracking.begin(), m_tracking.end(), listener);
    if (found != m_tracking.end()) m_tracking.erase(found);
}

zk_uint32 EventPointChrInsideCheckManager::ClassesOf(CharacterCtrlBase* character) {
    return GetEntityEventKind(character) & 0x1Fu;
}

// Writes the slot's bit in all five masks, so nothing is left of its earlier classes. Classes 9
// for slot 5 set 0x20 in the masks of classes 1 and 8 and clear it in those of 2, 4 and 16.
void EventPointChrInsideCheckManager::SetMasks(zk_int32 slot, zk_uint32 classes) {
    using EventPointChrInsideCheckBits::Bit;
    for (zk_int32 k = 0; k < 5; ++k)
        m_masks[k] = (classes & kClasses[k]) != 0 ? (m_masks[k] | Bit(slot)) : (m_masks[k] & ~Bit(slot));
}

zk_uint8 EventPointChrInsideCheckManager::SlotOf(const CharacterCtrlBase* character) const {
    if (character == nullptr) return kNoSlot;
    const GameEntityHandle handle = GameEntityHandle::FromEntity(character);
    if (handle.IsEmpty()) return kNoSlot;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (m_slots[slot] == handle) return static_cast<zk_uint8>(slot);
    return kNoSlot;
}

// The cursor moves on before the step runs, so the step may unlink the current listener. A
// listener linked during the walk goes in at the head and is not visited by it.
template <typename Step>
void EventPointChrInsideCheckManager::ForEachActive(Step step) {
    EventPointChrInsideCheckListener* cursor = m_active;
    // The address of the local cursor is shared so that RemoveActive can move it past an unlinked
    // listener and Reset can end the walk. Walks nest strictly, so the last entry is always this
    // one when it is popped.
    m_walks.push_back(&cursor);
    while (cursor != nullptr) {
        EventPointChrInsideCheckListener* listener = cursor;
        cursor = listener->next;
        step(listener);
    }
    m_walks.pop_back();
}

zk_uint32 EventPointChrInsideCheckManager::ClassesOfSlot(zk_int32 slot) const {
    if (slot < 0 || slot >= kSlotCount) return 0;
    zk_uint32 classes = 0;
    for (zk_int32 k = 0; k < 5; ++k)
        if ((m_masks[k] & EventPointChrInsideCheckBits::Bit(slot)) != 0) classes |= kClasses[k];
    return classes;
}

CharacterCtrlBase* EventPointChrInsideCheckManager::CharacterOfSlot(zk_int32 slot) const {
    return slot >= 0 && slot < kSlotCount ? m_slots[slot].GetActiveCharacter() : nullptr;
}

zk_int32 EventPointChrInsideCheckManager::GetRegisteredCount() const {
    zk_int32 count = 0;
    for (const GameEntityHandle& slot : m_slots)
        if (!slot.IsEmpty()) ++count;
    return count;
}

// The class must match one entry exactly: a combination such as 3 gives 0, not the union of two
// masks.
zk_uint64 EventPointChrInsideCheckManager::GetClassMask(zk_uint32 characterClass) const {
    for (zk_int32 k = 0; k < 5; ++k)
        if (kClasses[k] == characterClass) return m_masks[k];
    return 0;
}

void EventPointChrInsideCheckManager::RegisterCharacter(CharacterCtrlBase* character) {
    const GameEntityHandle handle = GameEntityHandle::FromEntity(character);
    // Registering a character again keeps its slot and its masks; a change of class goes through
    // UpdateCharacterClasses.
    if (handle.IsEmpty() || SlotOf(character) != kNoSlot) return;
    zk_int32 found = -1;
    for (zk_int32 slot = 0; slot < kSlotCount && found < 0; ++slot)
        if (m_slots[slot].IsEmpty()) found = slot;
    for (zk_int32 slot = 0; slot < kSlotCount && found < 0; ++slot)
        if (m_slots[slot].GetActiveCharacter() == nullptr) found = slot;
    // 64 live characters: this one is never tracked.
    if (found < 0) return;
    m_slots[found] = handle;
    SetMasks(found, ClassesOf(character));
}

// The order matters: the queued reports go first so that none is applied later, and the masks and
// the slot are cleared last because Leave still reads the classes and the character from them.
void EventPointChrInsideCheckManager::UnregisterCharacter(CharacterCtrlBase* character) {
    const zk_uint8 slot = SlotOf(character);
    if (slot == kNoSlot) return;
    DropReports(nullptr, m_slots[slot]);
    ForEachActive([slot](EventPointChrInsideCheckListener* listener) { listener->Untouch(slot); });
    SetMasks(slot, 0);
    m_slots[slot] = GameEntityHandle();
}

// The listeners are left under the old masks, so that Leave lowers the same counts that Enter
// raised. Only then do the masks change, and the queued begin makes Touch compare the new classes
// with each listener's target classes.
void EventPointChrInsideCheckManager::UpdateCharacterClasses(CharacterCtrlBase* character) {
    const zk_uint8 slot = SlotOf(character);
    if (slot == kNoSlot) return;
    std::vector<EventPointChrInsideCheckListener*> touched;
    ForEachActive([slot, &touched](EventPointChrInsideCheckListener* listener) {
        if ((listener->GetTouchingMask() & EventPointChrInsideCheckBits::Bit(slot)) == 0) return;
        // Noted before Untouch, which clears the touching bit just tested.
        touched.push_back(listener);
        listener->Untouch(slot);
    });
    SetMasks(slot, ClassesOf(character));
    for (EventPointChrInsideCheckListener* listener : touched) ReportBegin(listener, m_slots[slot]);
}

void EventPointChrInsideCheckManager::Reset() {
    for (GameEntityHandle& slot : m_slots) slot = GameEntityHandle();
    m_active = nullptr;
    // A reset from inside a handler ends the walks in progress, and the entries of the batch being
    // applied lose their listener, so Update passes over the rest.
    for (EventPointChrInsideCheckListener** walk : m_walks) *walk = nullptr;
    for (Report& report : m_applying) report.listener = nullptr;
    for (zk_uint64& mask : m_masks) mask = 0;
    EventPointChrInsideCheckBits::Held held(m_lock);
    // Swapping with a temporary frees the queue's storage as well, which clear would keep.
    std::vector<Report>().swap(m_pending);
}

void EventPointChrInsideCheckManager::ReportBegin(EventPointChrInsideCheckListener* listener,
                                                  const GameEntityHandle& character) {
    EventPointChrInsideCheckBits::Held held(m_lock);
    // The handle is queued rather than a slot: the slot table belongs to the main thread, and the
    // slot may change hands before Update looks it up.
    m_pending.push_back(Report{character, listener, true});
}

void EventPointChrInsideCheckManager::ReportEnd(EventPointChrInsideCheckListener* listener,
                                                const GameEntityHandle& character) {
    // Leaving runs the listener's handlers, so it waits for the main thread like an arrival.
    EventPointChrInsideCheckBits::Held held(m_lock);
    m_pending.push_back(Report{character, listener, false});
}

zk_size_t EventPointChrInsideCheckManager::GetPendingCount() {
    EventPointChrInsideCheckBits::Held held(m_lock);
    return m_pending.size();
}

// A null listener matches every listener and an empty handle every character, so the two callers
// can each filter by one side only.
void EventPointChrInsideCheckManager::DropReports(const EventPointChrInsideCheckListener* listener,
                                                  const GameEntityHandle& character) {
    const auto matches = [&](const Report& report) {
        return (listener == nullptr || report.listener == listener) &&
               (character.IsEmpty() || report.character == character);
    };
    // The batch Update is applying stays in place (it is walked by index) and only forgets them.
    for (Report& report : m_applying)
        if (matches(report)) report.listener = nullptr;
    EventPointChrInsideCheckBits::Held held(m_lock);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), matches), m_pending.end());
}

void EventPointChrInsideCheckManager::AddActive(EventPointChrInsideCheckListener* listener) {
    listener->next = m_active;
    m_active = listener;
}

// Walks whose cursor stands on this listener are moved on before its link is cleared; otherwise
// they would follow the null link and skip the rest. A listener that is not in the list changes
// nothing.
void EventPointChrInsideCheckManager::RemoveActive(EventPointChrInsideCheckListener* listener) {
    for (EventPointChrInsideCheckListener** link = &m_active; *link != nullptr; link = &(*link)->next) {
        if (*link != listener) continue;
        for (EventPointChrInsideCheckListener** walk : m_walks)
            if (*walk == listener) *walk = listener->next;
        *link = listener->next;
        listener->next = nullptr;
        return;
    }
}

// All reports are applied before any evaluation. A begin and an end of one character in the same
// batch therefore cancel out: Touch sets the bit, Untouch clears it, and no handler is called if
// the character was not inside before.
void EventPointChrInsideCheckManager::Update() {
    std::vector<Report> reports;
    {
        // The lock covers the swap alone. Handlers run later without it, as they can reach
        // DropReports or ReportBegin, which take it themselves.
        EventPointChrInsideCheckBits::Held held(m_lock);
        reports.swap(m_pending);
    }
    m_applying.swap(reports);
    for (zk_size_t i = 0; i < m_applying.size(); ++i) {
        // Copied at its turn, so a listener nulled by an earlier report's handler is seen as null
        // here.
        const Report report = m_applying[i];
        ++m_appliedReports;
        CharacterCtrlBase* character = report.character.GetActiveCharacter();
        const zk_uint8 slot = SlotOf(character);
        // Reports whose character is gone or unregistered, or whose listener was dropped, are
        // passed over, though they count as applied.
        if (character == nullptr || slot == kNoSlot || report.listener == nullptr) continue;
        if (report.begin)
            report.listener->Touch(slot);
        else
            report.listener->Untouch(slot);
    }
    m_applying.clear();
    ForEachActive([](EventPointChrInsideCheckListener* listener) { listener->Evaluate(); });
}

// ---- The listener

EventPointChrInsideCheckListener::EventPointChrInsideCheckListener(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator) {}

// The subclass part is already destroyed here, so the leave calls made by Deactivate reach the
// base handler. A subclass that needs its own OnLeave at the end must deactivate in its own
// destructor.
EventPointChrInsideCheckListener::~EventPointChrInsideCheckListener() {
    Deactivate();
    if (m_phantom != nullptr) {
        m_phantom->Release();
        delete m_phantom;
        m_phantom = nullptr;
    }
}

bool EventPointChrInsideCheckListener::OnEnter(PXSimpleShapePhantom* phantom, PXEntity* entity) {
    (void)phantom;
    CharacterCtrl* character = CharacterOfBody(entity);
    if (character != nullptr && m_manager != nullptr)
        m_manager->ReportBegin(this, GameEntityHandle::FromEntity(character));
    // Bodies that carry no character, and overlaps while no manager is set, are ignored without a
    // report.
    return true;
}

void EventPointChrInsideCheckListener::OnLeave(PXSimpleShapePhantom* phantom, PXEntity* entity) {
    (void)phantom;
    CharacterCtrl* character = CharacterOfBody(entity);
    if (character != nullptr && m_manager != nullptr)
        m_manager->ReportEnd(this, GameEntityHandle::FromEntity(character));
}

bool EventPointChrInsideCheckListener::Activate(const PXShapeDesc& shape, const Matrix44& transform,
                                                zk_uint32 targetClasses) {
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    EventPointChrInsideCheckManager* manager = points != nullptr ? points->GetInsideCheckManager() : nullptr;
    // Fails before anything is changed, so a listener that was already active stays as it was.
    if (world == nullptr || manager == nullptr) return false;
    if (m_phantom == nullptr) {
        m_phantom = new (std::nothrow) PXSimpleShapePhantom(m_allocator);
        if (m_phantom == nullptr) return false;
    } else {
        Deactivate();
    }
    // After a failed Create the phantom object is kept for the next Activate, but the listener is
    // inactive.
    if (!m_phantom->Create(shape, kPhantomFilter)) {
        Deactivate();
        return false;
    }
    // Tracking and the phantom's listener are set before the phantom enters the world, because
    // OnEnter drops any overlap that arrives while the manager is null.
    BeginTracking(manager, targetClasses);
    m_phantom->SetTransform(transform);
    m_phantom->SetListener(this);
    world->AddEntity(m_phantom);
    return true;
}

// The listener must not be in an active list on entry: clearing the touching mask does not unlink
// it. Activate meets this by deactivating a reused listener first.
void EventPointChrInsideCheckListener::BeginTracking(EventPointChrInsideCheckManager* manager,
                                                     zk_uint32 targetClasses) {
    ClearTracking();
    if (m_manager != nullptr && m_manager != manager) m_manager->RemoveTracking(this);
    if (manager != nullptr) manager->AddTracking(this);
    m_manager = manager;
    m_targetClasses = targetClasses;
    m_flags = kFlagActive;
}

void EventPointChrInsideCheckListener::ClearTracking() {
    m_flags = 0;
    m_targetClasses = 0;
    m_inside = 0;
    m_touching = 0;
    m_insideCount = m_count2 = m_count4 = m_count16 = 0;
}

// The phantom leaves the world first so that it stops producing overlaps. The slots are then left
// while the manager is still set, since Untouch does nothing without it. A second call finds no
// manager and skips that part.
void EventPointChrInsideCheckListener::Deactivate() {
    if (m_phantom != nullptr) {
        GameWorld* game = GetGameWorld();
        if (PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr) world->RemoveEntity(m_phantom);
        m_phantom->SetListener(nullptr);
    }
    if (m_manager != nullptr) {
        for (zk_int32 slot = 0; slot < EventPointChrInsideCheckManager::kSlotCount; ++slot)
            if ((m_touching & EventPointChrInsideCheckBits::Bit(slot)) != 0) Untouch(slot);
        m_manager->RemoveActive(this);
        m_manager->DropReports(this, GameEntityHandle());
        m_manager->RemoveTracking(this);
    }
    // An inactive listener keeps no link to the manager: a key guide of a character is
    // deactivated again when the character goes, after the event manager and its inside checks.
    m_manager = nullptr;
    ClearTracking();
}

// Only the phantom moves. The region tested by IsInside belongs to the subclass, which has to keep
// it in step.
void EventPointChrInsideCheckListener::SetTransform(const Matrix44& matrix) {
    GameWorld* game = GetGameWorld();
    if (m_phantom != nullptr && game != nullptr && game->GetPhysicsWorld() != nullptr) m_phantom->SetTransform(matrix);
}

// A slot with none of the target classes is ignored: classes 2 against target 1 give 0. The empty
// mask is what tells that the listener is not linked yet, so it is linked before the bit is set.
void EventPointChrInsideCheckListener::Touch(zk_int32 slot) {
    if (m_manager == nullptr || slot < 0 || slot >= EventPointChrInsideCheckManager::kSlotCount) return;
    if ((m_manager->ClassesOfSlot(slot) & m_targetClasses) == 0) return;
    if (m_touching == 0) m_manager->AddActive(this);
    m_touching |= EventPointChrInsideCheckBits::Bit(slot);
}

void EventPointChrInsideCheckListener::Untouch(zk_int32 slot) {
    using EventPointChrInsideCheckBits::Bit;
    if (m_manager == nullptr || slot < 0 || slot >= EventPointChrInsideCheckManager::kSlotCount) return;
    // The leave comes before the touching bit is cleared, so no slot stays inside without
    // touching.
    if ((m_inside & Bit(slot)) != 0) Leave(slot);
    if ((m_touching & Bit(slot)) != 0) {
        m_touching &= ~Bit(slot);
        if (m_touching == 0) m_manager->RemoveActive(this);
    }
}

void EventPointChrInsideCheckListener::Evaluate() {
    using EventPointChrInsideCheckBits::Bit;
    if ((m_flags & kFlagActive) == 0 || m_manager == nullptr) return;
    m_flags |= kFlagEvaluated;
    const zk_int32 end = 64 - CountLeadingZeros64(static_cast<zk_uint32>(m_touching),
                                                  static_cast<zk_uint32>(m_touching >> 32));
    for (zk_int32 slot = 0; slot < end; ++slot) {
        // The mask is read again on each pass. When a handler deactivates this listener the mask
        // is empty, and the remaining passes stop here before using the manager, which is null by
        // then.
        if ((m_touching & Bit(slot)) == 0) continue;
        CharacterCtrlBase* character = m_manager->CharacterOfSlot(slot);
        if (character == nullptr) continue;
        const bool inside = IsInside(EventPointChrInsideCheckBits::PositionOf(character));
        const bool wasInside = (m_inside & Bit(slot)) != 0;
        if (inside) {
            // On the frame of arrival both OnEnter and OnStay are called, in that order.
            if (!wasInside) Enter(slot);
            OnStay(character);
        } else if (wasInside) {
            Leave(slot);
        }
    }
}

// The mask, flags and counts are up to date before the handler runs. A character of classes 9 sets
// both the player and the host flag but raises the inside count by one. With 64 slots, each
// entered once until it leaves, the 8-bit counts cannot overflow.
void EventPointChrInsideCheckListener::Enter(zk_int32 slot) {
    m_inside |= EventPointChrInsideCheckBits::Bit(slot);
    const zk_uint32 classes = m_manager->ClassesOfSlot(slot);
    if ((classes & 1u) != 0) m_flags |= kFlagPlayerEntered;
    if ((classes & 2u) != 0) ++m_count2;
    if ((classes & 4u) != 0) ++m_count4;
    if ((classes & 8u) != 0) m_flags |= kFlagHostEntered;
    if ((classes & 16u) != 0) ++m_count16;
    ++m_insideCount;
    OnEnter(m_manager->CharacterOfSlot(slot));
}

void EventPointChrInsideCheckListener::Leave(zk_int32 slot) {
    m_inside &= ~EventPointChrInsideCheckBits::Bit(slot);
    const zk_uint32 classes = m_manager->ClassesOfSlot(slot);
    // A leaving player or host clears its flag even when another of its class stays inside.
    if ((classes & 1u) != 0) m_flags &= static_cast<zk_uint8>(~kFlagPlayerEntered);
    // The tests against zero keep the unsigned counts from wrapping to 255.
    if ((classes & 2u) != 0 && m_count2 > 0) --m_count2;
    if ((classes & 4u) != 0 && m_count4 > 0) --m_count4;
    if ((classes & 8u) != 0) m_flags &= static_cast<zk_uint8>(~kFlagHostEntered);
    if ((classes & 16u) != 0 && m_count16 > 0) --m_count16;
    if (m_insideCount > 0) --m_insideCount;
    // The handler may get null, when the slot's character is no longer active.
    OnLeave(m_manager->CharacterOfSlot(slot));
}

// The stored mask answers once it can be relied on: nothing is touching, or Evaluate has run since
// tracking began. Between the first Touch and that Evaluate the mask is still empty, so the
// position is tested directly, as it is for an inactive listener.
bool EventPointChrInsideCheckListener::IsCharacterInside(CharacterCtrlBase* character) const {
    if (character == nullptr) return false;
    if ((m_flags & kFlagActive) != 0 && (m_touching == 0 || (m_flags & kFlagEvaluated) != 0)) {
        const zk_uint8 slot = m_manager != nullptr ? m_manager->SlotOf(character) : EventPointChrInsideCheckManager::kNoSlot;
        // The range test must come first: kNoSlot is 255, and shifting by that much is undefined.
        return slot < EventPointChrInsideCheckManager::kSlotCount && (m_inside & EventPointChrInsideCheckBits::Bit(slot)) != 0;
    }
    return IsInside(EventPointChrInsideCheckBits::PositionOf(character));
}

// Tests positions afresh for all slots, whatever is touching and whatever the target classes, so
// it can differ from the stored counts. A character with several of the classes counts once;
// without a manager the result is 0.
zk_int32 EventPointChrInsideCheckListener::CountInside(zk_uint32 classes) const {
    if (m_manager == nullptr) return 0;
    zk_int32 count = 0;
    for (zk_int32 slot = 0; slot < EventPointChrInsideCheckManager::kSlotCount; ++slot) {
        CharacterCtrlBase* character = m_manager->CharacterOfSlot(slot);
        if (character != nullptr && (m_manager->ClassesOfSlot(slot) & classes) != 0 &&
            IsInside(EventPointChrInsideCheckBits::PositionOf(character)))
            ++count;
    }
    return count;
}

// Classes 1 and 8 are kept as flags, not counts, so they give 0 here even with such a character
// inside.
zk_uint8 EventPointChrInsideCheckListener::GetClassCount(zk_uint32 characterClass) const {
    switch (characterClass) {
        case 2: return m_count2;
        case 4: return m_count4;
        case 16: return m_count16;
        default: return 0;
    }
}
