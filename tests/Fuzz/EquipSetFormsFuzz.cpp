// Hands arbitrary bytes to an equipment set's serialised forms: the first byte is the read
// flags, the rest the stream, read at every length up to the input's (each length its own copy,
// so a read past it is a read outside the data). A read answers true exactly when every block
// its flags name came whole; the ids that came are the set's, the rest 0; a complete id block
// writes back byte for byte. An input long enough for a summary and its fourteen durability
// values is also applied as one and must come back unchanged. Nothing crashes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace EquipSetFormsFuzz {

constexpr std::size_t kMaxInput = 512;
constexpr std::size_t kSummaryInput = EquipSetSummary::kSize + 4 * EquipSetSummary::kDurabilityCount;

void CheckRead(EquipSet& set, zk_int32 flags, const std::uint8_t* payload, std::size_t length) {
    std::vector<zk_uint8> copy(payload, payload + length);
    ZKIO::ZKMemoryInputStream stream(copy.empty() ? nullptr : copy.data(), static_cast<zk_uint32>(length));
    const bool ids = (flags & EquipSet::kFlagIdBlock) != 0;
    const bool counts = (flags & EquipSet::kFlagAmmunitionBlock) != 0;
    const std::size_t need = (ids ? EquipSet::kIdBlockSize : 0) + (counts ? EquipSet::kAmmunitionBlockSize : 0);
    if (set.Read(stream, flags, nullptr) != (length >= need)) std::abort();
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        const std::size_t at = static_cast<std::size_t>(slot) * 4;
        const zk_int32 expected =
            ids && at + 4 <= length ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(payload + at)) : 0;
        if (ids && at + 4 <= length && set.GetMirrorId(slot) != expected) std::abort();
        if (at + 4 <= length || !ids) {
            if (set.GetSlotParamId(slot) != expected) std::abort();
        }
    }
    if (!ids || length < EquipSet::kIdBlockSize) return;
    zk_uint8 out[EquipSet::kIdBlockSize];
    ZKIO::ZKMemoryOutputStream written(out, sizeof(out));
    if (!set.Write(written, EquipSet::kFlagIdBlock)) std::abort();
    if (std::memcmp(out, payload, sizeof(out)) != 0) std::abort();
}

void CheckSummary(const std::uint8_t* payload) {
    EquipSetSummary summary;
    std::memcpy(summary.bytes, payload, EquipSetSummary::kSize);
    zk_float32 durability[EquipSetSummary::kDurabilityCount];
    std::memcpy(durability, payload + EquipSetSummary::kSize, sizeof(durability));
    EquipSet set;
    set.ApplySummary(summary, durability);
    EquipSetSummary back;
    set.MakeSummary(back);
    if (std::memcmp(back.bytes, summary.bytes, EquipSetSummary::kSize) != 0) std::abort();
    zk_float32 values[EquipSetSummary::kDurabilityCount];
    set.GetSummaryDurability(values);
    for (zk_int32 i = 0; i < EquipSetSummary::kDurabilityCount; ++i)
        if (!std::isnan(durability[i]) && std::memcmp(&values[i], &durability[i], sizeof(values[i])) != 0)
            std::abort();
}

}  // namespace EquipSetFormsFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EquipSetFormsFuzz;
    if (size < 1 || size > kMaxInput) return 0;
    const zk_int32 flags = data[0] == 0xFF ? -1 : data[0];
    const std::uint8_t* payload = data + 1;
    const std::size_t payloadSize = size - 1;
    EquipSet set;
    for (std::size_t length = 0; length <= payloadSize; ++length) CheckRead(set, flags, payload, length);
    if (payloadSize >= kSummaryInput) CheckSummary(payload);
    return 0;
}
