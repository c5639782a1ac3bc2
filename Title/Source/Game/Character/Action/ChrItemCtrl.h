// The character side of using an item: notices the request (from the manipulator's request bits
// or from the target record), fills the status record with what the use animation needs from the
// item's rows, keeps the use going while the animation's use window is open (chained uses
// included), fades the item-use speed factor while an effect slows the character, and applies the
// item's special effect to the user once the animation reports the use done.
//
// The player's action control creates it, steps it every frame and cancels it on a hit. The local
// player works with the game's item inventory: a use reserves the item's pieces (the inventory's
// pending use), a finished use spends them and a use that ends first releases them. Other
// characters have none and use the item their manipulator reports. Without an inventory every
// operation is O(1); with one, a start walks the item's list once. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ItemInventory2;
class ChrItemSelectionSource;
class ChrManipulator;
class FeManager;
struct ChrItemAnimationRecord;

class ChrItemCtrl {
public:
    enum UseState : zk_int32 { kIdle = 0, kWaitNode = 1, kUsing = 2, kWaitNodeEnd = 3, kEnding = 4 };
    enum UseKind : zk_uint8 { kKindNone = 0, kKindQuickItem = 1, kKindTargetRecord = 2, kKindPlain = 3 };
    enum FadeState : zk_int32 { kFadeNone = 0, kFadeSlowing = 1, kFadeRecovering = 2 };

    // Request bits: group 2 bit 4 uses the quick item, bit 5 chains it, bit 6 sets status flag 73,
    // bit 10 advances the quick slot; group 3 bit 11 uses the reported item.
    static constexpr zk_int32 kBitUseQuickItem = 4;
    static constexpr zk_int32 kBitChainQuickItem = 5;
    static constexpr zk_int32 kBitChainFlag = 6;
    static constexpr zk_int32 kBitAdvanceQuickSlot = 10;
    static constexpr zk_int32 kBitUseItem = 11;
    // Request counters: the use window; the slow effect; the item counter; the action counter.
    static constexpr zk_int32 kCounterUseWindow = 20;
    static constexpr zk_int32 kCounterSlowEffect = 27;
    static constexpr zk_int32 kCounterItem = 46;
    static constexpr zk_int32 kCounterAction = 96;
    // Motion nodes: the item use, the ladder idles with the left and the right hand up.
    static constexpr zk_int32 kNodeItemUse = 34;
    static constexpr zk_int32 kNodeLadderIdleLeft = 21;
    static constexpr zk_int32 kNodeLadderIdleRight = 22;
    // The first animation word of an immediate use, and the effect slot a closed window clears.
    static constexpr zk_int32 kImmediateAnimation = 858;
    static constexpr zk_int32 kItemSfxSlot = 12002;
    // The inventory's count of the pieces in an item's own list.
    static constexpr zk_uint8 kHeldInList = 3;

    // Item parameter row offsets.
    static constexpr zk_uint32 kItemEffectAt = 4;
    static constexpr zk_uint32 kItemAnimationAt = 8;
    static constexpr zk_uint32 kItemSpeedScaleAt = 56;
    static constexpr zk_uint32 kItemStateTypeAt = 76;
    static constexpr zk_uint32 kItemEffectBytesAt = 77;
    // Usage row offsets.
    static constexpr zk_uint32 kUsageSlowestAt = 4;
    static constexpr zk_uint32 kUsageSlowTimeAt = 8;
    static constexpr zk_uint32 kUsageRecoveryTimeAt = 12;
    static constexpr zk_uint32 kUsageMotionAt = 16;
    static constexpr zk_uint32 kUsageLadderMotionAt = 20;
    static constexpr zk_uint32 kUsageCategoryAt = 25;

    ChrItemCtrl() = default;
    ChrItemCtrl(const ChrItemCtrl&) = delete;
    ChrItemCtrl& operator=(const ChrItemCtrl&) = delete;
    virtual ~ChrItemCtrl();
    // False without an owner.
    virtual bool Initialize(CharacterCtrl* owner);
    // Clears the rows; 0.
    virtual zk_int32 Finalize();

