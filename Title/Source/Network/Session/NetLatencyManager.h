// Measures how far each remote member lags behind. On join both sides exchange one ping (type 2)
// and its answer (type 3), which fixes a reference moment on each side; from then on every batch
// carries the sender's time since its reference moment, and the receiver keeps the last ten
// differences to its own time since its reference moment as samples.
#pragma once

#include <deque>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

// What the latency manager asks of the session that owns it.
class NetLatencyOwner {
public:
    virtual ~NetLatencyOwner() = default;
    virtual bool RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) = 0;
    virtual bool UnregisterPacketReceiver(zk_uint8 type) = 0;
    virtual bool SendToMemberUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                       const ZKJT::JTPlayerDataHandle& member) = 0;
    // Sends the member's waiting batch now.
    virtual bool FlushMember(const ZKJT::JTPlayerDataHandle& member) = 0;
};

struct NetLatencyRecord {
    static constexpr zk_uint32 kMaxSamples = 10;

    // Empty: a free record.
    ZKJT::JTPlayerDataHandle member;
    // Milliseconds, oldest first.
    std::deque<zk_uint32> samples;
    // File time of adding the member, then of sending the ping.
    zk_uint64 referenceTime = 0;
    // The latest sample the member reported about the local player, in milliseconds.
    zk_uint32 reported = 0;
    // 0 free, 1 member added (ping due), 2 ping sent, 3 answer received.
    zk_int32 state = 0;
};

class NetLatencyManager : public NetPacketReceiver {
public:
    static constexpr zk_uint32 kRecordCount = 3;
    static constexpr zk_uint32 kPingSize = 8;
    static constexpr zk_uint32 kAnswerSize = 16;
    // A member whose delay exceeds this many milliseconds lags.
    static constexpr zk_uint32 kLagLimit = 5000;

    explicit NetLatencyManager(NetLatencyOwner* owner);
    ~NetLatencyManager() override;
    NetLatencyManager(const NetLatencyManager&) = delete;
    NetLatencyManager& operator=(const NetLatencyManager&) = delete;

    // Once: makes the three records and registers the ping and answer types (minimum state 1).
    bool Initialize();
    bool AddMember(const ZKJT::JTPlayerDataHandle& member);
    bool RemoveMember(const ZKJT::JTPlayerDataHandle& member);
    void ClearAll();
    // Sends the pings that are due.
    void Update();

    // The two values the local side puts in front of a batch to the member, in milliseconds: the
    // time since the reference moment and the newest sample. False unless the answer came.
    bool GetPrefixValues(const ZKJT::JTPlayerDataHandle& member, zk_uint32& elapsed, zk_uint32& latest) const;
    // A received prefix (both values already multiplied by 100). The elapsed value travels as 16
    // bits of hundreds of milliseconds, so it is taken back to the full value nearest to below
    // the local elapsed time before the sample is made. False unless the answer came.
    bool RecordPrefix(const ZKJT::JTPlayerDataHandle& member, zk_uint32 elapsed, zk_uint32 latest);
    // False without a record; with samples after the answer: the member's report and the floored
    // average of the samples; otherwise both 0.
    bool GetLag(const ZKJT::JTPlayerDataHandle& member, zk_uint32& reported, zk_uint32& average) const;
    // GetLag's values against the limit; false for an unknown member.
    bool IsLagging(const ZKJT::JTPlayerDataHandle& member) const;

    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;

    // The state of the member's record (0 without one).
    zk_int32 GetState(const ZKJT::JTPlayerDataHandle& member) const;

private:
    NetLatencyRecord* FindRecord(const ZKJT::JTPlayerDataHandle& member);
    const NetLatencyRecord* FindRecord(const ZKJT::JTPlayerDataHandle& member) const;
    bool SendAndFlush(zk_uint8 type, const void* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& member);
    static zk_uint64 NowFileTime();

    NetLatencyOwner* m_owner;
    NetLatencyRecord* m_records[kRecordCount] = {};
    bool m_registered = false;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};
