/*
 * Gives each Steam user one shared, counted identifier object, so that handles can be compared by
 * pointer. CreateFromBinary turns 8 bytes into a 64-bit ID, searches the manager's array under its
 * lock and either hands out the existing object or adds a new one. The array itself holds one
 * reference, so an identifier stays until CleanUp finds a count of 1; the release to 0 then
 * destroys it. Handles do the counting, and may hold only objects that live on the library
 * allocator.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTOnlineID.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJT {

JTOnlineIDHandle::JTOnlineIDHandle(ZKJTD::OnlineIDData* data) : m_data(data) {
    if (m_data != nullptr) m_data->AddRef();
}

JTOnlineIDHandle::JTOnlineIDHandle(const JTOnlineIDHandle& other) : m_data(other.m_data) {
    if (m_data != nullptr) m_data->AddRef();
}

JTOnlineIDHandle& JTOnlineIDHandle::operator=(const JTOnlineIDHandle& other) {
    ZKJTD::OnlineIDData* incoming = other.m_data;
    // Counts the incoming object before the old one is released: on self-assignment the count goes
    // 1, 2, 1, whereas the other order would reach 0 and destroy the object.
    if (incoming != nullptr) incoming->AddRef();
    ZKJTD::OnlineIDData* old = m_data;
    m_data = incoming;
    if (old != nullptr) old->Release();
    return *this;
}

void JTOnlineIDHandle::Reset() {
    ZKJTD::OnlineIDData* old = m_data;
    m_data = nullptr;
    if (old != nullptr) old->Release();
}

bool JTOnlineIDHandle::GetBinary(void* data, zk_uint32* size) const {
    if (data == nullptr || size == nullptr) {
        ZKJTD::Log(LOG_LEVEL_WARNING, u"JTOnlineIDHandle::GetBinary(pData,pSize)にNULLが渡されました。");
        return false;
    }
    return m_data != nullptr && m_data->GetBinary(data, size);
}

ZKTX::ZKWString* JTOnlineIDHandle::GetText(ZKTX::ZKWString* out) const {
    if (out == nullptr) return out;
    if (m_data == nullptr) {
        out->clear();
        return out;
    }
    return m_data->GetText(out);
}

}  // namespace ZKJT

namespace ZKJTD {

namespace SteamOnlineIDDataDetail {

constexpr zk_uint32 kBinarySize = 8;

}  // namespace SteamOnlineIDDataDetail

zk_uint32 GetBinarySize() { return SteamOnlineIDDataDetail::kBinarySize; }

SteamOnlineIDData::SteamOnlineIDData(zk_uint64 steamId) : m_steamId(steamId), m_text{} {
    ZKTX::ZKWString text;
    // Pads to 16 digits, so ID 0xAB gives 00000000000000ab; the 17th unit of m_text stays 0 as the
    // terminator.
    text.format(u"%016I64x", steamId);
    for (zk_size_t i = 0; i < 16 && i < text.size(); ++i) m_text[i] = text[i];
}

void SteamOnlineIDData::OnLastRelease() {
    Log(ZKJT::LOG_LEVEL_INFO, u"参照が無くなったのでSteamID(0x%I64x) UserTag(%s)を削除します。", m_steamId, m_text);
    ZKKR::DeleteObject(this, GetLibraryAllocator());
}

bool SteamOnlineIDData::GetBinary(void* data, zk_uint32* size) const {
    ZKKR::ScopedLock lock(m_lock);
    // On failure neither the buffer nor *size is touched; on success a room of 32 comes back as 8.
    if (*size < SteamOnlineIDDataDetail::kBinarySize) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"JTOnlineIdHandle::GetBinary()に渡されたバッファサイズが足りません。%d/%d",
            static_cast<zk_int32>(*size), static_cast<zk_int32>(SteamOnlineIDDataDetail::kBinarySize));
        return false;
    }
    zk_uint8* bytes = static_cast<zk_uint8*>(data);
    // Lowest byte first whatever the machine's byte order: 0x0123456789ABCDEF is written as EF,
    // CD, AB and so on. CreateFromBinary reads it back the same way.
    for (zk_uint32 i = 0; i < SteamOnlineIDDataDetail::kBinarySize; ++i)
        bytes[i] = static_cast<zk_uint8>(m_steamId >> (8 * i));
    *size = SteamOnlineIDDataDetail::kBinarySize;
    return true;
}

ZKTX::ZKWString* SteamOnlineIDData::GetText(ZKTX::ZKWString* out) const {
    if (out == nullptr) return out;
    ZKKR::ScopedLock lock(m_lock);
    out->assign(m_text);
    return out;
}

ZKTX::ZKWString* SteamOnlineIDData::GetText(ZKTX::ZKWString* out, zk_int32) const { return GetText(out); }

bool SteamOnlineIDData::IsSame(const OnlineIDData& other) const {
    const SteamOnlineIDData* steam = dynamic_cast<const SteamOnlineIDData*>(&other);
    if (steam == nullptr) return false;
    // Reads the other ID through its own lock before taking this one, so the two locks are never
    // held together and comparisons in opposite directions cannot deadlock.
    const zk_uint64 otherId = steam->GetSteamId();
    ZKKR::ScopedLock lock(m_lock);
    return otherId == m_steamId;
}

zk_uint64 SteamOnlineIDData::GetSteamId() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_steamId;
}

// ---- Managers ----------------------------------------------------------------------------------

OnlineIDDataManager::OnlineIDDataManager() : m_identifiers(GetLibraryAllocator()) {}

OnlineIDDataManager::~OnlineIDDataManager() {
    ZKKR::ScopedLock lock(m_lock);
    for (ZKJT::JTOnlineIDHandle& identifier : m_identifiers) identifier.Reset();
    m_identifiers.clear();
}

void OnlineIDDataManager::CleanUp() {
    {
        ZKKR::ScopedLock lock(m_lock);
        zk_size_t index = 0;
        while (index < m_identifiers.size()) {
            // Count 1 means the array alone holds it. New references come from an existing handle
            // or from CreateFromBinary, which waits for this lock, so nobody can pick it up
            // meanwhile.
            if (m_identifiers[index].Get()->GetReferenceCount() != 1) {
                ++index;
                continue;
            }
            // index stays put, so the moved element is checked next. In [A, B, C] with A unused, C
            // takes slot 0 and counts one too many until its old slot is reset; only then does its
            // true count show.
            const zk_size_t last = m_identifiers.size() - 1;
            if (index != last) {
                m_identifiers[index] = m_identifiers[last];  // releases the removed identifier
            }
            m_identifiers[last].Reset();
            m_identifiers.pop_back();
        }
    }
    OnCleanUp();
}

zk_uint32 OnlineIDDataManager::GetCount() const {
    ZKKR::ScopedLock lock(m_lock);
    return static_cast<zk_uint32>(m_identifiers.size());
}

ZKJT::JTOnlineIDHandle* SteamOnlineIDDataManager::CreateFromBinary(ZKJT::JTOnlineIDHandle* out, const void* data,
                                                                   zk_uint32 size, zk_int32) {
    out->Reset();
    if (data == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バイナリデータが無いのでSteamOnlineIDData作成に失敗します。");
        return out;
    }
    if (size != SteamOnlineIDDataDetail::kBinarySize) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"不正なバイナリデータサイズでJTOnlineIDインスタンスを初期化しようとしました。size=%dbyte",
            static_cast<zk_int32>(size));
        return out;
    }
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    zk_uint64 steamId = 0;
    for (zk_uint32 i = 0; i < SteamOnlineIDDataDetail::kBinarySize; ++i)
        steamId |= static_cast<zk_uint64>(bytes[i]) << (8 * i);
    if (steamId == 0) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"無効なユーザIDでSteamOnlineIDDataを作ろうとしました。空のハンドルを返します。");
        return out;
    }
    // Lives on the stack and never gets a handle: its count stays 0, so OnLastRelease never tries
    // to free it.
    const SteamOnlineIDData probe(steamId);
    // Held from the search to the insertion, so two threads asking for the same new ID cannot both
    // add one.
    ZKKR::ScopedLock lock(m_lock);
    for (const ZKJT::JTOnlineIDHandle& identifier : m_identifiers) {
        if (!identifier.Get()->IsSame(probe)) continue;
        *out = identifier;
        ZKTX::ZKWString text;
        identifier.GetText(&text);
        Log(ZKJT::LOG_LEVEL_DEBUG, u"既に同じJTOnlineID(SteamID=0x%I64x,str=%s)があったのでそれを使います。", steamId,
            text.c_str());
        return out;
    }
    SteamOnlineIDData* made = new (GetLibraryAllocator()) SteamOnlineIDData(steamId);
    if (made == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        return out;
    }
    ZKJT::JTOnlineIDHandle handle(made);
    if (!ZKKR::TransactionPoint([&] { m_identifiers.push_back(handle); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return out;  // the handle's release frees the new identifier
    }
    ZKTX::ZKWString text;
    handle.GetText(&text);
    Log(ZKJT::LOG_LEVEL_INFO, u"JTOnlineID(SteamID=0x%I64x,str=%s)を追加しました。", steamId, text.c_str());
    *out = handle;
    return out;
}

}  // namespace ZKJTD
