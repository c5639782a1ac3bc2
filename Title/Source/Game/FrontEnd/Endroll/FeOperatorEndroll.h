// The staff-roll operator: loads the credits, runs the roll, then awards the end-of-game item lots,
// marks the player's progress, warps to the next playthrough's start and asks for a save. The wait
// for the credits file (and for what the roll draws on) is bounded (SetTextWaitSeconds, read on the process clock): a file that
// never loads ends the wait and the end steps run as after a skipped roll.
//
// States: 0 idle, 1 waiting for the file, 2 rolling, 3/5 waiting for an item notice, 4 second lot,
// 7 finishing. Contract: main thread only; Update is O(1) plus the roll's frame.
#pragma once

#include <memory>

#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollCredits.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

class FeEndrollWorld;
class FeGroupEndroll;

class FeOperatorEndroll : public FeOperatorEndrollBase {
public:
    static constexpr zk_int32 kMenuMode = 5;
    static constexpr zk_int32 kMusicOverride = 3;
    static constexpr zk_int32 kTrophy = 4;
    static constexpr zk_int32 kFirstLot = 60007200;
    static constexpr zk_int32 kSecondLot = 60007300;
    static constexpr zk_int32 kFirstLotFlag = 106000;
    static constexpr zk_int32 kSecondLotFlag = 106010;
    static constexpr zk_int32 kSecondLotOtherFlag = 106020;
    static constexpr zk_int32 kEndFlag = 221000094;
    static constexpr zk_float32 kDefaultTextWaitSeconds = 120.0f;

    // The world is borrowed (null: the defaults of FeEndrollWorld).
    explicit FeOperatorEndroll(FeEndrollWorld* world);
    ~FeOperatorEndroll() override;

    void Setup() override;
    void Unload() override;
    void Update(zk_float32 dt) override;
    void Start() override;
    bool IsOpen() const override { return m_state != 0; }
    void Close() override { Abort(); }

    bool IsIdle() const { return m_state == 0; }
    void Abort();

    zk_int32 GetState() const { return m_state; }
    void SetTextWaitSeconds(zk_float32 seconds) { m_textWaitSeconds = seconds; }
    bool HasTimedOut() const { return m_timedOut; }
    const FeGroupEndroll* GetGroup() const { return m_group.get(); }
    const FeEndrollCredits& GetCredits() const { return m_credits; }

private:
    void RequestText();
    void ReleaseHold();
    void EndOfRoll(bool rolled);

    FeEndrollWorld* m_world;
    FeEndrollCredits m_credits;
    std::unique_ptr<FeGroupEndroll> m_group;
    zk_int32 m_state = 0;
    zk_uint64 m_waitStart = 0;
    zk_float32 m_textWaitSeconds = kDefaultTextWaitSeconds;
    bool m_hold = false;
    bool m_guard = false;
    bool m_textRequested = false;
    bool m_timedOut = false;
};
