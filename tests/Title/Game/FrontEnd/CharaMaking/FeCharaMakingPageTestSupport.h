// What the character-making page tests share: the front end's heaps, a warehouse without a scene
// (its pages made on the dynamic heap), its preview set started over a fake game, range rows and
// frame stepping.
#pragma once

#include <memory>

#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingFakePreviewWorld.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FeCharaMakingPageTest {

class World {
public:
    explicit World(FeManager* manager = nullptr)
        : heaps(manager == nullptr ? new FeJobTest::FeDynamicHeapFixture() : nullptr),
          warehouse(new FeCharaMakingWarehouse(nullptr, GetFeDynamicAllocator(), manager)) {
        Preview().SetWorld(&game);
        Preview().Initialise();
    }
    ~World() { warehouse.reset(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    FeCharaMakingPreview& Preview() { return warehouse->GetPreview(); }
    FeCharaMakingGroupBlock& Pages() { return warehouse->GetGroupBlock(); }
    FeCharaMakingCmdList& CmdList() { return warehouse->GetCmdList(); }
    // A range row for the edit parameter, ends as given (either order).
    void SetRange(zk_int32 index, zk_float32 first, zk_float32 second) {
        FeCharaMakingParamRange range;
        range.first = first;
        range.second = second;
        game.ranges[index] = range;
    }
    zk_float32 Param(zk_int32 index, zk_int32 target = 0) { return Preview().GetParam(target, index); }
    // The fake's slot of a preview character.
    zk_uint32 Slot(zk_int32 character) { return Preview().GetHandle(character).GetSlot(); }

    FeCharaMakingPreviewTest::FakePreviewWorld game;

    std::unique_ptr<FeJobTest::FeDynamicHeapFixture> heaps;
    std::unique_ptr<FeCharaMakingWarehouse> warehouse;
};

// Opens the group and steps it once, so that it takes input from the next frame on.
inline void OpenAndSettle(FeGroupBase& group) {
    group.Open();
    group.Update(FeMenuTest::kFrame, FeMenuInput());
}

// A player sink with no game behind it: every query answers none, every call does nothing. Tests
// override what they look at.
class QuietSink : public FeCharaMakingPlayerSink {
public:
    bool HasCharacterManager() const override { return false; }
    bool HasInventory() const override { return false; }
    const zk_uint8* FindStatusRow(zk_int32, zk_size_t&) const override { return nullptr; }
    void SetClassIndex(zk_int32) override {}
    void SetNewCharacterClass(zk_int32) override {}
    void SetInventoryUpdateMode(zk_int32) override {}
    bool HasStatusRecord() const override { return false; }
    void AddCurrency(zk_int32) override {}
    void SetAttributes(const zk_int16 (&)[kAttributeCount]) override {}
    void RecomputeStatus() override {}
    void RecomputeInventory() override {}
    void SetAffiliation(zk_int32, zk_int32) override {}
    void ClearEquipSlot(zk_int32) override {}
    void BuildGiftSet(const zk_uint8*, zk_size_t, FeCharaMakingGiftSlot (&)[kGiftSlotCount]) override {}
    void AddItem(zk_int32, zk_int32, zk_int32) override {}
    void RefreshParams() override {}
    void RefreshCharacter() override {}
    bool StorePlayerName(const zk_wchar*) override { return false; }
};

}  // namespace FeCharaMakingPageTest
