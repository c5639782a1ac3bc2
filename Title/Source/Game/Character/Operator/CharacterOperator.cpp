/*
 * Drives one character through whichever manipulator is active and runs its network data
 * alongside. Initialize needs an attached manipulator and an owner before it makes the network
 * data; from then on Update receives and steps the manipulator, and PostUpdate sends.
 * SetControlMode picks the active manipulator, which the input setters talk to, while the Forward
 * functions go to the network manipulator whatever the mode. ReleaseManipulators tears both down
 * and is also run by the destructor.
 */
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

ZKRF::ZKRuntimeClass* CharacterOperator::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<CharacterOperator>();
}

CharacterOperator::~CharacterOperator() {
    // Virtual dispatch no longer reaches derived overrides here, and the qualified name makes that
    // plain.
    CharacterOperator::ReleaseManipulators();
}

void CharacterOperator::Update(const GameFrameRecord& frame) {
    // Incoming data is taken in before the manipulator steps, so the order within a frame is
    // receive, step, send.
    if (m_networkData) m_networkData->ReceiveSync();
    if (m_manipulator) m_manipulator->Update(frame);
}

void CharacterOperator::PostUpdate(const GameFrameRecord& frame) {
    (void)frame;
    if (m_networkData) m_networkData->SendUpdate();
}

bool CharacterOperator::Initialize(zk_uint8* result) {
    (void)result;
    if (!m_manipulator || !m_manipulator->IsAttached()) return false;
    // A repeated call succeeds without making a second object.
    if (m_networkData) return true;
    if (!m_owner) return false;
    ZKKR::ZKAllocator* allocator = m_owner->GetAllocator();
    ChrNetworkDataCtrl* data = NewGameObject<ChrNetworkDataCtrl>(allocator, "ChrNetworkDataCtrl");
    if (!data) return false;
    // m_networkData is set only once Attach has succeeded, so a failure leaves it null and
    // Initialize can be called again.
    if (!data->Attach(m_owner)) {
        DeleteGameObject(allocator, data);
        return false;
    }
    m_networkData = data;
    return true;
}

void CharacterOperator::ShutdownManipulators() {
    if (m_manipulator) m_manipulator->Activate();
}

void CharacterOperator::ReleaseManipulators() {
    // Its own shutdown, not a derived one: the derived operators have already let theirs go when
    // they come here.
    CharacterOperator::ShutdownManipulators();
    if (m_networkData) {
        m_networkData->Detach();
        ZKKR::ZKAllocator* allocator = m_owner ? m_owner->GetAllocator() : nullptr;
        if (allocator) {
            DeleteGameObject(allocator, m_networkData);
        } else {
            delete m_networkData;
            m_networkData = nullptr;
        }
    }
    ReleaseManipulator(m_manipulator);
}

void CharacterOperator::ReleaseManipulator(ChrManipulator*& manipulator) {
    if (!manipulator) return;
    manipulator->Detach();
    // An owner's allocator wins even when it is null, in which case plain delete is used; the
    // manipulator's own is asked only when there is no owner.
    ZKKR::ZKAllocator* allocator = m_owner ? m_owner->GetAllocator() : manipulator->GetAllocator();
    if (allocator) {
        DeleteGameObject(allocator, manipulator);
    } else {
        delete manipulator;
        manipulator = nullptr;
    }
}

// Modes 1 and 2 both select the AI manipulator and differ just in the second mode flag; a value
// outside 0 to 2 changes nothing. The previous manipulator is neither detached nor deleted here.
// If a getter gives null, Update and the input setters do nothing with it, but Initialize fails.
void CharacterOperator::SetControlMode(zk_int32 mode) {
    switch (mode) {
        case 0:
            m_manipulator = GetNetworkManipulator();
            SetModeFlags(false, false);
            break;
        case 1:
            m_manipulator = GetAiManipulator();
            SetModeFlags(true, true);
            break;
        case 2:
            m_manipulator = GetAiManipulator();
            SetModeFlags(true, false);
            break;
        default:
            break;
    }
}

// Reaches the active manipulator only; with none the values are dropped, not kept for later.
void CharacterOperator::SetInputValues(zk_int32 firstValue, zk_int32 secondValue) {
    if (m_manipulator) m_manipulator->SetAiValues(firstValue, secondValue);
}

void CharacterOperator::SetInputFlags(zk_uint8 flags) {
    if (m_manipulator) m_manipulator->SetAiFlag(flags);
}

void CharacterOperator::SetInputSwitch(zk_int32 id, bool on) {
    if (m_manipulator) m_manipulator->SetInputBlock(id, on);
}

// True means that the packet was handed over, not that it was accepted.
bool CharacterOperator::ForwardActionPacket(const void* data, zk_uint32 size) {
    ChrManipulator* network = GetNetworkManipulator();
    if (!network) return false;
    network->ReceiveActionPacket(data, size);
    return true;
}

bool CharacterOperator::ForwardShortActionPacket(const void* data, zk_uint32 size) {
    ChrManipulator* network = GetNetworkManipulator();
    if (!network) return false;
    network->ReceiveShortActionPacket(data, size);
    return true;
}

bool CharacterOperator::ForwardNetworkData(const void* record) {
    ChrManipulator* network = GetNetworkManipulator();
    if (!network) return false;
    network->ReceiveNetworkData(record);
    return true;
}

// Like the other Forward functions this goes past m_manipulator, so a record is handed on even
// while an AI mode is active.
bool CharacterOperator::ForwardAttackRecord(const void* record) {
    ChrManipulator* network = GetNetworkManipulator();
    if (!network) return false;
    network->ReceiveAttackRecord(record);
    return true;
}
