// The online client's datagram factory: every socket it makes is a reliable datagram socket over
// a plain one, on the client allocator. It is not registered with the class library's service.
#pragma once

#include "Belko/common/src/Communication/CSNW/CSSocket.h"

namespace CSNWD {

class UDPSocketFactory : public CSNW::CSSocketFactory {
public:
    // Flags 1, 2 and 8 are refused.
    static constexpr zk_uint32 kFlagsRefused = 0x1 | 0x2 | 0x8;
    static constexpr zk_uint32 kFlagReliable = 0x4;
    // Reliable, with channels that end without the FIN exchange and never time out when idle.
    static constexpr zk_uint32 kFlagReliableNoFin = 0x20;
    // The reliable socket's option numbers the variant sets.
    static constexpr zk_uint32 kOptionIdleTimeout = 41;
    static constexpr zk_uint32 kOptionNoFinClose = 51;

    const char* GetName() override { return "UDP"; }
    const char16_t* GetWideName() override { return u"UDP"; }
    zk_uint32 GetProtocolId() override { return 0x1001; }
    // Null for refused or unknown flags and when the memory is not there.
    CSNW::CSSocket* CreateSocket(zk_uint32 flags) override;
    void DestroySocket(CSNW::CSSocket* socket) override;
};

}  // namespace CSNWD
