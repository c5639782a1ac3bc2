/*
 * Ties a receiver's packet types to the current session manager. Whether it is registered is
 * judged by comparing the remembered manager with the current one, so replacing the manager ends
 * the registration without any call here.
 */
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

ChrPacketReceiver::~ChrPacketReceiver() {
    // Keeps the current session manager from holding a pointer to a destroyed receiver.
    Unregister();
}

bool ChrPacketReceiver::IsRegistered() const {
    return m_session != nullptr && m_session == NetGetSessionManager();
}

bool ChrPacketReceiver::Register() {
    if (IsRegistered()) return true;
    // Registrations made with an earlier session manager went with it.
    m_session = nullptr;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    for (zk_uint32 i = 0; i < m_typeCount; ++i) {
        if (session->RegisterPacketReceiver(m_types[i], NetPacketId::MinimumState(m_types[i]), this)) continue;
        // All or none: a receiver half registered would see only some of its packets.
        while (i > 0) {
            --i;
            session->UnregisterPacketReceiver(m_types[i]);
        }
        return false;
    }
    // Set only after every type was accepted.
    m_session = session;
    return true;
}

void ChrPacketReceiver::Unregister() {
    // Must be read before m_session is cleared, since IsRegistered depends on it.
    const bool current = IsRegistered();
    m_session = nullptr;
    if (!current) return;
    INetSessionManager* session = NetGetSessionManager();
    for (zk_uint32 i = 0; i < m_typeCount; ++i) session->UnregisterPacketReceiver(m_types[i]);
}

bool ChrPacketReceiver::Handles(zk_uint8 type) const {
    for (zk_uint32 i = 0; i < m_typeCount; ++i)
        if (m_types[i] == type) return true;
    return false;
}
