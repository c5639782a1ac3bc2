/*
 * Runs one script state machine for an event task and keeps track of what that script has switched
 * on. Init binds the task, Begin starts a machine, and Update advances it once per step. Each
 * state entry comes back through OnHook, which rebuilds the state path that AddCondition later
 * attaches to new conditions. Effects are recorded in members (hold bits, rumble handles, the key
 * guide), so Stop and End can undo them without help from the script. Missing managers are
 * tolerated: the operation is skipped or answers a neutral value.
 */
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneMachine.h"
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"

namespace EventOrvaneCtrlTables {
// The rumble manager's plain slots (summed at every listener).
constexpr zk_uint8 kRumbleFlags = 1;
// Indexed by state position and read back as an unsigned byte, so the negative entries become high
// values: -1 at position 0 is 255 and -12 at position 9 is 244. Both the order and the signs
// matter.
constexpr zk_int8 kStatePositions[32] = {-1, -2, -3,  -4, -5, -6, -9, -10, -11, -12, 31, 28, 27, 26, 25, 23,
                                         22, 21, 20,  0,  18, 24, 0,  29,  29,  29,  0,  19, -7, -8, 30, 29};
constexpr zk_uint8 kPartBytes[7] = {5, 0, 6, 1, 2, 3, 4};
constexpr zk_int32 kNaviMarks[5] = {0, 128, 256, 512, 1024};
constexpr zk_int32 kNaviCosts[9] = {0, 16, 32, 48, 56, 64, 72, 80, 88};
// Not an identity table: slot 3 is moved to the end, so index 3 gives slot 4 and index 10 gives
// slot 3.
constexpr zk_int32 kEquipSlots[11] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3};
// The order in which Stop and End let go of the holds.
constexpr zk_int32 kReleaseOrder[EventOrvaneCtrl::kHoldCount] = {4, 3, 5, 6, 0, 1, 2};

// Looked up anew at each use and not cached, so callers must handle null whenever there is no game
// world.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

RumbleManager* Rumble() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRumbleManager() : nullptr;
}
}  // namespace EventOrvaneCtrlTables

EventOrvaneCtrl::EventOrvaneCtrl(ZKKR::ZKAllocator* allocator) : CommonOrvaneCtrl(allocator) {}

EventOrvaneCtrl::~EventOrvaneCtrl() {
    DeleteKeyGuide();
    SetKeyGuideHold(false);
}

// The preconditions are tested before Reset, and the members are written only after Reset accepts
// the data, so a refused Init leaves the previous task, chain and path in place. Depth -1 makes
// the first state entry land on level 0.
bool EventOrvaneCtrl::Init(OrvaneData* data, EventTaskCtrl* task) {
    GameWorld* game = GetGameWorld();
    if (task == nullptr || game == nullptr || game->GetMapManager() == nullptr) return false;
    if (!Reset(data)) return false;
    for (Orvane::OrvaneMachine*& machine : m_chain) machine = nullptr;
    m_depth = -1;
    m_path = EventConditionHolder::Path();
    m_task = task;
    return true;
}

// The request word and registers are cleared only after Start succeeds; a failed start leaves
// their old values.
bool EventOrvaneCtrl::Begin(zk_int32 machineId) {
    if (!Start(machineId)) return false;
    m_stepRequests = 0;
    for (zk_uint8& value : m_registers) value = 0;
    return true;
}

void EventOrvaneCtrl::Update(zk_float32 elapsed) {
    // Cleared before the step and not after it, so requests raised while the machine runs stay
    // readable through GetStepRequests until the next Update.
    m_stepRequests = 0;
    AddTime(elapsed);
}

