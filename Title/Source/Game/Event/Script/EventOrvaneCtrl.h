// The event script controller: hosts one state machine of a map's event script for an event task,
// turns the script's commands into calls on the event managers and the world, keeps the path of
// the machine's current states (one byte per nesting level) that names the script state to peers,
// hands the state's conditions to the task's holder, and holds, until it stops or ends, the
// effects its script switched on (key guide, camera noise, pad rumble, hold counters). Each held
// effect is released exactly once.
//
// Contract: main thread only. A command is O(1) apart from the look-ups it names.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Event/ChrEventTargetRequestScript.h"
#include "Title/Source/Game/Character/Script/CommonOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"

class CharacterCtrl;
class GameEntity;
class GameEntityHandle;
class EventKeyGuideCtrl;
class EventTaskCtrl;
struct EventKeyGuideRequest;
struct Matrix44;
struct Vector4;

class EventOrvaneCtrl : public CommonOrvaneCtrl, public EventTargetRequestScript {
public:
    static constexpr zk_int32 kChainLength = 6;
    static constexpr zk_uint8 kNoState = 0xFF;
    // The hold bits.
    enum Hold : zk_int32 {
        kHoldSummonFirst = 0,
        kHoldSummonSecond = 1,
        kHoldScript = 2,
        kHoldPlayerInput = 3,
        kHoldSave = 4,
        kHoldMenuOpen = 5,
        kHoldInputSwitch = 6,
        kHoldCount = 7,
    };
    // The pad manipulator's input switch that hold bit 6 drives.
    static constexpr zk_int32 kInputSwitch = 19;
    static constexpr zk_int32 kRegisterCount = 4;

    explicit EventOrvaneCtrl(ZKKR::ZKAllocator* allocator);
    ~EventOrvaneCtrl() override;

    // ---- Life cycle
    // Fails without task or map manager, or when the script data is refused; else the chain is
    // empty (depth -1, path 0xFF) and the task kept.
    virtual bool Init(OrvaneData* data, EventTaskCtrl* task);
    // The machine of the id; on success the step request word and the byte registers are cleared.
    virtual bool Begin(zk_int32 machineId);
    // One step: the step request word is cleared, then the machine, timers and state time advance.
    virtual void Update(zk_float32 elapsed);
    // Deletes the key guide, releases every hold, then stops the machine.
    bool Stop() override;
    // Hides the key guide, releases the rumble handles and every hold.
    virtual void End();
    // A state entry of the machine or one of its children (the state path follows it).
    void OnHook(Orvane::OrvaneMachine* machine) override;

