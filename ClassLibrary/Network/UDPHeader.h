// The two bytes that open every datagram of a class-library UDP channel and mark it as ours.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

// 0xF5 then 0x02: the 16-bit value 757 stored little-endian.
class UDPHeader {
public:
    static constexpr zk_uint16 kWord = 0x02F5;
    static constexpr zk_uint8 kFirst = 0xF5;
    static constexpr zk_uint8 kSecond = 0x02;
    static constexpr zk_uint32 kSize = 2;

    UDPHeader() : m_word(kWord) {}
    zk_uint16 GetWord() const { return m_word; }

    // A datagram carries the header when it is longer than the header and starts with it.
    static bool Validate(const void* data, zk_uint32 size);
    // When the datagram carries the header, steps past it (data + 2, size - 2) and answers true;
    // otherwise leaves both and answers false. Null arguments panic "illegal parameters.".
    static bool Strip(const zk_uint8** data, zk_uint32* size);
    // The header's two bytes, low byte first.
    void Write(void* destination) const;

private:
    zk_uint16 m_word;
};

}  // namespace ZKNWD
