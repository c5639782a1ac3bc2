// Reads arbitrary bytes as item-lot rows: the input, cut into rows of up to 124 bytes, fills the
// lot, bonus-lot and special-lot rows, and the random words; every roll, the take-all gift and
// the special expansion run over them. Contents never exceed eight entries, picked slots are
// among the ten, a gift never offers more than ten items, and a row shorter than 124 bytes is
// absent.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"

namespace MapItemLotFuzzDetail {

class Services : public MapItemLotServices {
public:
    const void* FindLotRow(zk_int32 lotType, zk_int32 lotId, zk_size_t* bytes) const override {
        const auto found = rows.find({lotType, lotId});
        if (found == rows.end()) return nullptr;
        if (bytes != nullptr) *bytes = found->second.size();
        return found->second.data();
    }
    bool HasInventory() const override { return true; }
    bool PlayerHasItem(zk_uint32 itemId) const override { return (itemId & 7u) == 7u; }
    zk_float32 GetItemValue(zk_uint32 itemId) const override { return static_cast<zk_float32>(itemId & 0xFF); }
    zk_uint32 NextRandom() override {
        const zk_uint32 word = words.empty() ? 0 : words[next % words.size()];
        ++next;
        return word;
    }
    bool IsSpecialLotSwitchOn() const override { return true; }
    zk_int32 GetAreaSpecialValue() const override { return area; }
    void SetAreaSpecialValue(zk_int32 value) override { area = value; }
    zk_uint16* GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex) override {
        if (specialType < 2 || specialType > 5 || lotIndex < 0 || lotIndex >= 10) return nullptr;
        return &masks[specialType - 2][lotIndex];
    }
    bool GiveItems(const MapItemPackEntry* entries, zk_int32 count) override {
        (void)entries;
        if (count < 1 || count > MapItemLotRow::kSlotCount) std::abort();
        return (next++ & 1u) != 0;
    }

    std::map<std::pair<zk_int32, zk_int32>, std::vector<zk_uint8>> rows;
    std::vector<zk_uint32> words;
    zk_uint32 next = 0;
    zk_int32 area = 0;
    zk_uint16 masks[4][10] = {};
};

void CheckContents(const MapItemPackRecord& contents) {
    if (contents.count > MapItemPackRecord::kMaxEntries) std::abort();
}

}  // namespace MapItemLotFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapItemLotFuzzDetail;
    Services services;
    // The first row is lot 10 of every table and of the special lots' first rows, the second the
    // bonus lot, the rest the remaining special lots; a short last row stays short.
    const zk_int32 ids[] = {10, MapItemLot::kBonusLotId, 50000001, 50000100, 50000200, 50000300};
    std::size_t at = 0;
    for (zk_int32 i = 0; i < 6 && at < size; ++i) {
        const std::size_t take = std::min<std::size_t>(MapItemLotRow::kByteSize, size - at);
        const std::vector<zk_uint8> row(data + at, data + at + take);
        at += take;
        if (i == 0) {
            for (zk_int32 type = 0; type < 3; ++type) services.rows[{type, 10}] = row;
            services.rows[{kMapItemLotOther, 50000000}] = row;
        } else {
            services.rows[{i == 1 ? kMapItemLotChr : kMapItemLotOther, ids[i]}] = row;
        }
    }
    for (; at + 4 <= size; at += 4) {
        zk_uint32 word = 0;
        std::memcpy(&word, data + at, 4);
        services.words.push_back(word);
    }
    MapItemLot::SetServices(&services);

    const auto first = services.rows.find({0, 10});
    if (first != services.rows.end()) {
        MapItemLotRow row;
        const bool read = MapItemLotRow::Read(first->second.data(), first->second.size(), &row);
        if (read != (first->second.size() >= MapItemLotRow::kByteSize)) std::abort();
    }

    for (zk_int32 type = 0; type < 3; ++type) {
        MapItemLotRequest request;
        request.lotType = type;
        request.lotId = 10;
        request.bonus = type == 2 ? -3.0f : 1.5f;
        request.excludedMask = static_cast<zk_uint16>(services.NextRandom() & 0x3FF);
        request.bonusFlag = static_cast<zk_uint8>(type & 1);
        MapItemLot::RollLot(request);
        CheckContents(request.contents);
        if ((request.pickedMask & ~0x3FFu) != 0) std::abort();
        MapItemLot::ExpandSpecialItems(request.contents);
        CheckContents(request.contents);
        MapItemPackRecord rebuilt;
        MapItemLot::BuildLotContents(rebuilt, type, 10, 0x3FF);
        CheckContents(rebuilt);
        bool all = false;
        MapItemLot::GiveTakeAllLot(&all, type, 10);
    }
    MapItemLotChoice choice;
    MapItemLot::FindItemLot(&choice, kMapItemLotOther, 3, 8);
    if (choice.lotId != 0 && choice.lotId != 10) std::abort();

    MapItemLot::SetServices(nullptr);
    return 0;
}
