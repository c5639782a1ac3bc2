// The HUD's fixed tables: which scene of which HUD binder item goes into which HUD slot, and which
// flag bit of HideScenes/ShowScenes hides or shows which slot. Hiding with 0x200 raises only the
// talk's count while showing with 0x200 lowers the talk's and the talk backdrop's; bit 0x1000 is
// in neither (it belongs to the menu-open lock).
//
// Contract: constant data; the apply functions are O(pairs) and skip slots without a scene.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeSceneBase;

struct FeHudSceneTable {
    static constexpr zk_uint32 kSlotCount = 25;
    // The player HUD group that fades: the scenes of slots 0 to kPlayerGroupSlots - 1 that exist.
    static constexpr zk_uint32 kPlayerGroupSlots = 6;
    // The simple board (save indicator) has no slot of its own.
    static constexpr zk_int32 kNoSlot = -1;

    // HUD slots.
    enum Slot : zk_int32 {
        kHpGauge = 0,
        kNetKeyword = 1,
        kVoiceChatIcon = 2,
        kSoul = 3,
        kEquipmentPanel = 4,
        kSpecialEffectIcons = 5,
        kGuide = 6,
        kPlayerMessageWindow = 7,
        kLockOnSite = 8,
        kEnemyGauges = 9,
        kCoopGauges = 10,
        kTalk = 11,
        kTalkBackdrop = 12,
        kAdoptionItem = 13,
        kBossGauge0 = 14,
        kBossGauge1 = 15,
        kBossGauge2 = 16,
        kReticle = 17,
        kMapName = 18,
        kToleranceGauge = 19,
        kEventMessage1 = 20,
        kEventMessage2 = 21,
        kSummonSignWindow = 22,
        kRepatriationWindow = 23,
        kServerMessage = 24,
    };

    struct SceneEntry {
        zk_uint32 binderItem;
        zk_int32 slot;  // kNoSlot: the simple board
        zk_uint32 sceneId;
        zk_uint8 fitFlags;
        zk_int32 priority;
    };

    struct FlagSlot {
        zk_uint32 flag;
        zk_int32 slot;
    };

    // In creation order.
    static constexpr SceneEntry kScenes[] = {
        {0, kHpGauge, 0, 0x11, 0},
        {0, kNetKeyword, 2, 0x11, 0},
        {0, kVoiceChatIcon, 3, 0x11, 0},
        {1, kSoul, 0, 0, 30},
        {2, kNoSlot, 0, 0x12, 120},
        {18, kSummonSignWindow, 0, 0x44, 60},
        {19, kRepatriationWindow, 0, 0x44, 1},
        {20, kServerMessage, 0, 0, 120},
        {4, kEquipmentPanel, 0, 0x21, -2},
        {6, kAdoptionItem, 0, 0, 60},
        {7, kGuide, 0, 0x24, 0},
        {8, kPlayerMessageWindow, 0, 0x24, 2},
        {9, kLockOnSite, 0, 0x88, 0},
        {10, kTalk, 0, 0, 40},
        {10, kTalkBackdrop, 1, 0, 35},
        {11, kEnemyGauges, 0, 0x88, -1},
        {16, kCoopGauges, 0, 0x88, -1},
        {14, kBossGauge0, 0, 0, -1},
        {14, kBossGauge1, 1, 0, -1},
        {14, kBossGauge2, 3, 0, -1},
        {15, kReticle, 0, 0, 0},
        {13, kMapName, 0, 0, 0},
        {5, kToleranceGauge, 0, 0, 0},
        {17, kSpecialEffectIcons, 0, 0, 0},
        {21, kEventMessage1, 0, 0, 60},
        {23, kEventMessage2, 0, 0, 60},
    };
    static constexpr zk_uint32 kSceneCount = sizeof(kScenes) / sizeof(kScenes[0]);

    static constexpr FlagSlot kHide[] = {
        {0x1, kHpGauge},
        {0x2, kSoul},
        {0x4, kEquipmentPanel},
        {0x8, kGuide},
        {0x10, kPlayerMessageWindow},
        {0x20, kLockOnSite},
        {0x100, kEnemyGauges},
        {0x4000, kCoopGauges},
        {0x200, kTalk},
        {0x800, kAdoptionItem},
        {0x8000, kBossGauge0},
        {0x8000, kBossGauge1},
        {0x8000, kBossGauge2},
        {0x10000, kMapName},
        {0x20000, kToleranceGauge},
        {0x2000, kSpecialEffectIcons},
        {0x40000, kSummonSignWindow},
        {0x80000, kRepatriationWindow},
    };
    static constexpr FlagSlot kShow[] = {
        {0x1, kHpGauge},
        {0x2, kSoul},
        {0x4, kEquipmentPanel},
        {0x8, kGuide},
        {0x10, kPlayerMessageWindow},
        {0x20, kLockOnSite},
        {0x100, kEnemyGauges},
        {0x4000, kCoopGauges},
        {0x200, kTalk},
        {0x200, kTalkBackdrop},
        {0x800, kAdoptionItem},
        {0x8000, kBossGauge0},
        {0x8000, kBossGauge1},
        {0x8000, kBossGauge2},
        {0x10000, kMapName},
        {0x20000, kToleranceGauge},
        {0x2000, kSpecialEffectIcons},
        {0x40000, kSummonSignWindow},
        {0x80000, kRepatriationWindow},
    };

    // PushHide on the scene of every hide pair whose bit is in flags.
    static void Hide(FeSceneBase* const (&slots)[kSlotCount], zk_uint32 flags);
    // PopHide on the scene of every show pair whose bit is in flags.
    static void Show(FeSceneBase* const (&slots)[kSlotCount], zk_uint32 flags);
    // ClearHide on the scene of every slot of the show table.
    static void Refresh(FeSceneBase* const (&slots)[kSlotCount]);
};
