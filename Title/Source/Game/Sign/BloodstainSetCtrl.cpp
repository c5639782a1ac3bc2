/*
 * Keeps own and others' bloodstains in two sets and remembers where the player stood. Update packs
 * the current standing place into a ring of fixed size, and GetDeathPlacement unpacks the oldest
 * entry, so the place it gives lies some way back in time. Server stains share one touch state:
 * Update passes a change to the existing ones, CreateServerBloodstain gives it to new ones. Use
 * marks a stain in m_inUse; for an own stain it can also set m_endRequest, which makes Update end
 * the use through the host, while a server stain waits for OnUseEnded.
 */
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"

#include <cmath>
#include <new>

#include "Title/Source/Game/Sign/SignSet.h"
#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

namespace BloodstainSetCtrlRules {
constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_uint32 kOwnPriority = 3;
constexpr zk_uint32 kServerPriority = 0;
constexpr zk_uint32 kServerLifetimeOffset = 224;
constexpr zk_int32 kEndReason = 3;
// The lift of a place onto the surface above it: a ray 3.0 up with this filter.
constexpr zk_uint32 kLiftFilter = 53;
constexpr zk_float32 kLiftHeight = 3.0f;
// Places are stored in steps of 1/32 unit, so 16 bits reach about 1024 units either side of the
// area origin. An offset of 10.5 packs to 336 and comes back as 10.5.
constexpr zk_float32 kPositionScale = 32.0f;
// Maps a yaw of -pi to pi onto -32767 to 32767; pi / 2 packs to 16383, as the fraction is cut off.
constexpr zk_float32 kYawScale = 32767.0f;

// The clamp comes before the cast because converting a float outside the integer type's range is
// undefined in C++. An offset of 2000 units, 64000 when scaled, is held at 32767; NaN and
// infinities become 0.
zk_int16 Pack(zk_float32 value) {
    if (!std::isfinite(value)) return 0;
    const zk_float32 clamped = value < -32768.0f ? -32768.0f : value > 32767.0f ? 32767.0f : value;
    return static_cast<zk_int16>(clamped);
}

zk_uint32 LifetimeAt(const SignWorld* world, zk_uint32 offset) {
    zk_int32 seconds = 0;
    if (world == nullptr || !world->GetNetworkParamInt(offset, &seconds) || seconds < 0) return 0;
    return static_cast<zk_uint32>(seconds);
}
}  // namespace BloodstainSetCtrlRules

BloodstainSetCtrl::BloodstainSetCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host)
    : SignSetCommonCtrl(allocator, world, host) {}

// Finalize has to run here: once the base destructor is reached, this class's version is no longer
// called and the ring would stay allocated.
BloodstainSetCtrl::~BloodstainSetCtrl() { Finalize(); }

bool BloodstainSetCtrl::Initialize() {
    if (!SignSetCommonCtrl::Initialize()) return false;
    // The own bloodstain's place comes from the ring, so a controller without it cannot work.
    const zk_size_t size = sizeof(History) + sizeof(StandEntry) * kHistoryCapacity;
    // Header and entries share one block, so the single Free in Finalize releases both.
    void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(size, 16) : nullptr;
    if (block == nullptr) {
        Finalize();
        return false;
    }
    m_history = new (block) History();
    m_history->capacity = kHistoryCapacity;
    m_history->entries = new (static_cast<zk_uint8*>(block) + sizeof(History)) StandEntry[kHistoryCapacity];
    return true;
}

void BloodstainSetCtrl::Finalize() {
    if (m_history != nullptr) {
        // m_history can only have come from m_allocator, so the allocator is not null here.
        m_allocator->Free(m_history);
        m_history = nullptr;
    }
    SignSetCommonCtrl::Finalize();
}

SignSet* BloodstainSetCtrl::CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                                      zk_uint32 lastSerial) {
    if (kind != kOwnSet && kind != kOthersSet) return nullptr;
    return SignSet::New(SignSet::kBloodstains, kind == kOwnSet, allocator, firstSerial, lastSerial, m_world, m_host);
}

void BloodstainSetCtrl::ResetSets() {
    if (m_ownSet != nullptr) m_ownSet->Reset();
    if (m_othersSet != nullptr) m_othersSet->Reset();
}

void BloodstainSetCtrl::Update(zk_float32 dt) {
    SignSetCommonCtrl::Update(dt);
    const zk_uint8 touchable = m_world != nullptr && m_world->CanStartActivity(kTouchActivity) ? 1 : 0;
    // The server stains are walked only when the answer changes, not on each Update.
    if (touchable != m_touchable) {
        std::vector<SignParam*> found;
        CollectOrigin(kSignOriginServer, -1, &found);
        // The hidden kind is never touchable.
        for (SignParam* record : found)
            if (record->GetType() != kSignTypeHiddenBloodstain) record->SetTouchable(m_host, touchable != 0);
        m_touchable = touchable;
    }
    RecordStanding();
    if (m_inUse != 0 && m_endRequest != 0 && m_host != nullptr)
        m_host->EndSignUse(m_inUse, BloodstainSetCtrlRules::kEndReason);
}

