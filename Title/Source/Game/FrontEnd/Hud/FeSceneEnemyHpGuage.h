// Small HP bars floating over up to 20 enemies: a bar opens when an enemy is hurt or locked on and
// closes the damage-number time after the last change of its health (never while it is the
// lock-on target); the delayed bar behind it shows the damage, with the damage as a number.
//
// Contract: main thread only. Each of the 20 bars is a copy of the scene's layout, made at set-up
// (Close) on the attach allocator and destroyed on detach. Update is O(characters + 20 x 20).
// The world is borrowed (null: the default world, which answers nothing).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"

class FeSceneEnemyHpGuage : public FeSceneBase {
public:
    static constexpr zk_uint32 kCapacity = 20;
    // Components of a bar: its root, the frame it hangs from, the delayed bar, the bar and the
    // damage number's text.
    static constexpr zk_uint32 kRoot = 99990002;
    static constexpr zk_uint32 kFrame = 1130000;
    static constexpr zk_uint32 kDelayedBar = 1130001;
    static constexpr zk_uint32 kBar = 1130002;
    static constexpr zk_uint32 kNumberBox = 1130003;
    static constexpr zk_uint32 kNumberCap = 99999;

    struct Candidate {
        zk_uint32 handle = 0;
        zk_int32 hp = 0;
        zk_float32 ratio = 0.0f;
        zk_int32 maxHp = 0;
        FeHpGaugeVec3 world;
        FeHpGaugeScreenPoint screen;
        bool lockOn = false;
        bool visible = false;
        bool hidden = false;
        bool numbers = false;
    };

    struct Slot {
        zk_int32 hp = 0;
        zk_float32 ratio = 0.0f;
        zk_int32 previousHp = 0;
        zk_float32 previousRatio = 0.0f;
        // The delayed bar with its delay timer (frames) and the damage sequence.
        FeHpGauge::DelayedBar delayed;
        zk_float32 showTimer = 0.0f;
        zk_float32 numberTimer = 0.0f;
        // 0: free.
        zk_uint32 handle = 0;
        FeHpGaugeVec3 world;
        FeHpGaugeScreenPoint screen;
        bool lockOn = false;
        bool visible = false;
        bool hidden = false;
        bool numbers = false;
    };

    explicit FeSceneEnemyHpGuage(const FeHpGaugeWorld* world = nullptr);
    ~FeSceneEnemyHpGuage() override;

    // Set-up: makes the 20 copies (once), rests them at 101 with empty texts and full bars, and
    // measures the offset of the frame from the root.
    void Close() override;
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    void Update(zk_float32 dt) override;
    // Every bar closes and every slot and list empties (the HUD's gauge reset).
    void Reset();
    // Moves each copy's draw-suppression count one step toward the scene's own, so the copies
    // follow the HUD's hide, show and refresh of the scene.
    void FollowHide();

    zk_uint32 GetCandidateCount() const { return m_candidateCount; }
    const Candidate& GetCandidate(zk_uint32 index) const { return m_candidates[index]; }
    const Slot& GetSlot(zk_uint32 index) const { return m_slots[index]; }
    zk_uint32 GetUsedSlotCount() const;
    // The copy of a bar, null before set-up.
    FeLayoutSceneLinked* GetCopy(zk_uint32 index) const { return m_copies[index].GetScene(); }
    FeHpGaugeScreenPoint GetRootOffset() const { return m_offset; }

private:
    const FeHpGaugeWorld& World() const { return m_world != nullptr ? *m_world : m_none; }
    void RebuildCandidates();
    bool AddCandidate(const FeHpGaugeCharacter& character, bool lockOn);
    const Candidate* FindIn(const Candidate* list, zk_uint32 count, zk_uint32 handle) const;
    void MatchSlots(zk_float32 showSeconds);
    void OpenSlots(zk_float32 showSeconds);
    void StepSlot(zk_uint32 index, zk_float32 dt, const FeHpGaugeSettings& settings, zk_float32 scale);
    void OpenCopy(zk_uint32 index);
    void CloseCopy(zk_uint32 index);
    void RestCopy(zk_uint32 index);

    const FeHpGaugeWorld* m_world;
    FeHpGaugeWorld m_none;
    ZKKR::ZKAllocator* m_copyAllocator = nullptr;
    mutable FrontendEx::FexLayoutSceneHolder m_copies[kCapacity];
    Candidate m_candidates[kCapacity];
    zk_uint32 m_candidateCount = 0;
    Candidate m_previous[kCapacity];
    zk_uint32 m_previousCount = 0;
    Slot m_slots[kCapacity];
    bool m_matched[kCapacity] = {};
    FeHpGaugeScreenPoint m_offset;
};
