/*
 * Holds the common part of a connection: logging its creation and end, passing connect and
 * disconnect notices to optional handlers, and allocating and freeing on the client allocator.
 */
#include "Belko/common/src/Communication/Connection.h"

#include <cstdint>
#include <new>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Communication {

namespace ConnectionDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};

// Keeps the low 32 bits to fit the %08X in the messages: 0x00007FF612345678 is logged as
// 0x12345678.
zk_uint32 Tag(const void* object) {
    return static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(object));
}

}  // namespace ConnectionDetail

Connection::Connection() {
    ZKLG::LogDebug(ConnectionDetail::g_log, u"コネクションが生成されました : 0x%08X", ConnectionDetail::Tag(this));
}

Connection::~Connection() {
    ZKLG::LogDebug(ConnectionDetail::g_log, u"コネクションが破棄されました : 0x%08X", ConnectionDetail::Tag(this));
}

// The object must come from AllocateConnection's allocator and must not be touched afterwards.
void Connection::DeleteSelf() {
    ZKKR::DeleteObject(this, System::GetClientAllocator());
}

// Received data is ignored unless a derived class overrides this.
void Connection::OnReceive(const zk_uint8*, zk_uint32) {}

void Connection::NotifyConnected() {
    if (m_connectHandler) m_connectHandler(*this);
}

void Connection::NotifyDisconnected() {
    if (m_disconnectHandler) m_disconnectHandler(*this);
}

// Returns raw memory; the caller still has to construct the object in it.
void* AllocateConnection(zk_size_t size, zk_size_t alignment) {
    return ZKKR::HeapNew(size, alignment, System::GetClientAllocator());
}

}  // namespace Communication
}  // namespace Belko
