// What every character packet receiver shares: its table of packet types, registered with the
// session manager (each with the minimum member state of its type) when the receiver is installed
// and removed when it is removed. A registration that fails part-way removes those already made,
// so a receiver is registered for all its types or for none. The receiver remembers the session
// manager it registered with: once another one is installed, Register registers it again there.
//
// Main thread only; Register and Unregister are O(types).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class INetSessionManager;

class ChrPacketReceiver : public NetPacketReceiver {
public:
    // The table is not owned and outlives the receiver (a constant of the derived class).
    ChrPacketReceiver(const zk_uint8* types, zk_uint32 typeCount) : m_types(types), m_typeCount(typeCount) {}
    ~ChrPacketReceiver() override;
    ChrPacketReceiver(const ChrPacketReceiver&) = delete;
    ChrPacketReceiver& operator=(const ChrPacketReceiver&) = delete;

    // False without a session manager or when any type is refused (none stays registered); true
    // at once when already registered with the current session.
    bool Register();
    // Removes the registrations made with the current session manager; one that has gone since is
    // not touched.
    void Unregister();
    // Whether it is registered with the current session manager.
    bool IsRegistered() const;
    // Whether the type is one of the table's.
    bool Handles(zk_uint8 type) const;

private:
    const zk_uint8* m_types;
    zk_uint32 m_typeCount;
    // The session manager registered with; null: none.
    INetSessionManager* m_session = nullptr;
};
