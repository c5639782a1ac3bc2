// The script host shared by the AI scripts and the event scripts: it sits between one running
// state machine and the game, keeps the small per-script state that scripts use directly (four
// timers, four value slots, the time spent in the current state and a random value drawn at each
// state entry), answers the common commands 1-4 and 90 and the common queries 1-6, and keeps one
// command node per command that lasts over several frames.
//
// The machine is begun with Start (its id), stepped by AddTime and stopped by Stop; each state
// entry reaches OnHook. A command node lives from the first frame its command is issued until the
// first AddTime in which it was not issued again, or until the next state entry when it asks so.
// Nodes are created on the allocator given to the constructor and are plain memory: they are
// freed without destructors.
//
// Cost: AddTime is the machine's step plus O(nodes); finding a node is O(nodes). The random
// numbers come from the game manager's shared generator, advanced in call order. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Services/OrvaneCtrl.h"

namespace ZKKR {
class ZKAllocator;
}

// The header every command node starts with; the rest of a node belongs to its command.
struct OrvaneCommandNode {
    // Bits 0-12 of the flags: the slot index, a signed 13-bit number.
    static constexpr zk_uint16 kSlotMask = 0x1FFF;
    // Touched during the current step.
    static constexpr zk_uint16 kTouched = 0x2000;
    // The node existed before this step: the command continues.
    static constexpr zk_uint16 kContinued = 0x4000;
    // The node ends when the machine enters another state.
    static constexpr zk_uint16 kEndsAtStateEntry = 0x8000;

    OrvaneCommandNode* next;
    zk_uint16 commandId;
    zk_uint16 flags;

    // The slot index as stored (-4096..4095).
    zk_int32 GetSlot() const;
    static zk_uint16 PackSlot(zk_int32 slot) { return static_cast<zk_uint16>(slot) & kSlotMask; }
    bool IsContinued() const { return (flags & kContinued) != 0; }
    void SetEndsAtStateEntry() { flags |= kEndsAtStateEntry; }
};

class CommonOrvaneCtrl : public OrvaneCtrl {
public:
    static constexpr zk_int32 kTimerCount = 4;
    static constexpr zk_int32 kValueSlotCount = 4;
    // The timer running bits at construction: every timer runs.
    static constexpr zk_uint8 kAllTimersRunning = 0xFF;

    // Common command ids.
    static constexpr zk_int32 kCommandSetValueSlotRandom = 1;
    static constexpr zk_int32 kCommandStartTimer = 2;
    static constexpr zk_int32 kCommandResumeTimer = 3;
    static constexpr zk_int32 kCommandPauseTimer = 4;
    static constexpr zk_int32 kCommandNoOperation = 90;
    // Common query ids.
    static constexpr zk_int32 kQueryGetValueSlot = 1;
    static constexpr zk_int32 kQueryGetTimer = 2;
    static constexpr zk_int32 kQueryGetStateTime = 3;
    static constexpr zk_int32 kQueryGetStateRandomInRange = 4;
    static constexpr zk_int32 kQueryReserved5 = 5;
    static constexpr zk_int32 kQueryIsEventFlagOn = 6;

    // Nodes are created and freed on the allocator (null: no node can be made).
    explicit CommonOrvaneCtrl(ZKKR::ZKAllocator* nodeAllocator);
    // Stops the machine, releases the script and frees every node.
    ~CommonOrvaneCtrl() override;

    // Takes a counted reference to the script data, releasing the old one (after stopping a
    // machine of it); nothing for the same data.
    void SetData(OrvaneData* data) { ReplaceData(data); }

