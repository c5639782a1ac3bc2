/*
 * Runs an event script against one character, which it reaches through a stored reference to an
 * enemy generator entry rather than by owning the character. Update looks the character up, keeps
 * the pointer for the length of the base update and then drops it; calls from elsewhere look it up
 * afresh. Commands and queries are first offered to the bound handlers here, and ids those do not
 * list go on to the base class. Two things outlast a single command, a hold bit on the entry and a
 * talk object, and Stop, End and the destructor give up both.
 */
#include "Title/Source/Game/Event/Script/EventOrvaneChrCtrl.h"

#include <limits>
#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"
#include "Title/Source/Game/World/AppLog.h"

namespace EventOrvaneChrCtrlDetail {
// Null when no game world exists, so callers test the result before reaching any manager.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Saturates instead of wrapping: -3 becomes 0 and 300 becomes 255. The 64-bit parameter lets a
// caller add two 32-bit values without overflow before the clamp.
zk_uint8 ClampByte(zk_int64 value) { return static_cast<zk_uint8>(value < 0 ? 0 : value > 255 ? 255 : value); }

// The lower bound is the gauge's own minimum, not 0. With a minimum of 1, asking for 0 leaves 1,
// so a script must lower the minimum first if the character is to reach 0.
void SetHitPoints(CharacterCtrl* character, zk_int32 hp) {
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    gauge->hitPoints = EventOrvaneCtrl::ClampInt(hp, gauge->minHitPoints, gauge->baseMaxHitPoints);
}

void SetMinimumHitPoints(CharacterCtrl* character, zk_int32 hp) {
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    gauge->minHitPoints = EventOrvaneCtrl::ClampInt(hp, 0, gauge->baseMaxHitPoints);
    // Keeps hit points at or above the minimum: raising the minimum to 200 on a character with 150
    // also lifts it to 200. Lowering the minimum changes no hit points.
    if (gauge->hitPoints < gauge->minHitPoints) gauge->hitPoints = gauge->minHitPoints;
}

// The time of the timed mode that SetTimedMode and SetTimedModeB ask for.
constexpr zk_float32 kTimedModeTime = 1.5f;

// The map entity of the event id in the loaded area of the map.
MapEntity* FindEntityByEventId(zk_int32 mapId, zk_int32 eventId) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->FindMapObjectByLocalId(mapId, eventId) : nullptr;
}

// The stored position turned by the stored yaw.
void EntryMatrix(Matrix44* out, const EnemyGeneratorChrRecord& entry) {
    // The last component is 1 because this is a point, not a direction.
    const Vector4 position{entry.position[0], entry.position[1], entry.position[2], 1.0f};
    Matrix44::FromPositionYaw(out, &position, entry.yaw);
}
}  // namespace EventOrvaneChrCtrlDetail

EventOrvaneChrCtrl::EventOrvaneChrCtrl(ZKKR::ZKAllocator* allocator) : EventOrvaneCtrl(allocator) {}

// The hold has to be released here while m_reference still exists, since the entry is found
// through it.
EventOrvaneChrCtrl::~EventOrvaneChrCtrl() {
    ReleaseEntryHold();
    DeleteTalk();
}

// The reference is stored only after Init succeeds. On failure Stop cleans up and the previous
// reference stays in place, so the target must not be relied on after a false return.
bool EventOrvaneChrCtrl::InitWithTarget(OrvaneData* data, EventTaskCtrl* task, const GameEntityHandle& reference) {
    if (!Init(data, task)) {
        Stop();
        return false;
    }
    m_reference = reference;
    m_character = nullptr;
    return true;
}

// Resolves the reference on every call instead of caching the record, so a generator that no
// longer resolves gives null. Callers must be ready for that each time.
EnemyGeneratorChrRecord* EventOrvaneChrCtrl::FindEntry() const {
    EnemyGeneratorCtrl* generator = m_reference.GetGeneratorEntry();
    return generator != nullptr ? generator->GetRecord() : nullptr;
}

// Goes from the entry to its active character. Null can mean either that the entry does not
// resolve or that it has no active character, and callers that care, such as GetMatrix, check the
// entry separately.
CharacterCtrl* EventOrvaneChrCtrl::FindCharacter() const {
    const EnemyGeneratorChrRecord* entry = FindEntry();
    return entry != nullptr ? CharacterCtrl::CastFrom(entry->character.GetActiveCharacter()) : nullptr;
}

