// Saved inventory blocks of versions 105-108 through the inventory manager's loads (of bytes and of
// a stream) and rebuild, then a purchase table through the shop's loads. Byte 0 picks the version (105 + b & 3); the block
// follows, zero-padded to its version's size, then the purchase table, zero-padded likewise. A
// loaded purchase table must keep its pairs sorted and its pieces inside 0-127.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static Item2ParamContainer container;
    static ItemParamCursor cursor(&container);
    static std::unique_ptr<ItemInventory2Manager> manager =
        std::make_unique<ItemInventory2Manager>(ZKKR::GetFallbackHeap(), &cursor);
    const zk_int32 version = 105 + (data[0] & 3);
    const std::size_t blockSize = InventoryBlockConversion::BlockSizeOf(version);
    std::vector<zk_uint8> block(blockSize, 0);
    const std::size_t taken = size - 1 < blockSize ? size - 1 : blockSize;
    std::copy(data + 1, data + 1 + taken, block.begin());
    // The unpadded bytes first, as bytes and as a stream (a short block is refused), then the
    // padded block.
    if (taken != blockSize && manager->Load(data + 1, taken, version) == InventoryBlockLoad::kLoaded) std::abort();
    ZKIO::ZKMemoryInputStream stream(data + 1, static_cast<zk_uint32>(taken));
    if ((manager->Load(stream, version) == InventoryBlockLoad::kLoaded) != (taken == blockSize)) std::abort();
    if (manager->Load(block.data(), block.size(), version) != InventoryBlockLoad::kLoaded) std::abort();
    if (manager->GetState() != ItemInventory2Manager::kStateLoaded) std::abort();
    if (!manager->RebuildFromBlock()) std::abort();
    // Every slot names a record of its own container, or none.
    for (zk_int32 slot = 0; slot < ItemInventory2ListBase::kSlotCount; ++slot) {
        const zk_int32 value = ZKUT::LoadLittleEndian16(manager->GetBlock() + 65540 + 2 * slot);
        const bool gesture = ItemInventory2ListBase::IsGestureSlot(slot);
        if (value != 0xFFFF && (gesture ? value < 3840 || value > 4095 : value > 3839)) std::abort();
    }

    std::vector<zk_uint8> purchases(ItemInventory2ShopList::kPurchaseTableSize, 0);
    const std::size_t rest = size - 1 - taken;
    std::copy(data + 1 + taken, data + 1 + taken + (rest < purchases.size() ? rest : purchases.size()), purchases.begin());
    ItemInventory2ShopList& shop = manager->GetShop();
    ZKIO::ZKMemoryInputStream tableStream(data + 1 + taken, static_cast<zk_uint32>(rest < purchases.size() ? rest : purchases.size()));
    if (shop.ReadPurchases(tableStream) == ShopPurchaseLoad::kLoaded && rest < purchases.size()) std::abort();
    if (shop.LoadPurchases(purchases.data(), purchases.size()) == ShopPurchaseLoad::kLoaded) {
        const zk_uint8* table = shop.GetPurchaseTable();
        for (zk_int32 k = 0; k < shop.GetPurchaseCount(); ++k) {
            const zk_int32 id = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(table + 8 * k));
            if (k > 0 && static_cast<zk_int32>(ZKUT::LoadLittleEndian32(table + 8 * (k - 1))) >= id) std::abort();
            if (shop.GetPiecesBought(id) < 0 || shop.GetPiecesBought(id) > 127) std::abort();
        }
    } else if (shop.GetPurchaseCount() != 0) {
        std::abort();
    }
    return 0;
}
