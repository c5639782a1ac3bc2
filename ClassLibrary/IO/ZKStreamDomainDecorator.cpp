/*
 * Narrows a seekable stream to a byte window and translates between window positions and parent
 * positions. Read and Skip cut the request to what is left of the window, pass it on, and advance
 * by what the parent reports. Seek is the one place that lines the parent up with the window, so a
 * caller seeks before the first read unless the parent already stands at the head.
 */
#include "ClassLibrary/IO/ZKStreamDomainDecorator.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKIO {

ZKStreamDomainDecorator::ZKStreamDomainDecorator(ZKSeekableInputStream* parent, zk_uint64 head, zk_uint64 end) {
    Init(parent, head, end);
}

bool ZKStreamDomainDecorator::Init(ZKSeekableInputStream* parent, zk_uint64 head, zk_uint64 end) {
    if (head > end) {
        ZK_PANIC("Seek Head[%d] Seek End[%d]...", static_cast<int>(static_cast<zk_uint32>(head)),
                 static_cast<int>(static_cast<zk_uint32>(end)));
    }
    SetParent(parent);
    m_head = head;
    m_end = end;
    m_position = 0;
    return true;
}

zk_int32 ZKStreamDomainDecorator::Read(void* buffer, zk_uint32 size) {
    if (GetParent() == nullptr) return -1;
    if (m_head == m_end) return size == 0 ? 0 : -1;
    // In a window from 100 to 150 at position 40, a read of 30 asks the parent for 10.
    const zk_uint32 count = static_cast<zk_uint32>(std::min<zk_uint64>(size, GetLeft()));
    const zk_int32 result = GetParent()->Read(buffer, count);
    // A negative result is an error or end code, not a distance, so the position stays.
    if (result >= 0) m_position += result;
    return result;
}

zk_uint64 ZKStreamDomainDecorator::Skip(zk_uint64 count) {
    if (GetParent() == nullptr) return 0;
    const zk_uint64 skipped = GetParent()->Skip(std::min(count, GetLeft()));
    m_position += static_cast<zk_int64>(skipped);
    return skipped;
}

bool ZKStreamDomainDecorator::Seek(zk_int64 offset, zk_int32 origin) {
    if (GetParent() == nullptr) return false;
    const zk_int64 length = static_cast<zk_int64>(GetLength());
    zk_int64 base;
    switch (origin) {
        case 0:
            base = 0;
            break;
        case 1:
            base = m_position;
            break;
        case 2:
            base = length;
            break;
        default:
            return false;
    }
    zk_int64 target;
    // The base is never negative, so only a large positive offset overflows, and it lands on the
    // window's end.
    if (__builtin_add_overflow(base, offset, &target)) target = offset > 0 ? length : 0;
    m_position = std::clamp<zk_int64>(target, 0, length);
    const zk_uint64 wanted = m_head + static_cast<zk_uint64>(m_position);
    // Asks the parent where it really stands, since it may have been moved directly. For a window
    // from 100 to 150, offset -10 from the end wants parent position 140.
    if (GetParent()->GetPosition() == wanted) return true;
    return GetParent()->Seek(static_cast<zk_int64>(wanted), 0);
}

zk_uint32 ZKStreamDomainDecorator::GetRemainingSize() {
    if (GetParent() == nullptr) return 0;
    return static_cast<zk_uint32>(GetLeft());
}

void ZKStreamDomainDecorator::Close() {
    // Runs while the parent is still set; afterwards Read answers -1, Skip 0 and Seek false.
    ZKForwardingSeekableInputStream::Close();
    SetParent(nullptr);
    m_head = 0;
    m_end = 0;
    m_position = 0;
}

}  // namespace ZKIO