    // The player's item inventory (null for characters without one), where the item reports
    // come from, and the front end told of quick-item uses (null: the game manager's).
    void SetInventory(ItemInventory2* inventory) {
        m_inventory = inventory;
        m_usesGameInventory = false;
    }
    // The player's item inventory is the game data manager's (none while the game has none).
    void UseGameInventory() { m_usesGameInventory = true; }
    void SetSelectionSource(const ChrItemSelectionSource* source) { m_selectionSource = source; }
    void SetFrontEnd(FeManager* frontEnd) { m_frontEnd = frontEnd; }
    ItemInventory2* GetInventory() const;

    // The state step, the finished use's effect, the speed fade, then the quick-slot advance.
    void Update(zk_float32 frameTime);
    void ApplyItemEffect();
    bool StartItemUse(zk_int32 kind, zk_int32 itemId, zk_int32 quantity);
    // On a hit: while a use runs the speed factor goes back to 1.0 and the use ends.
    void CancelItemUse();
    // Lowers the raised counters, tells the inventory the use ended, idle.
    void EndItemUse();

    // The status use category of a usage category: 1 → 1, 2 → 3, 3 → 0, others → 2.
    static zk_int32 MapUseCategory(zk_int32 usageCategory);

    zk_int32 GetUseState() const { return m_useState; }
    zk_int32 GetItemId() const { return m_itemId; }
    zk_uint8 GetUseKind() const { return m_useKind; }
    zk_int32 GetFadeState() const { return m_fadeState; }
    zk_float32 GetFadeAmount() const { return m_fadeAmount; }
    bool IsChained() const { return m_chained != 0; }
    bool IsActionCounterRaised() const { return m_actionCounterRaised != 0; }
    bool IsItemCounterRaised() const { return m_itemCounterRaised != 0; }
    const void* GetParamRow() const { return m_paramRow; }
    const void* GetUsageRow() const { return m_usageRow; }

private:
    FeManager* GetFrontEnd() const;
    void StepState();
    void StepSpeedFade(zk_float32 frameTime);
    // The item-use speed word: rate × equipment factor × the row's scale.
    zk_float32 UseSpeed(const void* paramRow) const;
    // The kind, id and quantity a request asks for (kind 0: none) in the idle or chaining state.
    void ReadRequest(bool chaining, zk_int32* kind, zk_int32* itemId, zk_int32* quantity);
    void ClearRows();
    // The inventory's side of a use: the entry selected and reserved, whether it may be used now,
    // and the pieces a finished use takes.
    void SelectItem(zk_int32 kind, zk_int32 itemId, zk_int32 quantity);
    bool IsSelectionUsable() const;
    zk_int32 TakeSelectedQuantity();
    // False, with the reservation the start of that kind made released.
    bool RefuseStart(zk_int32 kind);

    CharacterCtrl* m_owner = nullptr;
    zk_int32 m_useState = kIdle;
    // Kept whole: inventory item ids do not fit 16 bits, and a chained quick item is matched
    // against it.
    zk_int32 m_itemId = -1;
    zk_uint8 m_useKind = kKindNone;
    zk_uint8 m_actionCounterRaised = 0;
    zk_uint8 m_itemCounterRaised = 0;
    zk_int32 m_fadeState = kFadeNone;
    zk_float32 m_fadeAmount = 0.0f;
    zk_uint8 m_chained = 0;
    zk_uint8 m_effectSeen = 0;
    const void* m_paramRow = nullptr;
    const void* m_usageRow = nullptr;
    // The slow-effect counter of the last frame (the effect has ended when both are zero).
    zk_int32 m_previousSlowCounter = 0;
    ItemInventory2* m_inventory = nullptr;
    bool m_usesGameInventory = false;
    // The record index of the inventory entry the use selected (-1: none).
    zk_int32 m_selectedIndex = -1;
    const ChrItemSelectionSource* m_selectionSource = nullptr;
    FeManager* m_frontEnd = nullptr;
};