// The nothrow form gives null when memory runs out, which StartTalk handles by doing nothing.
EventTalkCtrl* EventOrvaneChrCtrl::CreateTalk() { return new (std::nothrow) EventTalkCtrl(); }

// During Update this returns the pointer fetched at its start, so handlers in one update work on
// the same character. Outside Update m_character is null and the lookup is done again.
CharacterCtrl* EventOrvaneChrCtrl::Character() const { return m_character != nullptr ? m_character : FindCharacter(); }

GameEntity* EventOrvaneChrCtrl::GetTargetEntity() const { return Character(); }

void EventOrvaneChrCtrl::Update(zk_float32 elapsed) {
    CharacterCtrl* character = FindCharacter();
    // Without an active character the base update is skipped entirely, so nothing it drives moves
    // forward until a character is found again.
    if (character == nullptr) return;
    m_character = character;
    EventOrvaneCtrl::Update(elapsed);
    // The raw pointer must not survive the update, because nothing here keeps the character alive.
    // Leaving it set would make Character return it later without a lookup.
    m_character = nullptr;
}

void EventOrvaneChrCtrl::ReleaseEntryHold() {
    // Only a hold taken through this object is undone; a bit this object did not set is left
    // alone. It also makes repeated calls harmless, as when Stop is followed by the destructor.
    if (!m_entryHold) return;
    // Cleared before the lookup, so the hold counts as given up even when the entry no longer
    // resolves.
    m_entryHold = false;
    if (EnemyGeneratorChrRecord* entry = FindEntry())
        entry->holdByte = static_cast<zk_uint8>(entry->holdByte & ~kEntryHoldBit);
}

void EventOrvaneChrCtrl::DeleteTalk() {
    if (m_talk == nullptr) return;
    EventTalkCtrl* talk = m_talk;
    // The member is cleared before Reset and delete run, so code reached from them that looks at
    // m_talk finds null and not an object being torn down.
    m_talk = nullptr;
    talk->Reset();
    delete talk;
}

// A hold lasts at most until the next hook, so a script that wants to keep it has to ask again
// afterwards. The talk is left running, unlike in Stop and End.
void EventOrvaneChrCtrl::OnHook(Orvane::OrvaneMachine* machine) {
    ReleaseEntryHold();
    EventOrvaneCtrl::OnHook(machine);
}

// Hold and talk go before the base class stops. InitWithTarget also comes through here after a
// failed Init, when there may be neither, and both helpers accept that.
bool EventOrvaneChrCtrl::Stop() {
    ReleaseEntryHold();
    DeleteTalk();
    return EventOrvaneCtrl::Stop();
}

void EventOrvaneChrCtrl::End() {
    ReleaseEntryHold();
    DeleteTalk();
    EventOrvaneCtrl::End();
}

// Tries sources from most to least current: the active character, then any character the entry
// still returns, then the entry's stored position and yaw. An entry that does not resolve gives
// the identity matrix.
void EventOrvaneChrCtrl::GetMatrix(Matrix44* out) const {
    if (out == nullptr) return;
    if (const CharacterCtrl* character = Character()) {
        GetEntityWorldMatrix(out, character);
        return;
    }
    const EnemyGeneratorChrRecord* entry = FindEntry();
    if (entry == nullptr) {
        *out = Matrix44::Identity();
        return;
    }
    if (const CharacterCtrlBase* held = entry->GetCharacter()) {
        GetEntityWorldMatrix(out, held);
        return;
    }
    EventOrvaneChrCtrlDetail::EntryMatrix(out, *entry);
}

// The return value says whether the requested point was found, not whether out was written.
// Without an entry out is identity and the result false; without a character out is the entry's
// stored placement, and only id -1 counts as found.
bool EventOrvaneChrCtrl::GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const {
    if (out == nullptr) return false;
    const EnemyGeneratorChrRecord* entry = FindEntry();
    if (entry == nullptr) {
        *out = Matrix44::Identity();
        return false;
    }
    CharacterCtrl* character = Character();
    if (character == nullptr) {
        EventOrvaneChrCtrlDetail::EntryMatrix(out, *entry);
        return dummyPolyId == -1;
    }
    // These two ids mean the character's own world matrix, so no points are collected for them.
    if (dummyPolyId == -1 || dummyPolyId == -2) {
        GetEntityWorldMatrix(out, character);
        return true;
    }
    ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
    character->CollectDummyPolys(dummyPolyId, &points);
    bool found = false;
    // The first point that is not empty wins, even if several share the id. If there is none, out
    // keeps whatever it held before, so the caller has to supply its own fallback.
    for (zk_size_t i = 0; i < points.GetCount() && !found; ++i) {
        if (points[i].IsEmpty()) continue;
        zk_float32 rows[4][4];
        points[i].GetMatrix(rows);
        for (zk_int32 r = 0; r < 4; ++r) out->row[r] = Vector4{rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
        found = true;
    }
    points.Clear();
    return found;
}

void EventOrvaneChrCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    // An id the bound handler takes never reaches the base class, even when it had no target to
    // act on.
    if (ExecuteBoundCommand(event.GetId(), event)) return;
    EventOrvaneCtrl::ExecuteCommand(event, machine);
}

void EventOrvaneChrCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                       Orvane::OrvaneMachine* machine) {
    // Sets the default answer before any handler runs. Bound queries rely on it: a case that finds
    // no entry or character simply leaves out alone and so answers 0.
    out = Orvane::OrvaneValue::FromInt(0);
    if (EvaluateBoundQuery(query.GetId(), query, out)) return;
    EventOrvaneCtrl::EvaluateQuery(out, query, machine);
}

void EventOrvaneChrCtrl::StartTalk(zk_uint8 kind, Orvane::OrvaneEvent& event) {
    CharacterCtrl* character = Character();
    if (character == nullptr) return;
    if (m_talk == nullptr) {
        m_talk = CreateTalk();
        if (m_talk == nullptr) return;
    } else {
        // A second talk reuses the object, so the earlier one must be reset before Setup fills it
        // again.
        m_talk->Reset();
    }
    const zk_int32 talkId = ArgumentInt(event, 1);
    const zk_float32 reference = ArgumentFloat(event, 2);
    // The maximum distance is optional. Index 3 exists only when the event has more than three
    // cells.
    zk_float32 maximum = event.GetCellCount() > 3 ? ArgumentFloat(event, 3) : 0.0f;
    // Written as a negated comparison so that NaN falls back to the common value too, along with
    // zero and negative distances.
    if (!(maximum > 0.0f)) {
        const EventManager* events = EventOrvaneChrCtrlDetail::Events();
        maximum = events != nullptr ? events->GetEventCommonFloat(kTalkMaximumDistanceFloat) : 0.0f;
    }
    // The talk's name is its talk id (the name swap reads the id over 100). A talk that cannot
    // begin (its map has no talk table, or the table no row of its id) is said and let go; the
    // script goes on.
    if (m_talk->Setup(kind, talkId, talkId, reference, maximum, character, GetMapId()) && m_talk->Begin()) return;
    // The object is reset but kept, so m_talk stays non-null after a failed start and the next
    // StartTalk reuses it.
    m_talk->Reset();
    const std::string line = "talk " + std::to_string(talkId) + " of map " + std::to_string(GetMapId()) +
                             " does not begin: its map has no talk table or no row of that id";
    AppLog::Line(line.c_str());
}

