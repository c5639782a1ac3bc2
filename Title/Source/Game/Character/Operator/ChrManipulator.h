// The source of a character's requests and the interface every kind of input shares: the pad, the
// character's AI or the network fill one 13-byte request-bit record each frame, and the action
// controllers read its bits, vectors and values. The character's operator creates, attaches,
// updates and detaches its manipulators.
//
// The record holds four groups of bits: group 0 bytes 0-1 (16 bits), group 1 bytes 2-4 (24 bits),
// group 2 bytes 5-8 (32 bits) and group 3 bytes 9-12 (32 bits); bit n of a group is bit (n mod 8)
// of the group's byte n div 8. It is allocated on the character's allocator when the manipulator
// attaches, so a detached manipulator (or one whose allocation failed) reads every bit clear and
// ignores writes; bits outside a group do the same. Every bit operation is O(1).
//
// The base answers every query with its neutral value; the derived manipulators override what
// their kind of input knows. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
struct GameFrameRecord;
struct AttackCommand;
struct CastCommandHead;
struct ChrNetActionRecord;

// The two request values and the request flag an input-driving record carries (the AI's, or the
// player AI's orders): what ChrManipulator::SetAiValues and SetAiFlag write.
struct ChrManipulatorInputRecord {
    zk_int32 requestValues[2] = {0, 0};
    zk_uint8 requestFlag = 0;
};

// The camera stick a manipulator reports (x to the right, y up).
struct ChrCameraStick {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
};

// The player's selections: four selection values, whether request counter 28 of the character is
// raised, and whether the current selection can be used.
struct ChrSelectionRecord {
    zk_int32 values[4] = {0, 0, 0, 0};
    zk_uint8 counterRaised = 0;
    zk_uint8 usable = 0;
};

// What a manipulator aims at: a value, the target's handle and two further values.
struct ChrTargetInfo {
    zk_int32 value = -1;
    GameEntityHandle target;
    zk_int32 words[2] = {0, 0};
};

// An entity a remote player is linked with and two bytes that come with it.
struct ChrLinkedHandle {
    GameEntityHandle handle;
    zk_uint8 bytes[2] = {0, 0};
};

// The last action state a network manipulator received: the character it names, a yaw in
// radians and five packed values.
struct ChrReceivedState {
    CharacterCtrl* character = nullptr;
    zk_float32 yaw = 0.0f;
    zk_uint16 value16 = 0;
    zk_uint8 value8 = 0;
    zk_uint8 values[3] = {0, 0, 0};
};

// A pointer with a value that the AI hands to its character, and the angle of a player AI's turn
// request (whose flag byte is the value).
struct ChrAiPair {
    void* pointer = nullptr;
    zk_int32 value = 0;
    zk_float32 amount = 0.0f;
};

class ChrManipulator {
public:
    static constexpr zk_int32 kRequestBitBytes = 13;
    static constexpr zk_int32 kGroup0Bits = 16;
    static constexpr zk_int32 kGroup1Bits = 24;
    static constexpr zk_int32 kGroup2Bits = 32;
    static constexpr zk_int32 kGroup3Bits = 32;

