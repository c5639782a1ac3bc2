// The operators of the specially-treated confirmations and the NPC menu, as the
// running game needs them until their menus are built: each keeps the state the manager asks of
// it and logs what it is asked to the game call log ("FeOperator.<operation>").
// CreateFeOperatorStandIn makes the one of a slot (and the real now-loading screen for its slot).
//
// Main thread only; each costs one call per operation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

class FeManager;

// Stand-in for: front end — the specially-treated operator: always idle; a
// confirmation is only kept and logged with its message, and hands no item use on.
class FeSpeciallyTreatedOperatorStandIn : public FeOperatorSpeciallyTreatedBase {
public:
    void OpenConfirmation(zk_int32 messageId, zk_int32 itemId, zk_int32 value) override;
    zk_int32 GetLastMessage() const { return m_lastMessage; }

private:
    zk_int32 m_lastMessage = 0;
};

// Stand-in for: front end — the NPC menu operator: an NPC menu stays open until closed.
class FeNpcMenuOperatorStandIn : public FeOperatorNpcMenuBase {
public:
    explicit FeNpcMenuOperatorStandIn(zk_int32* result) : FeOperatorNpcMenuBase(result) {}
    void Open(zk_int32 request, zk_int32 param) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    zk_int32 GetRequest() const { return m_request; }

private:
    bool m_open = false;
    zk_int32 m_request = 0;
};

// The stand-in operator of a slot on the allocator (FeOperatorAllocation::New), the now-loading
// screen for its slot, or null for the slots it has none for (the HUD, the common operator, the
// in-game menu, the bonfire menu and the staff roll).
FeOperatorBase* CreateFeOperatorStandIn(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager);

// A factory of nothing but those stand-ins, for a game that has no other.
class FeOperatorStandInFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        return CreateFeOperatorStandIn(slot, allocator, manager);
    }
};
