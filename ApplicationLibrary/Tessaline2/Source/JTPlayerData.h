// Players: one shared, counted player-data object per online identifier, reached through handles
// that keep it alive; the manager that interns them; and the 75-byte record in which a player
// travels inside session messages.
#pragma once

#include <list>

#include "ApplicationLibrary/Tessaline2/Source/JTOnlineID.h"

namespace ZKIO {
class ZKEndianInputStreamReader;
class ZKEndianOutputStreamWriter;
}  // namespace ZKIO

namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKJTD {

class PlayerData;
class SessionLight;

}  // namespace ZKJTD

namespace ZKJT {

// A counted reference to one player's data, or none, with a lock of its own. Never dangles: a
// non-empty handle holds exactly one reference. Every operation holds the handle's lock; on an
// empty handle the getters answer 0, false or an empty string. Two empty handles are not equal.
class JTPlayerDataHandle {
public:
    JTPlayerDataHandle() : m_data(nullptr) {}
    explicit JTPlayerDataHandle(ZKJTD::PlayerData* data);
    JTPlayerDataHandle(const JTPlayerDataHandle& other);
    // Under this handle's lock only: the source must not be reassigned meanwhile on another thread.
    JTPlayerDataHandle& operator=(const JTPlayerDataHandle& other);
    ~JTPlayerDataHandle();

    bool IsValid() const;
    void Release();
    bool operator==(const JTPlayerDataHandle& other) const;
    bool operator!=(const JTPlayerDataHandle& other) const { return !(*this == other); }

    bool WriteToStream(ZKIO::ZKEndianOutputStreamWriter& writer, const ZKJTD::SessionLight* session) const;
    zk_uint64 GetSteamId() const;
    bool IsLocalPlayer() const;
    zk_uint32* GetAddress(zk_uint32* address) const;
    zk_uint16 GetPort() const;
    JTOnlineIDHandle* GetOnlineID(JTOnlineIDHandle* out) const;
    ZKTX::ZKWString* GetUserTag(ZKTX::ZKWString* out) const;
    ZKTX::ZKWString* GetName(ZKTX::ZKWString* out) const;

    // The held object (for the manager's bookkeeping); null when empty.
    ZKJTD::PlayerData* GetData() const;

private:
    ZKJTD::PlayerData* m_data;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Tells Steam the game played with the player; false (with an error line) before Steam runs.
bool RegisterPlayedWith(const JTPlayerDataHandle& player);

}  // namespace ZKJT

namespace ZKJTD {

// One player. The lock guards the fields of this class and of derived classes.
class PlayerData : public ReferenceCountObject {
public:
    PlayerData();
    // Logs, destroys the object and frees it to the library allocator.
    void OnLastRelease() override;
    ~PlayerData() override;
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual zk_uint32* GetAddress(zk_uint32* address) const = 0;
    virtual zk_uint16 GetPort() const = 0;
    virtual ZKTX::ZKWString* GetName(ZKTX::ZKWString* out) const = 0;
    virtual bool IsEnabled() const { return true; }
    // Copies the local-player flag and the identifier: read under the source's lock, then written
    // under this one's, never both at once.
    virtual void CopyFrom(const PlayerData& source);
    virtual bool IsSame(const PlayerData* other) const = 0;
    virtual bool IsDifferent(const PlayerData* other) const = 0;
    virtual bool WriteToStream(ZKIO::ZKEndianOutputStreamWriter& writer, const SessionLight* session) = 0;
    virtual bool Write(ZKIO::ZKEndianOutputStreamWriter& writer) = 0;
    virtual bool Read(ZKIO::ZKEndianInputStreamReader& reader) = 0;
    virtual zk_uint64 GetSteamId() const { return 0; }
    virtual ZKTX::ZKWString* ToString(ZKTX::ZKWString* out) const = 0;

    ZKJT::JTOnlineIDHandle* GetOnlineID(ZKJT::JTOnlineIDHandle* out) const;
    void MarkAsLocalPlayer();
    bool IsLocalPlayer() const;
    // The identifier's text; empty without identifier.
    ZKTX::ZKWString* GetUserTag(ZKTX::ZKWString* out) const;

protected:
    zk_uint8 m_localPlayer;
    ZKJT::JTOnlineIDHandle m_onlineId;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// A Steam user: the identifier and a name of at most 32 UTF-16 units (unit 32 is always 0).
class SteamPlayerData : public PlayerData {
public:
    static constexpr zk_uint32 kNameUnits = 33;
    static constexpr zk_uint8 kRecordTag = 5;
    static constexpr zk_uint32 kRecordSize = 1 + 8 + kNameUnits * 2;