// A path level is one byte with 0xFF reserved for "no state", so the usable indices are 0 to 254;
// anything larger is reported as no state. The cast to the implementation type is made only for
// machines that are not code generated.
zk_uint8 EventOrvaneCtrl::StateIndexOf(Orvane::OrvaneMachine* machine) const {
    if (machine == nullptr || machine->IsCodeGenerated()) return kNoState;
    const zk_int32 index =
        Orvane::GetCurrentStateIndex(*static_cast<const Orvane::detail::OrvaneMachineImpl*>(machine));
    return index >= 0 && index < kNoState ? static_cast<zk_uint8>(index) : kNoState;
}

// Keeps the chain of nested machines in step with state entries. With A, B, C on levels 0 to 2, an
// entry by B brings the depth back to 1, rewrites path byte 1 and sets bytes 2 to 5 to 0xFF,
// because C belonged to the state B has left. An entry by an unknown machine D would go to level 3
// instead.
void EventOrvaneCtrl::OnHook(Orvane::OrvaneMachine* machine) {
    CommonOrvaneCtrl::OnHook(machine);
    bool found = false;
    // Searches from the deepest recorded level outwards. The start is capped at 5 because the
    // depth can reach 6, one past the last array slot.
    for (zk_int32 level = m_depth < 5 ? m_depth : 5; level >= 0; --level) {
        if (m_chain[level] == machine) {
            m_depth = static_cast<zk_int8>(level);
            found = true;
            break;
        }
    }
    // The depth stops at 6, which stands for nesting deeper than the chain can record; at that
    // depth neither chain nor path is written.
    if (!found && m_depth < kChainLength) ++m_depth;
    if (m_depth < kChainLength) {
        m_chain[m_depth] = machine;
        m_path.bytes[m_depth] = StateIndexOf(machine);
        for (zk_int32 level = m_depth + 1; level < kChainLength; ++level) m_path.bytes[level] = kNoState;
    }
    // Conditions belong to the state that added them, so a state entry drops them. The result is
    // published first, while the groups it concerns still exist.
    EventConditionHolder* holder = m_task != nullptr ? m_task->GetConditions() : nullptr;
    if (holder != nullptr && holder->HasGroups()) {
        holder->PublishLocalResult();
        holder->ClearGroups();
    }
}

// OnHook resets the path bytes below the current depth but not these pointers, so a level beyond
// GetDepth() may still name a machine from an earlier nesting.
Orvane::OrvaneMachine* EventOrvaneCtrl::GetChainMachine(zk_int32 level) const {
    return level >= 0 && level < kChainLength ? m_chain[level] : nullptr;
}

zk_uint8 EventOrvaneCtrl::GetRegister(zk_int32 index) const {
    return index >= 0 && index < kRegisterCount ? m_registers[index] : 0;
}

// The key guide object is deleted here, whereas End only resets it and keeps it for reuse. Holds
// go before the base class stops the machine.
bool EventOrvaneCtrl::Stop() {
    DeleteKeyGuide();
    ReleaseHolds();
    return CommonOrvaneCtrl::Stop();
}

void EventOrvaneCtrl::End() {
    // A focus this controller asked for ends with it.
    ReleaseFocusIfOwner();
    HideKeyGuide();
    ReleaseRumble();
    ReleaseHolds();
}

// One guide object serves the controller for all requests, and it is kept when a later step fails,
// so the next call can reuse it. Placement needs an active target and an entity; the base
// GetTargetEntity answers null, so a controller that does not override it always gets false here.
bool EventOrvaneCtrl::ShowKeyGuide(const EventKeyGuideRequest& request) {
    if (m_keyGuide != nullptr) {
        m_keyGuide->Reset();
    } else {
        m_keyGuide = NewGameObject<EventKeyGuideCtrl>(GetNodeAllocator(), "EventKeyGuideCtrl", GetNodeAllocator());
        if (m_keyGuide == nullptr) return false;
    }
    if (!m_keyGuide->Setup(request) || !IsTargetActive()) return false;
    GameEntity* target = GetTargetEntity();
    return target != nullptr && m_keyGuide->Place(target);
}

void EventOrvaneCtrl::HideKeyGuide() {
    if (m_keyGuide != nullptr) m_keyGuide->Reset();
}

