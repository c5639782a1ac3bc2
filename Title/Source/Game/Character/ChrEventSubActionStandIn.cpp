/*
 * Gives the sub-action interface neutral defaults, and a fake that answers from its public fields.
 * The factory hands out the fake through the base pointer, so callers work with the virtual
 * methods alone. In the fake, Accept, SetupApproach, Reset and the phase enters and exits add
 * their names to calls in order, while the phase updates and the other queries add none. A test
 * steers the phases through nextPhase and reads calls afterwards.
 */
#include "Title/Source/Game/Character/ChrEventSubActionStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"

ChrEventSubActionCtrl::~ChrEventSubActionCtrl() = default;
zk_int32 ChrEventSubActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest&) {
    return 0;
}
zk_float32 ChrEventSubActionCtrl::GetPlayRate(const ChrEventContext&) {
    return 1.0f;
}
zk_int32 ChrEventSubActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32) {
    return 0;
}
void ChrEventSubActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext&) {
    // Only these two flags are written; useFacing and both vectors keep what the caller put there.
    approach->usePosition = 0;
    approach->placeAtOnce = 0;
}
void ChrEventSubActionCtrl::GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext&) {
    // The positions are left untouched, so they mean nothing until valid has been checked.
    hands->valid = 0;
}
bool ChrEventSubActionCtrl::IsApproachReady(ChrEventApproach*, const ChrEventContext&) {
    return false;
}
bool ChrEventSubActionCtrl::IsCancellable() {
    return true;
}
void ChrEventSubActionCtrl::Reset() {
    // Both marks live in the object, so without this a release or cancel request would carry over
    // into its next use.
    m_released = 0;
    m_cancel = 0;
}
void ChrEventSubActionCtrl::EnterPhase2(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase2(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase2(const ChrEventContext&) {}
void ChrEventSubActionCtrl::EnterPhase3(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase3(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase3(const ChrEventContext&) {}
void ChrEventSubActionCtrl::EnterPhase4(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase4(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase4(const ChrEventContext&) {}
void ChrEventSubActionCtrl::EnterPhase5(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase5(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase5(const ChrEventContext&) {}

zk_int32 ChrEventSubActionFake::Accept(CharacterCtrl*, const ChrEventRequest&) {
    calls.push_back("Accept");
    return acceptAnswer;
}
zk_float32 ChrEventSubActionFake::GetPlayRate(const ChrEventContext& context) {
    // The context is copied with its raw pointers, so the character and target in it are usable
    // only while those objects live. SetupApproach overwrites the same field.
    lastContext = context;
    return playRate;
}
zk_int32 ChrEventSubActionFake::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32) {
    return motionVariant;
}
void ChrEventSubActionFake::SetupApproach(ChrEventApproach* out, const ChrEventContext& context) {
    calls.push_back("SetupApproach");
    lastContext = context;
    *out = approach;
}
void ChrEventSubActionFake::GetHandTargets(ChrEventHandTargets* out, const ChrEventContext&) {
    *out = hands;
}
bool ChrEventSubActionFake::IsApproachReady(ChrEventApproach*, const ChrEventContext&) {
    return approachAgain;
}
void ChrEventSubActionFake::Reset() {
    calls.push_back("Reset");
    // The base call clears the released and cancel marks; the prepared answers, calls and
    // lastContext survive a reset.
    ChrEventSubActionCtrl::Reset();
}
void ChrEventSubActionFake::EnterPhase2(const ChrEventContext&) {
    calls.push_back("EnterPhase2");
}
zk_int32 ChrEventSubActionFake::UpdatePhase2(const ChrEventContext&) {
    // The index is the phase less 2. By default each update answers its own phase, here 2; setting
    // nextPhase[0] to 3 makes phase 2 answer 3.
    return nextPhase[0];
}
void ChrEventSubActionFake::ExitPhase2(const ChrEventContext&) {
    calls.push_back("ExitPhase2");
}
void ChrEventSubActionFake::EnterPhase3(const ChrEventContext&) {
    calls.push_back("EnterPhase3");
}
zk_int32 ChrEventSubActionFake::UpdatePhase3(const ChrEventContext&) {
    return nextPhase[1];
}
void ChrEventSubActionFake::ExitPhase3(const ChrEventContext&) {
    calls.push_back("ExitPhase3");
}
void ChrEventSubActionFake::EnterPhase4(const ChrEventContext&) {
    calls.push_back("EnterPhase4");
}
zk_int32 ChrEventSubActionFake::UpdatePhase4(const ChrEventContext&) {
    return nextPhase[2];
}
void ChrEventSubActionFake::ExitPhase4(const ChrEventContext&) {
    calls.push_back("ExitPhase4");
}
void ChrEventSubActionFake::EnterPhase5(const ChrEventContext&) {
    calls.push_back("EnterPhase5");
}
zk_int32 ChrEventSubActionFake::UpdatePhase5(const ChrEventContext&) {
    return nextPhase[3];
}
void ChrEventSubActionFake::ExitPhase5(const ChrEventContext&) {
    calls.push_back("ExitPhase5");
}

ChrEventSubActionCtrl* CreateChrEventSubAction(zk_int32 slot, ZKKR::ZKAllocator* allocator) {
    // The slot is just stored: it neither picks a type nor is checked against a range.
    return new (allocator) ChrEventSubActionFake(slot);
}

// Pass the allocator the member was created with. The virtual destructor lets deletion through the
// base pointer reach the fake's own vector.
void DestroyChrEventSubAction(ChrEventSubActionCtrl* member, ZKKR::ZKAllocator* allocator) {
    ZKKR::DeleteObject(member, allocator);
}
