// Parses arbitrary bytes as a whole buffer into one of the answers the client reads for its
// notifications and the power-stone ranking, the relayed bell push, or the player-status record,
// chosen by the first byte. A parse that succeeds must leave an initialised message that writes
// itself, parses back from its own bytes and writes the same bytes again; a failed one must still
// be cleared, merged and freed cleanly. The findings sought are reads past the input, leaks or
// double frees of strings, sub-messages and repeated entries, and groups left open.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace Marn2StatusRankingParseFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename Message>
void Written(const Message& message, std::vector<zk_uint8>* out) {
    out->assign(static_cast<size_t>(message.ByteSize()), 0);
    Check(message.SerializeToArray(out->data(), static_cast<int>(out->size())));
}

template <typename Message>
void ParseWhole(const std::uint8_t* data, int size) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    Message message(heap);
    Message other(heap);
    if (!message.ParseFromArray(data, size)) {
        // What was read before the failure stays usable.
        other.MergeFrom(message);
        message.Clear();
        Check(message.ByteSize() == 0);
        return;
    }
    Check(message.IsInitialized());
    std::vector<zk_uint8> once;
    Written(message, &once);
    Check(other.ParseFromArray(once.data(), static_cast<int>(once.size())));
    std::vector<zk_uint8> twice;
    Written(other, &twice);
    Check(twice == once);
}

void ParseBellPush(const std::uint8_t* data, int size) {
    Marn2RequestMessage::PushRequestNotifyRingBell push(GetSystemHeapAllocator());
    const bool parsed = push.ParseFromArray(data, size);
    // The notification client logs the dump whatever the body held.
    const ZKTX::ZKString text = push.ToString();
    Check(text.size() >= 4);
    if (parsed) ParseWhole<Marn2RequestMessage::PushRequestNotifyRingBell>(data, size);
}

typedef void (*Entry)(const std::uint8_t* data, int size);

const Entry kEntries[] = {
    &ParseWhole<Marn2RequestMessage::RequestNotifyKillPlayerResponse>,
    &ParseWhole<Marn2RequestMessage::RequestNotifyKillEnemyResponse>,
    &ParseWhole<Marn2RequestMessage::RequestNotifyRingBellResponse>,
    &ParseWhole<Marn2RequestMessage::RequestGetTotalDeathCountResponse>,
    &ParseWhole<Marn2RequestMessage::RequestNotifyDeathResponse>,
    &ParseWhole<Marn2RequestMessage::RequestNotifyOfflineDeathCountResponse>,
    &ParseWhole<Marn2RequestMessage::RequestNotifyBuyItemResponse>,
    &ParseWhole<Marn2RequestMessage::RequestRegisterPowerStoneDataResponse>,
    &ParseWhole<Marn2RequestMessage::RequestGetPowerStoneRankingResponse>,
    &ParseWhole<Marn2RequestMessage::RequestGetPowerStoneMyRankingResponse>,
    &ParseWhole<Marn2RequestMessage::RequestGetPowerStoneRankingRecordCountResponse>,
    &ParseBellPush,
    &ParseWhole<Marn2PlayerData::AllStatus>,
};

}  // namespace Marn2StatusRankingParseFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Marn2StatusRankingParseFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    const std::size_t count = sizeof(kEntries) / sizeof(kEntries[0]);
    kEntries[data[0] % count](data + 1, static_cast<int>(size - 1));
    return 0;
}
