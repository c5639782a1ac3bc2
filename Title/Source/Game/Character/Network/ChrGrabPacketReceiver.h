// Hands a grab started on another peer to the character manager's grab synchroniser (packet 50,
// 44 + 68n bytes with n at most 3); packet 51 is registered and ignored. A record from a peer that
// does not own the grabbing character, with a size outside that form, or with entry values that
// are not finite, is dropped.
//
// Wire form: 0 grabbing id, 4 grabbed id, 8 four int32 (grab id, GrabParam id, the grabbing and
// the grabbed side's grab states), 24 two int16, 28 and 36 the two sides' packed placements, then
// entry i at 44 + 68i: {int32 id, 13 floats, three int32}. Only entries up to the last one with a
// non-zero id are sent.
//
// Installed by the character manager; main thread only; each packet is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;

struct ChrGrabSyncEntry {
    zk_int32 id = 0;
    zk_float32 values[13] = {};
    zk_int32 words[3] = {};
};

// A grab as the peers exchange it; side 0 is the grabbing character, side 1 the grabbed one.
struct ChrGrabSyncRecord {
    static constexpr zk_uint32 kMaxEntries = 3;
    CharacterCtrl* grabber = nullptr;
    CharacterCtrl* grabbed = nullptr;
    zk_int32 grabId = 0;
    zk_int32 grabParamId = 0;
    zk_int32 grabStates[2] = {0, 0};
    zk_int16 shorts[2] = {0, 0};
    Vector4 positions[2] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    zk_float32 angles[2] = {0.0f, 0.0f};
    ChrGrabSyncEntry entries[kMaxEntries];
};

class ChrGrabPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeRecord = 50;
    static constexpr zk_uint8 kTypeIgnored = 51;
    static constexpr zk_size_t kHeadSize = 44;
    static constexpr zk_size_t kEntrySize = 68;
    static constexpr zk_size_t kMaxSize = kHeadSize + kEntrySize * ChrGrabSyncRecord::kMaxEntries;

    ChrGrabPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
};

// The bytes of the record (at most kMaxSize); answers the size.
zk_size_t PackGrabPacket(const ChrGrabSyncRecord& record, zk_uint8 (&out)[ChrGrabPacketReceiver::kMaxSize]);
// False for a size outside 44 + 68n (n at most 3), characters that do not resolve or entry values
// that are not finite; out is then unspecified.
bool UnpackGrabPacket(const zk_uint8* body, zk_size_t size, ChrGrabSyncRecord* out);
// Packet 50 to all peers; false without a session or when the send fails.
bool SendGrabPacket(const ChrGrabSyncRecord& record);
// The record of a local grab that has just started (both sides' states and placements), sent.
bool SendGrabStart(zk_int32 grabId, CharacterCtrl* grabber, CharacterCtrl* grabbed, zk_int32 grabParamId);
