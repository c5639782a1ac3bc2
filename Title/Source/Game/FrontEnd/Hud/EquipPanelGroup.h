// One slot of the equipment panel (a hand, the spells, the quick items): the state it shows (up to
// four icons, a gauge ratio, which of the ten index marks shows, two markers, greyed, and whether
// the switch animation plays) and the group of layout elements that show it. The list variant
// also shows the following icons in its three list entries and refuses a new state while its
// switch animation runs.
//
// Contract: main thread only. Apply is O(elements) (about twenty look-ups); the group borrows its
// scene and the manager (null: no menu-state category is active).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"

class FeManager;

// The state one slot shows.
struct EquipPanelSlotState {
    static constexpr zk_uint32 kMaxKeys = 4;

    // False (and nothing changes) once four keys are held.
    bool Append(const FeIconKey& key);
    // No keys, ratio 1, every byte 0.
    void Clear() { *this = EquipPanelSlotState(); }
    // Counts, the keys held, ratios and the five bytes.
    bool operator==(const EquipPanelSlotState& other) const;
    bool operator!=(const EquipPanelSlotState& other) const { return !(*this == other); }

    FeIconKey keys[kMaxKeys];
    zk_uint32 count = 0;
    zk_float32 ratio = 1.0f;
    zk_uint8 index = 0;
    zk_uint8 marker = 0;
    zk_uint8 secondMarker = 0;
    zk_uint8 greyed = 0;
    zk_uint8 animate = 0;
};

class EquipPanelGroup {
public:
    static constexpr zk_uint32 kIconElement = 1050000;
    static constexpr zk_uint32 kGaugeElement = 1050010;
    static constexpr zk_uint32 kMarkerElement = 1050020;
    static constexpr zk_uint32 kSecondMarkerElement = 99992550;
    static constexpr zk_uint32 kFrameElement = 1050032;
    static constexpr zk_uint32 kSwitchElement = 1050005;
    static constexpr zk_uint32 kIndexRoot = 99992544;
    static constexpr zk_uint32 kIndexCount = 10;
    static constexpr zk_uint32 kLabelGreyed = 122;
    static constexpr zk_uint32 kLabelNormal = 112;
    static constexpr zk_uint32 kLabelSwitch = 108;
    static constexpr zk_int32 kSwitchSound = 100000002;

    // The group's root is the scene's component rootId.
    EquipPanelGroup(FrontendEx::FexLayoutSceneProxy* scene, zk_uint32 rootId, FeManager* manager);
    virtual ~EquipPanelGroup() = default;

    // Shows the state; true when it was applied.
    virtual bool Apply(const EquipPanelSlotState& state);
    // Shows the state at once with the switch animation (the list variant's; the plain group only
    // applies it).
    virtual void ApplyNow(const EquipPanelSlotState& state);
    virtual bool IsAnimating() const { return false; }

    const EquipPanelSlotState& GetShownState() const { return m_shown; }
    void SetShownState(const EquipPanelSlotState& state) { m_shown = state; }
    const FrontendEx::SceneObjProxy& GetRoot() const { return m_root; }

protected:
    // Icon, gauge, markers, looks, index marks and (when asked and no menu state is on) the switch
    // animation with its sound.
    void ApplyElements(const EquipPanelSlotState& state);

    FrontendEx::SceneObjProxy m_root;
    FeManager* m_manager;
    EquipPanelSlotState m_shown;
};

class EquipPanelGroupLsit : public EquipPanelGroup {
public:
    static constexpr zk_uint32 kListEntries[3] = {1050014, 1050015, 1050016};
    static constexpr zk_uint32 kLabelSliding = 132;
    static constexpr zk_uint32 kLabelListSliding = 154;

    using EquipPanelGroup::EquipPanelGroup;

    // False without applying while the switch animation runs; else the root plays 103 and the
    // state shows with its list.
    bool Apply(const EquipPanelSlotState& state) override;
    // Shows the state with its list, then the root slides (132), the switch element plays 108 and
    // the switch sound plays.
    void ApplyNow(const EquipPanelSlotState& state) override;
    // The root at 132 or the first list entry at 154.
    bool IsAnimating() const override;

private:
    void ApplyList(const EquipPanelSlotState& state);
};
