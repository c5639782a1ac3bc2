// The resident actions: the four fixed background actions the event manager steps every frame of
// play, whatever the map or the scripts do (two long-term online rewards, the content-pack items,
// a chance flag driven by an online counter). Play start creates them, inactive until the first
// frame of play; each frame every action that should run runs, and one that reports itself done is
// deleted; play stop deletes those that remain.
//
// Contract: main thread only. A step is O(1) plus what the actions ask of their services.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

namespace ZKKR {
class ZKAllocator;
}

// One resident action: polled through ShouldRun, then Run, which answers true once it is done.
class EventResidentActionBase {
public:
    virtual ~EventResidentActionBase() = default;
    virtual bool ShouldRun() = 0;
    virtual bool Run() = 0;
};

class EventResidentActionSet : public EventSubManager {
public:
    static constexpr zk_int32 kSlotCount = 4;
    // The slots, in the order the actions are made and stepped.
    enum Slot : zk_int32 { kInvaderKills = 0, kHostKills = 1, kContentItems = 2, kSeedChance = 3 };

    // allocator null: the default heap.
    explicit EventResidentActionSet(ZKKR::ZKAllocator* allocator = nullptr);
    ~EventResidentActionSet() override;

    // The four actions in slot order (the ones held before deleted first); inactive. A slot whose
    // action cannot be allocated stays empty.
    void CreateActions();
    // Deletes the remaining actions, slot 4 down to 1; inactive.
    void DestroyActions();
    // Runs each present action that should run; one that is done is deleted and its slot emptied.
    void Step();

    void Start() override { CreateActions(); }
    void Stop() override { DestroyActions(); }
    void Update(zk_float32 frameTime) override {
        static_cast<void>(frameTime);
        Step();
    }

    zk_int32 GetActionCount() const;
    // Null for an empty slot or one outside 0-3.
    EventResidentActionBase* GetAction(zk_int32 slot) const;
    // Puts the action into the slot (deleting the one there); it must come from this set's
    // allocator. Lets a caller swap in an action of its own.
    void ReplaceAction(zk_int32 slot, EventResidentActionBase* action);
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    void DeleteAction(zk_int32 slot);

    ZKKR::ZKAllocator* m_allocator;
    EventResidentActionBase* m_actions[kSlotCount] = {};
};
