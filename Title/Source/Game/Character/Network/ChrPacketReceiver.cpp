#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

ChrPacketReceiver::~ChrPacketReceiver() {
    Unregister();
}

bool ChrPacketReceiver::Register() {
    if (m_registered) return true;
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    for (zk_uint32 i = 0; i < m_typeCount; ++i) {
        if (session->RegisterReceiver(m_types[i], kRegisterMode, this)) continue;
        // All or none: a receiver half registered would see only some of its packets.
        while (i > 0) session->UnregisterReceiver(m_types[--i]);
        return false;
    }
    m_registered = true;
    return true;
}

void ChrPacketReceiver::Unregister() {
    if (!m_registered) return;
    m_registered = false;
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    for (zk_uint32 i = 0; i < m_typeCount; ++i)
        if (session->FindReceiver(m_types[i]) == this) session->UnregisterReceiver(m_types[i]);
}

bool ChrPacketReceiver::Handles(zk_uint8 type) const {
    for (zk_uint32 i = 0; i < m_typeCount; ++i)
        if (m_types[i] == type) return true;
    return false;
}
