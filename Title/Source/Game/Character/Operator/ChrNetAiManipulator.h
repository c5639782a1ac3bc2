// The manipulator of an enemy whose AI runs on another machine: it turns the enemy's synchronised
// position and the AI events its owner sends (type-56 messages) into the same request (group 0),
// action (group 1), hold (group 2) and event (group 3) bits, vectors and commands a local AI
// manipulator would produce, so the enemy's own controllers replay what the owner's AI decided.
//
// Each update it steers towards the synchronised position (placing the enemy at once when it is
// snapRadius or more away, 10 m or 50 m for kind 6000, or when it has made no progress for a
// second), then turns the events received since into input. An event is outside data: byte 0 the
// sender's network index, byte 1 the event type, then the type's fields; it is applied only when
// its type is below 22, its size is the type's own and the enemy is not owned here (only its owner
// speaks for it). A non-finite synchronised position or direction is not followed. While a death
// notice is held, pending events stay pending.
//
// Made by the enemy operator on the character's allocator; every operation is O(1). Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"

struct ChrSyncState;

class alignas(16) ChrNetAiManipulator : public ChrManipulator {
public:
    static constexpr zk_float32 kSnapRadius = 10.0f;
    static constexpr zk_float32 kBigSnapRadius = 50.0f;
    static constexpr zk_int32 kBigSnapKind = 6000;
    static constexpr zk_int32 kEventTypeCount = 22;

    // State bits.
    static constexpr zk_uint8 kStateBigSnap = 0x01;
    static constexpr zk_uint8 kStateFallSent = 0x02;
    static constexpr zk_uint8 kStateDeathHeld = 0x04;
    static constexpr zk_uint8 kStateEventPending = 0x08;
    static constexpr zk_uint8 kStateAttackPending = 0x10;

    explicit ChrNetAiManipulator(ZKKR::ZKAllocator* allocator) : ChrManipulator(allocator) {}
    ~ChrNetAiManipulator() override;

    // The base attach; then the last position is the character's, and kind 6000 takes the big
    // snap radius.
    bool Attach(CharacterCtrl* character) override;
    void Update(const GameFrameRecord& frame) override;
    // The owner's death notice: kept, and held until the character is gone.
    void ReceiveNetworkState(const ChrNetActionRecord& record) override;
    void ReceiveShortActionPacket(const void* data, zk_uint32 size) override;
    // An attack selection: byte 0 of the record, the attack index in bits 0-4 and the event value
    // in bits 5-7; pending until the status record shows that attack taken up.
    void ReceiveAttackRecord(const void* record) override;
    // 2 the target position, 3 the facing, 4 the third vector; zero for any other kind.
    Vector4 GetVector(zk_int32 kind) const override;
    // The target command: kind, target, extra and value.
    void GetTargetInfo(ChrTargetInfo* out) const override;
    // With a death notice held its decoded fields, otherwise a cleared record.
    void GetReceivedState(ChrReceivedState* out) const override;
    // The attack index, the combo index and the event value.
    zk_int32 GetAiValueA() const override { return m_attackByte & 0x1F; }
    zk_int32 GetAiValueB() const override { return (m_attackByte >> 5) & 7; }
    zk_uint8 GetStatusFlag() const override { return static_cast<zk_uint8>((m_eventByte >> 5) & 7); }

    // The event of the type and size (see above); false when it is dropped.
    bool ReceiveEnemyEvent(const zk_uint8* event, zk_uint32 size);
    // The size of an event of the type, 0 for a type that does not exist.
    static zk_uint32 EventSize(zk_uint32 type);

    zk_float32 GetSnapRadius() const { return m_snapRadius; }
    zk_float32 GetStuckTime() const { return m_stuckTime; }
    zk_uint8 GetState() const { return m_state; }
    zk_uint8 GetPendingEvent() const { return static_cast<zk_uint8>(m_eventByte & 0x1F); }
    zk_uint8 GetModeByte() const { return m_modeByte; }
    zk_uint8 GetOneShotBits() const { return m_oneShotBits; }
    const Vector4& GetLastPosition() const { return m_lastPos; }

private:
    bool IsFromOwner() const;
    void FollowSyncedPosition(zk_float32 dt, const ChrSyncState& sync);
    void Snap(const Vector4& position, const Vector4& direction);
    void ApplyEvents();
    void CheckFallRequest(const ChrSyncState& sync);

    Vector4 m_targetPos = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_faceDir = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_aimDir = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_lastPos = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 m_snapRadius = kSnapRadius;
    zk_float32 m_stuckTime = 0.0f;
    ChrNetActionRecord m_deathNotice;
    zk_int32 m_targetId = 0;
    zk_uint8 m_targetKind = 0;
    zk_uint8 m_targetValue = 0;
    zk_uint8 m_targetExtra = 0;
    zk_uint8 m_state = 0;
    zk_uint8 m_eventByte = 0;
    zk_uint8 m_attackByte = 0;
    zk_uint8 m_modeByte = 0;
    zk_uint8 m_oneShotBits = 0;
};
