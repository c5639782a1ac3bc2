// A local player whose answers a test sets, installed as the menus' accessor while it lives; it
// records the state queries it was asked, in order.
#pragma once

#include <vector>

#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"

namespace FeMenuTest {

// Answers the menus' questions about the player straight from public fields, read at each call, so
// a change made by a test shows at the next query. Construction installs the object and
// destruction sets the accessor to null, so only one should live at a time.
class FakeLocalPlayer : public FeLocalPlayerMenuSource {
public:
    FakeLocalPlayer() { SetFeLocalPlayerMenuSource(this); }
    ~FakeLocalPlayer() override { SetFeLocalPlayerMenuSource(nullptr); }
    FakeLocalPlayer(const FakeLocalPlayer&) = delete;
    FakeLocalPlayer& operator=(const FakeLocalPlayer&) = delete;

    bool HasStatus() const override { return status; }
    zk_int32 GetCurrency() const override { return currency; }
    zk_int32 GetLevel() const override { return level; }
    bool HoldsStateQuery(zk_int32 query) const override {
        // Logged before the range test, so a query outside 0 to 2 is recorded too, though its
        // answer is false.
        askedQueries.push_back(query);
        return query >= 0 && query < 3 && states[query];
    }
    zk_int32 GetActiveEffectIconIds(zk_int32* ids, zk_int32 capacity) const override {
        zk_int32 n = 0;
        for (zk_int32 id : effects)
            if (n < capacity) ids[n++] = id;
        return n;
    }
    zk_int32 GetEquipIcons(EquipIcon* icons, zk_int32 capacity) const override {
        zk_int32 n = 0;
        for (const EquipIcon& icon : equipment)
            if (n < capacity) icons[n++] = icon;
        return n;
    }
    bool SlotWantsRepair(zk_int32 slot) const override {
        for (zk_int32 s : repair)
            if (s == slot) return true;
        return false;
    }

    bool GetAppearanceFlag() const override { return appearance; }
    // An index outside 0 to 11 reads as 0.
    zk_int32 GetStat(zk_int32 n) const override { return n >= 0 && n < 12 ? stats[n] : 0; }
    bool CanChangeEquipment() const override { return canChangeEquipment; }

    bool status = true;
    bool appearance = false;
    bool canChangeEquipment = true;
    zk_int32 stats[12] = {};
    zk_int32 currency = 0;
    zk_int32 level = 1;
    bool states[3] = {false, false, false};
    std::vector<zk_int32> effects;
    std::vector<EquipIcon> equipment;
    std::vector<zk_int32> repair;
    // Mutable because the const HoldsStateQuery appends to it.
    mutable std::vector<zk_int32> askedQueries;
};

}  // namespace FeMenuTest
