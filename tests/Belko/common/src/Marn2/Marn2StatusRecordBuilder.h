// Fills a player-status record for tests: every one of its 91 items present, with values made
// from a seed (one element per list and map), and counts what reached an uploaded status.
#pragma once

#include <set>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "Fixtures/WireWalker.h"

namespace Marn2StatusRecordBuilder {

// A value is seed * 1000 + item + 1, so seed 2 gives item 5 the value 2006. With fewer than 1000
// items, different small seeds never share a value, and seed 0 still starts at 1. Bools, the name
// and the first two coordinates ignore the seed.
inline void FillAll(Marn2ClientLib::PlayerStatusRecord& record, zk_uint32 seed) {
    using Marn2ClientLib::StatusItemKind;
    for (zk_uint32 item = 0; item < Marn2ClientLib::PlayerStatusRecord::kItemCount; ++item) {
        const zk_uint32 value = seed * 1000 + item + 1;
        switch (Marn2ClientLib::PlayerStatusRecord::GetKind(item)) {
            case StatusItemKind::UInt32: record.SetUInt32(item, value); break;
            case StatusItemKind::Float: record.SetFloat(item, static_cast<zk_float32>(value) + 0.5f); break;
            case StatusItemKind::Bool: record.SetBool(item, true); break;
            case StatusItemKind::Text: record.SetCharacterName("Name", 4, 3); break;
            case StatusItemKind::Position: record.SetPosition(1.0f, 2.0f, static_cast<zk_float32>(value)); break;
            case StatusItemKind::UInt32List: record.SetUInt32List(item, &value, 1); break;
            case StatusItemKind::UInt64List: {
                // Both halves hold the value, so cutting it to 32 bits anywhere would change it.
                const zk_uint64 wide = (zk_uint64(value) << 32) | value;
                record.SetUInt64List(item, &wide, 1);
                break;
            }
            case StatusItemKind::UInt32Map: {
                const zk_uint32 key = item;
                record.SetMap(item, &key, &value, 1);
                break;
            }
        }
    }
}

// The number of distinct fields written in the status's sub-messages, read from its bytes.
inline int CountWrittenFields(const Marn2PlayerData::AllStatus& status) {
    // The result is -1 when writing or walking the bytes fails. The same number in two
    // sub-messages counts twice, while repeats within one sub-message count once, thanks to a set
    // per sub-message.
    std::vector<std::uint8_t> bytes(static_cast<size_t>(status.ByteSize()));
    if (!bytes.empty() && !status.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()))) return -1;
    std::vector<WireWalker::Key> outer;
    if (!WireWalker::Walk(bytes, &outer)) return -1;
    int count = 0;
    for (const WireWalker::Key& sub : outer) {
        std::vector<WireWalker::Key> inner;
        if (!WireWalker::Walk(sub.data, &inner)) return -1;
        std::set<std::uint32_t> numbers;
        int depth = 0;
        for (const WireWalker::Key& key : inner) {
            // Wire types 3 and 4 open and close a group. The opening key is counted before the
            // depth grows, so a group adds its own number but not those inside it.
            if (key.wireType == 4) {
                --depth;
                continue;
            }
            if (depth == 0) numbers.insert(key.number);
            if (key.wireType == 3) ++depth;
        }
        count += static_cast<int>(numbers.size());
    }
    return count;
}

}  // namespace Marn2StatusRecordBuilder