    SteamPlayerData();
    // The name decoded from UTF-8 (null: none).
    SteamPlayerData(const ZKJT::JTOnlineIDHandle& onlineId, const char* utf8Name);

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_uint32* GetAddress(zk_uint32* address) const override;
    zk_uint16 GetPort() const override { return 0; }
    ZKTX::ZKWString* GetName(ZKTX::ZKWString* out) const override;
    void CopyFrom(const PlayerData& source) override;
    bool IsSame(const PlayerData* other) const override;
    bool IsDifferent(const PlayerData* other) const override;
    bool WriteToStream(ZKIO::ZKEndianOutputStreamWriter& writer, const SessionLight* session) override;
    // The record without regard to the session: tag 5, the identifier's 8 bytes, the 66 name bytes.
    bool Write(ZKIO::ZKEndianOutputStreamWriter& writer) override;
    // The record after its tag. Unit 32 of the name is forced to 0 whatever the peer sent.
    bool Read(ZKIO::ZKEndianInputStreamReader& reader) override;
    zk_uint64 GetSteamId() const override;
    ZKTX::ZKWString* ToString(ZKTX::ZKWString* out) const override;

    void SetName(const char* utf8Name);

private:
    void StoreName(const char* utf8Name);

    zk_wchar m_name[kNameUnits];
};

// A registered player: the raw pointer and the handle that is the registration's one reference.
class PlayerDataEntry {
public:
    explicit PlayerDataEntry(PlayerData* data);
    PlayerDataEntry(const PlayerDataEntry& other);
    PlayerDataEntry& operator=(const PlayerDataEntry&) = delete;
    ~PlayerDataEntry() { Release(); }

    void Release();

    PlayerData* data;
    ZKJT::JTPlayerDataHandle handle;
};

// Makes sure one player has one player-data object. Process-wide; active between Start and Stop.
// The registrations are a short list (a handful of session members) walked linearly.
class PlayerDataManager {
public:
    PlayerDataManager();
    // Reports handles still held outside (they keep their data alive) and releases the rest.
    ~PlayerDataManager();

    static PlayerDataManager* GetInstance();
    static void Start();
    static void Stop();
    static bool IsActive();

    // Removes the players only the manager still refers to, dumps the list once a minute and
    // cleans up the identifiers. Nothing while inactive.
    void Update();
    // The registered handle of the template's player, else a new registration; empty when memory
    // runs out. A template without identifier never matches.
    ZKJT::JTPlayerDataHandle GetOrCreateHandle(const PlayerData& templateData);
    void SetLocalPlayer(const PlayerData& templateData);
    ZKJT::JTPlayerDataHandle GetLocalPlayer() const;
    ZKJT::JTOnlineIDHandle CreateOnlineIDFromBinary(const void* data, zk_uint32 size);

    zk_uint32 GetEntryCount() const;
    zk_uint32 GetOnlineIDCount() const;

private:
    typedef std::list<PlayerDataEntry, ZKStdAllocator<PlayerDataEntry>> EntryList;

    void LogInformation(const PlayerData& data, const zk_wchar* dumpFormat) const;

    EntryList m_entries;
    zk_uint32 m_entryCount;
    ZKKR::ZKAllocator* m_listAllocator;
    ZKJT::JTPlayerDataHandle m_localPlayer;
    SteamOnlineIDDataManager* m_onlineIds;
    zk_float32 m_nextDumpTime;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// A player handle read from a session message: the record's tag, then the record. Empty unless the
// tag is 5; a record whose identifier could not be read still yields a handle (a player without
// identifier, and without name when that could not be read either).
ZKJT::JTPlayerDataHandle CreatePlayerDataHandleFromStream(ZKIO::ZKEndianInputStreamReader& reader);

// The Steam side of a handle, for the Steam lobby session and its members.
class SteamPlayerDataHelper {
public:
    explicit SteamPlayerDataHelper(const ZKJT::JTPlayerDataHandle& player);
    virtual ~SteamPlayerDataHelper();

    zk_uint64 GetSteamId() const;
    void SetName(const char* utf8Name);

private:
    ZKJT::JTPlayerDataHandle m_player;
    SteamPlayerData* m_steamData;
};

}  // namespace ZKJTD
