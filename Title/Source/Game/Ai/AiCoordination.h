// Target coordination: when several AIs attack one character only some of them press in. Ten
// records, one per coordinated target character, collect the members of the AIs that target it;
// each frame a record whose target moved (or whose refresh time ran out) gives every member a
// role 0-3 from the members' order, their widths and three limits re-rolled every 15 s. The block
// also holds the 52-value cache of shared AI parameters. Fixed storage inside the AI manager;
// members link through their own records; nothing allocates. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Target/TargetRef.h"

class AiCoordinationRecord;
class ChrAi;
class XorShiftRandom;

// What coordination reads and writes of an AI's member record: its two links, its AI and target,
// the role and record it is given, the key and width that order and weigh it, its bucket (0..4)
// and the bytes the scripts set that other members count.
struct AiCoordinationMember {
    static constexpr zk_int32 kMemberByteCount = 8;
    AiCoordinationMember* next = nullptr;
    AiCoordinationMember* bucketNext = nullptr;
    ChrAi* ai = nullptr;
    TargetRef target;
    zk_uint32 role = 0;
    AiCoordinationRecord* owner = nullptr;
    zk_float32 sortKey = 0.0f;
    zk_float32 width = 0.0f;
    zk_int32 bucket = 0;
    zk_uint8 memberBytes[kMemberByteCount] = {};
};

class AiCoordinationRecord {
public:
    static constexpr zk_int32 kBucketCount = 5;
    static constexpr zk_int32 kMemberSlotCount = 9;
    static constexpr zk_int32 kLimitCount = 3;
    static constexpr zk_float32 kLimitPeriod = 15.0f;
    static constexpr zk_float32 kAlertTime = 10.0f;
    // Members whose height differs from the target's by this much do not press in while alerted.
    static constexpr zk_float32 kHeightGap = 2.0f;

    struct Limit {
        zk_float32 limit = 0.0f;
        zk_uint32 role = 0;
    };

    AiCoordinationRecord() { Clear(); }
    AiCoordinationRecord(const AiCoordinationRecord&) = delete;
    AiCoordinationRecord& operator=(const AiCoordinationRecord&) = delete;

    // The construction defaults: not in use, no target, no members, threshold 25, period 5,
    // widths 120, 160 and 220.
    void Clear();
    void SetMemberSlot(zk_int32 index, AiCoordinationMember* member);
    // False without a target; else whether the slot holds a member other than member.
    bool IsMemberSlotTakenByOther(zk_int32 index, const AiCoordinationMember* member) const;
    // The members other than except whose byte index equals value.
    zk_int32 CountMembersWith(zk_int32 index, zk_uint8 value, const AiCoordinationMember* except) const;
    // The limits from the widths and two draws: a/2 + u1 b/2, (a + b)/2 + u2 (c - a)/2, c; the
    // re-roll timer gains 15 s.
    void RollLimits(XorShiftRandom& random);

    AiCoordinationRecord* next = nullptr;
    AiCoordinationRecord* previous = nullptr;
    zk_uint8 inUse = 0;
    TargetRef target;
    AiCoordinationMember* members = nullptr;
    AiCoordinationMember* buckets[kBucketCount] = {};
    zk_float32 refreshTimer = 0.0f;
    AiCoordinationMember* memberSlots[kMemberSlotCount] = {};
    Vector4 storedPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 moveThresholdSq = 25.0f;
    zk_float32 refreshPeriod = 5.0f;
    zk_float32 widthA = 120.0f;
    zk_float32 widthB = 160.0f;
    zk_float32 widthC = 220.0f;
    Limit limits[kLimitCount];
    zk_float32 limitTimer = 0.0f;
    zk_float32 alertTimer = 0.0f;
    Vector4 alertPoint = {0.0f, 0.0f, 0.0f, 0.0f};
};

class AiCoordination {
public:
    static constexpr zk_int32 kRecordCount = 10;
    static constexpr zk_int32 kSharedCacheCount = 52;

    // random: the world's generator the limits draw from (null: every draw is 0).
    explicit AiCoordination(XorShiftRandom* random = nullptr) : m_random(random) { Init(); }
    // Members that outlive the coordination are left in no record.
    ~AiCoordination() { ResetAll(); }
    AiCoordination(const AiCoordination&) = delete;
    AiCoordination& operator=(const AiCoordination&) = delete;

    // No active records, every record at its construction defaults, the cache zeroed.
    void Init();
    // Every record's target cleared, not in use, its members and buckets emptied.
    void ResetAll();
    // False for null, a member already in a record, a member without a target or a target that is
    // not a character, or when all ten records are in use.
    bool AddMember(AiCoordinationMember* member);
    bool RemoveMember(AiCoordinationMember* member);
    void Update(zk_float32 dt);
    // The cached value of row id 2000 + 100 group + index (0 outside group 0..4, index 0..6).
    zk_float32 GetSharedValue(zk_int32 group, zk_int32 index) const;

    AiCoordinationRecord* GetActiveList() const { return m_activeList; }
    AiCoordinationRecord& GetRecord(zk_int32 index) { return m_records[index]; }
    const AiCoordinationRecord& GetRecord(zk_int32 index) const { return m_records[index]; }
    zk_float32* GetSharedCache() { return m_sharedCache; }
    const zk_float32* GetSharedCache() const { return m_sharedCache; }
    // The cache entry of the row id, or 0 when the id is not cached.
    zk_float32 GetCachedValue(zk_int32 rowId) const;
    void SetRandom(XorShiftRandom* random) { m_random = random; }

    // One record's step; false when its target is gone.
    bool UpdateRecord(AiCoordinationRecord& record, zk_float32 dt);

private:
    void OpenRecord(AiCoordinationRecord& record, TargetCtrl* target);
    void Join(AiCoordinationRecord& record, AiCoordinationMember* member);
    static bool RemoveFrom(AiCoordinationRecord& record, AiCoordinationMember* member);
    void CloseRecord(AiCoordinationRecord& record);
    void RebuildActiveList();

    AiCoordinationRecord* m_activeList = nullptr;
    AiCoordinationRecord m_records[kRecordCount];
    zk_float32 m_sharedCache[kSharedCacheCount] = {};
    XorShiftRandom* m_random;
};
