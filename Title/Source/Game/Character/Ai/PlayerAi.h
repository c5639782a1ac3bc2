// The AI of a character with a player's body that the computer drives. It thinks with the
// character AI's machinery, but where an enemy's AI steers through its manipulator this one fills
// the AI command record, which the player-AI manipulator turns into the character's logical
// input. Its two script hosts are player hosts: the player commands 6000-6005 leave requests
// pending here until ClearRequests, and the player queries 6000-6008 end in the tests below.
//
// Made by the player-AI manipulator on its heap together with the command record (not owned), and
// destroyed with it. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"

class PlayerAiCommandRecord;

class alignas(16) PlayerAi : public ChrAi {
public:
    // The action id that asks the attack record for its pending attack choice.
    static constexpr zk_int32 kActionAttackChoice = 62;
    // The last action id the character AI itself takes (with kActionAttackChoice).
    static constexpr zk_int32 kLastAiActionId = 9;

    // A request the scripts left pending: a and b (b is the flag of request 3, the slot of
    // requests 4 and 5 is a).
    struct Request {
        bool pending = false;
        zk_int32 a = 0;
        zk_int32 b = 0;
    };

    // The character AI's construction, then the command record is kept and every request cleared.
    PlayerAi(ZKKR::ZKAllocator* heap, const ChrAiInitRecord* init, PlayerAiCommandRecord* orders);

    // Ids 0-9 and 62 request the action as any AI does; any other id posts request 1 with (0, 0).
    void RequestAction(zk_int32 actionId) override;
    // The player sync state byte of the character's status record is 2.
    bool IsInStateTwo() override;
    // Request counter 50 clear; basic movement or ladder idle active and no attack; and counter
    // 20 clear unless counter 28 or 29 is raised.
    bool CanActNow() override;
    // The AI's reset, then the command record's per-frame clearing.
    void Reset() override;
    // The command record's per-frame clearing, then the character AI's think step: what the AI
    // asks lasts one frame.
    void Think(const GameFrameRecord& frame) override;
    // Copies this frame's decisions into the command record: map-object use, the requested action
    // or attack choice, the pending requests, the request-flag bits, the aim and the three vectors.
    // Only reads the pending requests.
    void FillCommand() override;
    // The AI's clearing, then every pending request and hand value.
    void ClearRequests() override;
    // Two player hosts on the AI's heap; false (none kept) when either cannot be made.
    bool CreateMachines() override;
    // The second host with the second script resource, then, only when that took, the first with
    // the first; true when both took.
    bool LoadMachines() override;
    // A player AI keeps no think timers.
    void UpdateRepeatTimers(zk_float32 dt) override { (void)dt; }
    // A player AI writes the character's control, lock and move its own way, not as the
    // character AI does; until those bodies are built it writes none of them.
    void ApplyControl() override {}
    void ApplyLockAndMove() override {}

    // ---- Requests the player commands post, pending until ClearRequests.
    void PostRequest1(zk_int32 firstArgument, zk_int32 secondArgument);
    // Hand 0 or 1 (any other hand is ignored).
    void PostHandRequest(zk_int32 hand, zk_int32 value);
    void PostRequest2(zk_int32 firstArgument, zk_int32 secondArgument);
    void PostRequest3(zk_int32 argument, bool flag);
    void PostRequest4(zk_int32 slot);
    void PostRequest5(zk_int32 slot);

    // ---- The tests the player queries ask. Without a character each answers false or 0, and -1
    // for the weapon class.
    // False while the character is held; otherwise the hand's block counter (grip 0 or not, the
    // current hand or a wield style other than 4-6) must be clear, and for a grip other than 1
    // request counter 1 must not be raised together with control flag 0x80.
    virtual bool CanAct(zk_int32 hand, zk_int32 grip);
    // Word i of the equipment assembly's slot array.
    virtual zk_int32 GetSlotWord(zk_int32 index);
    // The weapon of hand -1 (rightHand set) or -2 is missing or flagged special; false without equipment.
    virtual bool HandHasSpecialWeapon(zk_int32 rightHand);
    // CanAct (hand, 0).
    virtual bool CanActOneHand(zk_int32 hand);
    // The equipment assembly's state number against the hand and the flag.
    virtual bool StateMatches(zk_int32 hand, bool flag);
    // The AI's question 15 about its character.
    virtual bool QueryAiValue15();
    // The gesture node of the motion state record is active.
    virtual bool IsGestureActive();
    // Equipment slot index + 20 holds an item.
    virtual bool HasItemInSlot(zk_int32 index);
    // -1 without equipment; the class of the weapon of hand -1 (rightHand set) or -2: 0 none, 4, 5 or 6
    // for the special flags, else by category (0 none, 3 for 23-25, 2 for 26-28, else 1).
    virtual zk_int32 GetWeaponClass(zk_int32 rightHand);

    PlayerAiCommandRecord* GetOrders() const { return m_orders; }
    // Requests 1 to 5.
    const Request& GetRequest(zk_int32 n) const;
    bool IsHandPending(zk_int32 hand) const { return hand == 0 || hand == 1 ? m_handPending[hand] : false; }
    zk_int32 GetHandValue(zk_int32 hand) const { return hand == 0 || hand == 1 ? m_handValues[hand] : 0; }

private:
    PlayerAiCommandRecord* m_orders = nullptr;
    Request m_requests[5];
    bool m_handPending[2] = {false, false};
    zk_int32 m_handValues[2] = {0, 0};
};
