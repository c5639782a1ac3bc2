// Bloodstain and death-replay blobs from other players, from any bytes: the first byte picks the
// reader (bit 0: the replay's, else the bloodstain's; bit 1: through the server answers' readers,
// the list's and the dying ghost's). The replay readers never copy past their buffer and keep what
// they accept byte for byte; an accepted bloodstain blob writes back to the same position, player
// and kind, and the list keeps only such blobs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"
#include "Title/Source/Network/Server/NetSvrBloodstainInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4 * NetSvrBloodstainBlob::kReplayCapacity) return 0;
    const zk_uint8* blob = data + 1;
    const zk_uint32 length = zk_uint32(size - 1);
    if (data[0] == 2) {
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodstainListData> results;
        results.emplace_back();
        results[0].bloodstain_id = 7;
        results[0].data.assign(blob, blob + length);
        std::vector<App_BloodstainData> out;
        NetSvrBloodstainInterface::TakeListResults(results, out);
        if (out.size() > 1 || (out.size() == 1 && length != NetSvrBloodstainBlob::kSize)) std::abort();
        if (!out.empty() && (out[0].stainId != 7 || out[0].kind > 1)) std::abort();
        return 0;
    }
    if (data[0] == 3) {
        Marn2ClientLib::DeadingGhostData result;
        result.data.assign(blob, blob + length);
        std::vector<zk_uint8> buffer(NetSvrBloodstainBlob::kReplayCapacity + 16, 0xA5);
        App_DeadingGhostData ghost;
        ghost.buffer = buffer.data();
        ghost.size = NetSvrBloodstainBlob::kReplayCapacity;
        const bool read = NetSvrBloodstainInterface::TakeDeadingGhost(result, ghost);
        for (std::size_t i = NetSvrBloodstainBlob::kReplayCapacity; i < buffer.size(); ++i)
            if (buffer[i] != 0xA5) std::abort();
        if (read && (ghost.size != length - 4 || (ghost.size != 0 && std::memcmp(buffer.data(), blob + 4, ghost.size) != 0)))
            std::abort();
        if (!read && ghost.size != NetSvrBloodstainBlob::kReplayCapacity) std::abort();
        return 0;
    }
    if ((data[0] & 1) == 0) {
        App_BloodstainData out;
        if (!NetSvrBloodstainBlob::Decode(blob, length, out)) return 0;
        if (length != NetSvrBloodstainBlob::kSize) std::abort();
        NetSvrBloodstainData again;
        for (int a = 0; a < 4; ++a) again.position[a] = out.position[a];
        again.yaw = out.yaw;
        again.kind = out.kind;
        again.playerId = out.playerId;
        zk_uint8 written[NetSvrBloodstainBlob::kSize];
        if (!NetSvrBloodstainBlob::Encode(again, written)) std::abort();
        if (std::memcmp(written, blob, 14) != 0 || written[15] != (blob[15] & 1)) std::abort();
        return 0;
    }
    // A guard past the buffer catches any copy beyond the capacity.
    std::vector<zk_uint8> buffer(NetSvrBloodstainBlob::kReplayCapacity + 16, 0xA5);
    zk_uint32 replaySize = 0xFFFFFFFFu;
    const bool read = NetSvrBloodstainBlob::DecodeReplay(blob, length, buffer.data(),
                                                         NetSvrBloodstainBlob::kReplayCapacity, replaySize);
    for (std::size_t i = NetSvrBloodstainBlob::kReplayCapacity; i < buffer.size(); ++i)
        if (buffer[i] != 0xA5) std::abort();
    if (!read) return 0;
    if (replaySize != length - 4 || replaySize > NetSvrBloodstainBlob::kReplayCapacity) std::abort();
    if (replaySize != 0 && std::memcmp(buffer.data(), blob + 4, replaySize) != 0) std::abort();
    return 0;
}