    // ---- Commands and queries
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) override;
    // Every command id of the event system; others go to CommonOrvaneCtrl::OnEvent.
    virtual void ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine);
    // The event queries 130001-140002 (integer 0 first; an object a query needs that is missing
    // leaves it there); any other id goes to CommonOrvaneCtrl::Query, which answers -1 for ids it
    // does not know either.
    virtual void EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                               Orvane::OrvaneMachine* machine);
    // Whether the id is one ExecuteCommand takes (the others reach the fallback).
    static bool IsHandledCommand(zk_int32 id);

    // ---- Target (the unowned controller has none)
    virtual bool IsTargetActive() const { return true; }
    virtual void RefreshKeyGuide() {}
    virtual void SuspendKeyGuide() {}
    virtual GameEntity* GetTargetEntity() const { return nullptr; }
    // The target's world matrix: the identity for the unowned controller.
    virtual void GetMatrix(Matrix44* out) const;
    // The world matrix of one of the target's dummy polygons; false (out untouched) without one.
    virtual bool GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const;
    // The handle word of the target, 0 without one.
    zk_int32 GetTargetHandle() const override;

    // ---- Operations of the command handlers
    zk_int32 GetMapId() const override;
    zk_int32 GetMapIndex() const;
    EventTaskCtrl* GetTask() const { return m_task; }
    void AddCondition(zk_int32 group, EventConditionBase* condition);
    // Switches one held effect; switching to the current value does nothing. Answers the bit's
    // previous state or the service's answer (false without the service).
    bool SetHold(zk_int32 bit, bool on);
    bool IsHeld(zk_int32 bit) const;
    zk_uint8 GetHoldBits() const { return m_holdBits; }
    void SetKeyGuideHold(bool on);
    bool HasKeyGuideHold() const { return m_keyGuideHold != 0; }
    // Positional (kind 2) and global (kind 1) requests; each releases the previous handle first.
    void RequestCameraNoise(zk_int32 paramId, zk_float32 value, const Vector4& position, zk_float32 nearRadius,
                            zk_float32 farRadius);
    void RequestCameraNoise(zk_int32 paramId, zk_float32 value);
    void RequestPadRumble(zk_int32 paramId, zk_float32 value, const Vector4& position, zk_float32 nearRadius,
                          zk_float32 farRadius);
    void RequestPadRumble(zk_int32 paramId, zk_float32 value);
    // The key guide (made on the controller's allocator on first use, else hidden and reset) set
    // up from the request and placed at the target while it is active; whether it was placed.
    bool ShowKeyGuide(const EventKeyGuideRequest& request);
    void HideKeyGuide();
    EventKeyGuideCtrl* GetKeyGuide() const { return m_keyGuide; }
    zk_uint32 GetCameraNoiseHandle() const { return m_cameraNoiseHandle; }
    zk_uint32 GetPadRumbleHandle() const { return m_padRumbleHandle; }
    // Each releases its handle (set to 0) while the rumble manager exists.
    void StopCameraNoise();
    void StopPadRumble();
    // Releases the event camera's focus when this controller is its owner.
    void ReleaseFocusIfOwner();
    // On a character's flag word record: word 0 bit 1 set; low: bits 1 and 2 set, else bit 2
    // cleared; high: bit 3 set, else cleared; word 1 bit 0 set.
    static void SetEventRequestFlags(CharacterCtrl* character, bool low, bool high);
    // The default request record of a scale command: words 2 and 3 are 1.0, the others 0.
    static void MakeScaleRecord(zk_float32 (&record)[7]);
    // Saturating add to an area value; a change goes to the peers.
    bool AddAreaValue(zk_int32 mapIndex, zk_int32 slot, zk_int32 delta);
    // The character (with a target record) to the map's event point, set on the ground found
    // within 5.0 below 0.6 above it; with camera, the in-game camera turns to the point's angles
    // (false without it). False without record or point.
    static bool WarpCharacterToPoint(CharacterCtrl* character, zk_int32 mapId, zk_int32 pointId, bool camera);
    // One application of the effect, of the state type at the state position, on the part.
    static void AddSpEffectWithState(CharacterCtrl* character, zk_int32 effectId, zk_int32 position, zk_int32 part);

    // ---- What the bound controllers share
    // The translation row of the entity's world matrix.
    static Vector4 PositionOf(const GameEntity* entity);
    // The local player's distance to the point in three dimensions (w ignored); the largest float
    // without a player.
    static zk_float32 PlayerDistanceTo(const Vector4& point);
    // maximum x percent x 0.01 truncated, saturated to 32 bits (0 for a NaN).
    static zk_int32 PercentOf(zk_int32 maximum, zk_float32 percent);
    // The character's time in the motion: the larger of its two time values while its current
    // motion is that id, else 0.0 (also without a character).
    static zk_float32 MotionTimeOf(const CharacterCtrl* character, zk_int32 motionId);
    // Camera noise (the bound command CameraNoiseAtTarget) or pad rumble (any other id) of the
    // command's param id, value, near and far at the position.
    void RequestRumbleAt(zk_int32 id, const Orvane::OrvaneEvent& event, const Vector4& position);
    // The event camera's focus on the target at the position with this controller as owner: the
    // command's focus id, argument and follow (1 when missing).
    void FocusOnTarget(const Orvane::OrvaneEvent& event, const GameEntityHandle& target, const Vector4& position);
    // The key guide of the command's action id and row id with the default options.
    void ShowDefaultKeyGuide(const Orvane::OrvaneEvent& event);

    // ---- Rules of the queries
    // x below min answers min, else above max max (so min > max answers max for any x >= min).
    static zk_int32 ClampInt(zk_int32 x, zk_int32 min, zk_int32 max);
    static zk_float32 ClampFloat(zk_float32 x, zk_float32 min, zk_float32 max);
    // A dialog answer as a question's: 1 and 2 stay, 3 to 5 are 3, others 0.
    static zk_int32 MapQuestionAnswer(zk_int32 answer);
    // The ItemCount query's place bits: bits 0-2 from arguments 2-4 (> 0) when all three are given, else
    // bits 0 and 1.
    static zk_uint8 InventoryKindBits(const Orvane::OrvaneEnvironmentQuery& query);

    // The map index that holds the map given as the decimal AABBCCDD (-1 when it is not loaded or
    // there is no map manager).
    static zk_int32 MapIndexOfNumber(zk_int32 number);

    // ---- Tables of the command handlers
    // Kind 0..4 to 0, 128, 256, 512, 1024; another kind unchanged.
    static zk_int32 GetNaviMarkOfKind(zk_int32 kind);
    // Kind 0..8 to 0, 16, 32, 48, 56, 64, 72, 80, 88; another kind unchanged.
    static zk_int32 GetNaviCostOfKind(zk_int32 kind);
    // The effect part index 0..6 to the bytes 5, 0, 6, 1, 2, 3, 4; out of range 0.
    static zk_uint8 GetSpEffectPartByte(zk_int32 part);
    // The state type of state position 0..31; out of range 254.
    static zk_uint8 GetSpEffectStateType(zk_int32 position);
    // Index 0..10 to the slots 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3; -1 out of range.
    static zk_int32 GetEquipSlotOfIndex(zk_int32 index);

    // ---- State
    zk_int32 GetDepth() const { return m_depth; }
    const EventConditionHolder::Path& GetStatePath() const { return m_path; }
    Orvane::OrvaneMachine* GetChainMachine(zk_int32 level) const;
    zk_uint8 GetRegister(zk_int32 index) const;
    zk_uint32 GetStepRequests() const { return m_stepRequests; }
    void AddStepRequest(zk_uint32 bits) { m_stepRequests |= bits; }

