// Work handed from one thread to another. A message is created on the thread-message heap by its
// sender, queued at a ZKThread, taken by that thread's runnable through its port and answered
// with ReplyThreadMessage.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKRD {
// The two words by which a message hangs in a thread's queue (a ring around the thread's head).
struct ThreadMessageLink {
    ThreadMessageLink* next;
    ThreadMessageLink* previous;
};
}  // namespace ZKKRD

namespace ZKKR {

class ZKAllocator;
class ZKThread;

// One message; users derive their own kinds from it. Its links point to itself while it is in no
// queue. A synchronous sender owns the message until it is answered and releases it then; an
// asynchronous message is released by whoever answers it. Costs nothing beyond its fields: the
// completion signal is created only while a synchronous send waits.
//
// Creation on the thread-message heap, so that Release can give the memory back:
//     void* block = GetThreadMessageAllocator()->Allocate(sizeof(MyMessage));
//     MyMessage* message = new (block) MyMessage(...);
//     message->SetData(block);
class ZKThreadMessage : private ZKKRD::ThreadMessageLink {
public:
    // Bit of the flags: the sender waits for the answer.
    static constexpr zk_uint32 kFlagSynchronous = 1;

    explicit ZKThreadMessage(zk_int32 messageId);
    virtual ~ZKThreadMessage();
    ZKThreadMessage(const ZKThreadMessage&) = delete;
    ZKThreadMessage& operator=(const ZKThreadMessage&) = delete;

    zk_int32 GetMessageId() const { return m_messageId; }
    zk_uint32 GetFlags() const { return m_flags; }
    // The thread whose port posted the message; null for an anonymous post.
    ZKThread* GetSender() const { return m_sender; }
    void SetSender(ZKThread* sender) { m_sender = sender; }
    // The block Release gives back to the thread-message heap (normally the message's own).
    void SetData(void* block) { m_data = block; }

    // Runs the destructor and frees the recorded block to the thread-message heap. The message
    // must not be used afterwards.
    void Release();

private:
    friend class ZKThread;
    friend class ZKThreadMessagePort;
    friend void ReplyThreadMessage(ZKThreadMessage* message);

    static ZKThreadMessage* FromLink(ZKKRD::ThreadMessageLink* link) { return static_cast<ZKThreadMessage*>(link); }
    ZKKRD::ThreadMessageLink* GetLink() { return this; }

    ZKThread* m_sender;
    zk_uint32 m_flags;
    zk_int32 m_messageId;
    ZKPlainConditionSignal m_completion;
    void* m_data;
};

// Answers a received message: a synchronous one wakes its sender (who releases it), any other is
// released here. Null does nothing.
void ReplyThreadMessage(ZKThreadMessage* message);

// The heap every message is released to: the default heap, fetched once.
ZKAllocator* GetThreadMessageAllocator();

}  // namespace ZKKR
