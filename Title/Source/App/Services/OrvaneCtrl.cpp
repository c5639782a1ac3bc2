/*
 * Runs one script machine at a time on behalf of a map. Start has the data's project create the
 * machine and hooks this object up as its listener and environment; Stop unhooks it and gives it
 * back. The project serial saved by Start is compared before the machine is used again, because a
 * reload can end the machine while m_machine still points at it.
 */
#include "Title/Source/App/Services/OrvaneCtrl.h"

#include "Framework/Source/Resource/OrvaneData.h"

OrvaneCtrl::OrvaneCtrl() : m_data(nullptr), m_machine(nullptr), m_machineSerial(0), m_suspended(false) {}

OrvaneCtrl::~OrvaneCtrl() {
    Stop();
    ReplaceData(nullptr);
}

void OrvaneCtrl::ReplaceData(OrvaneData* data) {
    if (data == m_data) return;
    // Stops while m_data is still the old data, since Stop takes the project that destroys the
    // machine from there.
    Stop();
    if (data != nullptr) data->AddRef();
    OrvaneData* old = m_data;
    m_data = data;
    if (old != nullptr) old->Unref();
}

void OrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event) { event.Handle(); }

bool OrvaneCtrl::KeepsLiveMachine() {
    if (m_machine != nullptr && (m_data == nullptr || m_data->GetProjectSerial() != m_machineSerial))
        m_machine = nullptr;
    return m_machine != nullptr;
}

void OrvaneCtrl::Update() {
    if (KeepsLiveMachine() && !m_suspended) m_machine->Step(kUpdateBudget);
}

bool OrvaneCtrl::Start(zk_int32 map) {
    Stop();
    Orvane::OrvaneProject* project = m_data != nullptr ? m_data->GetProject() : nullptr;
    if (project == nullptr || !project->HasStateMachine(map)) return false;
    m_machine = project->CreateMachine(map, this);
    if (m_machine == nullptr) return false;
    m_machineSerial = m_data->GetProjectSerial();
    m_machine->AddListener(this);
    m_machine->SetEnvironment(this);
    m_machine->SetHookCallback(&OrvaneCtrl::HookCallback);
    return true;
}

bool OrvaneCtrl::Stop() {
    // A true answer also proves m_data non-null, so the next line needs no check.
    if (!KeepsLiveMachine()) return false;
    Orvane::OrvaneProject* project = m_data->GetProject();
    m_machine->RemoveListener(this);
    m_machine->SetEnvironment(nullptr);
    project->DestroyMachine(m_machine);
    m_machine = nullptr;
    return true;
}

bool OrvaneCtrl::IsRunning() const {
    return m_machine != nullptr && m_data != nullptr && m_data->GetProjectSerial() == m_machineSerial &&
           m_machine->IsRunning();
}

void OrvaneCtrl::Query(Orvane::OrvaneValue& result, zk_int32 query, const Orvane::OrvaneValue* arguments,
                       zk_int32 count) {
    (void)query;
    (void)arguments;
    (void)count;
    result.type = Orvane::OrvaneValue::kInteger;
    result.integer = -1;
}

// Being static, it can be installed as a plain function pointer; the object's owner leads back to
// the instance.
void OrvaneCtrl::HookCallback(Orvane::OrvaneHookObject* object) {
    if (object != nullptr && object->owner != nullptr) object->owner->OnHook(object);
}
