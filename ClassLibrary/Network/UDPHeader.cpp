#include "ClassLibrary/Network/UDPHeader.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKNWD {

bool UDPHeader::Validate(const void* data, zk_uint32 size) {
    if (data == nullptr || size <= kSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    return bytes[0] == kFirst && bytes[1] == kSecond;
}

bool UDPHeader::Strip(const zk_uint8** data, zk_uint32* size) {
    if (data == nullptr || size == nullptr) ZKKR::Panic("Source/Common/Udp/UDPHeader", 129, "illegal parameters.");
    if (!Validate(*data, *size)) return false;
    *data += kSize;
    *size -= kSize;
    return true;
}

void UDPHeader::Write(void* destination) const {
    zk_uint8* bytes = static_cast<zk_uint8*>(destination);
    bytes[0] = static_cast<zk_uint8>(m_word);
    bytes[1] = static_cast<zk_uint8>(m_word >> 8);
}

}  // namespace ZKNWD