void EventOrvaneCtrl::DeleteKeyGuide() {
    if (m_keyGuide == nullptr) return;
    m_keyGuide->Reset();
    DeleteGameObject(GetNodeAllocator(), m_keyGuide);
}

// Both handles become 0 even without a rumble manager, so a later call never passes on a stale
// handle.
void EventOrvaneCtrl::ReleaseRumble() {
    if (RumbleManager* rumble = EventOrvaneCtrlTables::Rumble()) {
        rumble->StopCameraNoise(m_cameraNoiseHandle);
        rumble->StopPadRumble(m_padRumbleHandle);
    }
    m_cameraNoiseHandle = 0;
    m_padRumbleHandle = 0;
}

// Can be called repeatedly: a released bit is clear and is skipped the next time, so End followed
// by Stop does not lower a counter twice.
void EventOrvaneCtrl::ReleaseHolds() {
    for (zk_int32 bit : EventOrvaneCtrlTables::kReleaseOrder)
        if (IsHeld(bit)) SetHold(bit, false);
    SetKeyGuideHold(false);
}

bool EventOrvaneCtrl::IsHeld(zk_int32 bit) const {
    return bit >= 0 && bit < kHoldCount && (m_holdBits & (1u << bit)) != 0;
}

// The bit changes only after the service call has been made; each early return leaves it as it
// was. This keeps raise and lower calls paired. The answer is not a success flag: switching on
// normally answers false (the previous state), as does a missing service, so use IsHeld to learn
// the outcome.
bool EventOrvaneCtrl::SetHold(zk_int32 bit, bool on) {
    if (bit < 0 || bit >= kHoldCount) return false;
    const bool held = IsHeld(bit);
    // Needed for the counted services: a second raise for the same bit would have no matching
    // lower, since one bit can remember only one.
    if (held == on) return held;
    GameWorld* game = GetGameWorld();
    switch (bit) {
        case kHoldSummonFirst:
        case kHoldSummonSecond: {
            if (!NetIsOnlineSetUp()) return held;
            NetSummonManager* summons = NetGetSummonManager();
            if (summons == nullptr) return false;
            if (bit == kHoldSummonFirst)
                on ? summons->RaiseSummonBlock() : summons->LowerSummonBlock();
            else
                on ? summons->RaiseSecondBlock() : summons->LowerSecondBlock();
            break;
        }
        case kHoldScript: {
            EventManager* events = EventOrvaneCtrlTables::Events();
            if (events == nullptr) return false;
            on ? events->RaiseScriptHold() : events->LowerScriptHold();
            break;
        }
        case kHoldPlayerInput: {
            // The local player is looked up at the moment of switching, so a release acts on
            // whoever is the local player then. Only bit 0 of the word is touched;
            // SetEventRequestFlags uses other bits of the same word.
            CharacterCtrl* player = LocalPlayerCharacter();
            if (player == nullptr) return false;
            zk_uint32& word = player->flagWordRecord.words[0];
            word = on ? (word | 1u) : (word & ~1u);
            break;
        }
        case kHoldSave: {
            EventManager* events = EventOrvaneCtrlTables::Events();
            if (events == nullptr) return false;
            on ? events->LockSave() : events->UnlockSave();
            break;
        }
        case kHoldMenuOpen: {
            FeManager* front = game != nullptr ? game->GetFeManager() : nullptr;
            if (front == nullptr) return false;
            if (on)
                front->AddMenuOpenLock();
            else
                front->ReleaseMenuOpenLock();
            break;
        }
        case kHoldInputSwitch: {
            CharacterCtrl* player = LocalPlayerCharacter();
            CharacterOperator* op = player != nullptr ? player->GetOperator() : nullptr;
            if (op == nullptr) return false;
            op->SetInputSwitch(kInputSwitch, on);
            break;
        }
        default:
            return false;
    }
    // Reached only when the service took the change. With bits 0x08 held, switching on bit 4 gives
    // 0x18, and switching it off returns to 0x08.
    m_holdBits = static_cast<zk_uint8>(on ? (m_holdBits | (1u << bit)) : (m_holdBits & ~(1u << bit)));
    return held;
}

