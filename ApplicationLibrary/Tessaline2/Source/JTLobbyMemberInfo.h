// The public record of one lobby member's information as event records carry it: the member's
// session properties and an opaque data block. Copies are deep.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"

namespace ZKJT {

class JTLobbyMemberInfo {
public:
    JTLobbyMemberInfo() : m_data(nullptr), m_size(0) {}
    // Copies the properties and the block; either one whose memory cannot be had stays empty
    // (with its line).
    JTLobbyMemberInfo(const JTSessionPropertyList& properties, const void* data, zk_uint32 size);
    JTLobbyMemberInfo(const JTLobbyMemberInfo& other);
    // Frees the old block before it allocates the new one.
    JTLobbyMemberInfo& operator=(const JTLobbyMemberInfo& other);
    ~JTLobbyMemberInfo();

    const JTSessionPropertyList& GetProperties() const { return m_properties; }
    // Null when the size is 0.
    const void* GetData() const { return m_data; }
    zk_uint32 GetDataSize() const { return m_size; }

private:
    void Assign(const JTSessionPropertyList& properties, const void* data, zk_uint32 size);
    void FreeData();

    JTSessionPropertyList m_properties;
    void* m_data;  // on the library allocator, 16-byte aligned
    zk_uint32 m_size;
};

}  // namespace ZKJT
