// The detail panel beside an item grid: the name and explanation of the entry under the cursor and
// its stat rows, each compared with a reference item. Which rows show depends on the entry's
// category: weapons, armour and spells each have a stat layout (a layout button kind played on the
// detail part), every other category the empty layout 172. Also here: the look a compared value
// takes (CompareStatLook) and the help table of the stat icons (CategoryHelpRow).
//
// Contract: main thread only. Lookups are O(1); Show writes one text per row (at most 19 rows).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FrontendEx {
class FexLayoutSceneProxy;
}
struct FeItemData;
struct FeItemSlotKey;
struct FeItemValueText;

// The look of a value text: its holder plays the animation and the text goes to the look part.
struct FeValueLook {
    zk_uint32 animation = 103;
    zk_uint32 part = 99993010;
    bool operator==(const FeValueLook& other) const {
        return animation == other.animation && part == other.part;
    }
};

namespace FeValueLooks {
inline constexpr FeValueLook kNormal{103, 99993010};
// Worse than the reference, or more than the player has.
inline constexpr FeValueLook kWorse{152, 99993015};
inline constexpr FeValueLook kBetter{153, 99993020};
}  // namespace FeValueLooks

// The look of a stat value against the reference's: for a stat tied to a player attribute, worse
// when the value is above the player's attribute; for another stat with a comparison direction,
// better or worse by that direction; normal otherwise (and for equal values).
FeValueLook CompareStatLook(const FeItemValueText& value, const FeItemValueText& reference,
                            zk_int32 statId);

// One stat layout: the layout button kind, the root part of its rows, the marker byte and the stat
// ids of the rows in order (stat 0 is an empty row).
struct ItemStatLayout {
    static constexpr zk_int32 kMaxRows = 19;
    zk_uint32 kind = 172;
    zk_uint32 rootId = 0;
    zk_int32 rowCount = 0;
    zk_uint8 marker = 0;
    zk_int32 statIds[kMaxRows] = {};
};

// One row of the stat icons' help table: the layout kind, the root part and the help message ids
// of icons 0 to 16 (0: no entry).
struct CategoryHelpRow {
    static constexpr zk_int32 kMaxIds = 17;
    zk_uint32 kind = 172;
    zk_uint32 rootId = 0;
    zk_int32 helpIds[kMaxIds] = {};
};

// The row of the kind; the default row (kind 172, no ids) for any other.
const CategoryHelpRow& FindCategoryHelpRow(zk_uint32 kind);

class ItemDetailPanel {
public:
    static constexpr zk_uint32 kDetailPart = 99992545;
    static constexpr zk_uint32 kFirstRowPart = 99992609;

    explicit ItemDetailPanel(FrontendEx::FexLayoutSceneProxy* scene = nullptr) : m_scene(scene) {}

    // The layout of an item category (0 weapons 175, 1 armour 174, 5 spells 173, else 172).
    static const ItemStatLayout& LayoutForCategory(zk_uint8 category);

    // Shows the entry against the reference: its name on the four name variants, its simple
    // explanation, the layout of its category and every row of that layout. An empty entry shows
    // an empty name and the empty layout.
    void Show(const FeItemSlotKey& entry, const FeItemData& reference);
    // The same with the reference given as an entry.
    void ShowForItemData(const FeItemSlotKey& entry, const FeItemSlotKey& reference);
    // Plays the layout on the detail part and keeps its marker.
    void ApplyLayout(const ItemStatLayout& layout);
    // Writes one row: the value of the stat for the entry (the reference's in compare mode) in the
    // look CompareStatLook gives against the other side.
    void DrawStatRow(zk_int32 row, zk_uint32 rootId, const FeItemData& entry,
                     const FeItemData& reference, zk_int32 statId);

    zk_uint8 GetMarker() const { return m_marker; }
    zk_uint8 GetCompareMode() const { return m_compareMode; }
    void SetCompareMode(zk_uint8 mode) { m_compareMode = mode; }
    FrontendEx::FexLayoutSceneProxy* GetScene() const { return m_scene; }
    void SetScene(FrontendEx::FexLayoutSceneProxy* scene) { m_scene = scene; }

private:
    FrontendEx::FexLayoutSceneProxy* m_scene;
    // 0 none, else 4, 5 or 8.
    zk_uint8 m_marker = 0;
    zk_uint8 m_compareMode = 0;
};
