/*
 * Keeps blood messages in two sets, own and others', and runs one message use at a time. A Create
 * method takes a record from its set, fills in content and values and hands out the handle; Use
 * looks that handle up and opens the window that fits the record's origin. m_inUse holds the
 * handle until OnUseEnded clears it: Update asks the host to end the use once the window is
 * closed, and RemoveSign when the message itself goes. Update also probes for a place to write and
 * keeps the last good one for GetWritePlacement.
 */
#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"

#include "Title/Source/Game/Sign/SignSet.h"
#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

namespace BloodMessageSetCtrlRules {
constexpr zk_uint32 kDeveloperPriority = 2;
constexpr zk_uint32 kOwnPriority = 3;
constexpr zk_uint32 kServerPriority = 0;
constexpr zk_uint32 kServerLifetimeOffset = 160;
constexpr zk_int32 kEndReason = 3;
constexpr const zk_wchar* kNoText = u"???";

// A lifetime read from the network parameter block; 0 (never expires) without the block.
zk_uint32 LifetimeAt(const SignWorld* world, zk_uint32 offset) {
    zk_int32 seconds = 0;
    // A negative setting counts as no expiry too; cast as it is, -1 would become a lifetime of
    // 4294967295 seconds.
    if (world == nullptr || !world->GetNetworkParamInt(offset, &seconds) || seconds < 0) return 0;
    return static_cast<zk_uint32>(seconds);
}

// Reads the world without a null check, so callers test it first. Modes 1 to 3 count as open, 0
// and 4 as closed.
bool IsWindowOpen(const SignWorld* world) {
    const zk_int32 mode = world->GetMessageWindowMode();
    return mode >= 1 && mode <= 3;
}
}  // namespace BloodMessageSetCtrlRules

BloodMessageSetCtrl::BloodMessageSetCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host)
    : SignSetCommonCtrl(allocator, world, host) {}

BloodMessageSetCtrl::~BloodMessageSetCtrl() { Finalize(); }

SignSet* BloodMessageSetCtrl::CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                                        zk_uint32 lastSerial) {
    if (kind != kOwnSet && kind != kOthersSet) return nullptr;
    return SignSet::New(SignSet::kBloodMessages, kind == kOwnSet, allocator, firstSerial, lastSerial, m_world, m_host);
}

// With m_probeValid cleared, GetWritePlacement fails until a later probe succeeds, so a place from
// before the reset is not handed out.
void BloodMessageSetCtrl::ResetSets() {
    m_probeValid = false;
    if (m_ownSet != nullptr) m_ownSet->Reset();
    if (m_othersSet != nullptr) m_othersSet->Reset();
}

void BloodMessageSetCtrl::Update(zk_float32 dt) {
    SignSetCommonCtrl::Update(dt);
    RunProbe(false);
    // The closing of the window is noticed by polling its mode. Without a front end there is no
    // mode to ask, and the use is left standing.
    if (m_inUse != 0 && m_world != nullptr && m_world->HasFrontEnd() &&
        !BloodMessageSetCtrlRules::IsWindowOpen(m_world) && m_host != nullptr)
        m_host->EndSignUse(m_inUse, BloodMessageSetCtrlRules::kEndReason);
}

void BloodMessageSetCtrl::RunProbe(bool forced) {
    NetSvrSignPlacement placement;
    zk_uint32 floor = 0;
    // The result goes to locals first, so a failed probe leaves the last good place, its floor and
    // m_probeValid as they were.
    if (!ProbePlacement(forced, kWriteFlags, &placement, &floor)) return;
    m_probe = placement;
    m_probeFloor = floor;
    m_probeValid = true;
}

