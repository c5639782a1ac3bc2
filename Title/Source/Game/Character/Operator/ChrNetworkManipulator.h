// The manipulator of a character whose decisions are made on another machine (network players and,
// through the ghost manipulator, ghosts). It has no input device: each frame it reads the
// synchronisation state the character's network data decoded, steers the character towards the
// received position and facing, warps it when it is too far away (beyond 30 units) or has made no
// progress for a second, and raises the request bits the action controllers read. Without received
// data only the record-present bit (group 3 bit 25) can be set and the vectors keep their values.
//
// It also keeps the last 24-byte action record a peer sent (ReceiveNetworkState) and decodes it on
// request (GetReceivedState); the record is outside data of fixed size, read field by field.
//
// Created by the operators of network players and ghosts on the character's allocator; O(1) per
// update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

struct ChrSyncState;

// A peer's action record as it arrived: a 32-bit value, an online id, a packed position of four
// 16-bit values (the fourth a yaw), a 32-bit value and a packed word (bits 0-15, 16-23, 24-26,
// 27-28, 29-31), little-endian.
struct ChrNetActionRecord {
    static constexpr zk_size_t kSize = 24;
    zk_uint8 bytes[kSize] = {};

    // The record of the first kSize bytes; false (out untouched) when fewer are given.
    static bool FromBytes(const void* data, zk_size_t size, ChrNetActionRecord* out);
    // Field by field: the character of the online id (null when the online layer has none or it is
    // no character), the yaw in radians and the packed values.
    void Decode(ChrReceivedState* out) const;
};

class alignas(16) ChrNetworkManipulator : public ChrManipulator {
public:
    static constexpr zk_float32 kWarpDistance = 30.0f;
    static constexpr zk_float32 kStuckRatio = 0.01f;
    // Within this squared distance the character counts as arrived (neither warped nor stuck).
    static constexpr zk_float32 kArrivedDistanceSq = 0.010000001f;
    static constexpr zk_float32 kStuckTime = 1.0f;
    // Request bits it sets.
    static constexpr zk_int32 kBitClimbUp = 2;
    static constexpr zk_int32 kBitClimbDown = 3;
    static constexpr zk_int32 kBitWarp = 4;
    static constexpr zk_int32 kBitRecordPresent = 25;

    explicit ChrNetworkManipulator(ZKKR::ZKAllocator* allocator) : ChrManipulator(allocator) {}

    // The base attach; then the received, ground and last positions become the character's
    // position and the received direction its forward axis.
    bool Attach(CharacterCtrl* character) override;
    void Detach() override;
    void Update(const GameFrameRecord& frame) override;
    void ReceiveNetworkState(const ChrNetActionRecord& record) override;
    // 0 move vector, 1 received facing, 2 steering target, 3 steering facing, 4 warp position,
    // anything else the spare vector.
    Vector4 GetVector(zk_int32 kind) const override;
    // Without a record all zero; otherwise the character of the record's online id (null when the
    // online layer has none or it is no character), the yaw in radians and the packed values.
    void GetReceivedState(ChrReceivedState* out) const override;

    zk_float32 GetStuckTimer() const { return m_stuckTimer; }
    bool HasRecord() const { return m_recordPresent != 0; }
    const Vector4& GetReceivedPosition() const { return m_receivedPosition; }
    const Vector4& GetGroundPosition() const { return m_groundPosition; }
    const Vector4& GetLastPosition() const { return m_lastPosition; }

private:
    void ReadTargets(const ChrSyncState& state);
    void WarpCheck(zk_float32 dt);
    void Steer(zk_float32 dt, const ChrSyncState& state);
    void UpdateFacing(const ChrSyncState& state);
    void Warp(const Vector4& position);

    Vector4 m_moveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_receivedFacing = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_steeringTarget = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_steeringFacing = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 m_warpPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_lastPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_spareVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_receivedPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_groundPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_receivedDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 m_warpDistance = kWarpDistance;
    zk_float32 m_stuckRatio = kStuckRatio;
    zk_float32 m_stuckTimer = 0.0f;
    ChrNetActionRecord m_record;
    zk_uint8 m_recordPresent = 0;
};
