/*
 * Ties one script machine to the data it was made from. Start records the data's project serial,
 * and a later mismatch means the script was replaced, so KeepsLiveMachine destroys the machine
 * before Update or Stop would use it. The machine calls back into the controller as listener,
 * environment and state-change hook.
 */
#include "Title/Source/Game/Services/OrvaneCtrl.h"

#include "Framework/Source/Resource/OrvaneData.h"
#include "Orvane/Source/Interface/OrvaneMachine.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

OrvaneCtrl::OrvaneCtrl() : m_data(nullptr), m_machine(nullptr), m_machineSerial(0), m_suspended(false) {}

OrvaneCtrl::~OrvaneCtrl() {
    Stop();
    ReplaceData(nullptr);
}

void OrvaneCtrl::ReplaceData(OrvaneData* data) {
    if (data == m_data) return;
    // The machine goes first, while m_data is still the data it came from; the new reference is
    // then taken before the old one is dropped.
    Stop();
    if (data != nullptr) data->AddRef();
    OrvaneData* old = m_data;
    m_data = data;
    if (old != nullptr) old->Unref();
}

void OrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    (void)event;
    (void)machine;
}

void OrvaneCtrl::DestroyMachine() {
    Orvane::OrvaneMachine* machine = m_machine;
    // Cleared first, so a callback during teardown finds no machine here. Callers must have
    // checked for null.
    m_machine = nullptr;
    machine->RemoveListener(this);
    machine->SetEnvironment(nullptr);
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
}

bool OrvaneCtrl::KeepsLiveMachine() {
    // The machine's records went with the old script; destroying it touches only its own memory.
    if (m_machine != nullptr && (m_data == nullptr || m_data->GetProjectSerial() != m_machineSerial))
        DestroyMachine();
    return m_machine != nullptr;
}

void OrvaneCtrl::Update() {
    if (KeepsLiveMachine() && !m_suspended) m_machine->UpdateUntilIdle(kUpdateBudget);
}

bool OrvaneCtrl::Start(zk_int32 map) {
    Stop();
    Orvane::OrvaneScriptHandle* handle = m_data != nullptr ? m_data->GetScriptHandle() : nullptr;
    if (handle == nullptr || !handle->HasMap(map)) return false;
    m_machine = handle->CreateMachine(map, this, false);
    if (m_machine == nullptr) return false;
    m_machineSerial = m_data->GetProjectSerial();
    m_machine->AddListener(this);
    m_machine->SetEnvironment(this);
    m_machine->SetStateChangeCallback(&OrvaneCtrl::HookCallback);
    return true;
}

bool OrvaneCtrl::Stop() {
    // A stale machine is destroyed inside the test and answers false.
    if (!KeepsLiveMachine()) return false;
    DestroyMachine();
    return true;
}

bool OrvaneCtrl::IsRunning() const {
    // Being const, this cannot destroy a stale machine, so it compares the serials itself.
    return m_machine != nullptr && m_data != nullptr && m_data->GetProjectSerial() == m_machineSerial &&
           m_machine->IsRunning();
}

Orvane::OrvaneValue OrvaneCtrl::Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) {
    (void)query;
    (void)machine;
    return Orvane::OrvaneValue::FromInt(-1);
}

void OrvaneCtrl::HookCallback(Orvane::OrvaneMachine* machine) {
    if (machine == nullptr || machine->GetOwner() == nullptr) return;
    // The cast holds only while machines with this callback are owned by an OrvaneCtrl.
    static_cast<OrvaneCtrl*>(machine->GetOwner())->OnHook(machine);
}
