/*
 * Holds deep copies of a member's properties and data block; construction and assignment both go
 * through Assign, which empties each part before filling it, so a failed allocation leaves that
 * part empty.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTLobbyMemberInfo.h"

#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJT {

JTLobbyMemberInfo::JTLobbyMemberInfo(const JTSessionPropertyList& properties, const void* data, zk_uint32 size)
    : m_data(nullptr), m_size(0) {
    Assign(properties, data, size);
}

JTLobbyMemberInfo::JTLobbyMemberInfo(const JTLobbyMemberInfo& other) : m_data(nullptr), m_size(0) {
    Assign(other.m_properties, other.m_data, other.m_size);
}

JTLobbyMemberInfo& JTLobbyMemberInfo::operator=(const JTLobbyMemberInfo& other) {
    // Without the self check Assign would clear the very list and free the very block it is about
    // to copy from.
    if (this != &other) Assign(other.m_properties, other.m_data, other.m_size);
    return *this;
}

JTLobbyMemberInfo::~JTLobbyMemberInfo() {
    FreeData();
    m_properties.clear();
}

void JTLobbyMemberInfo::Assign(const JTSessionPropertyList& properties, const void* data, zk_uint32 size) {
    m_properties.clear();
    if (!ZKKR::TransactionPoint([&] { m_properties.assign(properties.begin(), properties.end()); })) {
        // Drops any elements copied before memory ran out.
        m_properties.clear();
        ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
    }
    FreeData();
    if (data == nullptr || size == 0) return;
    void* block = ZKKR::HeapNew(size, 16, ZKJTD::GetLibraryAllocator());
    if (block == nullptr) {
        ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
        return;
    }
    std::memcpy(block, data, size);
    m_data = block;
    // Set only together with the block, so a size above 0 means a block exists.
    m_size = size;
}

void JTLobbyMemberInfo::FreeData() {
    if (m_data != nullptr) ZKKR::HeapDelete(m_data, ZKJTD::GetLibraryAllocator());
    m_data = nullptr;
    m_size = 0;
}

}  // namespace ZKJT