bool BloodMessageSetCtrl::Use(SignHandle handle) {
    BloodMessageParam* record = FindSign(handle);
    if (record == nullptr || m_world == nullptr || !m_world->HasFrontEnd()) return false;
    switch (record->GetOrigin()) {
        case kSignOriginGame: {
            // The record keeps an area index, so the map id is looked up from it; template1 holds
            // the table index stored by CreateDeveloperMessage.
            const zk_int32 mapId = m_world->GetAreaMapId(record->GetAreaIndex());
            const zk_wchar* text = m_world->GetMapMessageText(mapId, record->content.template1);
            m_world->OpenPlainMessageWindow(text != nullptr ? text : BloodMessageSetCtrlRules::kNoText);
            break;
        }
        case kSignOriginOwn: {
            if (!m_world->IsOnlineSetUp()) return false;
            zk_uint32 entryHandle = 0;
            zk_uint32 messageId = 0;
            bool found = false;
            // found is tested before the next entry is read; in the other order messageId would be
            // overwritten by the entry after the match. Without a match the loop ends when
            // GetOwnMessageEntry returns false.
            for (zk_int32 i = 0; !found && m_world->GetOwnMessageEntry(i, &entryHandle, &messageId); ++i)
                found = entryHandle == record->handle;
            if (!found) return false;
            m_world->OpenOwnMessageWindow(m_world->BuildMessageText(record->content), messageId, record->secondValue);
            break;
        }
        default:
            m_world->OpenMessageWindow(m_world->BuildMessageText(record->content), record->firstValue,
                                       record->secondValue);
            break;
    }
    m_inUse = handle;
    return true;
}

void BloodMessageSetCtrl::OnUseEnded(zk_uint32 type) {
    if (m_world == nullptr || !m_world->HasFrontEnd()) return;
    // The caller names a type, not a handle, so the types are compared: the end of an own
    // message's use does not close the window of another's message.
    if (m_inUse == 0 || SignHandleBits::TypeOf(m_inUse) != type) return;
    if (BloodMessageSetCtrlRules::IsWindowOpen(m_world)) m_world->CloseMessageWindow();
    m_inUse = 0;
}

