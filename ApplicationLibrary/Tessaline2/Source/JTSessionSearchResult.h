// Session search results: one session a player can join, with its properties, its owner and the
// opaque session data with which the platform finds it again, and its search data, the byte
// string that carries it from the player who offers the session to the one who joins it.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTOnlineID.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"

namespace ZKJT {

// Every access takes the record's lock; a copy reads the source under its lock and writes the
// target under its own, never both at once.
class JTSessionSearchResult {
public:
    // Search data is built in this much memory, so it never exceeds it.
    static constexpr zk_uint32 kSearchDataSize = 1024;
    // A received owner name is bounded to this many UTF-16 units, the terminator included.
    static constexpr zk_uint32 kMaxOwnerNameUnits = 256;

    // No properties, empty name, no online id, no data, version 0.
    JTSessionSearchResult();
    // Copies the parts and takes the library's communication version. Memory that runs out while
    // copying leaves that part empty, with its line.
    JTSessionSearchResult(const JTSessionPropertyList& properties, const ZKTX::ZKWString& ownerName,
                          const JTOnlineIDHandle& ownerOnlineId, const void* sessionData,
                          zk_uint32 sessionDataSize);
    JTSessionSearchResult(const JTSessionSearchResult& other);
    JTSessionSearchResult& operator=(const JTSessionSearchResult& other);
    ~JTSessionSearchResult();

    // Has session data of non-zero size.
    bool IsValid() const;
    // Copies the data into the buffer when the size is exactly the stored size.
    bool GetSessionData(void* buffer, zk_uint32 size) const;
    zk_uint32 GetSessionDataSize() const;
    zk_uint16 GetVersion() const;
    JTSessionPropertyList* GetProperties(JTSessionPropertyList* out) const;
    ZKTX::ZKWString* GetOwnerName(ZKTX::ZKWString* out) const;
    JTOnlineIDHandle* GetOwnerOnlineID(JTOnlineIDHandle* out) const;

    // The search data into the stream: "TSLN", the version, the property list, the owner name and
    // its zero unit (UTF-16 big-endian), the online id's 8 bytes, the 16-bit data size, the data.
    // Nothing reaches the stream unless the whole fits it. A record without data answers false
    // without a line.
    bool WriteSearchData(ZKIO::ZKOutputStream& stream) const;
    // Replaces the record's parts from search data of the library's version. A failed read leaves
    // the parts replaced so far; the record is not to be used then.
    bool ReadSearchData(ZKIO::ZKInputStream& stream);

private:
    void FreeData();
    // A copy of the block on the library allocator (null for none or when memory runs out).
    static void* CopyData(const void* data, zk_uint32 size);

    JTSessionPropertyList m_properties;
    ZKTX::ZKWString m_ownerName;
    JTOnlineIDHandle m_ownerOnlineId;
    void* m_sessionData;
    zk_uint32 m_sessionDataSize;
    zk_uint16 m_version;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace ZKJT
