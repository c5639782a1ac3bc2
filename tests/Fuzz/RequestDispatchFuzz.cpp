// Feeds arbitrary request messages to a request connection's OnMessage and to the handler table's
// Dispatch. Findings sought: a header or payload handed to a handler that reaches outside the
// message, a malformed message that reaches a handler, and reference counts that do not return.
//
// Layout: the whole input is one received request message.
#include <cstdint>
#include <cstdlib>

#include "Belko/common/src/Communication/RequestSystem.h"

namespace RequestDispatchFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Bounds {
    const std::uint8_t* begin;
    const std::uint8_t* end;
    void CheckInside(const zk_uint8* part, zk_uint32 length) const {
        Check(part >= begin && part <= end && length <= static_cast<std::size_t>(end - part));
    }
};

}  // namespace RequestDispatchFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace RequestDispatchFuzz;
    using Belko::Communication::Connection;
    if (size > 0xFFFF) return 0;
    const RequestDispatchFuzz::Bounds bounds{data, data + size};
    int calls = 0;
    auto check = [&](Connection*, const zk_uint8* h, zk_uint32 hl, const zk_uint8* p, zk_uint32 pl) {
        bounds.CheckInside(h, hl);
        bounds.CheckInside(p, pl);
        Check(h + hl == p);
        Check(size >= 12 && hl + 8 + pl == size);
        ++calls;
    };
    Belko::Request::UDPRequestSystem system;
    system.RegisterHandler(0, check);
    system.RegisterHandler(903, check);
    system.SetDefaultHandler([&](zk_uint32, Connection* c, const zk_uint8* h, zk_uint32 hl, const zk_uint8* p,
                                 zk_uint32 pl) { check(c, h, hl, p, pl); });
    auto* connection = Belko::Communication::NewConnection<Belko::Request::UDPRequestConnection>(nullptr, &system);
    connection->AddRef();
    connection->OnMessage(data, static_cast<zk_uint32>(size));
    Check(connection->GetRefCount() == 1);
    const bool dispatched = calls == 1;
    Check(system.GetMeter().count == (dispatched ? 1u : 0u));

    Belko::Request::RequestHandlerTable table;
    table.RegisterHandler(1, check);
    const bool accepted = table.DispatchMessage(connection, data, static_cast<zk_uint32>(size));
    Check(accepted == dispatched);
    Check(connection->GetRefCount() == 1);
    connection->Unref();
    return 0;
}
