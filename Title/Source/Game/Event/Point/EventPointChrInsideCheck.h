// Which characters stand inside event regions. The manager gives each live character one of 64
// slots and keeps, per character class (1 the local player, 2 and 4 the visitor groups, 8 the
// session host, 16 enemies by type), a 64-bit mask of the slots of that class. A listener owns a
// physics phantom shaped like its region: the phantom's overlap reports (which may come from the
// physics thread) are queued under the manager's light mutex, begin and end alike, and applied
// in arrival order on the main thread in Update, where each listener touching characters asks
// its own inside test and calls its subclass's enter, stay and leave handlers.
//
// Contract: ReportBegin and ReportEnd may be called from any thread; everything else on the main
// thread. Update is O(reports + listeners x highest touching slot).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class CharacterCtrlBase;
class EventPointChrInsideCheckListener;
class PXEntity;
struct Matrix44;
struct PXShapeDesc;
struct Vector4;

// The number of leading zero bits of the 64-bit mask (high word first); 63 for an empty mask.
zk_int32 CountLeadingZeros64(zk_uint32 low, zk_uint32 high);
// The character whose physics user data the body carries, else null.
CharacterCtrl* CharacterOfBody(const PXEntity* body);

class EventPointChrInsideCheckManager {
public:
    static constexpr zk_int32 kSlotCount = 64;
    static constexpr zk_uint8 kNoSlot = 255;
    // The tracked classes, each with its mask.
    static constexpr zk_uint32 kClasses[5] = {1, 2, 4, 8, 16};

    EventPointChrInsideCheckManager();
    virtual ~EventPointChrInsideCheckManager();
    EventPointChrInsideCheckManager(const EventPointChrInsideCheckManager&) = delete;
    EventPointChrInsideCheckManager& operator=(const EventPointChrInsideCheckManager&) = delete;

    // The first empty slot, else the first whose character is gone; nothing with 64 live ones.
    void RegisterCharacter(CharacterCtrlBase* character);
    void UnregisterCharacter(CharacterCtrlBase* character);
    // The character's classes changed: it leaves what it touched and touches it again next Update.
    void UpdateCharacterClasses(CharacterCtrlBase* character);
    // Map end: slots, list, masks and reports emptied.
    void Reset();
    // Applies the queued reports in order, then evaluates every active listener.
    void Update();

    // The overlap reports of a listener's phantom (any thread).
    void ReportBegin(EventPointChrInsideCheckListener* listener, const GameEntityHandle& character);
    void ReportEnd(EventPointChrInsideCheckListener* listener, const GameEntityHandle& character);

    // The slot of the character (kNoSlot without one), its class bits, and the slot's character.
    zk_uint8 SlotOf(const CharacterCtrlBase* character) const;
    zk_uint32 ClassesOfSlot(zk_int32 slot) const;
    CharacterCtrlBase* CharacterOfSlot(zk_int32 slot) const;
    zk_uint64 GetClassMask(zk_uint32 characterClass) const;
    // The class bits the character has now (its event kind without bit 32).
    static zk_uint32 ClassesOf(CharacterCtrlBase* character);
    zk_uint64 GetAppliedReportCount() const { return m_appliedReports; }
    // The slots that hold a character.
    zk_int32 GetRegisteredCount() const;
    zk_size_t GetPendingCount();

    // The active-list links (listeners that touch a character).
    void AddActive(EventPointChrInsideCheckListener* listener);
    void RemoveActive(EventPointChrInsideCheckListener* listener);
    // Drops the queued reports of the listener (all characters when the handle is empty).
    void DropReports(const EventPointChrInsideCheckListener* listener, const GameEntityHandle& character);
    // The listeners tracking with this manager (from their BeginTracking to their Deactivate):
    // those left when the manager goes are deactivated.
    void AddTracking(EventPointChrInsideCheckListener* listener);
    void RemoveTracking(EventPointChrInsideCheckListener* listener);

private:
    struct Report {
        GameEntityHandle character;
        EventPointChrInsideCheckListener* listener;
        bool begin;
    };
    void SetMasks(zk_int32 slot, zk_uint32 classes);
    // Calls the step for every active listener, safe against the step removing any of them.
    template <typename Step>
    void ForEachActive(Step step);

