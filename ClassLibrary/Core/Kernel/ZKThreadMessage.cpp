#include "ClassLibrary/Core/Kernel/ZKThreadMessage.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKKR {

ZKThreadMessage::ZKThreadMessage(zk_int32 messageId)
    : m_sender(nullptr), m_flags(0), m_messageId(messageId), m_data(nullptr) {
    next = this;
    previous = this;
}

ZKThreadMessage::~ZKThreadMessage() {}

void ZKThreadMessage::Release() {
    // The block may be the message itself: read it before the destructor ends the object.
    void* block = m_data;
    this->~ZKThreadMessage();
    if (block != nullptr) GetThreadMessageAllocator()->Free(block);
}

void ReplyThreadMessage(ZKThreadMessage* message) {
    if (message == nullptr) return;
    if ((message->m_flags & ZKThreadMessage::kFlagSynchronous) != 0) {
        // The sender wakes and releases the message: it must not be touched after this.
        message->m_completion.Set(true);
    } else {
        message->Release();
    }
}

ZKAllocator* GetThreadMessageAllocator() {
    static ZKAllocator* const heap = GetCachedDefaultHeap();
    return heap;
}

}  // namespace ZKKR
