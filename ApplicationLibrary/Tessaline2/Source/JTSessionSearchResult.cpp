/*
 * Holds one session found by a search, with its properties, owner and an opaque data block, and
 * converts it to and from search data. The wire order is version header, property list,
 * zero-terminated owner name, online id, 16-bit block size and block, and WriteSearchData and
 * ReadSearchData must keep to it together. Apart from construction, access to the fields goes
 * through m_lock. The object owns its block: CopyData makes it, FreeData releases it, and both
 * leave the locking to their callers. Without a block the result counts as invalid and is not
 * written.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"

#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace ZKJT {

JTSessionSearchResult::JTSessionSearchResult()
    : m_ownerName(ZKJTD::GetLibraryAllocator()), m_sessionData(nullptr), m_sessionDataSize(0), m_version(0) {}

JTSessionSearchResult::JTSessionSearchResult(const JTSessionPropertyList& properties,
                                             const ZKTX::ZKWString& ownerName,
                                             const JTOnlineIDHandle& ownerOnlineId, const void* sessionData,
                                             zk_uint32 sessionDataSize)
    : m_ownerName(ZKJTD::GetLibraryAllocator()),
      m_ownerOnlineId(ownerOnlineId),
      m_sessionData(nullptr),
      m_sessionDataSize(0),
      m_version(ZKJTD::LibrarySettings::GetInstance()->communicationVersion) {
    // A constructor cannot report failure, so when the list cannot be copied it is logged and left
    // empty, and construction goes on with the other fields.
    if (!ZKKR::TransactionPoint([&] { m_properties.assign(properties.begin(), properties.end()); })) {
        ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
        m_properties.clear();
    }
    m_ownerName.assignFrom(ownerName);
    m_sessionData = CopyData(sessionData, sessionDataSize);
    // The size is set only once the copy exists, so pointer and size are either both set or both
    // zero.
    if (m_sessionData != nullptr) m_sessionDataSize = sessionDataSize;
}

// The block pointer must be null before the assignment runs, because operator= passes it to
// FreeData.
JTSessionSearchResult::JTSessionSearchResult(const JTSessionSearchResult& other)
    : m_ownerName(ZKJTD::GetLibraryAllocator()), m_sessionData(nullptr), m_sessionDataSize(0), m_version(0) {
    *this = other;
}

// Takes a snapshot under the source's lock, releases it, then fills the target under its own lock.
// The two locks are not held together, so a = b in one thread and b = a in another cannot
// deadlock.
JTSessionSearchResult& JTSessionSearchResult::operator=(const JTSessionSearchResult& other) {
    if (this == &other) return *this;
    JTSessionPropertyList properties;
    ZKTX::ZKWString name(ZKJTD::GetLibraryAllocator());
    JTOnlineIDHandle onlineId;
    void* data = nullptr;
    zk_uint32 size = 0;
    zk_uint16 version = 0;
    {
        ZKKR::ScopedLock lock(other.m_lock);
        if (!ZKKR::TransactionPoint(
                [&] { properties.assign(other.m_properties.begin(), other.m_properties.end()); })) {
            ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
            properties.clear();
        }
        name.assignFrom(other.m_ownerName);
        onlineId = other.m_ownerOnlineId;
        // The data waits on the temporary heap until the target's lock is taken.
        if (other.m_sessionData != nullptr && other.m_sessionDataSize != 0) {
            data = ZKKR::GetTemporaryAllocator()->AllocateAligned(other.m_sessionDataSize, 16);
            if (data != nullptr) {
                std::memcpy(data, other.m_sessionData, other.m_sessionDataSize);
                // Set only after a successful copy. If the temporary block cannot be had, size
                // stays 0 and the target ends up without session data but with the other fields.
                size = other.m_sessionDataSize;
            } else {
                ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
            }
        }
        version = other.m_version;
    }
    ZKKR::ScopedLock lock(m_lock);
    // The swaps leave the old list and name in the locals. These were declared before the lock, so
    // they are destroyed after it is released.
    m_properties.swap(properties);
    m_ownerName.swap(name);
    m_ownerOnlineId = onlineId;
    // The old block goes before the new one is allocated, so the library heap need not hold both.
    // If that allocation fails, the target has no data and IsValid turns false.
    FreeData();
    m_sessionData = CopyData(data, size);
    if (m_sessionData != nullptr) m_sessionDataSize = size;
    m_version = version;
    // Needed whether or not CopyData succeeded, since the temporary copy is separate from the
    // block the object keeps.
    if (data != nullptr) ZKKR::GetTemporaryAllocator()->Free(data);
    return *this;
}

JTSessionSearchResult::~JTSessionSearchResult() {
    ZKKR::ScopedLock lock(m_lock);
    m_properties.clear();
    FreeData();
    m_version = 0;
}

void* JTSessionSearchResult::CopyData(const void* data, zk_uint32 size) {
    // Null comes back both for nothing to copy and for a failed allocation; only the failure is
    // logged.
    if (data == nullptr || size == 0) return nullptr;
    void* block = ZKKR::HeapNew(size, 16, ZKJTD::GetLibraryAllocator());
    if (block == nullptr) {
        ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
        return nullptr;
    }
    std::memcpy(block, data, size);
    return block;
}

// Call with m_lock held, or during construction. Resetting both fields keeps a second call from
// freeing the block twice.
void JTSessionSearchResult::FreeData() {
    ZKKR::HeapDelete(m_sessionData, ZKJTD::GetLibraryAllocator());
    m_sessionData = nullptr;
    m_sessionDataSize = 0;
}

bool JTSessionSearchResult::IsValid() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_sessionData != nullptr && m_sessionDataSize != 0;
}

bool JTSessionSearchResult::GetSessionData(void* buffer, zk_uint32 size) const {
    ZKKR::ScopedLock lock(m_lock);
    // The size must match exactly: for a 100-byte block, buffers of 64 and of 128 are both
    // refused. Callers get the size from GetSessionDataSize, and since that is a separate lock,
    // this test also catches a block whose size changed in between.
    if (buffer == nullptr || size != m_sessionDataSize || m_sessionData == nullptr) return false;
    std::memcpy(buffer, m_sessionData, size);
    return true;
}

zk_uint32 JTSessionSearchResult::GetSessionDataSize() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_sessionDataSize;
}

zk_uint16 JTSessionSearchResult::GetVersion() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_version;
}

// Replaces what the caller's list held. After a failed copy it is empty, which looks the same as a
// session without properties.
JTSessionPropertyList* JTSessionSearchResult::GetProperties(JTSessionPropertyList* out) const {
    if (out == nullptr) return out;
    ZKKR::ScopedLock lock(m_lock);
    if (!ZKKR::TransactionPoint([&] { out->assign(m_properties.begin(), m_properties.end()); })) {
        ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
        out->clear();
    }
    return out;
}

ZKTX::ZKWString* JTSessionSearchResult::GetOwnerName(ZKTX::ZKWString* out) const {
    if (out == nullptr) return out;
    ZKKR::ScopedLock lock(m_lock);
    out->assignFrom(m_ownerName);
    return out;
}

JTOnlineIDHandle* JTSessionSearchResult::GetOwnerOnlineID(JTOnlineIDHandle* out) const {
    if (out == nullptr) return out;
    ZKKR::ScopedLock lock(m_lock);
    *out = m_ownerOnlineId;
    return out;
}

// The whole image is built in a local buffer under the lock and copied out after the lock is
// released. A failure while building leaves the caller's stream untouched.
bool JTSessionSearchResult::WriteSearchData(ZKIO::ZKOutputStream& stream) const {
    ZKJTD::Log(LOG_LEVEL_DEBUG, u"検索データをストリームに出力");
    // The reader refuses a block size of 0, so a result without data is not written in the first
    // place.
    if (!IsValid()) return false;
    if (!stream.IsOpen()) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"ストリームが開かれていません");
        return false;
    }
    zk_uint8 buffer[kSearchDataSize];
    ZKIO::ZKMemoryOutputStream memory(buffer, sizeof(buffer));
    ZKIO::ZKEndianOutputStreamWriter writer(&memory, ZKIO::kBigEndian);
    {
        ZKKR::ScopedLock lock(m_lock);
        // Version 0 means none was set; the library's current version is written instead.
        const zk_uint16 version =
            m_version != 0 ? m_version : ZKJTD::LibrarySettings::GetInstance()->GetCommunicationVersion();
        if (!ZKJTD::WriteProtocolHeader(memory, version)) {
            ZKJTD::Log(LOG_LEVEL_ERROR, u"バージョンの出力ができませんでした");
            return false;
        }
        if (!ZKJTD::WriteSessionProperties(memory, m_properties)) {
            ZKJTD::Log(LOG_LEVEL_ERROR, u"プロパティの出力ができませんでした");
            return false;
        }
        // The terminator is counted, because the reader finds the end of the name by it. A
        // three-letter name makes 4 units, or 8 bytes.
        const zk_uint32 units = static_cast<zk_uint32>(m_ownerName.size()) + 1;
        if (writer.Write(m_ownerName.c_str(), units) != units * 2) {
            ZKJTD::Log(LOG_LEVEL_ERROR, u"オーナー名の出力ができませんでした");
            return false;
        }
        zk_uint8 binary[32] = {};
        // Goes in as the capacity, 32, and afterwards gives the number of bytes to write.
        zk_uint32 binarySize = sizeof(binary);
        if (!m_ownerOnlineId.IsValid() || !m_ownerOnlineId.GetBinary(binary, &binarySize)) {
            ZKJTD::Log(LOG_LEVEL_ERROR, u"オーナーオンラインIDのバイナリ取得ができませんでした");
            return false;
        }
        if (writer.WriteRaw(binary, binarySize) != binarySize) {
            ZKJTD::Log(LOG_LEVEL_ERROR, u"オーナーオンラインIDの出力ができませんでした");
            return false;
        }
        // The size travels in 16 bits: a larger block can never be carried.
        if (m_sessionDataSize > 0xFFFFu || writer.Write(static_cast<zk_uint16>(m_sessionDataSize)) != 2 ||
            writer.WriteRaw(m_sessionData, m_sessionDataSize) != m_sessionDataSize) {
            ZKJTD::Log(LOG_LEVEL_ERROR, u"セッション情報の出力ができませんでした");
            return false;
        }
    }
    return ZKJTD::CopyMessageToStream(stream, buffer, memory.GetSize());
}

// Fields are filled in wire order as the bytes are consumed. After false, what was read so far
// stays in the object and the later fields are as they were.
bool JTSessionSearchResult::ReadSearchData(ZKIO::ZKInputStream& stream) {
    ZKJTD::Log(LOG_LEVEL_DEBUG, u"検索データをストリームから取得");
    if (!stream.IsOpen()) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"ストリームが開かれていません");
        return false;
    }
    if (!ZKJTD::CheckCurrentProtocolHeader(stream)) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"バージョン番号が不一致です");
        return false;
    }
    ZKKR::ScopedLock lock(m_lock);
    // The header check has just shown that the received version equals the library's, so the
    // library's own value is stored.
    m_version = ZKJTD::LibrarySettings::GetInstance()->communicationVersion;
    m_properties.clear();
    if (!ZKJTD::ReadSessionProperties(stream, m_properties)) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"プロパティの読み込みができませんでした");
        return false;
    }
    if (!ZKJTD::ReadTerminatedText(stream, kMaxOwnerNameUnits, m_ownerName)) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"オーナー名の読み込みができませんでした");
        return false;
    }
    ZKJTD::Log(LOG_LEVEL_DEBUG, u"ホスト名：%s", m_ownerName.c_str());
    // No length precedes the online id: exactly 8 bytes are taken, and the block size is expected
    // right after them.
    zk_uint8 binary[8] = {};
    if (stream.GetRemainingSize() < sizeof(binary) || stream.Read(binary, sizeof(binary)) != 8) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"オーナーオンラインIDの読み込みができませんでした");
        return false;
    }
    m_ownerOnlineId =
        ZKJTD::PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(binary, sizeof(binary));
    // The text serves the log only; an id that yields none is logged as its raw bytes.
    ZKTX::ZKWString text;
    m_ownerOnlineId.GetText(&text);
    if (!text.empty())
        ZKJTD::Log(LOG_LEVEL_DEBUG, u"ホストオンラインID：%s", text.c_str());
    else
        ZKJTD::Log(LOG_LEVEL_DEBUG, u"ホストオンラインID：0x%02x%02x%02x%02x%02x%02x%02x%02x", binary[0],
                   binary[1], binary[2], binary[3], binary[4], binary[5], binary[6], binary[7]);
    // From here on a failure leaves the object without session data, so IsValid is false.
    FreeData();
    if (stream.GetRemainingSize() < 2) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"セッション情報の読み込みができませんでした");
        return false;
    }
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kBigEndian);
    // The two bytes are big-endian: 01 2C gives 300.
    const zk_uint32 size = reader.ReadUInt16();
    ZKJTD::Log(LOG_LEVEL_DEBUG, u"セッションデータサイズ：%u", size);
    if (size == 0) return false;
    // Tested before the allocation, so a claimed size of 65535 with 10 bytes left allocates
    // nothing.
    if (stream.GetRemainingSize() < size) {
        ZKJTD::Log(LOG_LEVEL_ERROR, u"セッション情報の読み込みができませんでした");
        return false;
    }
    void* block = ZKKR::HeapNew(size, 16, ZKJTD::GetLibraryAllocator());
    if (block == nullptr) {
        ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    if (stream.Read(block, size) != static_cast<zk_int32>(size)) {
        // The block does not belong to the object yet, so it has to be released here on a short
        // read.
        ZKKR::HeapDelete(block, ZKJTD::GetLibraryAllocator());
        ZKJTD::Log(LOG_LEVEL_ERROR, u"セッション情報の読み込みができませんでした");
        return false;
    }
    // Stored only when completely read, pointer and size together under the lock, so other threads
    // do not see a half-filled block.
    m_sessionData = block;
    m_sessionDataSize = size;
    return true;
}

}  // namespace ZKJT
