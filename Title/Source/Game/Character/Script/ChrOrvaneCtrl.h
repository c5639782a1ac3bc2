// The host of one AI script: a common script host bound to a character's AI and to the AI's search
// controller. The search controller is asked first about every command and query id (it owns
// 7000-7999); the AI's own commands and queries come next, then the common ones. Each frame it
// also counts its four countdowns down, and at each state entry it restarts its state counter,
// draws the mode-4 random while the AI is in behaviour mode 4 and lets the AI draw its own
// per-state random number.
//
// The AI creates two hosts (plus one per sub-script) on its allocator, binds, begins and steps
// them; see CommonOrvaneCtrl for the machine's life and the command nodes. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Script/CommonOrvaneCtrl.h"

class CharacterCtrl;
class ChrAi;
class PlayerAi;
class SearchOrvaneCtrl;
struct GameSensorQuery;

class alignas(16) ChrOrvaneCtrl : public CommonOrvaneCtrl {
public:
    // The behaviour mode in which each state entry draws a mode-4 random.
    static constexpr zk_int32 kBehaviourModeRandom = 4;

    explicit ChrOrvaneCtrl(ZKKR::ZKAllocator* nodeAllocator);

    // The search controller's ids, then the AI's commands, then the common ones.
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    // The common step, then the countdowns lose dt (move check, route check, stand point, crowd),
    // freely below zero.
    void AddTime(zk_float32 dt) override;
    // A node of the AI's turning, path or family commands goes back to its module; any other node
    // is the common host's.
    void ContinueCommand(zk_float32 dt, OrvaneCommandNode* node) override;
    // The common state entry, then the mode-4 random (behaviour mode 4 only: the low two bits of
    // the shared generator's next word), the state counter back to 0 and the AI's own draw.
    void OnHook(Orvane::OrvaneMachine* machine) override;
    // The search controller's ids, then the AI's queries, then the common ones.
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query,
                              Orvane::OrvaneMachine* machine) override;

    // Reset with the data, then keeps the AI and the search controller; true when the data was
    // taken and the AI has a character.
    virtual bool Bind(OrvaneData* data, ChrAi* ai, SearchOrvaneCtrl* interceptor);
    // Only a player AI's host takes a player AI: false here, and nothing is bound.
    virtual bool BindPlayer(OrvaneData* data, PlayerAi* playerAi, SearchOrvaneCtrl* interceptor);

    // The player AI bound to a player AI's host; null here.
    virtual PlayerAi* GetBoundPlayerAi() const { return nullptr; }

    // The stand-point search: map points of the two categories between the character and the
    // AI target's distance around the target; the first without characters around it is taken,
    // with visible only the first also on screen within the margins and at least the minimum
    // distance from the target, else the first free one. The point found (with its facing), or
    // the character's own position and facing, is kept with the answer; without an AI target
    // nothing is searched or kept (false). Paced: while the countdown runs, the kept answer.
    struct StandPointSearch {
        zk_int32 categoryA = 0;
        zk_int32 categoryB = 0;
        bool visibleOnly = false;
        zk_float32 marginX = 1.0f;
        zk_float32 marginY = 1.0f;
        zk_float32 minimumDistance = 0.0f;
    };
    bool FindStandPoint(const StandPointSearch& search, bool paced);

    ChrAi* GetAi() const { return m_ai; }
    SearchOrvaneCtrl* GetInterceptor() const { return m_interceptor; }
    zk_int32 GetMode4Random() const { return m_mode4Random; }
    zk_int32 GetStateCounter() const { return m_stateCounter; }
    zk_float32 GetMoveCheckCooldown() const { return m_moveCheckCooldown; }
    zk_float32 GetRouteCheckCooldown() const { return m_routeCheckCooldown; }
    zk_float32 GetStandPointCountdown() const { return m_standPointCountdown; }
    zk_float32 GetCrowdCountdown() const { return m_crowdCountdown; }
    bool IsMoveBlocked() const { return m_moveBlocked != 0; }
    bool IsRouteBlocked() const { return m_routeBlocked != 0; }
    const Vector4& GetOffsetVector() const { return m_offsetVector; }
    const Vector4& GetStandPoint() const { return m_standPoint; }
    const Vector4& GetStandDirection() const { return m_standDirection; }
    bool IsStandPointFound() const { return m_standPointFound != 0; }
    bool GetCrowdAnswer() const { return m_crowdAnswer != 0; }

    // The host fields the moving commands keep between frames.
    void SetMoveCheckCooldown(zk_float32 seconds) { m_moveCheckCooldown = seconds; }
    void SetMoveBlocked(bool blocked) { m_moveBlocked = blocked ? 1 : 0; }
    void SetStateCounter(zk_int32 count) { m_stateCounter = count; }
    void SetOffsetVector(const Vector4& offset) { m_offsetVector = offset; }

    // Seconds between two reachability tests of the route check.
    static constexpr zk_float32 kRouteCheckPace = 0.5f;

