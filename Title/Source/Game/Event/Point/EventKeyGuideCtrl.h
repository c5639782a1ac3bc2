// One key-guide region: a shaped phantom placed at an entity (or one of its dummy polygons) and
// configured by a KeyGuideParam row. While the local player stands inside it, may use it and
// faces it within the row's limits, its prompt is offered through the key-guide manager; other
// characters it accepts are told of its action directly.
//
// Contract: main thread only. Setup, Place and UpdatePlacement are O(dummy polygons of the id).
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/Point/KeyGuideOptions.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class EventKeyGuideManager;
class GameEntity;

// What sets a guide up: the KeyGuideParam row, the action id (the prompt's kind) and who may use it.
struct EventKeyGuideRequest {
    zk_int32 rowId = 0;
    zk_int32 actionId = -1;
    KeyGuideOptions options;
};

// The fields of a KeyGuideParam row the guides read.
struct EventKeyGuideRow {
    static constexpr zk_size_t kSize = 28;
    zk_int32 textId = 0;
    zk_float32 measures[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 forwardOffset = 0.0f;
    zk_uint8 shapeType = 0;
    zk_uint8 facingMode = 0;
    zk_uint8 facingLimit = 0;
    zk_uint8 follow = 0;
    zk_int16 dummyPoly = -1;
    zk_uint8 ignoreBusy = 0;
    zk_uint8 approachLimit = 0;

    // Reads the first kSize bytes; false (out untouched) for a shorter or missing row.
    static bool Read(const void* data, zk_size_t size, EventKeyGuideRow* out);
    // A shape type 0-3 whose measures are all positive.
    bool HasValidShape() const;
};

// What the guides ask of a character's event action control. Its current sub-action number
// (the slot of the interaction it is in, kNoSubAction while idle or without a control) and whether
// it has one come from the control itself.
// Stand-in for: events — the character's event action control (key-guide offers)
// The rest it does not answer yet: whether the player is busy or able to act, and the offers of a
// guide's action (logged, "EventKeyGuideCtrl.Offer <action id>", "EventKeyGuideCtrl.Withdraw
// <action id>"). Tests give answers; the defaults are a player that may act. Delete when the
// character's event action control takes the offers.
class EventKeyGuideActors {
public:
    static constexpr zk_int32 kNoSubAction = 64;
    virtual ~EventKeyGuideActors() = default;
    static zk_int32 GetSubActionNumber(CharacterCtrlBase* character);
    static bool HasActionControl(CharacterCtrlBase* character);
    virtual bool IsBusy(CharacterCtrl* player) const;
    virtual bool CanDoEventAction(CharacterCtrl* player) const;
    // The extra check of action id 28.
    virtual bool PassesActionCheck(CharacterCtrl* player) const;
    // Stand-in for: events — the character manager's key-guide test
    // Whether the character manager lets the player use a prompt of kind 2 or 3 at the entity;
    // it passes until the character manager gives the test.
    virtual bool PassesCharacterCheck(GameEntity* entity, CharacterCtrl* player) const;
    virtual void Offer(CharacterCtrlBase* character, zk_int32 actionId, const GameEntityHandle& target);
    virtual void Withdraw(CharacterCtrlBase* character, zk_int32 actionId, const GameEntityHandle& target);
};
// Not owned; null: the defaults.
void SetEventKeyGuideActors(EventKeyGuideActors* actors);
EventKeyGuideActors& GetEventKeyGuideActors();

class EventKeyGuideCtrl : public EventPointChrInsideCheckListener {
public:
    static constexpr zk_uint8 kFlagOffered = 0x1;
    static constexpr zk_uint8 kFlagHidden = 0x2;
    // Every character class but bit 5.
    static constexpr zk_uint32 kTargetClasses = 0xFFFFFFDFu;
    static constexpr zk_float32 kDegreesToRadians = 0.0174533f;

    explicit EventKeyGuideCtrl(ZKKR::ZKAllocator* allocator = nullptr);
    ~EventKeyGuideCtrl() override;

    // Finds the row; false (and Reset) when it is missing.
    bool Setup(const EventKeyGuideRequest& request);
    // As Setup, with the row's bytes given (false for a row shorter than a guide reads).
    bool SetupRow(const void* row, zk_size_t size, const EventKeyGuideRequest& request);
    // Builds the region from the row at the entity; false (hidden) without row, event manager or
    // a valid shape, or when the phantom cannot be made.
    bool Place(GameEntity* entity);
    void Hide();
    void Reset();
    bool SetHidden(bool hidden);
    bool UpdatePlacement();

    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;
    bool IsInside(const Vector4& position) const override;

    // The manager's step for the local player inside the region: offers or withdraws the prompt.
    void UpdateForPlayer(EventKeyGuideManager* manager, CharacterCtrl* player);
    // Whether the player's facing and position pass the row's facing and approach limits.
    bool PassesFacing(const Vector4& playerPosition, const Vector4& playerForward) const;

    static zk_uint64 GetSubActionBit(CharacterCtrlBase* character);

    const EventKeyGuideRow* GetRow() const { return m_hasRow ? &m_row : nullptr; }
    const Matrix44& GetPlacement() const { return m_placement; }
    zk_uint32 GetPromptHandle() const { return m_promptHandle; }
    zk_int32 GetActionId() const { return m_actionId; }
    const GameEntityHandle& GetTarget() const { return m_target; }
    zk_uint64 GetBlockedMask() const { return m_blocked; }
    bool IsPlaced() const { return m_placed != 0; }
    zk_uint8 GetStateByte() const { return m_state; }
    zk_uint8 GetGuideFlags() const { return m_guideFlags; }
    const KeyGuideOptions& GetOptions() const { return m_options; }
    // Tests place guides without a physics world: the row and the placement, then tracking on
    // the manager's inside checks.
    bool PlaceForTest(GameEntity* entity, EventKeyGuideManager* manager, EventPointChrInsideCheckManager* checks);

    EventKeyGuideCtrl* nextPlaced = nullptr;

private:
    bool BuildShape(PXShapeDesc* out) const;
    void Withdraw(EventKeyGuideManager* manager, CharacterCtrlBase* player);
    EventKeyGuideManager* Manager() const;

    Matrix44 m_placement = Matrix44::Identity();
    EventKeyGuideRow m_row;
    bool m_hasRow = false;
    zk_uint32 m_promptHandle = 0;
    zk_int32 m_actionId = -1;
    GameEntityHandle m_target;
    zk_uint64 m_blocked = 0;
    EventKeyGuideManager* m_manager = nullptr;
    zk_uint8 m_placed = 0;
    zk_uint8 m_state = 0;
    zk_uint8 m_guideFlags = 0;
    KeyGuideOptions m_options;
};
