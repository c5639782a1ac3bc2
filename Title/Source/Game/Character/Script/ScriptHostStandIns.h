// Recording stand-ins for what the script hosts ask of modules that come later: the event system's
// flags, the player AI and the route check of the AI's action request (the character's AI and its
// search controller are in Character/Ai/ChrAiStandIns.h). Each answers from public fields that tests set and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}  // namespace Orvane
class ChrOrvaneCtrl;

// The event system's flags (delete when the event system lands): the ids tests switch on.
class EventFlagManager {
public:
    static bool GetFlag(zk_int32 flagId);
    static void SetFlag(zk_int32 flagId, bool on);
    // Every flag off.
    static void Reset();

private:
    static std::set<zk_int32>& Flags();
};

// The AI of a computer-driven player character as its script hosts see it (delete when the player
// AI lands): the requests that the player commands leave pending and the tests that the player
// queries ask. Every call is kept in calls; each test answers its public field.
class alignas(16) PlayerAi : public ChrAi {
public:
    // One call: the operation's name and its arguments (0 where it takes fewer, a flag as 0 or 1).
    struct Call {
        std::string operation;
        zk_int32 a = 0;
        zk_int32 b = 0;
        bool operator==(const Call& other) const {
            return operation == other.operation && a == other.a && b == other.b;
        }
    };

    explicit PlayerAi(const ChrAiInitRecord* init = nullptr) : ChrAi(init) {}

    // ---- Requests, pending until the AI clears them
    void PostRequest1(zk_int32 a, zk_int32 b) { calls.push_back({"PostRequest1", a, b}); }
    // The pending flag and value of hand 0 or 1.
    void PostHandRequest(zk_int32 hand, zk_int32 value) { calls.push_back({"PostHandRequest", hand, value}); }
    void PostRequest2(zk_int32 a, zk_int32 b) { calls.push_back({"PostRequest2", a, b}); }
    void PostRequest3(zk_int32 a, bool flag) { calls.push_back({"PostRequest3", a, flag ? 1 : 0}); }
    void PostRequest4(zk_int32 slot) { calls.push_back({"PostRequest4", slot, 0}); }
    void PostRequest5(zk_int32 slot) { calls.push_back({"PostRequest5", slot, 0}); }

    // ---- Tests
    virtual bool CanAct(zk_int32 a, zk_int32 b);
    virtual zk_int32 GetSlotWord(zk_int32 index);
    virtual bool HandHasSpecialWeapon(zk_int32 a);
    virtual bool CanActOneHand(zk_int32 a);
    virtual bool StateMatches(zk_int32 a, bool flag);
    // The AI's self-state test 15.
    virtual bool QueryAiValue15();
    virtual bool IsGestureActive();
    virtual bool HasItemInSlot(zk_int32 a);
    virtual zk_int32 GetWeaponClass(zk_int32 a);
    // The character status record's player sync state is 2 (false without the record).
    virtual bool IsInStateTwo();

    std::vector<Call> calls;
    bool canAct = false;
    zk_int32 slotWord = 0;
    bool handHasSpecialWeapon = false;
    bool canActOneHand = false;
    bool stateMatches = false;
    bool aiValue15 = false;
    bool gestureActive = false;
    bool hasItemInSlot = false;
    zk_int32 weaponClass = -1;
};

// The route check of the AI's action request toward its search target (delete when the AI's
// script commands land). With a search target the way toward it is tested and the result kept in
// the host's route-blocked byte; without one nothing is tested and the byte keeps its earlier
// value, so an earlier failure still blocks. The stand-in writes the byte from `clear` while
// `hasSearchTarget` holds and keeps the host of every check; Reset gives a target with a clear way.
class ChrOrvaneRouteCheck {
public:
    static void Run(ChrOrvaneCtrl& host);
    static ChrOrvaneRouteCheck& Get();
    static void Reset();

    bool hasSearchTarget = true;
    bool clear = true;
    std::vector<const ChrOrvaneCtrl*> hosts;
};