void BloodstainSetCtrl::RecordStanding() {
    SignStandingRecord standing;
    if (m_history == nullptr || m_world == nullptr || !m_world->GetStandingRecord(false, &standing)) return;
    // All bits of kStandFlags must be set. Otherwise nothing is recorded and older entries stay,
    // so the ring counts accepted places, not elapsed time.
    if ((standing.flags & kStandFlags) != kStandFlags) return;
    const zk_int32 area = m_world->FindAreaIndex(standing.mapId);
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (area < 0 || !m_world->GetAreaOrigin(area, &origin)) return;
    StandEntry entry;
    // Taken relative to the area origin, which keeps the numbers small enough for 16 bits;
    // GetDeathPlacement adds the origin back.
    entry.packed[0] = BloodstainSetCtrlRules::Pack((standing.position.x - origin.x) * BloodstainSetCtrlRules::kPositionScale);
    entry.packed[1] = BloodstainSetCtrlRules::Pack((standing.position.y - origin.y) * BloodstainSetCtrlRules::kPositionScale);
    entry.packed[2] = BloodstainSetCtrlRules::Pack((standing.position.z - origin.z) * BloodstainSetCtrlRules::kPositionScale);
    entry.packed[3] = BloodstainSetCtrlRules::Pack(standing.yaw / BloodstainSetCtrlRules::kPi *
                                                   BloodstainSetCtrlRules::kYawScale);
    entry.mapId = standing.mapId;
    History& ring = *m_history;
    // A full ring gives up its oldest entry. With capacity 4, head 0 and count 4, head becomes 1
    // and count 3, and the new entry goes to (1 + 3) % 4 = 0, the place just freed.
    if (ring.count == ring.capacity) {
        ring.head = (ring.head + 1) % ring.capacity;
        --ring.count;
    }
    ring.entries[(ring.head + ring.count) % ring.capacity] = entry;
    ++ring.count;
}

bool BloodstainSetCtrl::Use(SignHandle handle) {
    const SignParam* record = FindRecord(handle);
    if (record == nullptr) return false;
    if (record->GetOrigin() != kSignOriginOwn) {
        m_inUse = handle;
        return true;
    }
    if (m_world != nullptr && m_world->IsOnlineSetUp()) m_world->RetrieveOwnBloodstain(handle);
    // A use already running keeps its handle; otherwise the own stain is marked here, and the next
    // Update with a host asks for its end.
    if (m_inUse == 0) {
        m_endRequest = 1;
        m_inUse = handle;
    }
    return true;
}

void BloodstainSetCtrl::OnUseEnded(zk_uint32 type) {
    (void)type;
    // Both are cleared together: an m_endRequest left at 1 would end the next server stain's use
    // on the following Update. Unlike in BloodMessageSetCtrl, the type is not checked.
    m_inUse = 0;
    m_endRequest = 0;
}

