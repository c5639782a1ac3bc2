/*
 * Keeps one shared, counted record per known player and moves such records to and from streams. A
 * received record is read into a temporary, and GetOrCreateHandle either finds the entry with the
 * same interned identifier or copies the temporary onto the library allocator and registers it.
 * Callers then hold handles, which lock themselves and count the record. Each registered entry
 * holds one reference of its own, so Update can drop entries whose count has fallen to 1 and
 * afterwards lets the identifier manager do the same. Update has no effect until Start has run,
 * and Stop destroys the manager.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/Network/ZKSocket.h"
#include "Platform/Steam/SteamFriends.h"

namespace ZKJT {

JTPlayerDataHandle::JTPlayerDataHandle(ZKJTD::PlayerData* data) : m_data(data) {
    if (m_data != nullptr) m_data->AddRef();
}

JTPlayerDataHandle::JTPlayerDataHandle(const JTPlayerDataHandle& other) : m_data(nullptr) {
    // Reading the pointer and counting it under the other handle's lock keeps that handle from
    // releasing the last reference in between.
    ZKKR::ScopedLock lock(other.m_lock);
    m_data = other.m_data;
    if (m_data != nullptr) m_data->AddRef();
}

JTPlayerDataHandle& JTPlayerDataHandle::operator=(const JTPlayerDataHandle& other) {
    ZKKR::ScopedLock lock(m_lock);
    ZKJTD::PlayerData* incoming = other.m_data;
    // Taken before the old reference is given up, so assigning a handle that holds the same record
    // cannot drop the count to 0 on the way.
    if (incoming != nullptr) incoming->AddRef();
    ZKJTD::PlayerData* old = m_data;
    m_data = incoming;
    if (old != nullptr) old->Release();
    return *this;
}

JTPlayerDataHandle::~JTPlayerDataHandle() { Release(); }

bool JTPlayerDataHandle::IsValid() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_data != nullptr;
}

void JTPlayerDataHandle::Release() {
    ZKKR::ScopedLock lock(m_lock);
    ZKJTD::PlayerData* old = m_data;
    m_data = nullptr;
    if (old != nullptr) old->Release();
}

// The pointer is not counted: it stays valid only while this handle or another one still holds the
// record.
ZKJTD::PlayerData* JTPlayerDataHandle::GetData() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_data;
}

bool JTPlayerDataHandle::operator==(const JTPlayerDataHandle& other) const {
    ZKKR::ScopedLock lock(m_lock);
    // An empty handle equals nothing, not even another empty one.
    if (m_data == nullptr) return false;
    // The other handle's lock only for the look, never while calling into player data.
    ZKJTD::PlayerData* theirs = other.GetData();
    if (theirs == nullptr) return false;
    return m_data->IsSame(theirs);
}

// The lock is held through the call, here and in the getters below, so another thread cannot empty
// this handle and destroy the record while it is in use.
bool JTPlayerDataHandle::WriteToStream(ZKIO::ZKEndianOutputStreamWriter& writer,
                                       const ZKJTD::SessionLight* session) const {
    ZKKR::ScopedLock lock(m_lock);
    return m_data != nullptr && m_data->WriteToStream(writer, session);
}

zk_uint64 JTPlayerDataHandle::GetSteamId() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_data != nullptr ? m_data->GetSteamId() : 0;
}

bool JTPlayerDataHandle::IsLocalPlayer() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_data != nullptr && m_data->IsLocalPlayer();
}

zk_uint32* JTPlayerDataHandle::GetAddress(zk_uint32* address) const {
    ZKKR::ScopedLock lock(m_lock);
    if (m_data != nullptr) return m_data->GetAddress(address);
    if (address != nullptr) *address = 0;
    return address;
}

zk_uint16 JTPlayerDataHandle::GetPort() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_data != nullptr ? m_data->GetPort() : 0;
}

JTOnlineIDHandle* JTPlayerDataHandle::GetOnlineID(JTOnlineIDHandle* out) const {
    ZKKR::ScopedLock lock(m_lock);
    if (out == nullptr) return out;
    if (m_data != nullptr) return m_data->GetOnlineID(out);
    out->Reset();
    return out;
}

ZKTX::ZKWString* JTPlayerDataHandle::GetUserTag(ZKTX::ZKWString* out) const {
    ZKKR::ScopedLock lock(m_lock);
    if (out == nullptr) return out;
    if (m_data != nullptr) return m_data->GetUserTag(out);
    out->clear();
    return out;
}

ZKTX::ZKWString* JTPlayerDataHandle::GetName(ZKTX::ZKWString* out) const {
    ZKKR::ScopedLock lock(m_lock);
    if (out == nullptr) return out;
    if (m_data != nullptr) return m_data->GetName(out);
    out->clear();
    return out;
}

bool RegisterPlayedWith(const JTPlayerDataHandle& player) {
    ZKTX::ZKWString name;
    ZKTX::ZKWString tag;
    player.GetName(&name);
    player.GetUserTag(&tag);
    ISteamFriends* friends = SteamFriends();
    if (friends == nullptr) {
        ZKJTD::Log(LOG_LEVEL_ERROR,
                   u"Steamが初期化されていなかったため一緒にプレイしたプレイヤーリスト登録に失敗しました。player=<%s:%s>",
                   name.c_str(), tag.c_str());
        return false;
    }
    friends->SetPlayedWith(CSteamID(player.GetSteamId()));
    ZKJTD::Log(LOG_LEVEL_INFO, u"一緒にプレイしたプレイヤーリストに登録しました。player=<%s:%s>", name.c_str(),
               tag.c_str());
    return true;
}

}  // namespace ZKJT

namespace ZKJTD {

namespace PlayerDataDetail {

bool IsSteamPlayerData(const PlayerData* data) {
    return data != nullptr &&
           ZKRF::IsInChain(data->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<SteamPlayerData>());
}

// Recreated on demand after Stop, so a restarted surveillance gets a fresh manager.
struct ManagerLifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

typedef ZKUT::ZKSingleton<PlayerDataManager, ManagerLifetime> ManagerSingleton;

// True from Start until Stop or the manager's destructor; Update and Stop do nothing while it is
// false. GetInstance alone does not set it.
std::atomic<bool> g_managerActive{false};

}  // namespace PlayerDataDetail

// ---- PlayerData ----------------------------------------------------------------------------------

PlayerData::PlayerData() : m_localPlayer(0) {}

PlayerData::~PlayerData() {}

// Runs in the release that takes the count to 0. The tag is fetched first because the object is
// gone after DeleteObject, and since that frees to the library allocator, no handle may ever be
// given a record that lives on the stack.
void PlayerData::OnLastRelease() {
    ZKTX::ZKWString tag;
    GetUserTag(&tag);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"参照者がなくなったのでプレイヤーデータを削除します<%s>", tag.c_str());
    ZKKR::DeleteObject(this, GetLibraryAllocator());
}

ZKRF::ZKRuntimeClass* PlayerData::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<PlayerData>(); }

// Copies through locals so that the two records' locks are held one after the other, never
// together; two threads copying A to B and B to A therefore cannot block each other.
void PlayerData::CopyFrom(const PlayerData& source) {
    if (&source == this) return;
    zk_uint8 localPlayer;
    ZKJT::JTOnlineIDHandle onlineId;
    {
        ZKKR::ScopedLock lock(source.m_lock);
        localPlayer = source.m_localPlayer;
        onlineId = source.m_onlineId;
    }
    ZKKR::ScopedLock lock(m_lock);
    m_localPlayer = localPlayer;
    m_onlineId = onlineId;
}

ZKJT::JTOnlineIDHandle* PlayerData::GetOnlineID(ZKJT::JTOnlineIDHandle* out) const {
    ZKKR::ScopedLock lock(m_lock);
    if (out != nullptr) *out = m_onlineId;
    return out;
}

void PlayerData::MarkAsLocalPlayer() {
    ZKKR::ScopedLock lock(m_lock);
    m_localPlayer = 1;
}

bool PlayerData::IsLocalPlayer() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_localPlayer != 0;
}

ZKTX::ZKWString* PlayerData::GetUserTag(ZKTX::ZKWString* out) const {
    ZKKR::ScopedLock lock(m_lock);
    return m_onlineId.GetText(out);
}

// ---- SteamPlayerData -----------------------------------------------------------------------------

SteamPlayerData::SteamPlayerData() : m_name{} {}

SteamPlayerData::SteamPlayerData(const ZKJT::JTOnlineIDHandle& onlineId, const char* utf8Name) : m_name{} {
    m_onlineId = onlineId;
    StoreName(utf8Name);
}

ZKRF::ZKRuntimeClass* SteamPlayerData::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<SteamPlayerData>();
}

// The caller holds the lock, except in the constructor, where no other thread knows the object
// yet. All units are cleared first because Write sends the whole buffer, so no rest of a longer
// old name may remain behind the new one.
void SteamPlayerData::StoreName(const char* utf8Name) {
    for (zk_wchar& unit : m_name) unit = 0;
    if (utf8Name == nullptr) return;
    ZKTX::ZKWString decoded;
    decoded.appendConverted(utf8Name, -1, ZKTX::CS_UTF8);
    for (zk_size_t i = 0; i < kNameUnits && i < decoded.size(); ++i) m_name[i] = decoded[i];
    // A longer name is cut to kNameUnits - 1 units; the last one is always the terminator.
    m_name[kNameUnits - 1] = 0;
}

void SteamPlayerData::SetName(const char* utf8Name) {
    ZKKR::ScopedLock lock(m_lock);
    StoreName(utf8Name);
}

zk_uint32* SteamPlayerData::GetAddress(zk_uint32* address) const {
    if (address != nullptr) *address = 0;
    return address;
}

ZKTX::ZKWString* SteamPlayerData::GetName(ZKTX::ZKWString* out) const {
    if (out == nullptr) return out;
    ZKKR::ScopedLock lock(m_lock);
    out->assign(m_name);
    return out;
}

void SteamPlayerData::CopyFrom(const PlayerData& source) {
    if (&source == this || !PlayerDataDetail::IsSteamPlayerData(&source)) return;
    PlayerData::CopyFrom(source);
    const SteamPlayerData& steam = static_cast<const SteamPlayerData&>(source);
    zk_wchar name[kNameUnits];
    {
        ZKKR::ScopedLock lock(steam.m_lock);
        for (zk_uint32 i = 0; i < kNameUnits; ++i) name[i] = steam.m_name[i];
    }
    ZKKR::ScopedLock lock(m_lock);
    for (zk_uint32 i = 0; i < kNameUnits; ++i) m_name[i] = name[i];
}

// Two records are the same when they hold the same identifier object, which works because
// identifiers are interned; names play no part. Records without an identifier match only
// themselves.
bool SteamPlayerData::IsSame(const PlayerData* other) const {
    if (!PlayerDataDetail::IsSteamPlayerData(other)) return false;
    if (other == this) return true;
    ZKJT::JTOnlineIDHandle theirs;
    // Fetched before this record's lock is taken, so that only one record's lock is held at a
    // time.
    other->GetOnlineID(&theirs);
    ZKKR::ScopedLock lock(m_lock);
    return m_onlineId.IsValid() && theirs.IsValid() && m_onlineId.Get() == theirs.Get();
}

bool SteamPlayerData::IsDifferent(const PlayerData* other) const {
    if (!PlayerDataDetail::IsSteamPlayerData(other)) return true;
    return !IsSame(other);
}

bool SteamPlayerData::WriteToStream(ZKIO::ZKEndianOutputStreamWriter& writer, const SessionLight*) {
    return Write(writer);
}

// Sends the tag byte, the identifier's 8 bytes and then kNameUnits units of 2 bytes. It can fail
// after part of that is written, for instance behind the tag when the record has no identifier,
// and what was written is not taken back.
bool SteamPlayerData::Write(ZKIO::ZKEndianOutputStreamWriter& writer) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プレイヤーをストリームに書き込み");
    if (writer.Write(kRecordTag) != 1) return false;
    zk_uint8 name[kNameUnits * 2];
    {
        ZKKR::ScopedLock lock(m_lock);
        zk_uint8 binary[32];
        zk_uint32 size = sizeof(binary);
        if (!m_onlineId.GetBinary(binary, &size)) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"オーナーオンラインIDのバイナリ取得ができませんでした");
            return false;
        }
        if (writer.Write(reinterpret_cast<const char*>(binary), size) < size) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"オーナーオンラインIDの出力ができませんでした");
            return false;
        }
        // Low byte first on every machine: unit 0x3042 becomes 0x42, 0x30. The bytes are collected
        // under the lock and sent after it is released.
        for (zk_uint32 i = 0; i < kNameUnits; ++i) {
            name[2 * i] = static_cast<zk_uint8>(m_name[i]);
            name[2 * i + 1] = static_cast<zk_uint8>(m_name[i] >> 8);
        }
    }
    return writer.Write(reinterpret_cast<const char*>(name), sizeof(name)) == sizeof(name);
}

// Expects the stream just behind the tag byte, which CreatePlayerDataHandleFromStream has
// consumed. Too few identifier bytes leave the record unchanged; a short name still keeps what
// arrived, but the result is false.
bool SteamPlayerData::Read(ZKIO::ZKEndianInputStreamReader& reader) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プレイヤーをストリームから復元");
    ZKKR::ScopedLock lock(m_lock);
    zk_uint8 binary[8];
    if (reader.Read(binary, sizeof(binary)) != static_cast<zk_int32>(sizeof(binary))) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"オンラインIDの読み込みができませんでした");
        return false;
    }
    // An identifier of value 0 yields an empty handle, which has no text; the log below then shows
    // the raw bytes instead.
    m_onlineId = PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(binary, sizeof(binary));
    ZKTX::ZKWString text;
    m_onlineId.GetText(&text);
    if (!text.empty())
        Log(ZKJT::LOG_LEVEL_INFO, u"\tオンラインIDの復元：%s", text.c_str());
    else
        Log(ZKJT::LOG_LEVEL_INFO, u"\tオンラインIDの復元：0x%02x%02x%02x%02x%02x%02x%02x%02x", binary[0], binary[1],
            binary[2], binary[3], binary[4], binary[5], binary[6], binary[7]);
    zk_uint8 name[kNameUnits * 2] = {};
    const zk_int32 got = reader.Read(name, sizeof(name));
    // Counts only complete units: 5 bytes give 2 units and the odd byte is dropped, while a result
    // of 0 or less gives none.
    const zk_uint32 whole = got > 0 ? static_cast<zk_uint32>(got) / 2 : 0;
    for (zk_uint32 i = 0; i < whole && i < kNameUnits; ++i)
        m_name[i] = static_cast<zk_wchar>(name[2 * i] | (name[2 * i + 1] << 8));
    // The name is used as a zero-terminated text: a peer may not take that terminator away.
    m_name[kNameUnits - 1] = 0;
    return got == static_cast<zk_int32>(sizeof(name));
}

zk_uint64 SteamPlayerData::GetSteamId() const {
    ZKKR::ScopedLock lock(m_lock);
    // The cast gives null both for an empty handle and for an identifier of another kind, so both
    // answer 0.
    const SteamOnlineIDData* steam = dynamic_cast<const SteamOnlineIDData*>(m_onlineId.Get());
    return steam != nullptr ? steam->GetSteamId() : 0;
}

ZKTX::ZKWString* SteamPlayerData::ToString(ZKTX::ZKWString* out) const {
    if (out == nullptr) return out;
    ZKKR::ScopedLock lock(m_lock);
    const SteamOnlineIDData* steam = dynamic_cast<const SteamOnlineIDData*>(m_onlineId.Get());
    const zk_uint64 steamId = steam != nullptr ? steam->GetSteamId() : 0;
    out->format(u"UserInfo( SteamId=0x%I64x, Name=%s )", steamId, m_name);
    return out;
}

// ---- Entries and the manager -----------------------------------------------------------------------

PlayerDataEntry::PlayerDataEntry(PlayerData* made) : data(made), handle(made) {
    // The handle has already taken the new record's count from 0 to 1, so from here on the entry
    // keeps it alive.
    ZKTX::ZKWString tag;
    handle.GetUserTag(&tag);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"PlayerDataのハンドル作成：%s", tag.c_str());
}

PlayerDataEntry::PlayerDataEntry(const PlayerDataEntry& other) : data(other.data), handle(other.handle) {
    ZKTX::ZKWString tag;
    handle.GetUserTag(&tag);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"PlayerDataのハンドル作成：%s", tag.c_str());
}

// Needs the handle for the tag, so it logs first. data keeps its old value and must not be
// followed afterwards unless another handle holds the record.
void PlayerDataEntry::Release() {
    if (!handle.IsValid()) return;
    ZKTX::ZKWString tag;
    handle.GetUserTag(&tag);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"PlayerDataの管理ハンドルを開放：%s", tag.c_str());
    handle.Release();
}

namespace PlayerDataDetail {

// A fresh object of the template's class, on the library allocator, carrying the template's data.
PlayerData* CreateLike(const PlayerData& templateData) {
    ZKRF::ZKRuntimeConstructionContext context(GetLibraryAllocator());
    const ZKRF::ZKInstancePair made = templateData.GetRuntimeClass()->CreateInstance(&context);
    if (made.object == nullptr) ZK_PANIC("プレイヤーデータの作成に失敗しました");
    if (!ZKRF::IsInChain(made.runtimeClass, ZKRF::GetRuntimeClassOf<PlayerData>()))
        ZK_PANIC("プレイヤーデータのデータ型が不正です");
    // Player-data classes derive from PlayerData alone, so the object starts with it.
    PlayerData* data = static_cast<PlayerData*>(made.object);
    // The count is not copied: the record is returned with 0, and the caller must put it in a
    // handle for it ever to be freed.
    data->CopyFrom(templateData);
    return data;
}

}  // namespace PlayerDataDetail

PlayerDataManager::PlayerDataManager()
    : m_entries(ZKStdAllocator<PlayerDataEntry>(GetLibraryAllocator())),
      m_entryCount(0),
      m_listAllocator(GetLibraryAllocator()),
      m_onlineIds(new (GetLibraryAllocator()) SteamOnlineIDDataManager()),
      m_nextDumpTime(0.0f) {
    if (m_onlineIds == nullptr) ZK_PANIC("Create OnlineIDDataManager Failed.");
}

PlayerDataManager::~PlayerDataManager() {
    {
        ZKKR::ScopedLock lock(m_lock);
        // Drops the manager's own second reference to the local player, which would otherwise be
        // reported as a leak below.
        m_localPlayer.Release();
        for (PlayerDataEntry& entry : m_entries) {
            const zk_int32 count = entry.data != nullptr ? entry.data->GetReferenceCount() : 0;
            // The entry itself accounts for 1, so a count of 3 is logged as 2 references still
            // held outside. Such records outlive the manager and go with their last handle.
            if (count <= 1) continue;
            ZKTX::ZKWString tag;
            entry.handle.GetUserTag(&tag);
            Log(ZKJT::LOG_LEVEL_ERROR, u"JTPlayerDataHandle<%s>は解放漏れしています：参照数=%d", tag.c_str(), count - 1);
        }
        m_entries.clear();
        m_entryCount = 0;
        ZKKR::DeleteObject(m_onlineIds, m_listAllocator);
        m_onlineIds = nullptr;
    }
    PlayerDataDetail::g_managerActive.store(false);
}

PlayerDataManager* PlayerDataManager::GetInstance() { return PlayerDataDetail::ManagerSingleton::GetInstance(); }

// The manager is built before the flag goes up, so whoever sees it active finds a finished
// instance.
void PlayerDataManager::Start() {
    GetInstance();
    PlayerDataDetail::g_managerActive.store(true);
}

void PlayerDataManager::Stop() {
    if (!PlayerDataDetail::g_managerActive.load()) return;
    PlayerDataDetail::ManagerSingleton::Destroy();
    PlayerDataDetail::g_managerActive.store(false);
}

bool PlayerDataManager::IsActive() { return PlayerDataDetail::g_managerActive.load(); }

void PlayerDataManager::LogInformation(const PlayerData& data, const zk_wchar* dumpFormat) const {
    ZKTX::ZKWString tag;
    ZKTX::ZKWString name;
    ZKTX::ZKWString address;
    ZKTX::ZKWString dump;
    zk_uint32 host = 0;
    data.GetUserTag(&tag);
    data.GetName(&name);
    data.GetAddress(&host);
    ZKNW::FormatHostAddress(host, &address);
    data.ToString(&dump);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　OnlineID    :%s", tag.c_str());
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　OnlineName  :%s", name.c_str());
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　IP Address  :%s", address.c_str());
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　PORT        :%u", static_cast<zk_uint32>(data.GetPort()));
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　Player      :%s", data.IsLocalPlayer() ? u"true" : u"false");
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　OBJECT DUMP :");
    Log(ZKJT::LOG_LEVEL_DEBUG, dumpFormat, dump.c_str());
}

// Returns the registered handle of the same player or registers a copy of the template; empty only
// when the list cannot grow. For an existing player the entry stays as it is, so a new name in the
// template is not taken over. A Steam template without a valid identifier matches nothing and is
// registered anew each time.
ZKJT::JTPlayerDataHandle PlayerDataManager::GetOrCreateHandle(const PlayerData& templateData) {
    ZKKR::ScopedLock lock(m_lock);
    // Comparison works on handles, and a handle would try to free the caller's template, which may
    // be on the stack; so a heap copy stands in for it and is freed by probe.Release().
    PlayerDataEntry probe(PlayerDataDetail::CreateLike(templateData));
    ZKJT::JTPlayerDataHandle result;
    for (PlayerDataEntry& entry : m_entries) {
        if (entry.data == nullptr || !entry.data->IsEnabled() || !(entry.handle == probe.handle)) continue;
        result = entry.handle;
        Log(ZKJT::LOG_LEVEL_DEBUG, u"同じプレイヤーデータが既に登録されているため、登録済みのハンドルを返します：");
        LogInformation(*entry.data, u"　  %s");
        break;
    }
    if (!result.IsValid()) {
        PlayerDataEntry registration(PlayerDataDetail::CreateLike(templateData));
        if (ZKKR::TransactionPoint([&] { m_entries.push_back(registration); })) {
            ++m_entryCount;
            Log(ZKJT::LOG_LEVEL_DEBUG, u"プレイヤーハンドルを新規に作成しました：");
            LogInformation(*registration.data, u"　　%s");
            // The count runs 1 for registration, 2 with the list's copy, 1 after this release and
            // 2 again with result.
            registration.Release();
            result = m_entries.back().handle;
        } else {
            Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためJTPlayerDataHandleの追加に失敗しました。");
            registration.Release();
        }
    }
    probe.Release();
    return result;
}

void PlayerDataManager::SetLocalPlayer(const PlayerData& templateData) {
    ZKKR::ScopedLock lock(m_lock);
    // GetOrCreateHandle takes m_lock again on the same thread, so the lock has to allow nesting.
    // The former local player loses this reference and becomes a candidate for removal in Update.
    m_localPlayer = GetOrCreateHandle(templateData);
}

ZKJT::JTPlayerDataHandle PlayerDataManager::GetLocalPlayer() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_localPlayer;
}

ZKJT::JTOnlineIDHandle PlayerDataManager::CreateOnlineIDFromBinary(const void* data, zk_uint32 size) {
    ZKJT::JTOnlineIDHandle result;
    m_onlineIds->CreateFromBinary(&result, data, size, 0);
    return result;
}

zk_uint32 PlayerDataManager::GetEntryCount() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_entryCount;
}

zk_uint32 PlayerDataManager::GetOnlineIDCount() const { return m_onlineIds->GetCount(); }

void PlayerDataManager::Update() {
    if (!IsActive()) return;
    {
        ZKKR::ScopedLock lock(m_lock);
        for (EntryList::iterator it = m_entries.begin(); it != m_entries.end();) {
            // A count of 1 is the entry's own reference. The local player is never removed, since
            // m_localPlayer holds a second one.
            if (it->data != nullptr && it->data->GetReferenceCount() > 1) {
                ++it;
                continue;
            }
            ZKTX::ZKWString tag;
            it->handle.GetUserTag(&tag);
            Log(ZKJT::LOG_LEVEL_DEBUG, u"PlayerDataの削除：%s", tag.c_str());
            it->Release();
            it = m_entries.erase(it);
            --m_entryCount;
        }
    }
    const zk_float32 now = static_cast<zk_float32>(static_cast<zk_float64>(ZKKR::GetPerformanceCounter()) /
                                                   static_cast<zk_float64>(ZKKR::GetPerformanceFrequency()));
    // Starts at 0, so the first update dumps at once; a dump at 12.5 seconds sets the next for
    // 72.5.
    if (now >= m_nextDumpTime) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"プレイヤーデータのダンプ表示");
        ZKKR::ScopedLock lock(m_lock);
        for (const PlayerDataEntry& entry : m_entries) {
            if (entry.data == nullptr) continue;
            const PlayerData& data = *entry.data;
            ZKTX::ZKWString tag;
            ZKTX::ZKWString name;
            ZKTX::ZKWString address;
            ZKTX::ZKWString dump;
            zk_uint32 host = 0;
            data.GetUserTag(&tag);
            data.GetName(&name);
            data.GetAddress(&host);
            ZKNW::FormatHostAddress(host, &address);
            data.ToString(&dump);
            Log(ZKJT::LOG_LEVEL_DEBUG, u"　PlayerData：");
            Log(ZKJT::LOG_LEVEL_DEBUG, u"　　REFER=%u, %s, ADDRESS=%s, PORT=%d, NAME=%s, ID=%s, PLAYER=%s",
                static_cast<zk_uint32>(data.GetReferenceCount()), data.IsEnabled() ? u"enable" : u"disable",
                address.c_str(), static_cast<zk_int32>(data.GetPort()), name.c_str(), tag.c_str(),
                data.IsLocalPlayer() ? u"true" : u"false");
            Log(ZKJT::LOG_LEVEL_DEBUG, u"　　OBJECT DUMP :");
            Log(ZKJT::LOG_LEVEL_DEBUG, u"　　  %s", dump.c_str());
        }
        m_nextDumpTime = now + 60.0f;
    }
    // Comes after the removal of players: an identifier held by one removed record and the array
    // falls from 2 to 1 and can go in the same update.
    m_onlineIds->CleanUp();
}

// Reads the tag and, when it fits, the record behind it; a missing or different tag gives an empty
// handle, with a different one already consumed.
ZKJT::JTPlayerDataHandle CreatePlayerDataHandleFromStream(ZKIO::ZKEndianInputStreamReader& reader) {
    zk_uint8 tag = 0;
    if (reader.Read(&tag, 1) != 1 || tag != SteamPlayerData::kRecordTag) return ZKJT::JTPlayerDataHandle();
    // A stack object that is only copied from, never put into a handle, since the last release
    // would free it to the allocator.
    SteamPlayerData record;
    record.Read(reader);
    return PlayerDataManager::GetInstance()->GetOrCreateHandle(record);
}

// ---- Helper --------------------------------------------------------------------------------------

SteamPlayerDataHelper::SteamPlayerDataHelper(const ZKJT::JTPlayerDataHandle& player)
    : m_player(player), m_steamData(nullptr) {
    // The raw pointer is usable for the helper's whole life because m_player holds a reference to
    // the record.
    PlayerData* data = m_player.GetData();
    if (PlayerDataDetail::IsSteamPlayerData(data)) m_steamData = static_cast<SteamPlayerData*>(data);
}

SteamPlayerDataHelper::~SteamPlayerDataHelper() { m_player.Release(); }

zk_uint64 SteamPlayerDataHelper::GetSteamId() const { return m_steamData != nullptr ? m_steamData->GetSteamId() : 0; }

// Changes the shared record, so every handle to this player shows the new name.
void SteamPlayerDataHelper::SetName(const char* utf8Name) {
    if (m_steamData != nullptr) m_steamData->SetName(utf8Name);
}

}  // namespace ZKJTD