// Returns whether the id belongs to this class, not whether the command had an effect. A missing
// character or entry therefore still gives true, which keeps the command from being passed to the
// base class.
bool EventOrvaneChrCtrl::ExecuteBoundCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneChrCtrlDetail;
    namespace B = EventBoundCommand;
    namespace C = EventBoundCharacterCommand;
    // This first switch only tests membership. Its labels are generated from the command lists, so
    // an id must be in a list before a case in the second switch can be reached.
    switch (id) {
#define EVENT_BOUND_COMMAND_CASE(number, name) case number:
        EVENT_BOUND_COMMANDS(EVENT_BOUND_COMMAND_CASE)
        EVENT_BOUND_CHARACTER_COMMANDS(EVENT_BOUND_COMMAND_CASE)
#undef EVENT_BOUND_COMMAND_CASE
            break;
        default:
            return false;
    }
    CharacterCtrl* character = Character();
    EnemyGeneratorChrRecord* entry = FindEntry();
    EventManager* events = Events();
    const auto arg = [&event](zk_int32 n) { return ArgumentInt(event, n); };
    switch (id) {
        case C::kSetEntryRegister:
        case C::kAddEntryRegister: {
            const zk_int32 index = arg(1);
            if (entry == nullptr || index < 0 || index >= kRegisterCount) return true;
            // Setting is treated as adding to 0, so both commands share one clamp. A counter at
            // 250 plus 10 stops at 255, 5 plus -9 stops at 0, and setting 300 stores 255.
            const zk_int64 base = id == C::kAddEntryRegister ? entry->scriptCounters[index] : 0;
            entry->scriptCounters[index] = ClampByte(base + arg(2));
            return true;
        }
        case C::kSetGeneratorBlockFlag: {
            const EnemyGeneratorCtrl* generator = entry != nullptr ? entry->GetGenerator() : nullptr;
            const void* row = generator != nullptr ? generator->GetParam() : nullptr;
            const zk_int32 flag = row != nullptr ? ReadRow(row, EnemyGeneratorParamRow::kBlockFlag) : 0;
            // A flag id of 0 stands for no flag, whether it came from the row or from a missing
            // entry, generator or row, and nothing is set.
            if (flag != 0) SetEventFlag(static_cast<zk_uint32>(flag), arg(1) != 0);
            return true;
        }
        case C::kHoldEntry:
            if (entry == nullptr) return true;
            entry->holdByte = static_cast<zk_uint8>(entry->holdByte | kEntryHoldBit);
            // Remembers that the bit was set from here, which is what lets ReleaseEntryHold clear
            // it later. Setting the bit without this would leave the entry held.
            m_entryHold = true;
            return true;
        case C::kSetEntryStateBit:
            if (entry == nullptr) return true;
            entry->stateFlags = static_cast<zk_uint8>(arg(1) != 0 ? (entry->stateFlags | kEntryStateBit)
                                                               : (entry->stateFlags & ~kEntryStateBit));
            return true;
        case C::kSetFlagWordTarget: {
            MapEntity* target = character != nullptr ? FindEntityByEventId(GetMapId(), arg(1)) : nullptr;
            // A target that cannot be found leaves the whole record as it was, so entity, values
            // and flag bit change together or not at all.
            if (target == nullptr) return true;
            CharacterCtrl::ChrFlagWordRecord& record = character->flagWordRecord;
            record.entity = GameEntityHandle::FromEntity(target);
            record.values[0] = arg(2);
            record.values[1] = arg(3);
            record.words[0] |= 0x2u;
            return true;
        }
        case C::kRaiseFlagWordRequest:
            if (character != nullptr) character->flagWordRecord.words[0] |= 0x4u;
            return true;
        case C::kSetTimedMode:
        case C::kSetTimedModeB:
            // The timed mode of the character's request record.
            if (ChrTargetRecord* requests = character != nullptr ? character->GetTargetRecord() : nullptr) {
                requests->timedModeTime = kTimedModeTime;
                // The mode number is the only difference between the two commands; the time and
                // the request bit are the same.
                requests->timedModeMode = id == C::kSetTimedModeB ? 1 : 0;
                requests->requestFlags |= ChrTargetRecord::kRequestTimedMode;
            }
            return true;
        case C::kSetHitPoints:
        case C::kSetHitPointsPercent:
            if (character == nullptr) return true;
            // Both forms end in the same clamp, so with a base maximum of 800 a request for 5000
            // gives 800. The percentage is taken of the base maximum, not of the current hit
            // points.
            SetHitPoints(character, id == C::kSetHitPoints ? arg(1)
                                                 : PercentOf(character->GetGaugeRecord()->baseMaxHitPoints,
                                                             ArgumentFloat(event, 1)));
            return true;
        case C::kSetMinimumHitPoints:
        case C::kSetMinimumHitPointsPercent:
            if (character == nullptr) return true;
            SetMinimumHitPoints(character, id == C::kSetMinimumHitPoints ? arg(1)
                                                        : PercentOf(character->GetGaugeRecord()->baseMaxHitPoints,
                                                                    ArgumentFloat(event, 1)));
            return true;
        case C::kClearEntryStateBytes:
            // Clears the first two of the four bytes that kEntryStateByte can read; bytes 2 and 3
            // keep their values.
            if (entry != nullptr) entry->eventStateBytes[0] = entry->eventStateBytes[1] = 0;
            return true;
        case B::kCameraNoiseAtTarget:
        case B::kPadRumbleAtTarget:
            if (character != nullptr) RequestRumbleAt(id, event, PositionOf(character));
            return true;
        case B::kFocusOnTarget:
            if (character != nullptr)
                FocusOnTarget(event, GameEntityHandle::FromCharacter(character), PositionOf(character));
            return true;
        case B::kPlaySoundAtTarget: {
            EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
            if (sound == nullptr || character == nullptr) return true;
            Matrix44 at;
            // The point may be missing, and then the matrix may be unwritten, so the character's
            // own matrix replaces it. The sound is still played, at the character's position.
            if (!GetDummyPolyMatrix(&at, arg(3))) GetEntityWorldMatrix(&at, character);
            // Row 3 holds the translation, which is the only part of the matrix the sound needs.
            sound->PlaySoundAt(arg(1), arg(2), at.row[3]);
            return true;
        }
        case C::kStartTalk:
        case C::kStartTalkKind1:
            StartTalk(id == C::kStartTalk ? 0 : 1, event);
            return true;
        case C::kEndTalk:
            // Ends the talk without deleting the object, so later queries can still ask for its
            // state and end reason.
            if (m_talk != nullptr) m_talk->End(EventTalkCtrl::kEndDone);
            return true;
        case C::kClearTalkEndReason:
            if (m_talk != nullptr) m_talk->ClearEndReason();
            return true;
        case C::kWarpToPoint:
            WarpCharacterToPoint(character, GetMapId(), arg(1), false);
            return true;
        case C::kSetSlotItem: {
            // One of the item in the slot's item category.
            const zk_int32 slot = arg(1);
            EquipData* equipment = character != nullptr ? character->GetEquipData() : nullptr;
            EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
            // Slots run from 0 to 9. The check must come before the slot's info is looked up with
            // the same number.
            if (set == nullptr || slot < 0 || slot > 9) return true;
            EquipSetEntry item;
            // The item type comes from the slot, not from the script, so the script passes only a
            // slot and an item id.
            item.ref = EquipSlotRef::InitFromItem(static_cast<zk_uint8>(GetEquipSlotInfo(slot).itemType), arg(2));
            item.quantity = 1;
            set->SetSlotItem(slot, item);
            return true;
        }
        case B::kShowKeyGuide:
            ShowDefaultKeyGuide(event);
            return true;
        default:
            return true;
    }
}

