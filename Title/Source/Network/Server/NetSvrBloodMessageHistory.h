// The player's blood messages: the own messages (kept in the save data) and the messages the
// player has read, each list bounded by its capacity from the network parameters.
//
// Contract: main thread only. Load reads only within the given bytes and leaves the lists
// untouched when it fails.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageAppData.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

// One message as the history keeps it. The sign handle is 0 when the message is not placed and
// is never saved.
struct BloodMessageInfo {
    zk_uint8 valid = 0;
    zk_uint32 messageId = 0;
    zk_uint32 signHandle = 0;
    NetSvrSignPlacement placement;
    BloodMessageContent content;
    zk_uint32 ratingCount = 0;
    zk_uint8 floorIndex = 0;
};

// Told the new rating count of a placed message's sign.
class INetSvrBloodMessageSignCounter {
public:
    virtual ~INetSvrBloodMessageSignCounter() = default;
    virtual void SetSignRatingCount(zk_uint32 signHandle, zk_uint32 count) = 0;
};

class NetSvrBloodMessageHistory : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kListVersion = 5;
    static constexpr zk_uint32 kRecordVersion = 5;
    static constexpr zk_uint32 kOlderRecordVersion = 4;
    static constexpr zk_uint32 kRecordSize = 50;
    static constexpr zk_uint32 kOlderRecordSize = 49;
    static constexpr zk_uint32 kHeaderSize = 8;

    NetSvrBloodMessageHistory(zk_uint32 ownCapacity, zk_uint32 readCapacity);
    ~NetSvrBloodMessageHistory() override;

    void SetSignCounter(INetSvrBloodMessageSignCounter* counter) { m_counter = counter; }
    // New bounds for both lists (the parameters arrived after the history was made). Records a
    // smaller bound leaves over stay until they are removed; a full list takes no new own record.
    void SetCapacities(zk_uint32 ownCapacity, zk_uint32 readCapacity);

    // Appends while below capacity; a full list ignores the record.
    void AddOwn(const BloodMessageInfo& record);
    // Removes the first own record with that id.
    void RemoveOwn(zk_uint32 messageId);
    // Moves a record of a known id to the end; a full list drops its oldest first.
    void AddRead(const BloodMessageInfo& record);
    // Adds one rating to the own and the read record of that id and tells their signs.
    void CountRating(zk_uint32 messageId);
    void SetSignHandle(zk_uint32 ownIndex, zk_uint32 handle);
    void Clear();

    // Writes the own list into bytes[0, size): false when it does not fit.
    bool Save(zk_uint8* bytes, zk_uint32 size) const;
    // Reads the own list back. False for a list version other than 5, more records than the own
    // capacity, a record version other than 4 or 5, or a list running past the bytes.
    bool Load(const zk_uint8* bytes, zk_uint32 size);

    zk_uint32 GetOwnCapacity() const { return m_ownCapacity; }
    zk_uint32 GetReadCapacity() const { return m_readCapacity; }
    bool IsOwnFull() const { return m_own.size() >= m_ownCapacity; }
    zk_uint32 GetOwnCount() const { return zk_uint32(m_own.size()); }
    zk_uint32 GetReadCount() const { return zk_uint32(m_read.size()); }
    BloodMessageInfo& GetOwn(zk_uint32 index) { return m_own[index]; }
    const BloodMessageInfo& GetOwn(zk_uint32 index) const { return m_own[index]; }
    const BloodMessageInfo& GetRead(zk_uint32 index) const { return m_read[index]; }
    // The own/read record of that id, or null.
    BloodMessageInfo* FindOwn(zk_uint32 messageId);
    BloodMessageInfo* FindRead(zk_uint32 messageId);

private:
    zk_uint32 m_ownCapacity;
    zk_uint32 m_readCapacity;
    std::vector<BloodMessageInfo> m_own;
    std::vector<BloodMessageInfo> m_read;
    INetSvrBloodMessageSignCounter* m_counter = nullptr;
};