    GameEntityHandle m_slots[kSlotCount];
    EventPointChrInsideCheckListener* m_active = nullptr;
    // The handlers run inside the walks below and may deactivate or destroy any listener: the
    // batch being applied loses that listener's reports, and every walk in progress (walks nest
    // when a handler unregisters a character) steps past it.
    std::vector<Report> m_applying;
    std::vector<EventPointChrInsideCheckListener**> m_walks;
    std::vector<EventPointChrInsideCheckListener*> m_tracking;
    zk_uint64 m_masks[5] = {0, 0, 0, 0, 0};
    ZKKR::ZKPlainLightMutex m_lock;
    std::vector<Report> m_pending;
    zk_uint64 m_appliedReports = 0;
};

class EventPointChrInsideCheckListener : public PXPhantomOverlapListener {
public:
    static constexpr zk_uint32 kPhantomFilter = 18;
    // flags bits.
    static constexpr zk_uint8 kFlagPlayerEntered = 0x1;
    static constexpr zk_uint8 kFlagHostEntered = 0x2;
    static constexpr zk_uint8 kFlagActive = 0x4;
    static constexpr zk_uint8 kFlagEvaluated = 0x8;

    explicit EventPointChrInsideCheckListener(ZKKR::ZKAllocator* allocator = nullptr);
    ~EventPointChrInsideCheckListener() override;

    // The phantom's reports, queued with the manager (whatever thread they come from).
    bool OnEnter(PXSimpleShapePhantom* phantom, PXEntity* entity) override;
    void OnLeave(PXSimpleShapePhantom* phantom, PXEntity* entity) override;
    // The subclass's handlers and inside test.
    virtual void OnEnter(CharacterCtrlBase* character) { (void)character; }
    virtual void OnLeave(CharacterCtrlBase* character) { (void)character; }
    virtual void OnStay(CharacterCtrlBase* character) { (void)character; }
    virtual bool IsInside(const Vector4& position) const {
        (void)position;
        return false;
    }

    // Needs the physics world and the event points' inside-check manager (false without). The
    // phantom is made on first use with filter 18; tracking starts for the target classes.
    bool Activate(const PXShapeDesc& shape, const Matrix44& transform, zk_uint32 targetClasses);
    void Deactivate();
    void SetTransform(const Matrix44& matrix);
    bool IsCharacterInside(CharacterCtrlBase* character) const;
    // How many registered characters of the classes its inside test takes in.
    zk_int32 CountInside(zk_uint32 classes) const;

    // The manager's steps (main thread).
    void Touch(zk_int32 slot);
    void Untouch(zk_int32 slot);
    void Evaluate();

    zk_uint8 GetFlags() const { return m_flags; }
    zk_uint64 GetInsideMask() const { return m_inside; }
    zk_uint64 GetTouchingMask() const { return m_touching; }
    zk_uint8 GetInsideCount() const { return m_insideCount; }
    zk_uint8 GetClassCount(zk_uint32 characterClass) const;
    EventPointChrInsideCheckListener* next = nullptr;

protected:
    // The tracking half of Activate, for a manager given directly (no phantom).
    void BeginTracking(EventPointChrInsideCheckManager* manager, zk_uint32 targetClasses);

private:
    void Enter(zk_int32 slot);
    void Leave(zk_int32 slot);
    void ClearTracking();

    ZKKR::ZKAllocator* m_allocator;
    EventPointChrInsideCheckManager* m_manager = nullptr;
    PXSimpleShapePhantom* m_phantom = nullptr;
    zk_uint32 m_targetClasses = 0;
    zk_uint64 m_inside = 0;
    zk_uint64 m_touching = 0;
    zk_uint8 m_insideCount = 0;
    zk_uint8 m_count2 = 0;
    zk_uint8 m_count4 = 0;
    zk_uint8 m_count16 = 0;
    zk_uint8 m_flags = 0;
};
