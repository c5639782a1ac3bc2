// Every member of a session shares a small block of its own player state with the others. The
// manager holds one object for the local player and one per remote member slot; once per frame it
// marks which bytes of the local object changed since they last went out and, at most every
// 0.066 seconds, sends only those bytes to all members (packet type 0). A received packet updates
// the object of the member that sent it. Everything runs under the session manager's lock.
#pragma once

#include <map>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class INetSessionManager;

namespace ZKKR {
class ZKAllocator;
class ZKPlainLightMutex;
}  // namespace ZKKR

class NetSyncObject {
public:
    virtual ~NetSyncObject() = default;
    virtual void Reset() = 0;
    // The object's bytes and their number (null / 0 when it has none).
    virtual const zk_uint8* GetData(zk_uint32& size) const = 0;
    virtual void SetData(const zk_uint8* data, zk_uint32 size) = 0;

    // While above 0 the next send carries every byte of the object; each such send takes one away.
    // Changed with interlocked operations: the session's event handling and the frame update both
    // touch it.
    void RequestFullSend();
    // Takes one request away when there is one; true when it did.
    bool TakeFullSendRequest();
    zk_int32 GetFullSendRequests() const;

    zk_uint8 GetReceiveCount() const { return m_receiveCount; }
    void CountReceive() { m_receiveCount = static_cast<zk_uint8>(m_receiveCount + 1); }
    void ClearReceiveCount() { m_receiveCount = 0; }

private:
    volatile zk_int32 m_fullSendRequests = 0;
    zk_uint8 m_receiveCount = 0;
};

// One player's 20 bytes, as the character layer fills them (little-endian): position x, y, z
// (floats, 0-11), the direction's elevation and heading (16-bit angles, 12-15) and a packed word
// of the controller's value, status bits and a status angle (16-19).
class NetPlayerSyncObject : public NetSyncObject {
public:
    static constexpr zk_uint32 kSize = 20;

    void Reset() override;
    const zk_uint8* GetData(zk_uint32& size) const override;
    // Copies exactly kSize bytes; any other size leaves the object as it is.
    void SetData(const zk_uint8* data, zk_uint32 size) override;

private:
    zk_uint8 m_data[kSize] = {};
};

// The objects of one owner by a one-byte id, with for each a change mask (one bit per byte) and a
// shadow copy of the bytes last seen.
class NetSyncContainer {
public:
    struct Entry {
        NetSyncObject* object = nullptr;  // not owned
        zk_float32 interval = 0.0f;                    // seconds between two sends
        zk_float32 lastSent = 0.0f;
        zk_uint32 size = 0;                            // the object's size at registration
        // size + ceil(size / 8) bytes: the shadow copy, then the mask (bit i of byte i / 8, least
        // significant first, for byte i of the object).
        zk_uint8* block = nullptr;

        zk_uint32 MaskSize() const { return (size + 7) / 8; }
        zk_uint8* Shadow() const { return block; }
        zk_uint8* Mask() const { return block + size; }
    };

    // allocator: where the entries' blocks live (null: the system heap allocator).
    explicit NetSyncContainer(ZKKR::ZKAllocator* allocator = nullptr);
    ~NetSyncContainer();
    NetSyncContainer(const NetSyncContainer&) = delete;
    NetSyncContainer& operator=(const NetSyncContainer&) = delete;

    // False for a null object, an id already taken or no room for the block.
    bool Register(zk_uint8 id, NetSyncObject* object, zk_float32 interval);
    // The records of every object whose interval has passed and that has a marked byte, as of the
    // performance counter's time now. False (out emptied) when the records could not be written.
    bool BuildUpdate(std::vector<zk_uint8>& out);
    bool BuildUpdate(std::vector<zk_uint8>& out, zk_float32 now);
    // A received body of records. False for a null body, one under 2 bytes, an unknown id or a
    // body that does not end exactly after a record; the records before the fault stay applied.
    bool Apply(const zk_uint8* body, zk_uint32 length);
    void ClearMasks();
    // Every entry: mask and shadow zeroed, the object reset and its receive count cleared.
    void ResetAll();

    const Entry* Find(zk_uint8 id) const;

private:
    ZKKR::ZKAllocator* m_allocator;
    std::map<zk_uint8, Entry> m_entries;
};

class NetSyncDataManager : public NetPacketReceiver {
public:
    static constexpr zk_int32 kMemberSlots = 3;
    static constexpr zk_uint8 kPlayerObjectId = 0;
    static constexpr zk_float32 kOwnInterval = 0.066f;

    // session: the game session manager (not owned); lock: its lock (null: none taken).
    NetSyncDataManager(INetSessionManager* session, ZKKR::ZKPlainLightMutex* lock);
    ~NetSyncDataManager() override;
    NetSyncDataManager(const NetSyncDataManager&) = delete;
    NetSyncDataManager& operator=(const NetSyncDataManager&) = delete;

    // Once (false when the own object exists): the objects and containers on the allocator and the
    // receiver of packet type 0. Any failure frees what was made and answers false.
    bool Initialize(ZKKR::ZKAllocator* allocator);
    // Sends the own object's changed bytes; nothing without an own object, a session manager or
    // members.
    void Update();
    // True when the member has a slot, else it takes the first free one and asks for a full send
    // of the own object; false when every slot is taken.
    bool AddMember(const ZKJT::JTPlayerDataHandle& member);
    bool RemoveMember(const ZKJT::JTPlayerDataHandle& member);
    NetPlayerSyncObject* GetMemberObject(const ZKJT::JTPlayerDataHandle& member);
    NetPlayerSyncObject* GetOwnObject() { return m_ownObject; }
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;
    void Release();

private:
    struct MemberSlot {
        ZKJT::JTPlayerDataHandle member;
        NetSyncContainer* container = nullptr;
        NetPlayerSyncObject* object = nullptr;
    };

    MemberSlot* FindSlot(const ZKJT::JTPlayerDataHandle& member);

    INetSessionManager* m_session;
    ZKKR::ZKPlainLightMutex* m_lock;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    bool m_registered = false;
    MemberSlot m_members[kMemberSlots];
    NetPlayerSyncObject* m_ownObject = nullptr;
    NetSyncContainer* m_ownContainer = nullptr;
};
