// Whether the player is offered to other players as a mirror knight (a summon of sign kind 14):
// it publishes each change of that availability to the server through the break-in feature and, when the own
// world is to summon a mirror knight, runs that summon through the summon-sign feature. The
// manager keeps one while it is in the world and steps it every frame.
//
// Steps: 0 waiting, 1 summoning the pending mirror-knight sign, 2 waiting for that summon to end,
// 3 counting down 20 s after a kind-14 session began, 4 settled (left only through Enable).
//
// Contract: main thread only; O(1) per call. Nothing happens while the host's gate is closed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class INetSvrManagerHost;
class NetSvrBreakInManager;
struct NetSvrSignPlacement;

// The summon-sign feature as the availability drives it: the mirror-knight listing switch (its
// answer), the signs it listed, the summon of the last one and whether that summon runs.
class INetSvrMirrorKnightSigns {
public:
    virtual ~INetSvrMirrorKnightSigns() {}
    virtual bool SetMirrorKnightListing(bool on) = 0;
    virtual bool IsMirrorKnightListing() const = 0;
    virtual bool HasPendingMirrorKnightSign() const = 0;
    virtual bool SummonMirrorKnightSign(const NetSvrSignPlacement& place) = 0;
    virtual bool IsMirrorKnightSummonRunning() const = 0;
};

class NetSvrMirrorKnightAvailability {
public:
    static constexpr zk_float32 kSettleSeconds = 20.0f;
    enum Step : zk_int32 { kWaiting = 0, kSummoning = 1, kSummonRunning = 2, kCountingDown = 3, kSettled = 4 };

    NetSvrMirrorKnightAvailability(NetSvrBreakInManager* breakIn, INetSvrMirrorKnightSigns* summonSign, const void* watcher,
                                   INetSvrManagerHost* host);

    void Step(zk_float32 frameSeconds);
    // Gate open: a fresh wish and the listing on (its answer); gate closed: false, nothing changed.
    bool Enable();
    // Gate open: the wish cleared and the listing off (its answer); from step 0 to the countdown.
    bool Disable();
    bool IsSettled() const;
    bool IsKind14MemberPresent() const;
    bool IsKind14Mode() const;
    void PassToKind14Member(zk_int32 a, zk_int32 b);

    zk_int32 GetStep() const { return m_step; }
    bool IsPublished() const { return m_published != 0; }
    zk_float32 GetTimer() const { return m_timer; }

private:
    bool IsGateOpen() const;
    bool Kind14Test() const;
    void MoveTo(zk_int32 step);
    void RunStep(zk_float32 frameSeconds, bool test);

    NetSvrBreakInManager* m_breakIn;
    INetSvrMirrorKnightSigns* m_summonSign;
    const void* m_watcher;
    INetSvrManagerHost* m_host;
    zk_int32 m_step = kWaiting;
    zk_uint8 m_wish = 0;
    zk_uint8 m_allowed = 1;
    zk_uint8 m_published = 0;
    zk_uint8 m_publishedBefore = 0;
    zk_float32 m_timer = 0.0f;
    zk_uint8 m_testTwoFramesAgo = 0;
    zk_uint8 m_testLastFrame = 0;
};
