// An observer of state changes: the map state-act manager sends the decided, requested and shared
// states to the other players and keeps the notified ones. Every slot does nothing in the base.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/StateAct/StateActTypes.h"

class IStateActEntity;

class StateActEventListener {
public:
    virtual ~StateActEventListener() {}
    // The object entered a state with the notify flag (once its action is over, or at once).
    virtual void OnStateNotified(IStateActEntity* entity, zk_uint8 state) {
        (void)entity;
        (void)state;
    }
    virtual void OnMarkedStateEntered(IStateActEntity* entity) { (void)entity; }
    virtual void OnMarkedStateLeft(IStateActEntity* entity) { (void)entity; }
    virtual void OnStateDecided(const StateActDecisionRecord& record) { (void)record; }
    virtual void OnStateRequested(const StateActDecisionRecord& record) { (void)record; }
    virtual void OnStateShared(const StateActSharedRecord& record) { (void)record; }
};
