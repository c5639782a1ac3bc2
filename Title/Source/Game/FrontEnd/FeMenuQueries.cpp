/*
 * Answers menu questions from game state: the grade a value reaches in a weapon threshold row, the
 * effect icons to show, and whether a listed menu state category is active. Icon gathering works
 * on an abstract source, and the overload without one wraps the local player in an adapter. The
 * icon list is a caller's array in which 0 marks a free entry, so its filling relies on the array
 * being zeroed first.
 */
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeMenuQueriesDetail {

constexpr zk_int32 kNoGrade = 6;
constexpr zk_int32 kThresholdCount = 5;

// Stores the id into the first free entry unless an entry before it holds the id already.
void AppendIcon(zk_int32* ids, zk_int32 n, zk_int32 id) {
    // When all n entries hold other ids, the loop runs out and the id is dropped silently.
    for (zk_int32 i = 0; i < n; ++i) {
        if (ids[i] == id) return;
        if (ids[i] == 0) {
            ids[i] = id;
            return;
        }
    }
}

struct RepairSlot {
    zk_int32 slot;
    zk_int32 icon;
};
// Slots 16 to 19 share icon 250, which AppendIcon stores once however many of them want repair.
constexpr RepairSlot kRepairSlots[] = {{6, 210}, {7, 220}, {8, 230}, {9, 240},
                                       {16, 250}, {17, 250}, {18, 250}, {19, 250}};
constexpr zk_int32 kStateIcons[3] = {280, 270, 260};
constexpr zk_int32 kStatusIcon = 200;
constexpr zk_int32 kMenuCategories[] = {4, 6, 8, 10, 13, 14, 0, 17, 11, 12, 15, 16};

// The effect icons of the local player as its accessor answers them.
class PlayerIconSource final : public FeEffectIconSource {
public:
    // Keeps a reference, so the player source must outlive this object.
    explicit PlayerIconSource(const FeLocalPlayerMenuSource& player) : m_player(player) {}
    bool HoldsStateQuery(zk_int32 query) const override { return m_player.HoldsStateQuery(query); }
    bool HasStatus() const override { return m_player.HasStatus(); }
    zk_int32 GetSpecialEffectIconIds(zk_int32* ids, zk_int32 capacity) const override {
        return m_player.GetActiveEffectIconIds(ids, capacity);
    }
    bool SlotWantsRepair(zk_int32 slot) const override { return m_player.SlotWantsRepair(slot); }
    bool IsStatusTestSet() const override { return false; }

private:
    const FeLocalPlayerMenuSource& m_player;
};

}  // namespace FeMenuQueriesDetail

zk_int32 CountThreshold(zk_float32 value, zk_int32 row) { return CountThreshold(GetFeManager(), value, row); }

zk_int32 CountThreshold(const FeManager* manager, zk_float32 value, zk_int32 row) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(value > 0.0f) || manager == nullptr) return FeMenuQueriesDetail::kNoGrade;
    // The table accepts only rows of kWeaponThresholdRowSize bytes, so the five floats are there.
    const void* data = manager->GetWeaponThresholdRow(row);
    if (data == nullptr) return FeMenuQueriesDetail::kNoGrade;
    for (zk_int32 i = 0; i < FeMenuQueriesDetail::kThresholdCount; ++i) {
        zk_float32 threshold = 0.0f;
        std::memcpy(&threshold, static_cast<const zk_uint8*>(data) + 4 * i, sizeof(threshold));
        // The first threshold reached wins, so rows are expected in descending order. With 100,
        // 80, 60, 40, 20, a value of 65 gives 2 and a value of 10 gives 5.
        if (value >= threshold) return i;
    }
    return FeMenuQueriesDetail::kThresholdCount;
}

void CollectActiveEffectIconIds(const FeEffectIconSource& source, zk_int32* ids, zk_int32 n) {
    if (ids == nullptr || n <= 0) return;
    for (zk_int32 i = 0; i < n; ++i) ids[i] = 0;
    zk_int32 held = 0;
    for (zk_int32 query = 0; query < 3; ++query) {
        if (!source.HoldsStateQuery(query)) continue;
        FeMenuQueriesDetail::AppendIcon(ids, n, FeMenuQueriesDetail::kStateIcons[query]);
        ++held;
    }
    // The state icons differ, so they fill the first held entries and the effects start right
    // after them. With n of 2 and three states held is 3, and the test prevents a negative
    // capacity.
    if (source.HasStatus() && held < n) source.GetSpecialEffectIconIds(ids + held, n - held);
    for (const FeMenuQueriesDetail::RepairSlot& slot : FeMenuQueriesDetail::kRepairSlots)
        if (source.SlotWantsRepair(slot.slot)) FeMenuQueriesDetail::AppendIcon(ids, n, slot.icon);
    if (source.IsStatusTestSet()) FeMenuQueriesDetail::AppendIcon(ids, n, FeMenuQueriesDetail::kStatusIcon);
}

void CollectActiveEffectIconIds(zk_int32* ids, zk_int32 n) {
    FeMenuQueriesDetail::PlayerIconSource source(*GetFeLocalPlayerMenuSource());
    CollectActiveEffectIconIds(source, ids, n);
}

bool IsAnyMenuStateActive(const FeManager* manager) {
    if (manager == nullptr) return false;
    for (zk_int32 category : FeMenuQueriesDetail::kMenuCategories)
        if (manager->IsMenuStateCategoryActive(category)) return true;
    return false;
}
