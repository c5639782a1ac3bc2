// Recording services for the map objects' item lots: the game services they ask (an item-pack
// system the test owns, answers the test sets, the bullets fired and the stamps kept) and lot rows
// that take every slot.
#pragma once

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"

namespace MapObjLotPackTest {

class FakeServices : public MapObjLotPackServices {
public:
    MapItemPackSystem* GetPackSystem() const override { return packs; }
    bool IsOnlineSetUp() const override { return online; }
    bool IsOnlineReady() const override { return ready; }
    bool GetGameManagerFlag() const override { return gameManagerFlag; }
    zk_int32 GetPlayerStatusValue(zk_int32 index) const override { return index == 10 ? status : 0; }
    zk_float32 NextRandomUnit() override {
        ++draws;
        return random;
    }
    zk_int32 GetCommonInt(zk_int32 index) const override {
        const auto found = ints.find(index);
        return found != ints.end() ? found->second : 0;
    }
    bool GetServerEventNumber(zk_uint16* out) const override {
        *out = serverNumber;
        return hasContainer;
    }
    bool HasStampTable() const override { return true; }
    zk_uint16 GetStamp(zk_uint32 objectId) const override {
        const auto found = stamps.find(objectId);
        return found != stamps.end() ? found->second : 0;
    }
    void SetStamp(zk_uint32 objectId, zk_uint16 stamp) override { stamps[objectId] = stamp; }
    void FireBullet(GameEntity* object, zk_int32 bulletId) override {
        (void)object;
        fired.push_back(bulletId);
    }

    MapItemPackSystem* packs = nullptr;
    bool online = false;
    bool ready = true;
    bool gameManagerFlag = false;
    zk_int32 status = 1;
    zk_float32 random = 0.0f;
    zk_int32 draws = 0;
    std::map<zk_int32, zk_int32> ints;
    zk_uint16 serverNumber = 0;
    bool hasContainer = true;
    std::map<zk_uint32, zk_uint16> stamps;
    std::vector<zk_int32> fired;
};

// Lot rows that take every slot: one item each.
class FakeLots : public MapItemLotServices {
public:
    const void* FindLotRow(zk_int32 lotType, zk_int32 lotId, zk_size_t* bytes) const override {
        const auto found = rows.find({lotType, lotId});
        if (found == rows.end()) return nullptr;
        if (bytes != nullptr) *bytes = found->second.size();
        return found->second.data();
    }
    bool HasInventory() const override { return true; }
    bool PlayerHasItem(zk_uint32 itemId) const override {
        (void)itemId;
        return false;
    }
    bool IsGuest() const override { return guest; }
    void AddLot(zk_int32 lotType, zk_int32 lotId, zk_uint32 item) {
        std::vector<zk_uint8> row(MapItemLotRow::kByteSize, 0);
        row[0] = MapItemLotRow::kTakeAll;
        row[4] = 1;
        std::memcpy(&row[44], &item, 4);
        rows[{lotType, lotId}] = row;
    }
    std::map<std::pair<zk_int32, zk_int32>, std::vector<zk_uint8>> rows;
    bool guest = false;
};

// Installs both fakes over an initialised item-pack system with one lot of the "Other" table, and
// takes them away again.
struct Installed {
    Installed(zk_int32 lotId, zk_uint32 item) {
        packs.Initialize();
        services.packs = &packs;
        MapObjLotPacks::SetServices(&services);
        MapItemLot::SetServices(&lots);
        lots.AddLot(kMapItemLotOther, lotId, item);
    }
    ~Installed() {
        MapItemLot::SetServices(nullptr);
        MapObjLotPacks::SetServices(nullptr);
        packs.Finalize();
    }
    zk_int32 PackCount() const { return packs.GetPool(0)->GetActiveCount(); }

    MapItemPackSystem packs;
    FakeServices services;
    FakeLots lots;
};

}  // namespace MapObjLotPackTest