BloodstainParam* BloodstainSetCtrl::CreateOwnBloodstain(zk_uint32* out, const NetSvrSignPlacement& where) {
    if (out != nullptr) *out = 0;
    if (m_ownSet == nullptr) return nullptr;
    auto* record = static_cast<BloodstainParam*>(m_ownSet->Create(kSignTypeOwnBloodstain, where, kSignOriginOwn,
                                                                  BloodstainSetCtrlRules::kOwnPriority, 0, 0,
                                                                  SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    if (out != nullptr) *out = record->handle;
    return record;
}

BloodstainParam* BloodstainSetCtrl::CreateServerBloodstain(zk_uint32* out, const NetSvrSignPlacement& where,
                                                           zk_uint32 value) {
    if (out != nullptr) *out = 0;
    if (m_othersSet == nullptr) return nullptr;
    const zk_uint32 lifetime =
        BloodstainSetCtrlRules::LifetimeAt(m_world, BloodstainSetCtrlRules::kServerLifetimeOffset);
    auto* record = static_cast<BloodstainParam*>(m_othersSet->Create(kSignTypeServerBloodstain, where,
                                                                     kSignOriginServer,
                                                                     BloodstainSetCtrlRules::kServerPriority, lifetime,
                                                                     0, SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    record->SetTouchable(m_host, m_touchable != 0);
    record->value = value;
    if (out != nullptr) *out = record->handle;
    return record;
}

BloodstainParam* BloodstainSetCtrl::CreateHiddenBloodstain(zk_uint32* out, const NetSvrSignPlacement& where,
                                                           zk_uint32 value) {
    if (out != nullptr) *out = 0;
    if (m_othersSet == nullptr) return nullptr;
    // The server origin puts hidden stains into CollectServerSigns as well; only their type tells
    // them apart. Their lifetime is 0, so the network setting does not apply.
    auto* record = static_cast<BloodstainParam*>(m_othersSet->Create(kSignTypeHiddenBloodstain, where,
                                                                     kSignOriginServer,
                                                                     BloodstainSetCtrlRules::kServerPriority, 0, 0,
                                                                     SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    record->SetTouchable(m_host, false);
    record->state &= ~SignParam::kInRangeBit;
    record->value = value;
    if (out != nullptr) *out = record->handle;
    return record;
}

void BloodstainSetCtrl::RemoveSign(BloodstainParam* record) {
    if (record == nullptr) return;
    const SignHandle handle = record->handle;
    RemoveSignRecord(record);
    if (handle == 0 || handle != m_inUse) return;
    if (m_host != nullptr) m_host->EndSignUse(handle, BloodstainSetCtrlRules::kEndReason);
    else OnUseEnded(SignHandleBits::TypeOf(handle));
}

void BloodstainSetCtrl::GetHandle(zk_uint32* out, const BloodstainParam* record) const {
    if (out != nullptr) *out = record != nullptr ? record->handle : 0;
}

void BloodstainSetCtrl::GetPlacement(NetSvrSignPlacement* out, const BloodstainParam* record) const {
    ReadPlacement(out, record);
}

zk_uint32 BloodstainSetCtrl::GetValue(const BloodstainParam* record) const {
    return record != nullptr ? record->value : 0;
}

BloodstainParam* BloodstainSetCtrl::FindSign(zk_uint32 handle) {
    return static_cast<BloodstainParam*>(FindRecord(handle));
}

void BloodstainSetCtrl::CollectServerSigns(std::vector<BloodstainParam*>* out) {
    if (out == nullptr) return;
    std::vector<SignParam*> found;
    CollectOrigin(kSignOriginServer, -1, &found);
    for (SignParam* record : found) out->push_back(static_cast<BloodstainParam*>(record));
}

void BloodstainSetCtrl::CollectHiddenBloodstainsInArea(std::vector<BloodstainParam*>* out, zk_int32 areaIndex) {
    if (out == nullptr) return;
    if (areaIndex >= 0) {
        std::vector<SignParam*> found;
        CollectOrigin(kSignOriginServer, areaIndex, &found);
        for (SignParam* record : found) out->push_back(static_cast<BloodstainParam*>(record));
    }
    // The filter runs over the whole of out, including what the caller passed in. With a negative
    // area nothing is added and the call only reduces the list to its hidden stains.
    std::erase_if(*out, [](const BloodstainParam* record) {
        return record == nullptr || record->GetType() != kSignTypeHiddenBloodstain;
    });
}

// out is reset first, so a failed lookup returns with the default placement.
void BloodstainSetCtrl::GetDeathPlacement(NetSvrSignPlacement* out) {
    if (out == nullptr) return;
    *out = NetSvrSignPlacement{};
    if (m_world == nullptr || !m_world->HasPlayerData()) return;
    zk_int32 mapId = -1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    // With an empty ring or the game flag set, the saved position serves instead.
    if (m_history != nullptr && m_history->count > 0 && !m_world->GetGameFlag6()) {
        const StandEntry& oldest = m_history->entries[m_history->head];
        const zk_int32 area = m_world->FindAreaIndex(oldest.mapId);
        Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
        if (area < 0 || !m_world->GetAreaOrigin(area, &origin)) return;
        mapId = oldest.mapId;
        position = Vector4{oldest.packed[0] / BloodstainSetCtrlRules::kPositionScale + origin.x,
                           oldest.packed[1] / BloodstainSetCtrlRules::kPositionScale + origin.y,
                           oldest.packed[2] / BloodstainSetCtrlRules::kPositionScale + origin.z, 1.0f};
        yaw = oldest.packed[3] / BloodstainSetCtrlRules::kYawScale * BloodstainSetCtrlRules::kPi;
        // The packed place may lie just under the floor; it rises onto the surface above it.
        SignRayHit hit;
        // Pack cuts towards zero, so a height of 2.02 above the origin packs to 64 and returns as
        // 2.0, slightly too low. The ray runs from there to 3.0 above; a hit at fraction 0.1 lifts
        // the place by 0.3, and no hit leaves it.
        const Vector4 up{position.x, position.y + BloodstainSetCtrlRules::kLiftHeight, position.z, 1.0f};
        if (m_world->HasHitQuery() && m_world->CastRay(position, up, BloodstainSetCtrlRules::kLiftFilter, &hit) &&
            hit.fraction > 0.0f && hit.fraction <= 1.0f)
            position.y += BloodstainSetCtrlRules::kLiftHeight * hit.fraction;
    } else {
        if (!m_world->GetSavedPosition(&mapId, &position, &yaw)) return;
    }
    // Both branches leave a position that still includes the area origin, so it is looked up for
    // the final map and subtracted below.
    const zk_int32 area = m_world->FindAreaIndex(mapId);
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (area < 0 || !m_world->GetAreaOrigin(area, &origin)) return;
    out->mapId = mapId;
    out->x = position.x - origin.x;
    out->y = position.y - origin.y;
    out->z = position.z - origin.z;
    out->yaw = yaw;
    // x, y and z of out have to be set before this, as the cell is looked up by the position
    // within the area.
    out->cellId = m_world->GetCellId(mapId, Vector4{out->x, out->y, out->z, 1.0f});
}