    // ---- The operations of the host, in the order of its table
    // The machine's commands: 1-4 and 90 here; derived hosts answer theirs first.
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    // One frame: the machine's step (unless suspended), the running timers and the state time
    // advance by dt, then the node sweep: touched nodes are continued and kept, the others ended
    // and freed.
    virtual void AddTime(zk_float32 dt);
    // Begins the machine of the id (stopping any running one); false when the script has no such
    // machine or it cannot be made. On success the state time restarts, a state random is drawn
    // and the id is kept. Command nodes are kept.
    bool Start(zk_int32 machineId) override;
    // A state entry: the state time restarts, a state random is drawn, and the nodes that end at
    // a state entry are ended and freed.
    void OnHook(Orvane::OrvaneMachine* machine) override;
    // Stop, then takes the script data; false without data.
    virtual bool Reset(OrvaneData* data);
    // Stops the machine, releases the script data and frees every node without ending it; true
    // when a machine was destroyed.
    virtual bool Stop();
    // The shared generator's next word w: min + (w mod n) with n = max - min + 1 in 32-bit
    // unsigned arithmetic, or w itself when n wraps to 0.
    virtual zk_int32 NextRandom(zk_int32 min, zk_int32 max);
    // min + (max - min) * f with f in [0, 1] (1.0 included) from the shared generator's next word.
    virtual zk_float32 RandomRange(zk_float32 min, zk_float32 max);
    // A touched node's per-frame continuation; nothing here.
    virtual void ContinueCommand(zk_float32 dt, OrvaneCommandNode* node);
    // Told before a node is freed by a sweep or a state entry; nothing here.
    virtual void EndCommand(OrvaneCommandNode* node);

    // The machine's queries: 1-6 here, integer -1 for any other id.
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query,
                              Orvane::OrvaneMachine* machine) override;

    // ---- Command nodes
    // The node of a multi-frame command. With a slot index that is not negative, an existing node
    // of the id and slot is touched and marked continued; otherwise a new node of the size and
    // alignment (at least the header's) is made, zero-filled, touched and put at the head of the
    // list. Null when the allocator has no memory: the command does nothing this frame.
    OrvaneCommandNode* FindCommandNode(zk_int32 commandId, zk_int32 slot, zk_size_t size,
                                       zk_size_t alignment);
    template <class T>
    T* FindCommandNode(zk_int32 commandId, zk_int32 slot) {
        return static_cast<T*>(FindCommandNode(commandId, slot, sizeof(T), alignof(T)));
    }
    OrvaneCommandNode* GetCommandNodes() const { return m_commandNodes; }
    zk_int32 GetCommandNodeCount() const;

    // ---- Reading script arguments (numbered from 1; a missing argument reads as integer 0)
    // Integer: an integer as it is, a float truncated toward zero, anything else 0.
    static zk_int32 ArgumentInt(const Orvane::OrvaneEvent& event, zk_int32 n);
    static zk_int32 ArgumentInt(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n);
    // Float: an integer converted, a float as it is, anything else 0.0.
    static zk_float32 ArgumentFloat(const Orvane::OrvaneEvent& event, zk_int32 n);
    static zk_float32 ArgumentFloat(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n);
    // Flag: the integer reading is not 0.
    static bool ArgumentFlag(const Orvane::OrvaneEvent& event, zk_int32 n) {
        return ArgumentInt(event, n) != 0;
    }
    static bool ArgumentFlag(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n) {
        return ArgumentInt(query, n) != 0;
    }

    // ---- State (0 or false outside the slots)
    zk_float32 GetTimer(zk_int32 slot) const;
    bool IsTimerRunning(zk_int32 slot) const;
    zk_int32 GetValueSlot(zk_int32 slot) const;
    zk_float32 GetStateTime() const { return m_stateTime; }
    zk_float32 GetStateRandom() const { return m_stateRandom; }
    zk_int32 GetMachineId() const { return m_machineId; }
    ZKKR::ZKAllocator* GetNodeAllocator() const { return m_nodeAllocator; }

protected:
    // Common commands and queries; false (the result untouched) for an id they do not name.
    bool ExecuteCommonCommand(const Orvane::OrvaneEvent& event);
    bool EvaluateCommonQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& result);
    void FreeNode(OrvaneCommandNode* node);
    static bool IsSlot(zk_int32 slot) { return slot >= 0 && slot < kTimerCount; }

private:
    ZKKR::ZKAllocator* m_nodeAllocator;
    zk_float32 m_timers[kTimerCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_valueSlots[kValueSlotCount] = {0, 0, 0, 0};
    zk_float32 m_stateTime = 0.0f;
    zk_float32 m_stateRandom = 0.0f;
    zk_uint8 m_timerRunningBits = kAllTimersRunning;
    OrvaneCommandNode* m_commandNodes = nullptr;
    zk_int32 m_machineId = -1;
};