// The flag follows the manager's counter: without a manager nothing is recorded, so a later
// release cannot lower a hold that was never raised.
void EventOrvaneCtrl::SetKeyGuideHold(bool on) {
    if ((m_keyGuideHold != 0) == on) return;
    EventManager* events = EventOrvaneCtrlTables::Events();
    EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
    if (guides == nullptr) return;
    on ? guides->RaiseHold() : guides->LowerHold();
    m_keyGuideHold = on ? 1 : 0;
}

void EventOrvaneCtrl::RequestCameraNoise(zk_int32 paramId, zk_float32 value, const Vector4& position,
                                         zk_float32 nearRadius, zk_float32 farRadius) {
    RumbleManager* rumble = EventOrvaneCtrlTables::Rumble();
    if (rumble == nullptr) return;
    // Only one handle is stored, so the earlier noise has to be stopped before its handle is
    // overwritten; otherwise this controller could no longer stop it. Without a manager the old
    // handle is kept.
    rumble->StopCameraNoise(m_cameraNoiseHandle);
    m_cameraNoiseHandle = rumble->StartCameraNoise(paramId, value, position, nearRadius, farRadius,
                                                   EventOrvaneCtrlTables::kRumbleFlags);
}

void EventOrvaneCtrl::RequestCameraNoise(zk_int32 paramId, zk_float32 value) {
    RumbleManager* rumble = EventOrvaneCtrlTables::Rumble();
    if (rumble == nullptr) return;
    rumble->StopCameraNoise(m_cameraNoiseHandle);
    m_cameraNoiseHandle = rumble->StartCameraNoiseGlobal(paramId, value, EventOrvaneCtrlTables::kRumbleFlags);
}

void EventOrvaneCtrl::RequestPadRumble(zk_int32 paramId, zk_float32 value, const Vector4& position,
                                       zk_float32 nearRadius, zk_float32 farRadius) {
    RumbleManager* rumble = EventOrvaneCtrlTables::Rumble();
    if (rumble == nullptr) return;
    // Same rule as for camera noise, with a separate handle, so noise and pad rumble can run side
    // by side.
    rumble->StopPadRumble(m_padRumbleHandle);
    m_padRumbleHandle = rumble->StartPadRumble(paramId, value, position, nearRadius, farRadius,
                                               EventOrvaneCtrlTables::kRumbleFlags);
}

void EventOrvaneCtrl::RequestPadRumble(zk_int32 paramId, zk_float32 value) {
    RumbleManager* rumble = EventOrvaneCtrlTables::Rumble();
    if (rumble == nullptr) return;
    rumble->StopPadRumble(m_padRumbleHandle);
    m_padRumbleHandle = rumble->StartPadRumbleGlobal(paramId, value, EventOrvaneCtrlTables::kRumbleFlags);
}

zk_int32 EventOrvaneCtrl::GetMapId() const { return m_task != nullptr ? m_task->GetMapId() : 0; }

// Without a task the index is -1, the value MapIndexOfNumber also uses for a map that is not
// loaded, while GetMapId answers 0.
zk_int32 EventOrvaneCtrl::GetMapIndex() const { return m_task != nullptr ? m_task->GetMapIndex() : -1; }

void EventOrvaneCtrl::GetMatrix(Matrix44* out) const {
    if (out != nullptr) *out = Matrix44::Identity();
}

bool EventOrvaneCtrl::GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const {
    static_cast<void>(out);
    static_cast<void>(dummyPolyId);
    return false;
}

zk_int32 EventOrvaneCtrl::GetTargetHandle() const {
    GameEntity* target = GetTargetEntity();
    return target != nullptr ? static_cast<zk_int32>(GameEntityHandle::FromEntity(target).GetWord()) : 0;
}

