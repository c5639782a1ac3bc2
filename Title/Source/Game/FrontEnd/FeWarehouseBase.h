// The plain holder the menus' warehouses start from: its owner and a value word given at
// construction, seven group slots, a block of 48 more, a state word; and the part its groups read:
// the layout-object slot table (entries of eleven layout-object references, the first being the
// entry's own object), the frame's menu input and the repeat timers that ReadHeldInput keeps.
// ReadInput and ReadHeldInput are O(bindings); the groups and the slot table are borrowed, never
// freed by the warehouse. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"

class FeComponentBase;
class FeManager;
class FePointerState;

// One slot of the table: the object, then ten references the page fills as it needs (buttons
// read the second as their focus object, the third as link, the fourth as value, the sixth as
// hit object).
struct FeSlotEntry {
    static constexpr zk_int32 kReferenceCount = 11;
    FeComponentBase* references[kReferenceCount] = {};
};

// One binding: the front-end bit set when the game's action bit is.
struct FeMenuInputBinding {
    zk_uint32 frontEndBit;
    zk_int32 actionBit;
};

class FeGroupBase;

class FeWarehouseBase {
public:
    static constexpr zk_int32 kGroupCount = 7;
    static constexpr zk_int32 kGroupBlockCount = 48;
    static constexpr zk_int32 kBindingCount = 16;
    static constexpr FeMenuInputBinding kBindings[kBindingCount] = {
        {0x1, 33},    {0x2, 34},    {0x4, 35},    {0x8, 36},    {0x10, 22},    {0x20, 23},
        {0x40, 24},   {0x80, 25},   {0x100, 16},  {0x200, 17},  {0x400, 39},   {0x800, 40},
        {0x1000, 4},  {0x4000, 5},  {0x40000, 37}, {0x80000, 38},
    };
    // Asked for, the stick's action bits give the four direction bits too.
    static constexpr zk_int32 kStickBindingCount = 4;
    static constexpr FeMenuInputBinding kStickBindings[kStickBindingCount] = {
        {0x1, 18}, {0x2, 19}, {0x4, 20}, {0x8, 21}};
    static constexpr zk_int32 kRepeatTimerCount = 48;
    static constexpr zk_float32 kRepeatDelay = 0.5f;
    static constexpr zk_float32 kRepeatInterval = 0.10000001f;

    // manager: where the input state and the pointer state come from (null: empty input).
    explicit FeWarehouseBase(FeManager* manager = nullptr) : m_manager(manager) {}
    // owner and value: what the warehouse's menu hands it; every other field starts empty.
    FeWarehouseBase(void* owner, zk_int32 value, FeManager* manager = nullptr)
        : m_manager(manager), m_owner(owner), m_value(value) {}
    virtual ~FeWarehouseBase() = default;
    FeWarehouseBase(const FeWarehouseBase&) = delete;
    FeWarehouseBase& operator=(const FeWarehouseBase&) = delete;

    // What a warehouse does once a frame beside its input; nothing in the base.
    virtual void Update(zk_float32 elapsed) { (void)elapsed; }
    // A page hands back the slot numbers it filled (the entries are emptied) and shows them again;
    // nothing in the base.
    virtual void ClearSlots(const zk_int32* slots, zk_int32 count) {
        (void)slots;
        (void)count;
    }
    virtual void ShowSlots(const zk_int32* slots, zk_int32 count) {
        (void)slots;
        (void)count;
    }

    void* GetOwner() const { return m_owner; }
    zk_int32 GetValue() const { return m_value; }
    // Group slot index (below kGroupCount) and block slot index (below kGroupBlockCount); an index
    // outside answers null and stores nothing.
    FeGroupBase* GetGroup(zk_int32 index) const {
        return index >= 0 && index < kGroupCount ? m_groups[index] : nullptr;
    }
    void SetGroup(zk_int32 index, FeGroupBase* group) {
        if (index >= 0 && index < kGroupCount) m_groups[index] = group;
    }
    FeGroupBase* GetBlockGroup(zk_int32 index) const {
        return index >= 0 && index < kGroupBlockCount ? m_groupBlock[index] : nullptr;
    }
    void SetBlockGroup(zk_int32 index, FeGroupBase* group) {
        if (index >= 0 && index < kGroupBlockCount) m_groupBlock[index] = group;
    }
    zk_uint32 GetState() const { return m_state; }
    void SetState(zk_uint32 state) { m_state = state; }
    // The start of every update: the frame's input words and the state word cleared.
    void ClearFrameInput() {
        ClearInput();
        m_state = 0;
    }

    FeManager* GetManager() const { return m_manager; }
    void SetManager(FeManager* manager) { m_manager = manager; }

    // The page's slot table (count entries; null or 0: none).
    void SetSlotTable(FeSlotEntry* entries, zk_int32 count) {
        m_slots = count > 0 ? entries : nullptr;
        m_slotCount = m_slots != nullptr ? count : 0;
    }
    // Entry index's object becomes object and its other references are cleared; an index
    // outside the table does nothing.
    void SetSlotObject(zk_int32 index, FeComponentBase* object);
    // The entry, null outside the table.
    FeSlotEntry* GetSlotEntry(zk_int32 index) const {
        return index >= 0 && index < m_slotCount ? &m_slots[index] : nullptr;
    }
    zk_int32 GetSlotCount() const { return m_slotCount; }

    // The frame's input from the manager's current held, pressed and repeat action sets (empty
    // without a manager or a state), with the stick bits when asked, plus the pointer state.
    void ReadInput(zk_float32 frameTime, bool withStick);
    // The same from the held set alone with the warehouse's own repeat: a binding's first held
    // frame is a press and a repeat, then it repeats after kRepeatDelay and every kRepeatInterval
    // while held; a frame it is not held resets its timer.
    void ReadHeldInput(zk_float32 frameTime, bool withStick);
    // Clears the three bit words and the timer index (the timers and position words stay).
    void ClearInput();

    const FeMenuInput& GetMenuInput() const { return m_input; }
    zk_float32 GetRepeatTimer(zk_int32 index) const {
        return index >= 0 && index < kRepeatTimerCount ? m_repeatTimers[index] : 0.0f;
    }

private:
    void AddPointer();
    void StepHeldBinding(const FeMenuInputBinding& binding, zk_uint64 held, zk_float32 frameTime);

    FeMenuInput m_input;
    FeManager* m_manager = nullptr;
    FeSlotEntry* m_slots = nullptr;
    zk_int32 m_slotCount = 0;
    zk_float32 m_repeatTimers[kRepeatTimerCount] = {};
    zk_int32 m_timerIndex = 0;
    void* m_owner = nullptr;
    zk_int32 m_value = 0;
    FeGroupBase* m_groups[kGroupCount] = {};
    FeGroupBase* m_groupBlock[kGroupBlockCount] = {};
    zk_uint32 m_state = 0;
};
