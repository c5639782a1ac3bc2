/*
 * Supplies the default answers for the factory hooks that a derived factory leaves alone: peers
 * are accepted, dropped peers are ignored and datagram packets pass through unchanged in length.
 */
#include "Belko/common/src/Communication/ConnectionFactory.h"

namespace Belko {
namespace Communication {

zk_int32 TCPConnectionFactory::Authenticate(const PeerKey&) {
    return 0;
}

void TCPConnectionFactory::OnPeerDropped(const PeerKey&) {}

zk_int32 UDPConnectionFactory::Authenticate(const PeerKey&) {
    return 0;
}

void UDPConnectionFactory::OnPeerDropped(const PeerKey&) {}

zk_int32 UDPConnectionFactory::DecryptPacket(const zk_uint8* input, zk_uint32 inputLength, const zk_uint8** output,
                                             zk_uint32* outputLength) {
    // Hands back the input pointer itself without a copy, so the output lives just as long as the
    // input does. Either out pointer may be null.
    if (output != nullptr) *output = input;
    if (outputLength != nullptr) *outputLength = inputLength;
    return 0;
}

zk_int32 UDPConnectionFactory::EncryptPacket(const zk_uint8*, zk_uint32 inputLength, zk_uint8*, zk_uint32,
                                             zk_uint32* outputLength) {
    if (outputLength != nullptr) *outputLength = inputLength;
    return 0;
}

}  // namespace Communication
}  // namespace Belko
