// Stand-in for: online services — the session library's search result of a host session, carried as its serialised bytes until the session layer parses it
// A session search result as the online features pass it around: the bytes the session library
// writes for a host session, kept opaque. Parse takes bytes that came from another player and
// refuses more than the session library ever writes, so a result is never larger than that.
//
// Contract: a plain value; O(size) copies.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SessionSearchResult {
public:
    // The session library builds its search data in this much memory.
    static constexpr zk_size_t kMaxBytes = 1024;

    // False (result emptied) for more than kMaxBytes.
    bool Parse(const zk_uint8* data, zk_size_t size) {
        m_bytes.clear();
        if (size > kMaxBytes || (data == nullptr && size != 0)) return false;
        if (size != 0) m_bytes.assign(data, data + size);
        return true;
    }
    // Appends the bytes to out; a result that holds no session writes nothing and answers false.
    bool Serialize(std::vector<zk_uint8>& out) const {
        if (m_bytes.empty()) return false;
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        return true;
    }
    bool IsValid() const { return !m_bytes.empty(); }
    const std::vector<zk_uint8>& GetBytes() const { return m_bytes; }

private:
    std::vector<zk_uint8> m_bytes;
};
