/*
 * Works out a mode for the gate from its row, the multiplay code, the event flag and the object's
 * state, and lets that mode decide the guides, the effect, the navigation nodes and the requested
 * state. UpdatePass refreshes the mode, times the character that holds the gate and reports a pass
 * through OnPassed, whose flags feed back into later modes and effects. Stream-in sets the mode
 * and then calls Refresh to restore what stream-out took down. BeginPass and EndPass acquire and
 * release the gate for a character, and Update separately marks contact with the local player.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorServices.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapObjWhiteDoorComponentDetail {

constexpr zk_float32 kFade = 1.25f;
constexpr zk_int32 kPassEffect = 195;
constexpr zk_int32 kBeginEffect = 193;
constexpr zk_int32 kSoundKind = 4;
constexpr zk_int32 kPassSound = 147;
constexpr zk_int32 kBeginSound = 193;
constexpr zk_int32 kContactDummyPoly = 20;

using ZKVectorHelpers::Dot3;

// Modes 1 to 6 show guide 1; mode 1 also guide 2; mode 4 none.
bool ShowsGuide(zk_int32 index, zk_int8 mode) {
    // The index counts from 0, so index 1 is the second guide.
    if (index == 1) return mode == 1;
    return mode == 1 || mode == 2 || mode == 3 || mode == 5 || mode == 6;
}

bool IsGateMode(zk_int8 mode) { return mode >= 1 && mode <= 6; }

}  // namespace MapObjWhiteDoorComponentDetail

MapObjWhiteDoorRow MapObjWhiteDoorRow::FromBytes(const zk_uint8* data, zk_size_t size) {
    MapObjWhiteDoorRow row;
    if (data == nullptr) return row;
    const auto word = [data, size](zk_size_t at) -> zk_uint32 {
        // A word that does not fit wholly in the data reads as 0: with 10 bytes, the word at 8
        // would end at 12, so effectId becomes 0 and StartEffect starts nothing for it.
        return at + 4 <= size ? ZKUT::LoadLittleEndian32(data + at) : 0u;
    };
    if (size >= 1) row.gateType = data[0];
    const zk_uint32 bits = word(4);
    // Copies the bit pattern into the float; a cast would convert the integer's value.
    std::memcpy(&row.passTime, &bits, sizeof(row.passTime));
    row.effectId = static_cast<zk_int32>(word(8));
    row.passedEffectId = static_cast<zk_int32>(word(12));
    row.guide1Id = static_cast<zk_int32>(word(16));
    row.guide2Id = static_cast<zk_int32>(word(20));
    row.gateFlagId = static_cast<zk_int32>(word(24));
    row.guideDisableFlagId = static_cast<zk_int32>(word(28));
    return row;
}

bool MapObjPassBox::Contains(const Vector4& point) const {
    using MapObjWhiteDoorComponentDetail::Dot3;
    const Vector4& c = orientation.row[3];
    const Vector4 d = {point.x - c.x, point.y - c.y, point.z - c.z, 0.0f};
    // Projects the offset from the centre on each axis. The results are distances only if the rows
    // have unit length. A negative half extent contains no point, which GetPassBox uses for an
    // empty box.
    return std::fabs(Dot3(d, orientation.row[0])) <= halfExtents.x &&
           std::fabs(Dot3(d, orientation.row[1])) <= halfExtents.y &&
           std::fabs(Dot3(d, orientation.row[2])) <= halfExtents.z;
}

MapObjWhiteDoorComponent::MapObjWhiteDoorComponent(const MapObjWhiteDoorRow* row, ZKKR::ZKAllocator* allocator)
    : MapObjGimmickComponent(kActiveTaskSlot, 0),
      m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_nodes(m_allocator) {
    if (row != nullptr) m_row = *row;
}

MapObjWhiteDoorComponent::~MapObjWhiteDoorComponent() {
    // A component destroyed without its teardown still leaves no list link and no guide behind.
    LeaveList();
    // Finalize sets both pointers to null after deleting, so a torn-down component does not free
    // its guides twice here.
    ZKKR::DeleteObject(m_guide1, m_allocator);
    ZKKR::DeleteObject(m_guide2, m_allocator);
}

ZKRF::ZKRuntimeClass* MapObjWhiteDoorComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjWhiteDoorComponent>();
}

MapEntity* MapObjWhiteDoorComponent::Object() const { return MapEntity::CastFrom(GetOwner()); }

bool MapObjWhiteDoorComponent::GateFlag() const { return MapObjDoorServiceSlot::Get().GetEventFlag(m_row.gateFlagId); }

void MapObjWhiteDoorComponent::ReadState() {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    // Keeps one reading of the state and the code, so ComputeMode and the state switch in
    // UpdatePass decide on the same values.
    m_stateAtUpdate = services.GetStateActState(Object());
    m_multiplayCode = services.GetMultiplayStateCode();
}

bool MapObjWhiteDoorComponent::Initialize() {
    if (!MapObjGimmickComponent::Initialize()) {
        Finalize();
        return false;
    }
    ReadState();
    // A guide that already exists is kept, so setting up twice does not leak one.
    if (m_guide1 == nullptr) m_guide1 = new (m_allocator) EventKeyGuideCtrl(m_allocator);
    if (m_guide2 == nullptr) m_guide2 = new (m_allocator) EventKeyGuideCtrl(m_allocator);
    if (m_guide1 == nullptr || m_guide2 == nullptr) {
        // One guide may have been created when the other failed; Finalize frees it.
        Finalize();
        return false;
    }
    MapEntity* object = Object();
    if (MapAreaWhiteDoorCtrl* list = object != nullptr ? FindAreaWhiteDoorCtrl(object->GetArea()) : nullptr) {
        list->Enter(this);
        m_list = list;
    }
    return true;
}

void MapObjWhiteDoorComponent::LeaveList() {
    if (m_list != nullptr) m_list->Leave(this);
    m_list = nullptr;
}

void MapObjWhiteDoorComponent::Finalize() {
    LeaveList();
    ReleasePassCount();
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    // Guides are hidden before they are deleted, since the services are handed the live object.
    if (m_guide1 != nullptr) services.HideGuide(m_guide1);
    if (m_guide2 != nullptr) services.HideGuide(m_guide2);
    ZKKR::DeleteObject(m_guide1, m_allocator);
    ZKKR::DeleteObject(m_guide2, m_allocator);
    m_guide1 = nullptr;
    m_guide2 = nullptr;
    EndEffect();
    MapObjGimmickComponent::Finalize();
}

zk_int8 MapObjWhiteDoorComponent::ComputeMode() const {
    const zk_int32 c = m_multiplayCode;
    switch (m_row.gateType) {
        case 0:
            return c != 0 ? 4 : 0;
        case 1: {
            zk_int8 mode;
            if (c == 0)
                mode = GateFlag() ? 0 : 2;
            else if (c == 2 || c == 3)
                mode = 4;
            else
                mode = GateFlag() ? 5 : 2;
            // Mode 3 is mode 2 while the object is in state 100. For gate type 1 with code 0 and a
            // clear flag, state 10 gives 2 and state 100 gives 3; with the flag set, the result is
            // 0 in either state.
            return mode == 2 && m_stateAtUpdate == 100 ? 3 : mode;
        }
        case 2:
            if (c != 0) return 4;
            return GateFlag() ? 0 : 4;
        case 3:
            if (c == 2 || c == 3) return 4;
            // Codes 2 and 3 have returned already, so any other code but 0 gives 5.
            return c != 0 ? 5 : 0;
        case 4:
            return c == 2 ? 6 : 0;
        case 5:
            // Independent of the multiplay code: the gate stays in mode 1 until its flag is set,
            // which OnPassed does in that mode for a character in operator mode.
            return GateFlag() ? 0 : 1;
        default:
            return 0;
    }
}

void MapObjWhiteDoorComponent::SetupGuide(zk_int32 index, zk_int8 mode) {
    EventKeyGuideCtrl* guide = GetGuide(index);
    if (guide == nullptr) return;
    EventKeyGuideRequest request;
    request.rowId = index == 0 ? m_row.guide1Id : m_row.guide2Id;
    request.actionId = index == 0 ? kGuide1Kind : kGuide2Kind;
    // Modes 2 and 3 differ in this byte, 0x01 against 0x07, which is why SetMode sets the guide up
    // again between them. Mode 6 leaves it 0 and makes the second byte 0xFD where the others have
    // 0xFC.
    zk_uint8 low = 0;
    if (mode == 1 || mode == 2 || mode == 5) low = 0x01;
    if (mode == 3) low = 0x07;
    request.options.bytes[0] = low;
    request.options.bytes[1] = static_cast<zk_uint8>(0xFC | (mode == 6 ? 0x01 : 0x00));
    request.options.bytes[2] = 0x0F;
    MapObjDoorServiceSlot::Get().ShowGuide(guide, request, Object());
}

void MapObjWhiteDoorComponent::HideGuide(zk_int32 index) {
    if (EventKeyGuideCtrl* guide = GetGuide(index)) MapObjDoorServiceSlot::Get().HideGuide(guide);
}

void MapObjWhiteDoorComponent::StartEffect() {
    const bool passed = m_mode == 4 || m_localPassed != 0;
    const zk_int32 slot = passed ? kPassedEffectSlot : kEffectSlot;
    const zk_int32 effect = passed ? m_row.passedEffectId : m_row.effectId;
    // A row without an effect leaves m_effectSlot at 0, so EndEffect has nothing to end.
    if (effect <= 0) return;
    MapObjDoorServiceSlot::Get().CreateSlotSfx(Object(), slot, effect);
    // The slot is stored because m_mode or m_localPassed may change before EndEffect, and choosing
    // again there could end the wrong slot. It holds one slot, so a running effect must be ended
    // before another starts.
    m_effectSlot = slot;
}

void MapObjWhiteDoorComponent::EndEffect() {
    if (m_effectSlot == 0) return;
    MapObjDoorServiceSlot::Get().EndSlotSfx(Object(), m_effectSlot);
    m_effectSlot = 0;
}

void MapObjWhiteDoorComponent::SetNodeBit(bool on) {
    if (on == (m_nodeBitApplied != 0)) return;
    // Returns without marking the bit as applied, so the call can succeed later. At the first
    // stream-in SetMode may come here before any node is collected; Refresh then collects them and
    // tries again.
    if (on && m_nodes.empty()) return;
    MapObjDoorServiceSlot::Get().SetNaviNodeBits(Object(), m_nodes.data(), static_cast<zk_int32>(m_nodes.size()),
                                                 kNodeGate, on);
    m_nodeBitApplied = on ? 1 : 0;
}

void MapObjWhiteDoorComponent::CollectNodes(zk_int32 filter) {
    if (m_nodesCollected != 0) return;
    // A failed collection leaves the flag clear, so the next Refresh asks again.
    if (MapObjDoorServiceSlot::Get().CollectNaviNodes(Object(), filter, &m_nodes)) m_nodesCollected = 1;
}

void MapObjWhiteDoorComponent::SetMode(zk_int8 mode) {
    // UpdatePass calls this on every run, so an unchanged mode must not restart guides or effects.
    if (mode == m_mode) return;
    const zk_int8 old = m_mode;
    // Modes 2 and 3 share their effect, so it runs on across the change and just the guide is
    // replaced.
    const bool betweenTwoAndThree = (old == 2 && mode == 3) || (old == 3 && mode == 2);
    switch (old) {
        case 1:
            HideGuide(0);
            HideGuide(1);
            EndEffect();
            break;
        case 2:
        case 3:
            HideGuide(0);
            if (!betweenTwoAndThree) EndEffect();
            break;
        case 4:
            EndEffect();
            break;
        case 5:
        case 6:
            HideGuide(0);
            EndEffect();
            break;
        default:
            break;
    }
    // StartEffect reads m_mode to choose its effect, so the new mode is stored before the second
    // switch.
    m_mode = mode;

    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    // Online, the side without this flag requests states; offline, or with the flag set, the state
    // is left alone.
    const bool mayRequest = services.IsOnlineSetUp() && !services.GetGameManagerFlag();
    const bool available = services.IsLevelAvailable(Object());
    const auto request = [&](zk_uint8 state) {
        if (mayRequest) services.SetStateActState(Object(), state);
    };
    switch (mode) {
        case 0:
            // Forgets the local pass, so a gate that closes again starts with effectId and not
            // passedEffectId.
            m_localPassed = 0;
            request(20);
            if (available) SetNodeBit(false);
            return;
        case 1:
            if (available) {
                SetupGuide(0, mode);
                SetupGuide(1, mode);
                StartEffect();
            }
            // The state is requested even when the level is not available; only the visible parts
            // wait for Refresh.
            request(10);
            break;
        case 4:
            if (available) StartEffect();
            request(10);
            break;
        case 5:
        case 6:
            if (available) {
                SetupGuide(0, mode);
                StartEffect();
            }
            request(10);
            break;
        case 2:
        case 3:
            if (available) {
                SetupGuide(0, mode);
                if (!betweenTwoAndThree) StartEffect();
            }
            // Mode 3 exists only in state 100, so it requests that state again; requesting 10
            // would turn the gate back to mode 2.
            request(mode == 3 ? 100 : 10);
            break;
        default:
            return;
    }
    if (available) SetNodeBit(true);
}

void MapObjWhiteDoorComponent::Refresh() {
    using namespace MapObjWhiteDoorComponentDetail;
    // Stream-out hides the guides and ends the effect but keeps m_mode, so SetMode sees no change
    // at the next stream-in. This function puts them back from the stored mode.
    CollectNodes(-1);
    if (m_mode == 0) {
        SetNodeBit(false);
    } else if (IsGateMode(m_mode)) {
        if (ShowsGuide(0, m_mode)) SetupGuide(0, m_mode);
        if (ShowsGuide(1, m_mode)) SetupGuide(1, m_mode);
        // The mode change of the same stream-in may have started it already: one effect only.
        if (m_effectSlot == 0) StartEffect();
        SetNodeBit(true);
    }
    m_passTime = 0.0f;
}

void MapObjWhiteDoorComponent::ReleasePassCount() {
    // m_passCounted pairs each begin with one end, so repeated calls in states 10 and 20, or from
    // Finalize, do not end the count twice.
    if (m_passCounted == 0) return;
    MapObjDoorServiceSlot::Get().EndPassCount();
    m_passCounted = 0;
}

void MapObjWhiteDoorComponent::UpdatePass(zk_float32 frameTime) {
    using namespace MapObjWhiteDoorComponentDetail;
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    ReadState();
    // The mode is brought up to date before anything below tests it, so a flag set by the last
    // pass takes effect here.
    SetMode(ComputeMode());

    CharacterCtrl* candidate = services.GetOwner(Object());
    bool decided = false;
    bool disabled = false;
    switch (m_stateAtUpdate) {
        case 10:
            // Time adds up while the gate has an owner and falls to 0 once it has none, so
            // separate short holds do not add up to passTime.
            m_passTime = candidate != nullptr ? m_passTime + frameTime : 0.0f;
            ReleasePassCount();
            break;
        case 20:
            m_passTime = 0.0f;
            candidate = nullptr;
            ReleasePassCount();
            break;
        case 100:
            m_passTime = candidate != nullptr ? m_passTime + frameTime : 0.0f;
            // State 100 lasts for many updates, but the count is begun once.
            if (m_passCounted == 0) {
                services.BeginPassCount();
                m_passCounted = 1;
            }
            if (services.IsOnlineSetUp() && services.GetGameManagerFlag() && services.HasEventManager() &&
                !services.IsBossBattleFlagSet()) {
                disabled = true;
                // Skips the flag test below, which would otherwise overwrite the result.
                decided = true;
            }
            break;
        default:
            // In any other state nobody can pass, though the time already gathered is kept.
            candidate = nullptr;
            break;
    }
    // An id below 1 means no condition. With id 500 the guides are disabled while flag 500 is
    // clear and enabled once it is set.
    if (!decided) disabled = m_row.guideDisableFlagId >= 1 && !services.GetEventFlag(m_row.guideDisableFlagId);
    disabled = disabled || m_guideBlocked != 0;
    for (zk_int32 i = 0; i < 2; ++i)
        if (ShowsGuide(i, m_mode) && GetGuide(i) != nullptr) services.SetGuideDisabled(GetGuide(i), disabled);

    if (m_mode == 1) {
        // Mode 1 tests the time alone, without IsGateHoldClear, and returns before the passer is
        // cleared, so the same passer is not reported again.
        if (candidate != nullptr && m_passTime > m_row.passTime && !m_passer.IsSet()) OnPassed(candidate);
        return;
    }
    if (m_mode != 2 && m_mode != 3 && m_mode != 5 && m_mode != 6) return;
    if (candidate != nullptr && !m_passer.IsSet() && IsPassable()) OnPassed(candidate);
    // The passer is kept until its passage action ends, which stops one walk through the gate from
    // being reported on every update.
    if (m_passer.IsSet() && !services.IsInPassageAction(m_passer)) m_passer = ChrHandle();
}

bool MapObjWhiteDoorComponent::IsPassable() {
    // The comparison is strict, so even a passTime of 0 needs some time gathered first. Mode 0
    // needs none, but the gate hold must be clear in both cases.
    return (m_passTime > m_row.passTime || m_mode == 0) && MapObjDoorServiceSlot::Get().IsGateHoldClear();
}

bool MapObjWhiteDoorComponent::GetContactPoint(CharacterCtrl* actor, Matrix44* out) {
    using namespace MapObjWhiteDoorComponentDetail;
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    Matrix44 gate;
    Matrix44 dummy;
    if (actor == nullptr || !services.GetTargetPoint(Object(), -1, &gate)) return false;
    if (!services.GetDummyPolyMatrix(actor, kContactDummyPoly, &dummy)) return false;
    const Vector4& n = gate.row[2];
    const Vector4& o = gate.row[3];
    Vector4 p = dummy.row[3];
    const zk_float32 nn = Dot3(n, n);
    // Drops the character's point onto the gate plane. With normal (0, 0, 2), the gate at the
    // origin and the point (1, 1, 3), t is 6 / 4 = 1.5 and the result is (1, 1, 0). Dividing by nn
    // makes the normal's length irrelevant; a zero or non-finite one leaves the point where it is.
    if (nn > 0.0f && std::isfinite(nn)) {
        const Vector4 d = {p.x - o.x, p.y - o.y, p.z - o.z, 0.0f};
        const zk_float32 t = Dot3(d, n) / nn;
        p = {p.x - t * n.x, p.y - t * n.y, p.z - t * n.z, 1.0f};
    }
    *out = gate;
    out->row[3] = {p.x, p.y, p.z, 1.0f};
    return true;
}

void MapObjWhiteDoorComponent::OnPassed(CharacterCtrl* actor) {
    using namespace MapObjWhiteDoorComponentDetail;
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    Matrix44 contact;
    // The sound and effect are optional: without a contact point the pass still counts and
    // everything below runs.
    if (services.HasEffectSystem() && services.HasEventManager() && GetContactPoint(actor, &contact)) {
        services.CreateSfxAt(kPassEffect, contact);
        services.PlayEventSound(kSoundKind, kPassSound, contact);
    }
    // From now on StartEffect chooses the passed effect, until mode 0 clears the mark.
    if (actor != nullptr && services.IsLocalPlayer(actor)) m_localPassed = 1;
    const bool operatorMode = actor != nullptr && services.IsOperatorMode(actor);
    if (m_mode == 1) {
        // Setting the flag turns gate type 5 to mode 0 at the next mode update. The save is
        // requested after the flag is set, so the request follows the change.
        if (operatorMode) {
            services.SetEventFlag(m_row.gateFlagId, true);
            services.RequestSave(SaveRequestCode::WhiteDoorGate);
        }
    } else if (m_mode == 2 || m_mode == 3 || m_mode == 5 || m_mode == 6) {
        if (operatorMode) services.RequestSave(SaveRequestCode::WhiteDoorPassed);
        if (services.IsOnlineSetUp()) {
            const zk_uint32 handle = services.GetEntityHandle(Object());
            // The side with the flag reports just its own player's pass, and only in mode 12. The
            // other side sends by gate mode, 72 for mode 5 and 71 for mode 2; modes 3 and 6 send
            // nothing there.
            if (services.GetGameManagerFlag()) {
                if (m_localPassed != 0 && actor != nullptr && services.GetMode(actor) == 12) {
                    services.SendGatePacket(73, handle);
                    services.AddEventResult(2, handle);
                }
            } else if (m_mode == 5) {
                services.SendGatePacket(72, handle);
                services.NotifyWhiteDoorPassed(3);
            } else if (m_mode == 2) {
                services.SendGatePacket(71, handle);
                services.NotifyWhiteDoorPassed(2);
                services.SetBossBattleGate(handle);
            }
        }
    }
    // Remembering the passer is what keeps UpdatePass from reporting this character again.
    m_passer = services.MakeHandle(actor);
}

bool MapObjWhiteDoorComponent::BeginPass(CharacterCtrl* actor) {
    using namespace MapObjWhiteDoorComponentDetail;
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    Matrix44 contact;
    // Everything that can fail comes before TryAcquire or is TryAcquire itself, so a false result
    // leaves no gate held that would need EndPass.
    if (!services.HasEffectSystem() || !GetContactPoint(actor, &contact)) return false;
    if (!services.TryAcquire(Object(), actor)) return false;
    services.PlayEventSound(kSoundKind, kBeginSound, contact);
    services.CreateSfxAt(kBeginEffect, contact);
    return true;
}

bool MapObjWhiteDoorComponent::EndPass(CharacterCtrl* actor) {
    MapObjDoorServiceSlot::Get().Release(Object(), actor);
    return true;
}

void MapObjWhiteDoorComponent::GetPassBox(MapObjPassBox* out) {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    Vector4 minimum;
    Vector4 maximum;
    Matrix44 world;
    if (!services.GetModelBounds(Object(), &minimum, &maximum, &world)) {
        out->orientation = Matrix44::Identity();
        // Negative extents make Contains false for every point, so a missing model gives no
        // contact.
        out->halfExtents = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
        return;
    }
    zk_float32 width = kDefaultPassWidth;
    zk_float32 onlineWidth = 0.0f;
    // The width from the services replaces the default only when the call succeeds.
    if (services.GetPassWidth(&onlineWidth)) width = onlineWidth;
    // Works in model space. Bounds of -2 to 2 in x and -0.1 to 0.1 in z give half sizes 2 and 0.1,
    // so the width is added to z; equal sizes also widen z.
    Vector4 half = {(maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f, (maximum.z - minimum.z) * 0.5f,
                    0.0f};
    Vector4 centre = {(maximum.x + minimum.x) * 0.5f, (maximum.y + minimum.y) * 0.5f,
                      (maximum.z + minimum.z) * 0.5f, 1.0f};
    // The gate is thin along one horizontal axis: the box reaches past it on both sides.
    if (half.x < half.z)
        half.x += width;
    else
        half.z += width;
    // 0.1 above the top, 0.5 below the bottom.
    half.y += 0.3f;
    // Bounds of 0 to 3 give a half height of 1.8 and a centre at 1.3, so the box spans -0.5 to
    // 3.1. The shift belongs before the transform below, since it follows the model's own y axis.
    centre.y -= 0.2f;
    const Vector4 placed = {
        centre.x * world.row[0].x + centre.y * world.row[1].x + centre.z * world.row[2].x + world.row[3].x,
        centre.x * world.row[0].y + centre.y * world.row[1].y + centre.z * world.row[2].y + world.row[3].y,
        centre.x * world.row[0].z + centre.y * world.row[1].z + centre.z * world.row[2].z + world.row[3].z, 1.0f};
    out->orientation = world;
    // The axes stay those of the model, but the origin moves to the box centre, from which
    // Contains measures.
    out->orientation.row[3] = placed;
    out->halfExtents = half;
}

void MapObjWhiteDoorComponent::Update(const GameFrameRecord* frame) {
    if (!MapObjDoorServiceSlot::Get().IsInGame()) return;
    MapObjGimmickComponent::Update(frame);
    UpdateContact();
}

void MapObjWhiteDoorComponent::UpdateContact() {
    // Gate type 5, and any higher value, never marks a contact.
    if (m_row.gateType > 4) return;
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    CharacterCtrl* player = services.GetLocalPlayer();
    if (player == nullptr) return;
    MapObjPassBox box;
    GetPassBox(&box);
    if (box.Contains(services.GetPosition(player))) services.MarkWhiteDoorContact(Object());
}

void MapObjWhiteDoorComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level,
                                                  zk_uint8 streaming) {
    MapObjGimmickComponent::OnBackreadActivate(component, level, streaming);
    if (streaming != 1) return;
    ReadState();
    // The mode must be settled before Refresh, which shows guides and effects for m_mode.
    SetMode(ComputeMode());
    Refresh();
}

void MapObjWhiteDoorComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                                    zk_uint8 streaming) {
    if (streaming == 1) {
        // A hold begun before stream-out must not count towards a pass after it.
        m_passTime = 0.0f;
        if (m_mode == 1) {
            HideGuide(0);
            HideGuide(1);
        } else if (m_mode == 2 || m_mode == 3 || m_mode == 5 || m_mode == 6) {
            HideGuide(0);
        }
        // Mode 4 shows no guide but may have an effect, so this covers all the gate modes and not
        // just those above.
        if (MapObjWhiteDoorComponentDetail::IsGateMode(m_mode)) EndEffect();
    }
    MapObjGimmickComponent::OnBackreadDeactivate(component, level, streaming);
}

void RegisterMapObjWhiteDoorComponents() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    // The gimmick classes are registered first, as the link below names one of them as the base.
    RegisterMapObjGimmickComponents();
    ZKRF::NameClass<MapObjWhiteDoorComponent>(ZKRF_NAMES("MapObjWhiteDoorComponent"));
    ZKRF::LinkBaseClass<MapObjWhiteDoorComponent, MapObjGimmickComponent>();
}
