// What the player HUD tests share: a layout built from a tree of component ids (every component
// with children, or asked for labels, is a group that plays the labels the HUD uses; leaves are
// shapes, or text fields), loaded into memory; the scripted player source; and look-ups of a
// component of a scene by its path.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FePlayerHudTest {

// The labels every group of the tree plays, in the order of their first frames.
inline const std::vector<zk_uint32>& TreeLabels() {
    static const std::vector<zk_uint32> labels = {100, 101, 102, 103, 104, 105, 107, 108, 112, 122, 132, 154};
    return labels;
}

using Node = ZKTest::FloTreeNode;

inline Node Leaf(zk_uint32 id) { return ZKTest::FloTreeLeaf(id); }
inline Node Text(zk_uint32 id) { return ZKTest::FloTreeText(id); }
inline Node Labelled(zk_uint32 id, std::vector<Node> children = {}) {
    return ZKTest::FloTreeGroup(id, std::move(children));
}
inline Node Group(zk_uint32 id, std::vector<Node> children) { return ZKTest::FloTreeGroup(id, std::move(children)); }

// The tree as scene 0, every group playing TreeLabels().
inline ZKTest::FloFileSpec TreeSpec(const std::vector<Node>& roots) {
    ZKTest::FloTreeOptions options;
    options.labels = TreeLabels();
    return ZKTest::FloTreeSpec(roots, options);
}

struct LoadedTree {
    explicit LoadedTree(const std::vector<Node>& roots) : bytes(ZKTest::WriteFloFile(TreeSpec(roots))) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

inline FeComponentBase* At(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    const FeLayoutSceneLinked* layout = scene.GetLayoutScene();
    if (layout == nullptr) return nullptr;
    return layout->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
}

// Whether the component at the path is shown; fails the test when it is missing.
inline bool Shown(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    FeComponentBase* component = At(scene, path);
    EXPECT_NE(component, nullptr);
    return component != nullptr && !component->IsHidden();
}

inline zk_uint32 LabelAt(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    FeComponentBase* component = At(scene, path);
    EXPECT_NE(component, nullptr);
    return component != nullptr ? component->GetCurrentLabel(nullptr) : 0;
}

inline void Play(const FeSceneBase& scene, std::vector<zk_uint32> path, zk_uint32 label) {
    FeComponentBase* component = At(scene, path);
    ASSERT_NE(component, nullptr);
    component->PlayLabel(label, true, 0.0f);
}

// The text of the field at the path ("-" without one).
inline std::u16string TextAt(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    FeComponentBase* found = At(scene, path);
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (field == nullptr) {
        auto* composite = dynamic_cast<FeComponentComposite*>(found);
        field =
            composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
    }
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

// The player as a test scripts it; everything is there unless a test says otherwise.
class FakeSource : public FePlayerHudSource {
public:
    bool HasLocalPlayer() const override { return player; }
    bool HasFrontendQuery() const override { return query; }
    HpValues GetHpValues() const override { return hp; }
    StaminaValues GetStaminaValues() const override { return stamina; }
    zk_int32 GetSoulCount() const override { return souls; }
    bool PassesControlStateTest() const override { return controllable; }
    bool IsSoulDisplayForced() const override { return soulForced; }
    bool HasActionState() const override { return actionState; }
    bool ActionStateAllowsHud() const override { return hudAllowed; }
    bool HasWeaponSlots() const override { return weaponSlots; }
    Hand GetHand(zk_int32 hand) const override { return hands[hand == 1 ? 1 : 0]; }
    zk_int32 GetHoldState() const override { return holdState; }
    zk_int32 GetSpellId(zk_int32 place) const override {
        return place >= 0 && place < 4 ? spells[place] : -1;
    }
    zk_int32 GetSpellSlotNumber() const override { return spellSlot; }
    zk_int32 GetCurrentSpellCount() const override { return spellCount; }
    bool CanCast() const override { return canCast; }
    bool CanUseItems() const override { return canUseItems; }
    zk_int32 GetAmmunitionKind() const override { return ammunitionKind; }
    bool HasItemMenuContext() const override { return itemContext; }
    Entry GetQuickItem(zk_int32 offset) const override { return quickItems[(quickCursor + offset) % 4]; }
    Entry GetAmmunition(zk_int32 n) const override { return n >= 0 && n < 4 ? ammunition[n] : Entry(); }
    zk_int32 GetItemIconId(zk_int32 itemId) const override {
        ++iconLookups;
        for (const auto& [item, icon] : icons)
            if (item == itemId) return icon;
        return 0;
    }
    const zk_wchar* GetCurrentItemText() const override { return itemText; }
    zk_uint32 GetMenuTriggerWord() const override { return triggers; }

    bool player = true;
    bool query = true;
    HpValues hp;
    StaminaValues stamina;
    zk_int32 souls = 0;
    bool controllable = true;
    bool soulForced = false;
    bool actionState = true;
    bool hudAllowed = true;
    bool weaponSlots = true;
    Hand hands[2];
    zk_int32 holdState = 0;
    zk_int32 spells[4] = {-1, -1, -1, -1};
    zk_int32 spellSlot = 0;
    zk_int32 spellCount = 0;
    bool canCast = true;
    bool canUseItems = true;
    zk_int32 ammunitionKind = 0;
    bool itemContext = true;
    Entry quickItems[4];
    zk_int32 quickCursor = 0;
    Entry ammunition[4];
    std::vector<std::pair<zk_int32, zk_int32>> icons;
    mutable zk_int32 iconLookups = 0;
    const zk_wchar* itemText = nullptr;
    zk_uint32 triggers = 0;
};

// An entry of owner kind 0 with its count.
inline FePlayerHudSource::Entry Item(zk_int16 slot, zk_int32 iconId, zk_int32 count, zk_int32 displayId = 0) {
    FePlayerHudSource::Entry entry;
    entry.valid = true;
    entry.slotIndex = slot;
    entry.ownerKind = 0;
    entry.iconId = iconId;
    entry.count = count;
    entry.displayItemId = displayId;
    return entry;
}

}  // namespace FePlayerHudTest
