// The two bytes that open every datagram of a class-library UDP channel and mark it as ours.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

// 0xF5 then 0x02: the 16-bit value 757 stored little-endian.
struct UDPHeader {
    static constexpr zk_uint8 kFirst = 0xF5;
    static constexpr zk_uint8 kSecond = 0x02;
    static constexpr zk_uint32 kSize = 2;

    // A datagram carries the header when it is longer than the header and starts with it.
    static bool IsPresent(const void* data, zk_uint32 size);
    // When the datagram carries the header, steps past it (data + 2, size - 2) and answers true;
    // otherwise leaves both and answers false. Null arguments panic "illegal parameters.".
    static bool Strip(const zk_uint8** data, zk_uint32* size);
    static void Write(void* destination);
};

}  // namespace ZKNWD
