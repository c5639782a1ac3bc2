#include "ClassLibrary/Network/UDPChannel.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/UDPInputStream.h"
#include "ClassLibrary/Network/UDPOutputStream.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKNWD {

UDPChannel::UDPChannel(IOStreamFactory* factory, ZKKR::ZKAllocator* allocator, zk_int32 index)
    : m_factory(factory), m_allocator(allocator), m_index(index) {
    if (factory == nullptr) ZKKR::Panic("Source/Common/Udp/UDPChannel", 50, "IOStreamFactory is NULL.");
}

UDPChannel::~UDPChannel() {
    ZKUT::DropRef(m_input);
    ZKUT::DropRef(m_output);
}

bool UDPChannel::MakeStreams() {
    if (m_input == nullptr) ZKUT::HoldRef(m_input, m_factory->CreateInputStream(m_allocator));
    if (m_output == nullptr) ZKUT::HoldRef(m_output, m_factory->CreateOutputStream(m_allocator));
    return m_input != nullptr && m_output != nullptr;
}

zk_uint64 UDPChannel::Open(const plat::winsock::sockaddr_in& peer, zk_uint32 inputCapacity, zk_uint32 outputCapacity,
                           zk_int16 retryBudget, zk_uint32 maxPayload) {
    if (m_state != kFree) return ZKNW::MakeSocketResult(0x80000003u);
    if (!MakeStreams()) return ZKNW::MakeSocketResult(0x80000001u);
    m_output->SetMaxPayload(maxPayload);
    m_peer = peer;
    zk_uint64 result = m_input->Open(inputCapacity);
    if (result != 0) return result;
    result = m_output->Open(outputCapacity);
    if (result != 0) {
        m_input->Close();
        return result;
    }
    m_retryBudget = retryBudget;
    m_state = kOpened;
    m_result = 0;
    return 0;
}

void UDPChannel::Disconnect() {
    // A channel not yet announced closes as well: its owner may disconnect before the next update.
    if (m_state != kAnnounced && m_state != kOpened) return;
    m_input->MarkClosing();
    m_output->Close();
    m_state = kClosing;
}

bool UDPChannel::HasPacketToSend() { return m_state != kFree && m_output != nullptr && m_output->PeekPacketSize() != 0; }

zk_int32 UDPChannel::Close() {
    if (m_state == kFree) return 0;
    if (m_input != nullptr) m_input->Close();
    if (m_output != nullptr) m_output->Reset();
    m_state = kFree;
    m_peer = plat::winsock::sockaddr_in{};
    m_firstDatagram = 1;
    return 0;
}

bool UDPChannel::Prepare(zk_uint32 inputCapacity, zk_uint32 outputCapacity) {
    if (!MakeStreams()) return false;
    return m_input->Reserve(inputCapacity) && m_output->Reserve(outputCapacity);
}

zk_int16 UDPChannel::TakeRetry() {
    const zk_int16 before = m_retryBudget;
    if (before > 0) m_retryBudget = static_cast<zk_int16>(before - 1);
    return before;
}

}  // namespace ZKNWD