protected:
    // The route check of an action request toward the AI's search target. Without a target
    // nothing is tested and the route-blocked byte keeps its value, so an earlier failure still
    // blocks. A blocked straight step toward the target sets the byte; otherwise, once the
    // cooldown is not positive, the byte clears, the cooldown restarts and a failed reachability
    // test sets it again. True when the byte is set afterwards.
    bool CheckRouteToSearchTarget();

private:
    // The AI's own queries, each answering true with the result when it owns the id: the
    // character, damage, map-object and parameter ones (5 and 5000-5213), and the navigation,
    // formation, placement and event ones (5600-6008). Both only read, except the cached answers
    // of the stand point and the crowd test.
    bool EvaluateAiQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& result);
    bool EvaluateNavigationQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& result);
    // The AI's own commands, each answering true when it owns the id: the one-step requests,
    // settings and route orders; the turning, path-request and formation commands; the wander,
    // path-following and orbit families. The multi-frame ones keep their decisions in command
    // nodes, which ContinueCommand hands back to the same module each frame.
    bool ExecuteAiCommand(Orvane::OrvaneEvent& event);
    // ExecuteAiCommand's groups: requests and settings (5000-5421), positions, formation, party and
    // routes (5600-5999).
    bool ExecuteRequestCommand(const Orvane::OrvaneEvent& event);
    bool ExecuteRouteCommand(const Orvane::OrvaneEvent& event);
    // 5204: the action request, after the route check when asked.
    void RequestActionCommand(zk_int32 actionId, bool checkRoute);
    bool ExecuteMoveCommand(Orvane::OrvaneEvent& event);
    bool ExecuteFamilyCommand(Orvane::OrvaneEvent& event);
    bool ContinueMoveCommand(zk_float32 dt, OrvaneCommandNode* node);
    bool ContinueFamilyCommand(zk_float32 dt, OrvaneCommandNode* node);
    // The queries about the AI's own character and about its records (5 and 5000-5213 split in two).
    bool EvaluateSelfQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& result);
    bool EvaluateRecordQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& result);

public:
    // The radius field of the searches that leave the view cone out: as a half angle it lies
    // beyond a full turn.
    static constexpr zk_float32 kNoViewConeRadius = 7.2831855f;
    // A character search of the AI's queries around origin: the kind word, the four filter bytes
    // (kind filter, hostile, friendly, neutral; low byte first), a radius field that is also the
    // view cone's half angle (kNoViewConeRadius leaves the cone out) and the character's team
    // through the team remap table.
    static GameSensorQuery MakeCharacterSearch(zk_uint32 kind, zk_uint32 filterBytes, zk_float32 radiusField,
                                               const CharacterCtrl* character, const Vector4& origin);
    // The crowd test's search around the character: kind 1 with the filter bytes 0x01010102 and
    // the radius field kNoViewConeRadius.
    static GameSensorQuery MakeCrowdQuery(const CharacterCtrl& character);

private:
    // 5081: in view at once, else the crowd answer cached for a second.
    bool IsWatchedOrCrowded(zk_float32 radius);
    bool IsCrowded(zk_float32 radius) const;

    ChrAi* m_ai = nullptr;
    SearchOrvaneCtrl* m_interceptor = nullptr;
    zk_int32 m_mode4Random = 1;
    // Remaining repeats of the random-step command.
    zk_int32 m_stateCounter = 0;
    zk_float32 m_moveCheckCooldown = 0.0f;
    zk_float32 m_routeCheckCooldown = 0.0f;
    zk_uint8 m_moveBlocked = 0;
    zk_uint8 m_routeBlocked = 0;
    // The orbit point minus the search target's position.
    Vector4 m_offsetVector = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_standPointCountdown = 0.0f;
    zk_uint8 m_standPointFound = 0;
    Vector4 m_standPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_standDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint8 m_crowdAnswer = 0;
    zk_float32 m_crowdCountdown = 0.0f;
};