protected:
    // The command families, each answering whether it took the id: characters, the player and
    // the enemy generators; map objects, event points, map areas and items; windows, sound, the
    // camera, cut-scenes, online play, boss battles and system services.
    bool ExecuteCharacterCommand(zk_int32 id, Orvane::OrvaneEvent& event);
    bool ExecuteMapCommand(zk_int32 id, Orvane::OrvaneEvent& event);
    bool ExecuteServiceCommand(zk_int32 id, Orvane::OrvaneEvent& event);

    // Releases bits 4, 3, 5, 6, 0, 1, 2, then the key-guide hold.
    void ReleaseHolds();
    // The index of the machine's current state in its list, 0xFF when it has none.
    virtual zk_uint8 StateIndexOf(Orvane::OrvaneMachine* machine) const;

private:
    void ReleaseRumble();
    void DeleteKeyGuide();
    bool EvaluateEventQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& out);
    // The condition commands 140001-140811: one condition of its class into the task's holder.
    static bool IsConditionCommand(zk_int32 id);
    bool ExecuteConditionCommand(zk_int32 id, const Orvane::OrvaneEvent& event);
    bool ExecuteCoreCommand(zk_int32 id, const Orvane::OrvaneEvent& event);
    bool ExecuteTaskCommand(zk_int32 id, const Orvane::OrvaneEvent& event);
    bool ExecuteHoldCommand(zk_int32 id, const Orvane::OrvaneEvent& event);
    bool ExecuteTimerCommand(zk_int32 id, const Orvane::OrvaneEvent& event);

    EventTaskCtrl* m_task = nullptr;
    EventKeyGuideCtrl* m_keyGuide = nullptr;
    Orvane::OrvaneMachine* m_chain[kChainLength] = {};
    EventConditionHolder::Path m_path;
    zk_int8 m_depth = -1;
    zk_uint32 m_stepRequests = 0;
    zk_uint8 m_registers[kRegisterCount] = {0, 0, 0, 0};
    zk_uint32 m_cameraNoiseHandle = 0;
    zk_uint32 m_padRumbleHandle = 0;
    zk_uint8 m_holdBits = 0;
    zk_uint8 m_keyGuideHold = 0;
};
