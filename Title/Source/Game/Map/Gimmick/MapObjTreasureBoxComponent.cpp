/*
 * Drives the box from its state-act state. Update replays the state changes since m_lastState
 * through OnStateChanged, which chooses a trap, fires it, or places and shows the pack; stream-in
 * handles the current state the same way. ChooseTrapKind answers by requesting a new state, so its
 * choice lives in the state and not in a member. The pack in m_pack is moved and hidden here,
 * while SpawnItemLot is the point where a derived box changes what is placed.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Area/MapStateActManager.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace MapObjTreasureBoxDetail {

// The event common integers holding each trap kind's weight at the lowest and highest status value.
constexpr zk_int32 kWeightInts[MapObjTreasureBoxComponent::kTrapKinds][2] = {
    {0, 1}, {2, 3}, {6, 7}, {8, 9}, {4, 5}};
constexpr zk_float32 kPi = 3.14159265358979f;

// How far the pack has risen with the lid: sin(p * pi - pi / 2) clamped to 0..1.
zk_float32 LidFactor(zk_float32 progress) {
    Vector4 sine;
    Vector4 cosine;
    // The angle runs from -pi/2 to pi/2, so the first half of the animation gives a negative sine
    // and the pack stays down. Progress 0.5 gives 0, 0.75 gives about 0.71 and 1 gives 1.
    const zk_float32 angle = progress * kPi - kPi * 0.5f;
    VectorSinCos(Vector4{angle, angle, angle, angle}, &sine, &cosine);
    return sine.x < 0.0f ? 0.0f : (sine.x > 1.0f ? 1.0f : sine.x);
}

// The pointer comes from Update, which passes this as a MapObjTreasureBoxComponent, so the cast
// must name that same class.
void Replay(void* box, zk_uint8 state) {
    static_cast<MapObjTreasureBoxComponent*>(box)->OnStateChanged(state);
}

}  // namespace MapObjTreasureBoxDetail

MapObjTreasureBoxComponent::MapObjTreasureBoxComponent(const MapParamRow& treasureRow,
                                                       const MapParamRow& instanceRow, zk_uint8 instanceKind)
    : MapObjGimmickComponent(kActiveTaskSlot, 1),
      m_treasureRow(treasureRow),
      m_instanceRow(instanceRow),
      m_instanceKind(instanceKind) {}

MapObjTreasureBoxComponent::~MapObjTreasureBoxComponent() = default;

ZKRF::ZKRuntimeClass* MapObjTreasureBoxComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjTreasureBoxComponent>();
}

bool MapObjTreasureBoxComponent::Initialize() {
    if (!MapObjGimmickComponent::Initialize()) return false;
    const zk_uint8 state = GetBoxState();
    // A box without a state-act control reads 255 and falls outside this range, so no trap is
    // drawn for it.
    if (state >= 10 && state <= 19) ChooseTrapKind();
    m_pack.Reset();
    return true;
}

void MapObjTreasureBoxComponent::Update(const GameFrameRecord* frame) {
    MapObjGimmickComponent::Update(frame);
    m_lastState =
        MapStateActManager::ReplayChanges(GetOwner(), m_lastState, &MapObjTreasureBoxDetail::Replay, this);
    if (!IsEntityLevelAvailable() || !m_pack.IsAlive()) return;
    const MapObjStateActComponent* stateAct = GetStateAct();
    // The height is worked out again just while the lid moves; afterwards the pack keeps its last
    // spawn point and Follow alone runs.
    if (stateAct != nullptr && stateAct->IsAnimationRunning()) ComputeSpawnPoint();
    m_pack.Follow();
}

bool MapObjTreasureBoxComponent::CanReact(const Vector4& position, const Vector4& facing,
                                          const Vector4& direction) {
    (void)position;
    (void)facing;
    (void)direction;
    return true;
}

void MapObjTreasureBoxComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level,
                                                    zk_uint8 streaming) {
    MapObjGimmickComponent::OnBackreadActivate(component, level, streaming);
    if (streaming != 1) return;
    if (IsMapObjModelShown(GetOwner()))
        m_pack.Show(GetOwner());
    else
        m_pack.Hide();
    const zk_uint8 state = GetBoxState();
    // m_lastState starts at 10, so equality cannot show that state 10 was ever handled. That state
    // is therefore handled at every stream-in, while others are handled when they differ from the
    // last one.
    if (state != m_lastState || state == kInitialLastState) OnStateChanged(state);
}

void MapObjTreasureBoxComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                                      zk_uint8 streaming) {
    if (streaming == 1) m_pack.Hide();
    MapObjGimmickComponent::OnBackreadDeactivate(component, level, streaming);
}

void MapObjTreasureBoxComponent::SpawnItemLot() {
    PlaceLot(0);
}

void MapObjTreasureBoxComponent::OnStateChanged(zk_uint8 state) {
    // Integer division picks the group: 57 gives 5 and 125 gives 12. The 255 of a box without a
    // control gives 25 and does nothing.
    switch (state / 10) {
        case 1:
            ChooseTrapKind();
            break;
        case 5:
            ShowPackOnOpen();
            break;
        case 7:
            FireTrap(state);
            break;
        case 9:
        case 12:
            ShowPackUnlessTaken();
            break;
        default:
            break;
    }
    // States without an action are recorded too, so a later stream-in does not take them for new.
    m_lastState = state;
}

zk_int32 MapObjTreasureBoxComponent::GetTrapBullet(zk_int32 kind) const {
    if (kind < 1 || kind > kTrapKinds) return 0;
    // Kind 1 is read at byte 4 and kind 5 at byte 20.
    const zk_size_t at = kFirstBulletAt + 4 * static_cast<zk_size_t>(kind - 1);
    return m_treasureRow.Holds(at, 4) ? static_cast<zk_int32>(m_treasureRow.U32(at)) : 0;
}

zk_float32 MapObjTreasureBoxComponent::GetTrapWeight(zk_int32 kind, zk_int32 v) const {
    // A kind without a bullet weighs nothing, so the draw cannot pick it.
    if (GetTrapBullet(kind) == 0) return 0.0f;
    MapObjLotPackServices& services = MapObjLotPacks::GetServices();
    const zk_float32 lo =
        static_cast<zk_float32>(services.GetCommonInt(MapObjTreasureBoxDetail::kWeightInts[kind - 1][0]));
    const zk_float32 hi =
        static_cast<zk_float32>(services.GetCommonInt(MapObjTreasureBoxDetail::kWeightInts[kind - 1][1]));
    // Status 1 gives the low weight and 99 the high one. With 10 and 30 as the two ends, status 50
    // gives a step of 0.5, 20 percent and a weight of 0.2. Values outside 1 to 99 run on past the
    // ends, as nothing clamps them.
    const zk_float32 step = static_cast<zk_float32>(v - 1) / 98.0f;
    const zk_float32 percent = step * (hi - lo) + lo;
    return percent * 0.01f;
}

void MapObjTreasureBoxComponent::ChooseTrapKind() {
    MapObjLotPackServices& services = MapObjLotPacks::GetServices();
    // Online, the side with this flag set draws nothing and requests no state, so two sides do not
    // draw different kinds.
    if (services.IsOnlineSetUp() && services.GetGameManagerFlag()) return;
    const zk_int32 v = services.GetPlayerStatusValue(kTrapStatusIndex);
    zk_int32 kind = 0;
    bool anyTrap = false;
    for (zk_int32 k = 1; k <= kTrapKinds; ++k) anyTrap = anyTrap || GetTrapBullet(k) != 0;
    if (m_instanceKind != kUntrappedKind && m_instanceKind != kSvrEventKind && anyTrap) {
        const zk_float32 r = services.NextRandomUnit();
        zk_float32 weights[kTrapKinds];
        zk_float32 sum = 0.0f;
        for (zk_int32 k = 0; k < kTrapKinds; ++k) {
            weights[k] = GetTrapWeight(k + 1, v);
            sum += weights[k];
        }
        // Scales the weights to add up to 1. Weights 0.2, 0, 0.6, 0, 0 sum to 0.8, so g is 1.25
        // and the running total goes 0.25, 0.25, 1; a draw of 0.5 picks kind 3. If the sum is
        // zero, no kind is picked and the box goes to state 20.
        const zk_float32 g = sum != 0.0f ? 1.0f / sum : 1.0f;
        zk_float32 running = 0.0f;
        for (zk_int32 k = 0; k < kTrapKinds && kind == 0; ++k) {
            running += weights[k] * g;
            if (r < running) kind = k + 1;
        }
        // Rounding can leave the running total just below 1 and a high draw above it; the first
        // kind with a positive weight is taken then.
        for (zk_int32 k = 0; k < kTrapKinds && kind == 0; ++k)
            if (weights[k] > 0.0f) kind = k + 1;
    }
    SetStateActState(static_cast<zk_uint8>(20 + kind));
}

void MapObjTreasureBoxComponent::FireTrap(zk_uint8 state) {
    const zk_int32 kind = state % 10;
    // Only kinds 1 to 4 have a trap that fires.
    const zk_int32 bullet = kind >= 1 && kind <= 4 ? GetTrapBullet(kind) : 0;
    if (bullet != 0) MapObjLotPacks::GetServices().FireBullet(GetOwner(), bullet);
}

void MapObjTreasureBoxComponent::ShowPack(bool visible) {
    if (!visible) {
        m_pack.Hide();
        return;
    }
    m_pack.Show(GetOwner());
    // The spawn point is computed at once, so a pack shown after the lid has stopped still gets
    // its position.
    if (m_pack.IsAlive()) ComputeSpawnPoint();
}

void MapObjTreasureBoxComponent::ShowPackOnOpen() {
    const bool visible = IsEntityLevelAvailable() && IsMapObjModelShown(GetOwner());
    // The lot is placed even when the box cannot be seen, and before ShowPack, which needs the
    // pack to exist. A box opened out of sight thus has its content ready for a later Show.
    SpawnItemLot();
    ShowPack(visible);
}

void MapObjTreasureBoxComponent::ShowPackUnlessTaken() {
    // Without this test, entering state 90 or 120 after the item was taken would place the lot a
    // second time.
    if (m_pack.IsTakenOrPending()) return;
    ShowPackOnOpen();
}

void MapObjTreasureBoxComponent::OnModelVisibility(bool visible) {
    ShowPack(IsEntityLevelAvailable() && visible);
}

bool MapObjTreasureBoxComponent::IsOpenedState() const {
    const zk_uint8 state = GetBoxState();
    return state != kNoState && state / 10 >= 5 && state / 10 <= 8;
}

void MapObjTreasureBoxComponent::ResetBox() {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(GetOwner())) reaction->ResetObject();
    ResetPack();
}

zk_uint8 MapObjTreasureBoxComponent::GetBoxState() const {
    const MapObjStateActComponent* stateAct = GetStateAct();
    return stateAct != nullptr && stateAct->GetCtrl() != nullptr ? GetStateActState() : kNoState;
}

void MapObjTreasureBoxComponent::PlaceLot(zk_int32 flag) {
    m_pack.Place(MapEntity::CastFrom(GetOwner()), m_instanceRow, flag, IsMapObjGimmickStateTwo());
}

void MapObjTreasureBoxComponent::ComputeSpawnPoint() {
    const MapObjStateActComponent* stateAct = GetStateAct();
    // Without a state-act component the lid counts as fully open, which gives a factor of 1.
    const zk_float32 progress = stateAct != nullptr ? stateAct->GetAnimationProgress() : 1.0f;
    m_pack.ComputeSpawnPoint(GetOwner(), MapObjTreasureBoxDetail::LidFactor(progress));
}

void ResetMapObjItem(GameEntity* entity) {
    if (entity == nullptr) return;
    if (MapObjItemDropComponent* drop = entity->FindComponent<MapObjItemDropComponent>()) drop->ResetPack();
    if (MapObjTreasureBoxComponent* box = entity->FindComponent<MapObjTreasureBoxComponent>())
        box->ResetPack();
}

void RegisterMapObjTreasureBoxComponent() {
    ZKRF::NameClass<MapObjTreasureBoxComponent>(ZKRF_NAMES("MapObjTreasureBoxComponent"));
    ZKRF::LinkBaseClass<MapObjTreasureBoxComponent, MapObjGimmickComponent>();
}