BloodMessageParam* BloodMessageSetCtrl::CreateDeveloperMessage(zk_uint32* out, const NetSvrSignPlacement& where,
                                                               zk_uint32 group, zk_int32 messageId) {
    if (out != nullptr) *out = 0;
    if (m_othersSet == nullptr) return nullptr;
    // A message id the table lacks still makes a message; its use shows the no-text mark.
    const zk_int32 index = m_world != nullptr ? m_world->FindMapMessageIndex(where.mapId, messageId) : -1;
    auto* record = static_cast<BloodMessageParam*>(m_othersSet->Create(
        kSignTypeMessage, where, kSignOriginGame, BloodMessageSetCtrlRules::kDeveloperPriority, 0, group,
        SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    record->content = PlayerMessageContent{};
    // Use hands this index to GetMapMessageText. The -1 of a missing entry or a null world
    // survives the narrowing to 16 bits.
    record->content.template1 = static_cast<zk_int16>(index);
    record->firstValue = 0;
    record->secondValue = 0;
    if (out != nullptr) *out = record->handle;
    return record;
}

BloodMessageParam* BloodMessageSetCtrl::CreateOwnMessage(zk_uint32* out, const NetSvrSignPlacement& where,
                                                         const PlayerMessageContent& content, zk_uint32 secondValue) {
    if (out != nullptr) *out = 0;
    if (m_ownSet == nullptr) return nullptr;
    // The 0 after the priority is the lifetime: own messages do not take the network setting that
    // server messages use.
    auto* record = static_cast<BloodMessageParam*>(m_ownSet->Create(kSignTypeOwnMessage, where, kSignOriginOwn,
                                                                    BloodMessageSetCtrlRules::kOwnPriority, 0, 0,
                                                                    SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    record->content = content;
    record->firstValue = 0;
    record->secondValue = secondValue;
    if (out != nullptr) *out = record->handle;
    return record;
}

BloodMessageParam* BloodMessageSetCtrl::CreateServerMessage(zk_uint32* out, const NetSvrSignPlacement& where,
                                                            zk_uint32 firstValue, zk_uint32 secondValue,
                                                            const PlayerMessageContent& content) {
    if (out != nullptr) *out = 0;
    if (m_othersSet == nullptr) return nullptr;
    const zk_uint32 lifetime =
        BloodMessageSetCtrlRules::LifetimeAt(m_world, BloodMessageSetCtrlRules::kServerLifetimeOffset);
    auto* record = static_cast<BloodMessageParam*>(m_othersSet->Create(kSignTypeMessage, where, kSignOriginServer,
                                                                       BloodMessageSetCtrlRules::kServerPriority,
                                                                       lifetime, 0, SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    record->content = content;
    record->firstValue = firstValue;
    record->secondValue = secondValue;
    if (out != nullptr) *out = record->handle;
    return record;
}

bool BloodMessageSetCtrl::IsEnabled(const BloodMessageParam* record) const {
    return record != nullptr && record->IsEnabled();
}

void BloodMessageSetCtrl::SetEnabled(BloodMessageParam* record, bool on) {
    if (record != nullptr) record->SetShown(1, on);
}

void BloodMessageSetCtrl::RemoveSign(BloodMessageParam* record) {
    if (record == nullptr) return;
    // Copied now, because the record is not to be read once RemoveSignRecord has taken it.
    const SignHandle handle = record->handle;
    RemoveSignRecord(record);
    // m_inUse is 0 when nothing is in use, so a zero handle is ruled out first or it would match
    // the idle state.
    if (handle == 0 || handle != m_inUse) return;
    if (m_host != nullptr) m_host->EndSignUse(handle, BloodMessageSetCtrlRules::kEndReason);
    else OnUseEnded(SignHandleBits::TypeOf(handle));
}

void BloodMessageSetCtrl::GetHandle(zk_uint32* out, const BloodMessageParam* record) const {
    if (out != nullptr) *out = record != nullptr ? record->handle : 0;
}

zk_uint32 BloodMessageSetCtrl::GetFirstValue(const BloodMessageParam* record) const {
    return record != nullptr ? record->firstValue : 0;
}

zk_uint32 BloodMessageSetCtrl::GetSecondValue(const BloodMessageParam* record) const {
    return record != nullptr ? record->secondValue : 0;
}

void BloodMessageSetCtrl::SetSecondValue(BloodMessageParam* record, zk_uint32 value) {
    if (record != nullptr) record->secondValue = value;
}

void BloodMessageSetCtrl::GetPlacement(NetSvrSignPlacement* out, const BloodMessageParam* record) const {
    ReadPlacement(out, record);
}

zk_uint8 BloodMessageSetCtrl::GetFloorIndex(const BloodMessageParam* record) const {
    // The floor index sits in state from bit kFloorShift upwards; the cast keeps eight bits of it.
    return record != nullptr ? static_cast<zk_uint8>(record->state >> SignParam::kFloorShift) : 0;
}

void BloodMessageSetCtrl::GetMessageContent(PlayerMessageContent* out, const BloodMessageParam* record) const {
    if (out != nullptr) *out = record != nullptr ? record->content : PlayerMessageContent{};
}

BloodMessageParam* BloodMessageSetCtrl::FindSign(zk_uint32 handle) {
    return static_cast<BloodMessageParam*>(FindRecord(handle));
}

void BloodMessageSetCtrl::CollectServerSigns(std::vector<BloodMessageParam*>* out) {
    if (out == nullptr) return;
    std::vector<SignParam*> found;
    // The -1 sets no area limit. Developer messages share the others' set but have the game
    // origin, so they are not collected.
    CollectOrigin(kSignOriginServer, -1, &found);
    out->reserve(out->size() + found.size());
    for (SignParam* record : found) out->push_back(static_cast<BloodMessageParam*>(record));
}

// Fails until a probe has succeeded since the last ResetSets. The forced probe then tries to
// refresh the place; when it fails, the stored one is still returned.
bool BloodMessageSetCtrl::GetWritePlacement(NetSvrSignPlacement* out, zk_uint32* floorIndex) {
    if (!m_probeValid) return false;
    RunProbe(true);
    if (out != nullptr) *out = m_probe;
    // The index lies above the low ten bits of the probed floor value: 5121 >> 10 gives 5.
    if (floorIndex != nullptr) *floorIndex = m_probeFloor >> 10;
    return true;
}
