// The two bytes in front of every plain UDP datagram: 0xF5 then 0x02 (the little-endian word
// 0x02F5), the payload right behind them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

class UDPHeader {
public:
    static constexpr zk_uint16 kWord = 0x02F5;
    static constexpr zk_uint32 kSize = 2;

    UDPHeader() : m_word(kWord) {}
    zk_uint16 GetWord() const { return m_word; }
    // Writes the two bytes in sending order.
    void Write(zk_uint8* out) const {
        out[0] = static_cast<zk_uint8>(m_word & 0xFF);
        out[1] = static_cast<zk_uint8>(m_word >> 8);
    }
    // True exactly for a datagram with a payload behind a good header.
    static bool Validate(const void* data, zk_uint32 length);

private:
    zk_uint16 m_word;
};

}  // namespace ZKNWD
