// The base of every state-script controller: starts a machine of its loaded script for a map,
// steps it, stops it and answers the machine's environment queries. A controller is idle until
// Start; Start on a running controller replaces its machine; Stop, destruction and a change of data
// destroy the machine. A machine whose script the data dropped on a reload is destroyed at the
// controller's next call without being stepped. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

class OrvaneData;
namespace Orvane {
class OrvaneMachine;
}

class OrvaneCtrl : public Orvane::OrvaneEventListener, public Orvane::OrvaneEnvironment {
public:
    // The step budget Update gives the machine.
    static constexpr zk_int32 kUpdateBudget = 100;

    OrvaneCtrl();
    ~OrvaneCtrl() override;
    OrvaneCtrl(const OrvaneCtrl&) = delete;
    OrvaneCtrl& operator=(const OrvaneCtrl&) = delete;

    // The base takes no action on external events; derived controllers carry them out.
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    // Steps the machine until it idles (at most kUpdateBudget steps) unless suspended.
    virtual void Update();
    // Stops a running machine first; true when the script had the map and a machine was made.
    virtual bool Start(zk_int32 map);
    // Called after each state change of the controller's machine (and its called children).
    virtual void OnHook(Orvane::OrvaneMachine* machine) { (void)machine; }
    // Every query answers the integer -1; derived controllers answer their own.
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) override;

    // True when a machine was destroyed.
    bool Stop();
    bool IsRunning() const;
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsSuspended() const { return m_suspended; }
    OrvaneData* GetData() const { return m_data; }
    Orvane::OrvaneMachine* GetMachine() const { return m_machine; }

    // Installed on every machine as its state-change callback: hands the machine to the controller
    // that owns it.
    static void HookCallback(Orvane::OrvaneMachine* machine);

protected:
    // Holds one reference to data (null allowed), dropping the old one after stopping the running
    // machine; no change for the same.
    void ReplaceData(OrvaneData* data);

private:
    // Destroys a machine whose script the data has since dropped; true when a machine remains.
    bool KeepsLiveMachine();
    void DestroyMachine();

    OrvaneData* m_data;
    Orvane::OrvaneMachine* m_machine;
    zk_uint32 m_machineSerial;  // the data's project serial when the machine was made
    bool m_suspended;
};
