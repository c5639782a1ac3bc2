// Plain records that events and requests carry: server and world entries, and the lobby-member
// record whose contents the matching code defines. Copied whole.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJTD {

// A growable array on a class-library heap (the library allocator, unless said otherwise); copies
// keep their own heap.
template <class T>
class LibraryVector : public std::vector<T, ZKStdAllocator<T>> {
public:
    typedef std::vector<T, ZKStdAllocator<T>> Base;
    explicit LibraryVector(ZKKR::ZKAllocator* heap) : Base(ZKStdAllocator<T>(heap)) {}
    LibraryVector(const LibraryVector&) = default;
    LibraryVector& operator=(const LibraryVector&) = default;
};

// N 32-bit values guarded by a light mutex of their own; a copy reads the source under its lock.
template <int N>
class LockedWords {
public:
    LockedWords() : m_values{} {}
    LockedWords(const LockedWords& other) : m_values{} { other.CopyTo(m_values); }
    LockedWords& operator=(const LockedWords& other) {
        if (this == &other) return *this;
        zk_int32 values[N];
        other.CopyTo(values);
        ZKKR::ScopedLock lock(m_mutex);
        for (int i = 0; i < N; ++i) m_values[i] = values[i];
        return *this;
    }
    zk_int32 Get(int index) const {
        ZKKR::ScopedLock lock(m_mutex);
        return m_values[index];
    }
    void Set(int index, zk_int32 value) {
        ZKKR::ScopedLock lock(m_mutex);
        m_values[index] = value;
    }

private:
    void CopyTo(zk_int32* values) const {
        ZKKR::ScopedLock lock(m_mutex);
        for (int i = 0; i < N; ++i) values[i] = m_values[i];
    }

    zk_int32 m_values[N];
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD

namespace ZKJT {

class JTServerInfo {
public:
    JTServerInfo() : id(0), status(4) {}
    JTServerInfo(zk_int32 serverId, zk_int32 serverStatus) : id(serverId), status(serverStatus) {}
    virtual ~JTServerInfo() {}

    zk_int32 id;
    zk_int32 status;
};

// A session a player can join (JTSessionSearchResult.h).
class JTSessionSearchResult;
// A lobby member's properties and data block (JTLobbyMemberInfo.h).
class JTLobbyMemberInfo;

}  // namespace ZKJT

// Three 32-bit words, built from three values.
struct JTWorldInfo {
    JTWorldInfo() : values{0, 0, 0} {}
    JTWorldInfo(zk_int32 first, zk_int32 second, zk_int32 third) : values{first, second, third} {}

    zk_int32 values[3];
};

// The voice-chat settings the session manager takes: eight 32-bit words. The sixth has no default
// and starts at 0.
struct JTVoiceChatSetting {
    JTVoiceChatSetting() : values{0, 0, 1, 150, 100, 0, 1000, 0} {}

    zk_int32 values[8];
};
