// The conditions an event script waits on in its current state, in numbered groups, and the results
// of those groups as this machine and its session peers recorded them, one record per state path.
// Groups 0-7 are true when any condition is, 8-15 when all are (newest condition first, stopping at
// the first deciding one). Results carry a generation (the task's run sequence) compared with
// wrap-around, so a late starter can adopt newer results and stale ones are refused.
//
// Contract: main thread only. Evaluation is O(conditions); result look-ups O(records), one record
// per state path the task ever reached.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EventTaskCtrl;

// One condition of a group; the group owns it and deletes it.
class EventConditionBase {
public:
    virtual ~EventConditionBase() = default;
    virtual bool Evaluate() = 0;
    EventConditionBase* next = nullptr;
};

class EventConditionGroup {
public:
    virtual ~EventConditionGroup();
    EventConditionGroup* next = nullptr;
    EventConditionBase* first = nullptr;
    zk_int32 serial = -1;
    zk_uint8 number = 0;
    zk_uint8 result = 0;

    // 0-7: any condition true (empty: false); 8-15: all true (empty: true).
    bool Evaluate() const;
};

class EventConditionHolder {
public:
    static constexpr zk_size_t kPathLength = 6;
    static constexpr zk_uint8 kNoGeneration = 0xFF;
    static constexpr zk_uint16 kHostNetworkId = 0x7F00;
    static constexpr zk_size_t kPayloadSize = 12;
    // The most records a holder keeps before results received for further state paths are
    // refused: a script reaches far fewer paths, while a peer could name any of 2^48.
    static constexpr zk_int32 kMaxRecords = 1024;
    // The condition packets of the event peer sync: result, decision (to the host), resync.
    static constexpr zk_uint8 kPacketResult = 68;
    static constexpr zk_uint8 kPacketDecision = 69;
    static constexpr zk_uint8 kPacketResync = 70;
    // Record kinds: this machine's result, then those received with packets 68, 69 and 70.
    static constexpr zk_uint8 kKindLocal = 0;
    // Answers of GetGroupResult.
    static constexpr zk_int32 kGroupFalse = 0;
    static constexpr zk_int32 kGroupLocallyTrue = 1;
    static constexpr zk_int32 kGroupDecided = 2;

    struct Path {
        zk_uint8 bytes[kPathLength] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        bool operator==(const Path& other) const;
        bool operator!=(const Path& other) const { return !(*this == other); }
    };

    struct Record {
        Record* next = nullptr;
        zk_uint8 kind = 1;
        zk_uint8 generation = kNoGeneration;
        Path path;
        zk_uint16 mask = 0;
        zk_uint16 sender = kHostNetworkId;
    };

    // The 12-byte little-endian payload of packets 68-70 and of the join snapshot.
    struct Payload {
        zk_uint8 taskIndex = 0;
        zk_uint8 generation = kNoGeneration;
        Path path;
        zk_uint16 mask = 0;
        zk_uint16 sender = kHostNetworkId;
        void Write(zk_uint8 (&out)[kPayloadSize]) const;
        // False for fewer than 12 bytes.
        static bool Read(const zk_uint8* bytes, zk_size_t size, Payload* out);
    };

    // Generation g is newer than h with wrap-around (a distance of 1 to 127 ahead).
    static bool IsNewer(zk_uint8 g, zk_uint8 h);
    // g equals t or is newer; 0xFF never counts.
    static bool IsCurrent(zk_uint8 g, zk_uint8 t);

    explicit EventConditionHolder(EventTaskCtrl* task) : m_task(task) {}
    virtual ~EventConditionHolder();
    EventConditionHolder(const EventConditionHolder&) = delete;
    EventConditionHolder& operator=(const EventConditionHolder&) = delete;

    // Takes the condition. A group number above 15 (no mask bit to hold it) and a condition for an
    // existing group under another state path are deleted; otherwise the condition joins its group
    // (made at need) and the path becomes the holder's.
    void AddCondition(zk_int32 group, EventConditionBase* condition, const Path& path);
    // True without groups; else the groups are evaluated afresh and the answer is whether any was true.
    bool EvaluateGroups();
    // Evaluates group n unless it was at this serial; only adds its mask bit.
    void EvaluateGroup(zk_int32 n);
    zk_int32 GetGroupResult(zk_int32 n) const;
    zk_int32 GetRecordCount() const { return m_recordCount; }
    bool HasNews();
    zk_uint8 FindLatestGeneration(zk_uint8 t) const;
    void RecordResult(zk_uint8 kind, zk_uint8 generation, const Path& path, zk_uint16 mask, zk_uint16 sender);
    void PublishLocalResult();
    void ClearGroups();
    void ResetSender();
    // Packets 68, 69 and 70 (record kinds 1, 2, 3); other kinds and short payloads are ignored.
    void OnConditionPacket(zk_uint8 packet, const zk_uint8* payload, zk_size_t size);
    // The IsSynchronisedGroupTrue query's reading of group n (sets the synchronised-query flag).
    bool ReadSynchronisedGroup(zk_int32 n);
    // Appends one payload per record, stamped with the task index; the count written (at most max).
    zk_size_t CollectResults(Payload* out, zk_size_t max, zk_uint8 taskIndex) const;
    bool CanSync() const;
    // Forgets the groups and the run state of a stopped script (the records stay).
    void Reset() { ClearGroups(); }

    bool HasGroups() const { return m_groups != nullptr; }
    const EventConditionGroup* GetGroups() const { return m_groups; }
    const Record* GetRecords() const { return m_records; }
    const Path& GetPath() const { return m_path; }
    zk_uint16 GetMask() const { return m_mask; }
    zk_uint16 GetSender() const { return m_sender; }
    bool IsDecisionSent() const { return m_decisionSent != 0; }

    // The local player's network id, the host's when offline or without player manager.
    static zk_uint16 LocalNetworkId();

private:
    EventConditionGroup* FindGroup(zk_int32 n) const;
    Record* FindRecord(const Path& path) const;
    zk_uint8 TaskGeneration() const;
    void Send(zk_uint8 packet, zk_uint16 sender, bool toHost);
    void SendResult() { Send(kPacketResult, m_sender, false); }
    void SendResync() { Send(kPacketResync, m_sender, false); }
    void SendDecision();

    EventTaskCtrl* m_task;
    EventConditionGroup* m_groups = nullptr;
    Record* m_records = nullptr;
    zk_int32 m_recordCount = 0;
    zk_int32 m_serial = 0;
    Path m_path;
    zk_uint16 m_mask = 0;
    zk_uint16 m_sender = kHostNetworkId;
    zk_uint8 m_decisionSent = 0;
    zk_uint8 m_news = 0;
    zk_uint8 m_synchronisedQuery = 0;
};