// Takes ownership of the condition: it is deleted here when there is no holder, so the caller must
// not use or delete it afterwards. The current state path goes along with it, so the call has to
// follow the OnHook of the state it belongs to.
void EventOrvaneCtrl::AddCondition(zk_int32 group, EventConditionBase* condition) {
    EventConditionHolder* holder = m_task != nullptr ? m_task->GetConditions() : nullptr;
    if (holder == nullptr) {
        delete condition;
        return;
    }
    holder->AddCondition(group, condition, m_path);
}

bool EventOrvaneCtrl::AddAreaValue(zk_int32 mapIndex, zk_int32 slot, zk_int32 delta) {
    EventManager* events = EventOrvaneCtrlTables::Events();
    EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
    EventAreaValueCtrl* areas = values != nullptr ? values->GetAreaCtrl() : nullptr;
    if (areas == nullptr || !areas->IsValid(mapIndex, slot)) return false;
    // Added in 64 bits because the 32-bit sum could overflow: 2147483600 + 100 is 2147483700 and
    // is stored as 2147483647.
    const zk_int64 sum = static_cast<zk_int64>(areas->Get(mapIndex, slot)) + delta;
    const zk_int64 low = std::numeric_limits<zk_int32>::min();
    const zk_int64 high = std::numeric_limits<zk_int32>::max();
    const zk_int32 value = static_cast<zk_int32>(sum < low ? low : sum > high ? high : sum);
    return values->SetAreaValue(mapIndex, slot, value);
}

// Kinds outside the table pass through, so a script may give a raw mark: kind 3 gives 512, while
// 300 stays 300.
zk_int32 EventOrvaneCtrl::GetNaviMarkOfKind(zk_int32 kind) {
    return kind >= 0 && kind < 5 ? EventOrvaneCtrlTables::kNaviMarks[kind] : kind;
}

// The steps are uneven, 16 up to 48 and 8 after it, so the cost cannot be computed from the kind:
// kind 3 is 48 and kind 4 is 56.
zk_int32 EventOrvaneCtrl::GetNaviCostOfKind(zk_int32 kind) {
    return kind >= 0 && kind < 9 ? EventOrvaneCtrlTables::kNaviCosts[kind] : kind;
}

// The out-of-range answer 0 is also the byte of part 1, so callers cannot tell the two apart.
zk_uint8 EventOrvaneCtrl::GetSpEffectPartByte(zk_int32 part) {
    return part >= 0 && part < 7 ? EventOrvaneCtrlTables::kPartBytes[part] : 0;
}

// The out-of-range answer 254 equals the entry of position 1 (-2 as a byte), so it does not by
// itself prove a bad position.
zk_uint8 EventOrvaneCtrl::GetSpEffectStateType(zk_int32 position) {
    return position >= 0 && position < 32 ? static_cast<zk_uint8>(EventOrvaneCtrlTables::kStatePositions[position])
                                          : 254;
}

zk_int32 EventOrvaneCtrl::GetEquipSlotOfIndex(zk_int32 index) {
    return index >= 0 && index < 11 ? EventOrvaneCtrlTables::kEquipSlots[index] : -1;
}

// Bits are set and cleared one by one so that the rest of the word survives, among them bit 0,
// which the player input hold drives. Starting from 0xD with low false and high true, the word
// goes to 0xF, then 0xB, and stays 0xB.
void EventOrvaneCtrl::SetEventRequestFlags(CharacterCtrl* character, bool low, bool high) {
    if (character == nullptr) return;
    zk_uint32* words = character->flagWordRecord.words;
    words[0] |= 0x2u;
    words[0] = low ? (words[0] | 0x6u) : (words[0] & ~0x4u);
    words[0] = high ? (words[0] | 0x8u) : (words[0] & ~0x8u);
    words[1] |= 0x1u;
}

