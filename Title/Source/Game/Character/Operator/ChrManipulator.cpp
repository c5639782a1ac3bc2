/*
 * Looks after the block of request bits behind every manipulator and gives the neutral behaviour
 * that a derived class falls back on. Attach has to come before any bit is written, since it
 * obtains the block, and Detach or the destructor gives it back. Single bits pass through one
 * range-checked pair of helpers, while the whole-group writers use fixed byte offsets that must
 * agree with the ones the header hands to those helpers.
 */
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"

ChrManipulator::~ChrManipulator() {
    ReleaseBits();
    m_character = nullptr;
}

bool ChrManipulator::Attach(CharacterCtrl* character) {
    if (!character) return false;
    m_character = character;
    // Without an allocator, or when the allocation fails, the character stays stored but
    // IsAttached answers false; the caller then has to call Detach, as MakeAttachedManipulator
    // does.
    if (!m_requestBits && m_allocator) {
        m_requestBits = static_cast<zk_uint8*>(m_allocator->AllocateAligned(kRequestBitBytes, 1));
    }
    ClearBits();
    return IsAttached();
}

void ChrManipulator::Detach() {
    ReleaseBits();
    m_character = nullptr;
}

void ChrManipulator::ReleaseBits() {
    if (m_requestBits && m_allocator) m_allocator->Free(m_requestBits);
    // Clearing the pointer lets the destructor run after Detach without freeing the block twice.
    m_requestBits = nullptr;
}

void ChrManipulator::Update(const GameFrameRecord& frame) {
    (void)frame;
}

void ChrManipulator::SetAiValues(zk_int32 firstValue, zk_int32 secondValue) {
    ChrManipulatorInputRecord* record = GetInputRecord();
    if (!record) return;
    record->requestValues[0] = firstValue;
    record->requestValues[1] = secondValue;
}

void ChrManipulator::SetAiFlag(zk_uint8 flag) {
    if (ChrManipulatorInputRecord* record = GetInputRecord()) record->requestFlag = flag;
}

void ChrManipulator::SetInputBlock(zk_int32 index, bool on) {
    (void)index;
    (void)on;
}

void ChrManipulator::ReceiveNetworkData(const void* data) {
    (void)data;
}

void ChrManipulator::ReceiveNetworkState(const ChrNetActionRecord& record) {
    (void)record;
}

void ChrManipulator::ReceiveActionPacket(const void* data, zk_uint32 size) {
    (void)data;
    (void)size;
}

void ChrManipulator::ReceiveShortActionPacket(const void* data, zk_uint32 size) {
    (void)data;
    (void)size;
}

void ChrManipulator::ReceiveAttackRecord(const void* record) {
    (void)record;
}

Vector4 ChrManipulator::GetVector(zk_int32 kind) const {
    (void)kind;
    return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

ChrCameraStick ChrManipulator::GetCameraStick(zk_int32 kind) const {
    (void)kind;
    return ChrCameraStick{};
}

void ChrManipulator::GetAttackCommand(zk_int32 hand, AttackCommand* out) const {
    (void)hand;
    // The out record is reset rather than left alone, so a caller that reuses one does not read
    // the previous answer.
    if (out) *out = AttackCommand{};
}

void ChrManipulator::GetCastCommand(CastCommandHead* out) const {
    if (out) *out = CastCommandHead{};
}

void ChrManipulator::GetSelection(ChrSelectionRecord* out) const {
    if (out) *out = ChrSelectionRecord{};
}

void ChrManipulator::GetTargetInfo(ChrTargetInfo* out) const {
    if (out) *out = ChrTargetInfo{};
}

void ChrManipulator::GetLinkedHandle(ChrLinkedHandle* out) const {
    if (out) *out = ChrLinkedHandle{};
}

void ChrManipulator::GetRemoteDamageData(void* out) const {
    (void)out;
}
void ChrManipulator::GetRemoteHitBackData(void* out) const {
    (void)out;
}
void ChrManipulator::GetRemoteGrabData(void* out) const {
    (void)out;
}
void ChrManipulator::GetRemoteStatusData(void* out) const {
    (void)out;
}

void ChrManipulator::GetReceivedState(ChrReceivedState* out) const {
    if (out) *out = ChrReceivedState{};
}

bool ChrManipulator::IsAttackRequested(bool flag) const {
    (void)flag;
    return false;
}

zk_int32 ChrManipulator::AiQueryA(zk_int32 argument) const {
    (void)argument;
    return 0;
}

zk_uint8 ChrManipulator::GetStatusFlag() const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    // Only the low byte survives: a class value of 0x148 reads as 0x48.
    return status ? static_cast<zk_uint8>(status->classValue & 0xFF) : 0;
}

// Leaves the pair as the caller filled it, unlike the getters that reset theirs.
void ChrManipulator::GetAiPair(ChrAiPair* out) const {
    (void)out;
}

// ---- Request bits

void ChrManipulator::SetBit(zk_int32 firstByte, zk_int32 bitCount, zk_int32 bit, bool on) {
    // The range check keeps a write inside its group: bit 16 of group 0 would otherwise land in
    // byte 2, which belongs to group 1.
    if (!m_requestBits || bit < 0 || bit >= bitCount) return;
    // Bit 17 of group 1 goes to byte 2 + 17 / 8 = 4, with mask 1 << 1 = 0x02.
    zk_uint8& byte = m_requestBits[firstByte + bit / 8];
    const zk_uint8 mask = static_cast<zk_uint8>(1u << (bit % 8));
    byte = static_cast<zk_uint8>(on ? (byte | mask) : (byte & ~mask));
}

bool ChrManipulator::TestBit(zk_int32 firstByte, zk_int32 bitCount, zk_int32 bit) const {
    if (!m_requestBits || bit < 0 || bit >= bitCount) return false;
    return (m_requestBits[firstByte + bit / 8] & (1u << (bit % 8))) != 0;
}

void ChrManipulator::ClearBits() {
    if (m_requestBits) std::memset(m_requestBits, 0, kRequestBitBytes);
}

void ChrManipulator::ClearGroup0() {
    if (m_requestBits) std::memset(m_requestBits, 0, 2);
}

void ChrManipulator::ClearGroup1() {
    if (m_requestBits) std::memset(m_requestBits + 2, 0, 3);
}

void ChrManipulator::SetGroup0(zk_uint16 value) {
    if (!m_requestBits) return;
    // A value of 0x0201 raises bits 0 and 9 of the group and clears its other bits.
    m_requestBits[0] = static_cast<zk_uint8>(value & 0xFF);
    m_requestBits[1] = static_cast<zk_uint8>(value >> 8);
}

void ChrManipulator::SetGroup1(zk_uint16 value, zk_uint8 high) {
    if (!m_requestBits) return;
    m_requestBits[2] = static_cast<zk_uint8>(value & 0xFF);
    m_requestBits[3] = static_cast<zk_uint8>(value >> 8);
    // The separate byte carries bits 16 to 23, so 0x02 here is bit 17.
    m_requestBits[4] = high;
}

void ChrManipulator::SetGroup2(zk_uint32 value) {
    if (!m_requestBits) return;
    // Bit 23 (0x00800000) ends up as 0x80 in byte 5 + 2 = 7, where TestBit2(23) looks for it.
    for (zk_int32 i = 0; i < 4; ++i) m_requestBits[5 + i] = static_cast<zk_uint8>((value >> (8 * i)) & 0xFF);
}