    // The allocator is the character's: the request bits live on it while attached.
    explicit ChrManipulator(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ChrManipulator(const ChrManipulator&) = delete;
    ChrManipulator& operator=(const ChrManipulator&) = delete;
    // Releases the request bits and forgets the character.
    virtual ~ChrManipulator();

    // ---- The interface, in the order every manipulator shares.
    // False for null; otherwise stores the character, allocates and clears the request bits (a
    // failed allocation leaves none) and answers IsAttached. A second attach clears the bits it
    // already has instead of allocating again.
    virtual bool Attach(CharacterCtrl* character);
    virtual void Activate() {}
    // Frees the request bits and forgets the character.
    virtual void Detach();
    // The character and the request bits are both present.
    virtual bool IsAttached() const { return m_character != nullptr && m_requestBits != nullptr; }
    virtual void Update(const GameFrameRecord& frame);
    // Into the input record, when GetInputRecord gives one.
    virtual void SetAiValues(zk_int32 firstValue, zk_int32 secondValue);
    virtual void SetAiFlag(zk_uint8 flag);
    virtual void SetInputBlock(zk_int32 index, bool on);
    virtual void ReceiveNetworkData(const void* data);
    virtual void ReceiveNetworkState(const ChrNetActionRecord& record);
    virtual void ReceiveActionPacket(const void* data, zk_uint32 size);
    virtual void ReceiveShortActionPacket(const void* data, zk_uint32 size);
    virtual void ReceiveAttackRecord(const void* record);
    virtual Vector4 GetVector(zk_int32 kind) const;
    virtual ChrCameraStick GetCameraStick(zk_int32 kind) const;
    // The attack command of a hand (0 or 1) and the cast command's head; zeros in the base.
    virtual void GetAttackCommand(zk_int32 hand, AttackCommand* out) const;
    virtual void GetCastCommand(CastCommandHead* out) const;
    virtual void GetSelection(ChrSelectionRecord* out) const;
    virtual void GetTargetInfo(ChrTargetInfo* out) const;
    virtual void GetLinkedHandle(ChrLinkedHandle* out) const;
    // The base leaves the out records unwritten.
    virtual void GetRemoteDamageData(void* out) const;
    virtual void GetRemoteHitBackData(void* out) const;
    virtual void GetRemoteGrabData(void* out) const;
    virtual void GetRemoteStatusData(void* out) const;
    virtual void GetReceivedState(ChrReceivedState* out) const;
    virtual bool IsAttackRequested(bool flag) const;
    virtual zk_int32 GetActivityCount() const { return 0; }
    virtual zk_int32 NetworkQueryA() const { return 0; }
    virtual zk_int32 NetworkQueryB() const { return 0; }
    virtual zk_int32 GetNetworkIndex() const { return -1; }
    virtual zk_int32 AiQueryA(zk_int32 argument) const;
    virtual bool NetworkQueryC() const { return false; }
    virtual bool HasLockTarget() const { return false; }
    virtual zk_int32 GetAiValueA() const { return 0; }
    virtual zk_int32 GetAiValueB() const { return 0; }
    // The low byte of the character's class value (what an enemy's weapon controller fills from
    // byte 72 of its parameter row); 0 without a character.
    virtual zk_uint8 GetStatusFlag() const;
    // The weapon slot the manipulator asks for while its action bit 0 or 1 is raised; 0 here.
    virtual zk_int32 GetRequestedWeaponSlot() const { return 0; }
    virtual void GetAiPair(ChrAiPair* out) const;
    virtual bool GetToggleA() const { return false; }
    virtual bool GetToggleB() const { return false; }
    virtual bool GetCommandFlag() const { return false; }
    virtual ChrManipulatorInputRecord* GetInputRecord() const { return nullptr; }

    // ---- The request bits.
    void SetBit0(zk_int32 bit, bool on) { SetBit(0, kGroup0Bits, bit, on); }
    void SetBit1(zk_int32 bit, bool on) { SetBit(2, kGroup1Bits, bit, on); }
    void SetBit2(zk_int32 bit, bool on) { SetBit(5, kGroup2Bits, bit, on); }
    void SetBit3(zk_int32 bit, bool on) { SetBit(9, kGroup3Bits, bit, on); }
    bool TestBit0(zk_int32 bit) const { return TestBit(0, kGroup0Bits, bit); }
    bool TestBit1(zk_int32 bit) const { return TestBit(2, kGroup1Bits, bit); }
    // Group 2's readers test it as a plain bit set.
    bool TestBit2(zk_int32 bit) const { return TestBit(5, kGroup2Bits, bit); }
    bool TestBit3(zk_int32 bit) const { return TestBit(9, kGroup3Bits, bit); }
    // All 13 bytes 0; every update starts with it.
    void ClearBits();
    void ClearGroup0();
    void ClearGroup1();
    void ClearBit2(zk_int32 bit) { SetBit2(bit, false); }
    // Little-endian into bytes 0-1; bytes 2-3 and byte 4; bytes 5-8.
    void SetGroup0(zk_uint16 value);
    void SetGroup1(zk_uint16 value, zk_uint8 high);
    void SetGroup2(zk_uint32 value);
    // The 13 bytes, or null while detached.
    const zk_uint8* GetRequestBits() const { return m_requestBits; }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    void SetBit(zk_int32 firstByte, zk_int32 bitCount, zk_int32 bit, bool on);
    bool TestBit(zk_int32 firstByte, zk_int32 bitCount, zk_int32 bit) const;
    void ReleaseBits();

    ZKKR::ZKAllocator* m_allocator;
    CharacterCtrl* m_character = nullptr;
    zk_uint8* m_requestBits = nullptr;
};
