#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

ChrPacketReceiver::~ChrPacketReceiver() {
    Unregister();
}

bool ChrPacketReceiver::IsRegistered() const {
    return m_session != nullptr && m_session == NetGetSessionManager() &&
           m_sessionStart == NetGetSessionStartCount();
}

bool ChrPacketReceiver::Register() {
    if (IsRegistered()) return true;
    // Registrations made with an earlier session went with it.
    m_session = nullptr;
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    for (zk_uint32 i = 0; i < m_typeCount; ++i) {
        // A session installed again may still hold this receiver's earlier registrations.
        if (session->FindReceiver(m_types[i]) == this) continue;
        if (session->RegisterReceiver(m_types[i], kRegisterMode, this)) continue;
        // All or none: a receiver half registered would see only some of its packets.
        while (i > 0) {
            --i;
            if (session->FindReceiver(m_types[i]) == this) session->UnregisterReceiver(m_types[i]);
        }
        return false;
    }
    m_session = session;
    m_sessionStart = NetGetSessionStartCount();
    return true;
}

void ChrPacketReceiver::Unregister() {
    const bool current = IsRegistered();
    m_session = nullptr;
    if (!current) return;
    NetSessionManager* session = NetGetSessionManager();
    for (zk_uint32 i = 0; i < m_typeCount; ++i)
        if (session->FindReceiver(m_types[i]) == this) session->UnregisterReceiver(m_types[i]);
}

bool ChrPacketReceiver::Handles(zk_uint8 type) const {
    for (zk_uint32 i = 0; i < m_typeCount; ++i)
        if (m_types[i] == type) return true;
    return false;
}