// Mirrors ExecuteBoundCommand: the first switch decides whether the id is handled here, the second
// answers it. It expects out to hold 0 already, as EvaluateQuery arranges, because many cases
// write only on success.
bool EventOrvaneChrCtrl::EvaluateBoundQuery(zk_int32 id, const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneValue& out) {
    using namespace EventOrvaneChrCtrlDetail;
    namespace B = EventBoundQuery;
    namespace Q = EventBoundCharacterQuery;
    switch (id) {
#define EVENT_BOUND_QUERY_CASE(number, name) case number:
        EVENT_BOUND_QUERIES(EVENT_BOUND_QUERY_CASE)
        EVENT_BOUND_CHARACTER_QUERIES(EVENT_BOUND_QUERY_CASE)
#undef EVENT_BOUND_QUERY_CASE
            break;
        default:
            return false;
    }
    const CharacterCtrl* character = Character();
    const EnemyGeneratorChrRecord* entry = FindEntry();
    const auto arg = [&query](zk_int32 n) { return ArgumentInt(query, n); };
    const auto truth = [&out](bool value) { out.SetInt(value ? 1 : 0); };
    switch (id) {
        case Q::kEntryRegister: {
            const zk_int32 index = arg(1);
            if (entry != nullptr && index >= 0 && index < kRegisterCount) out.SetInt(entry->scriptCounters[index]);
            return true;
        }
        case B::kPlayerDistance:
            // With no character the distance is the largest float, so a script testing for a
            // player closer than some range gets no match. The default 0 would read as standing
            // right next to it.
            out.SetFloat(character != nullptr ? PlayerDistanceTo(PositionOf(character))
                                              : std::numeric_limits<zk_float32>::max());
            return true;
        case B::kHitPoints:
            if (character != nullptr) out.SetInt(character->GetGaugeRecord()->hitPoints);
            return true;
        case B::kHitPointsPercent: {
            zk_float32 percent = 0.0f;
            if (character != nullptr) {
                const ChrGaugeRecord* gauge = character->GetGaugeRecord();
                // Guards the division; a base maximum of 0 answers 0 percent. Otherwise 150 of 600
                // gives 25, and hit points above the base maximum are capped at 100.
                if (gauge->baseMaxHitPoints > 0)
                    percent = ClampFloat(static_cast<zk_float32>(static_cast<zk_float64>(gauge->hitPoints) /
                                                                 gauge->baseMaxHitPoints * 100.0),
                                         0.0f, 100.0f);
            }
            out.SetFloat(percent);
            return true;
        }
        // A missing character answers 0, so this cannot tell a living character from one that is
        // not there.
        case Q::kIsDead:
            // A character without hit points is not alive.
            truth(character != nullptr && character->GetGaugeRecord()->hitPoints <= 0);
            return true;
        case Q::kIsPartDestroyed: {
            // Parts are numbered from 1.
            const zk_int64 part = static_cast<zk_int64>(arg(1)) - 1;
            // Part 3 tests bit 2, mask 4. Part 0 becomes -1 and part 9 becomes 8, and both are
            // rejected before the shift. The subtraction is done in 64 bits so that the lowest
            // 32-bit argument cannot overflow.
            truth(entry != nullptr && part >= 0 && part < 8 && (entry->destroyedParts & (1u << part)) != 0);
            return true;
        }
        case Q::kEntryStateByte: {
            // The index is optional, and a query without it reads byte 0.
            const zk_int32 index = query.GetCellCount() > 1 ? arg(1) : 0;
            if (entry != nullptr && index >= 0 && index < 4) out.SetInt(entry->eventStateBytes[index]);
            return true;
        }
        case Q::kEntryScriptFlag:
            // An index out of range is clamped here rather than answered with 0 as in the
            // neighbouring queries: 9 reads value 7 and -1 reads value 0.
            if (entry != nullptr) out.SetInt(entry->unpackedValues[ClampInt(arg(1), 0, 7)]);
            return true;
        case Q::kIsInView: {
            GameWorld* game = GetGameWorld();
            const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
            truth(cameras != nullptr && character != nullptr && cameras->IsEntityInView(character));
            return true;
        }
        case B::kIsInPoint:
            // The const_cast is needed because Character's result is held as const here while
            // IsInEventPoint takes a non-const pointer.
            truth(character != nullptr &&
                  IsInEventPoint(const_cast<CharacterCtrl*>(character), GetMapId(), arg(1)));
            return true;
        case Q::kIsLastKiller: {
            // The character that last killed the local player.
            EventManager* events = Events();
            const EventResultManager* results = events != nullptr ? events->GetResultManager() : nullptr;
            const zk_uint32 self = character != nullptr ? GameEntityHandle::FromCharacter(character).GetWord() : 0;
            // The test for 0 matters when there is no character: self is then 0 and would
            // otherwise match a last killer of 0.
            truth(results != nullptr && self != 0 && results->GetLastKiller() == self);
            return true;
        }
        case Q::kIsTalkState:
            // Without a talk object the answer is 0 for any state asked, including state 0.
            truth(m_talk != nullptr && m_talk->GetState() == arg(1));
            return true;
        case Q::kIsTalkIdle:
            // No talk object counts as idle, and so does any state other than 1 and 2. This stays
            // true after a talk that failed to start only if Reset leaves neither of those states.
            truth(m_talk == nullptr || (m_talk->GetState() != 1 && m_talk->GetState() != 2));
            return true;
        case Q::kIsTalkPartner: {
            EventManager* events = Events();
            const EventTalkManager* talks = events != nullptr ? events->GetTalkManager() : nullptr;
            // Handles are compared by their packed words, and the final test keeps a word of 0
            // from counting as a partner.
            truth(talks != nullptr && character != nullptr &&
                  talks->GetPartner().GetWord() == GameEntityHandle::FromCharacter(character).GetWord() &&
                  talks->GetPartner().GetWord() != 0);
            return true;
        }
        case Q::kIsTalkWithinRatio:
            // The argument is a percentage: 50 is compared as 0.5. The answer is 1 when the
            // distance ratio is at or above it, not below.
            truth(m_talk != nullptr && m_talk->GetDistanceRatio() >= ArgumentFloat(query, 1) * 0.01f);
            return true;
        case Q::kIsTalkEndReason:
            truth(m_talk != nullptr && m_talk->GetEndReason() == arg(1));
            return true;
        case Q::kMotionTime:
            out.SetFloat(MotionTimeOf(character, arg(1)));
            return true;
        case Q::kStartUpState: {
            // The entry the character's own origin names, which need not be the bound one.
            const EnemyGeneratorChrRecord* origin =
                character != nullptr ? GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin)
                                     : nullptr;
            // An origin that does not resolve leaves the default 0, which reads the same as a
            // stored state of 0.
            if (origin != nullptr) out.SetInt(origin->startUpState);
            return true;
        }
        default:
            return true;
    }
}
