// The base of every state-script controller: starts a machine of its script project for a map,
// steps it, stops it and answers the machine's environment queries. A controller is idle until
// Start; Start on a running controller replaces its machine; Stop, destruction and a change of data
// hand the machine back to the project it came from. A machine whose project the data dropped on a
// reload ended with it: the controller forgets it and is idle. Main thread only.
#pragma once

#include "Framework/Source/Resource/OrvaneMachine.h"

class OrvaneData;

class OrvaneCtrl : public Orvane::OrvaneEventListener, public Orvane::OrvaneEnvironment {
public:
    // The step budget Update gives the machine.
    static constexpr zk_int32 kUpdateBudget = 100;

    OrvaneCtrl();
    ~OrvaneCtrl() override;
    OrvaneCtrl(const OrvaneCtrl&) = delete;
    OrvaneCtrl& operator=(const OrvaneCtrl&) = delete;

    void OnEvent(Orvane::OrvaneEvent& event) override;
    // One step when a machine runs and the controller is not suspended.
    void Update() override;
    // Stops a running machine first; true when the project had a machine for the map.
    bool Start(zk_int32 map) override;
    // Every query answers the integer -1; derived controllers answer their own.
    void Query(Orvane::OrvaneValue& result, zk_int32 query, const Orvane::OrvaneValue* arguments,
               zk_int32 count) override;

    // True when a machine was handed back.
    bool Stop();
    bool IsRunning() const;
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsSuspended() const { return m_suspended; }
    OrvaneData* GetData() const { return m_data; }
    Orvane::OrvaneMachine* GetMachine() const { return m_machine; }

    // Installed on every machine: passes a machine-side object to its owner's hook.
    static void HookCallback(Orvane::OrvaneHookObject* object);

protected:
    // Holds one reference to data (null allowed), dropping the old one after stopping the running
    // machine; no change for the same.
    void ReplaceData(OrvaneData* data);

private:
    // Forgets a machine whose project the data has since dropped; true when a machine remains.
    bool KeepsLiveMachine();

    OrvaneData* m_data;
    Orvane::OrvaneMachine* m_machine;
    zk_uint32 m_machineSerial;  // the data's project serial when the machine was made
    bool m_suspended;
};

// The game's controllers' common base; the game's queries and commands live in its derived kinds.
class CommonOrvaneCtrl : public OrvaneCtrl {
public:
    void SetData(OrvaneData* data) { ReplaceData(data); }
};