void EventOrvaneCtrl::MakeScaleRecord(zk_float32 (&record)[7]) {
    for (zk_float32& word : record) word = 0.0f;
    record[2] = 1.0f;
    record[3] = 1.0f;
}

Vector4 EventOrvaneCtrl::PositionOf(const GameEntity* entity) {
    Matrix44 world;
    GetEntityWorldMatrix(&world, entity);
    return world.row[3];
}

zk_float32 EventOrvaneCtrl::PlayerDistanceTo(const Vector4& point) {
    const CharacterCtrl* player = LocalPlayerCharacter();
    // The largest float makes any "closer than" test fail when there is no player.
    if (player == nullptr) return std::numeric_limits<zk_float32>::max();
    const Vector4 from = PositionOf(player);
    const zk_float32 dx = from.x - point.x;
    const zk_float32 dy = from.y - point.y;
    const zk_float32 dz = from.z - point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Worked in double precision: 350 at 33 percent is 115.5 and gives 115. Truncation is towards
// zero, so -115.5 gives -115.
zk_int32 EventOrvaneCtrl::PercentOf(zk_int32 maximum, zk_float32 percent) {
    const zk_float64 value = static_cast<zk_float64>(maximum) * percent * 0.01;
    // A NaN is the one value unequal to itself. It has to be caught before the limits, since both
    // comparisons are false for it, and converting a NaN or an out-of-range value to an integer is
    // undefined.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<zk_int32>::max();
    if (value <= -2147483648.0) return std::numeric_limits<zk_int32>::min();
    return static_cast<zk_int32>(value);
}

// A result of 0.0 can mean either another motion or the very start of this one.
zk_float32 EventOrvaneCtrl::MotionTimeOf(const CharacterCtrl* character, zk_int32 motionId) {
    if (character == nullptr || character->motionTime.motionId != motionId) return 0.0f;
    return std::max(character->motionTime.times[0], character->motionTime.times[1]);
}

void EventOrvaneCtrl::RequestRumbleAt(zk_int32 id, const Orvane::OrvaneEvent& event, const Vector4& position) {
    if (id == EventBoundCommand::kCameraNoiseAtTarget)
        RequestCameraNoise(ArgumentInt(event, 1), ArgumentFloat(event, 2), position, ArgumentFloat(event, 3),
                           ArgumentFloat(event, 4));
    else
        RequestPadRumble(ArgumentInt(event, 1), ArgumentFloat(event, 2), position, ArgumentFloat(event, 3),
                         ArgumentFloat(event, 4));
}

// Does nothing without a camera manager. The controller passes itself as owner, which is what lets
// ReleaseFocusIfOwner in End give up only its own focus.
void EventOrvaneCtrl::FocusOnTarget(const Orvane::OrvaneEvent& event, const GameEntityHandle& target,
                                    const Vector4& position) {
    EventManager* events = EventOrvaneCtrlTables::Events();
    EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
    if (camera == nullptr) return;
    EventCameraFocus focus;
    focus.position = position;
    focus.entity = target;
    focus.dummyPolyId = ArgumentInt(event, 1);
    focus.argument = ArgumentInt(event, 2);
    // Cells are counted from 0, so argument 3 exists only with at least four cells. Three cells
    // give follow 1; a fourth cell of 0 gives 0, and any other value gives 1.
    focus.follow = event.GetCellCount() > 3 ? (ArgumentInt(event, 3) != 0 ? 1 : 0) : 1;
    camera->FocusOn(this, focus);
}

// Whether the guide was actually placed is not reported to the caller; use ShowKeyGuide directly
// when that matters.
void EventOrvaneCtrl::ShowDefaultKeyGuide(const Orvane::OrvaneEvent& event) {
    EventKeyGuideRequest request;
    request.actionId = ArgumentInt(event, 1);
    request.rowId = ArgumentInt(event, 2);
    KeyGuideOptions::SetDefault(&request.options);
    ShowKeyGuide(request);
}
