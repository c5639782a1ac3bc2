// What every character packet receiver shares: its table of packet types, registered with the
// session manager (mode 2) when the receiver is installed and removed when it is removed. A
// registration that fails part-way removes those already made, so a receiver is registered for
// all its types or for none.
//
// Main thread only; Register and Unregister are O(types).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPacketReceiver.h"

class ChrPacketReceiver : public NetPacketReceiver {
public:
    static constexpr zk_int32 kRegisterMode = 2;

    // The table is not owned and outlives the receiver (a constant of the derived class).
    ChrPacketReceiver(const zk_uint8* types, zk_uint32 typeCount) : m_types(types), m_typeCount(typeCount) {}
    ~ChrPacketReceiver() override;
    ChrPacketReceiver(const ChrPacketReceiver&) = delete;
    ChrPacketReceiver& operator=(const ChrPacketReceiver&) = delete;

    // False without a session manager or when any type is refused (none stays registered).
    bool Register();
    // Removes the registrations made; nothing when none are.
    void Unregister();
    bool IsRegistered() const { return m_registered; }
    // Whether the type is one of the table's.
    bool Handles(zk_uint8 type) const;

private:
    const zk_uint8* m_types;
    zk_uint32 m_typeCount;
    bool m_registered = false;
};
