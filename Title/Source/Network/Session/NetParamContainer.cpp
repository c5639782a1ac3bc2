/*
 * Keeps references to four parameter files and answers look-ups from their memory. LoadTables
 * requests the files and then waits for them; a look-up goes through View, which accepts only a
 * loaded file, finds the row by id and pairs it with its byte count. Field readers test that count
 * before touching data, so a missing file, row or field ends in a fallback value. The static
 * readers start from row 0 of the network table and also accept a null container.
 */
#include "Title/Source/Network/Session/NetParamContainer.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"

namespace NetParamContainerDetail {

// Indexed by the Table enum, so the order here must follow it; a swapped pair would make look-ups
// read one table with the offsets of another.
const zk_wchar* const kTablePaths[NetParamContainer::kTableCount] = {
    u"param:/NetworkParam.param",
    u"param:/NetworkAreaParam.param",
    u"param:/OnlineEventParam.param",
    u"param:/NetworkMessageParam.param",
};

void WriteLine(const char* line) { ZKKR::TraceWithCategory("NetParamContainer", "%s", line); }

bool ValidTable(zk_int32 table) { return table >= 0 && table < NetParamContainer::kTableCount; }

// Turns a null container into an empty row, so the static readers need no null test of their own.
NetParamRow CurrentRow(const NetParamContainer* params) {
    return params != nullptr ? params->GetCurrentParam() : NetParamRow();
}

}  // namespace NetParamContainerDetail

// ---- NetParamRow ------------------------------------------------------------------------------

zk_uint8 NetParamRow::U8(zk_size_t offset, zk_uint8 fallback) const {
    return Holds(offset, 1) ? data[offset] : fallback;
}

zk_uint16 NetParamRow::U16(zk_size_t offset, zk_uint16 fallback) const {
    return Holds(offset, 2) ? ZKUT::LoadLittleEndian16(data + offset) : fallback;
}

zk_uint32 NetParamRow::U32(zk_size_t offset, zk_uint32 fallback) const {
    // The field must fit entirely: at offset 8 in a row of 10 bytes only 2 remain, so the fallback
    // is returned rather than a partial value.
    return Holds(offset, 4) ? ZKUT::LoadLittleEndian32(data + offset) : fallback;
}

zk_float32 NetParamRow::F32(zk_size_t offset, zk_float32 fallback) const {
    if (!Holds(offset, 4)) return fallback;
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(data + offset);
    zk_float32 value;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules; a cast to
    // float would convert the integer's value instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- NetParamContainer ------------------------------------------------------------------------

const zk_wchar* NetParamContainer::GetTablePath(zk_int32 table) {
    return NetParamContainerDetail::ValidTable(table) ? NetParamContainerDetail::kTablePaths[table] : nullptr;
}

zk_uint32 NetParamContainer::AreaRowIdOfMap(zk_uint32 mapId) {
    // 0x0A010200 gives 10010200. The mapping is reversible only while the lower three bytes stay
    // below 100: a third byte of 100 carries into the next pair, so 0x0A016400 gives 10020000, the
    // same as 0x0A020000.
    return (mapId >> 24) * 1000000u + ((mapId >> 16) & 0xFFu) * 10000u + ((mapId >> 8) & 0xFFu) * 100u +
           (mapId & 0xFFu);
}

zk_uint32 NetParamContainer::MapIdOfAreaRow(zk_uint32 rowId) {
    // 10010200 splits into 10, 1, 2 and 0 and becomes 0x0A010200. The first part is not reduced,
    // so ids from 256000000 up lose its high bits in the shift.
    const zk_uint32 aa = rowId / 1000000u;
    const zk_uint32 bb = rowId / 10000u % 100u;
    const zk_uint32 cc = rowId / 100u % 100u;
    const zk_uint32 dd = rowId % 100u;
    return aa << 24 | bb << 16 | cc << 8 | dd;
}

NetParamContainer::NetParamContainer() { ReleaseAll(); }

NetParamContainer::~NetParamContainer() {
    ReleaseAll();
    m_loaded = false;
}

bool NetParamContainer::Load(AppResourceManagerBase* resources) {
    // Set whether or not any file arrives: the flag records that Load was called, and View decides
    // for each table whether it can be read.
    m_loaded = true;
    LoadTables(resources);
    return true;
}

void NetParamContainer::LoadTables(AppResourceManagerBase* resources) {
    ReleaseAll();
    if (resources == nullptr) return;
    // All four are requested before the first wait, so no request is held back by the wait for an
    // earlier file.
    for (zk_int32 i = 0; i < kTableCount; ++i)
        m_tables[i].Assign(resources->GetParamFileResourceObject(NetParamContainerDetail::kTablePaths[i],
                                                                 GetHeapAllocator(kParamHeapId), 0));
    // Holding a table requested its read; the game waits here for all four so that the first
    // multiplay step finds its parameters.
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        // The outcome of the wait is not used: a file that is not loaded by then simply reads as
        // empty. With the limit applying to one file at a time, the four waits can add up to 80
        // seconds.
        if (auto* file = static_cast<ParamFileResourceObject*>(m_tables[i].Get()))
            AppResourceManagerBase::WaitForRead(file, AppResourceManagerBase::GetServicePoll(),
                                                kLoadWaitMilliseconds, &NetParamContainerDetail::WriteLine);
    }
}

void NetParamContainer::ReleaseAll() {
    // The loaded flag is left alone; later look-ups find no resource and answer empty rows.
    for (ResourceObjectRef& table : m_tables) table.Reset();
}

ParamFileResourceObject* NetParamContainer::GetResource(zk_int32 table) const {
    // The downcast relies on LoadTables being the one place that fills these references, with
    // parameter files only.
    return NetParamContainerDetail::ValidTable(table) ? static_cast<ParamFileResourceObject*>(m_tables[table].Get())
                                                      : nullptr;
}

bool NetParamContainer::IsTableUsable(zk_int32 table) const { return View(table).IsLoaded(); }

ResourceLoadCount NetParamContainer::GetTableCount() const {
    ResourceLoadCount count;
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        // A table that is not held cannot be usable, so loaded never exceeds asked; the difference
        // is the held tables that cannot be read.
        if (m_tables[i].Get() == nullptr) continue;
        ++count.asked;
        if (IsTableUsable(i)) ++count.loaded;
    }
    return count;
}

ParamTable NetParamContainer::View(zk_int32 table) const {
    const ParamFileResourceObject* file = GetResource(table);
    // The state is tested at each look-up and not remembered, so a file that finishes after its
    // wait ran out becomes usable without another Load.
    if (file == nullptr || file->GetLoadState() != kResourceLoadLoaded) return ParamTable();
    const Memory& block = file->GetMemory();
    // A loaded table has passed the image check of its resource; the size keeps every look-up
    // and row bound inside it.
    if (block.GetData() == nullptr || block.GetSize() < ParamTable::kHeaderSize) return ParamTable();
    return ParamTable(block.GetData(), block.GetSize());
}

NetParamRow NetParamContainer::RowOf(const ParamTable& table, const void* row) const {
    NetParamRow out;
    if (row == nullptr) return out;
    // The row points into the table's memory and holds no reference to it, so it must not be kept
    // across ReleaseAll or another load.
    out.data = static_cast<const zk_uint8*>(row);
    out.size = table.GetRowBytes(row);
    return out;
}

NetParamRow NetParamContainer::FindRow(zk_int32 table, zk_uint32 id) const {
    const ParamTable view = View(table);
    return view.IsLoaded() ? RowOf(view, view.FindRow(id)) : NetParamRow();
}

NetParamRow NetParamContainer::GetCurrentParam() const {
    return m_loaded ? FindRow(kNetworkParam, 0) : NetParamRow();
}

NetParamRow NetParamContainer::GetAreaParam(zk_uint32 mapId) const {
    if (!m_loaded) return NetParamRow();
    const ParamTable view = View(kNetworkAreaParam);
    if (!view.IsLoaded()) return NetParamRow();
    const void* row = view.FindRow(AreaRowIdOfMap(mapId));
    // A map without its own row shares the row of id 0. If that is missing too, RowOf turns the
    // null into an empty row.
    if (row == nullptr) row = view.FindRow(0);
    return RowOf(view, row);
}

NetOnlineEventRecord NetParamContainer::GetParamRecord() const {
    NetOnlineEventRecord record;
    const NetParamRow row = FindRow(kOnlineEventParam, 0);
    // The copy is limited by both sizes: a row of 12 bytes fills the first 12 and leaves the last
    // 4 at zero.
    if (!row.IsEmpty()) std::memcpy(record.bytes, row.data, row.size < sizeof record.bytes ? row.size : sizeof record.bytes);
    return record;
}

NetMessageIdRow NetParamContainer::GetMessageRow(zk_uint32 notice) const {
    NetMessageIdRow ids;
    const NetParamRow row = FindRow(kNetworkMessageParam, notice);
    // Each column is bounded separately, so a row of 80 bytes fills ids 0 to 19 and leaves 20 and
    // 21 at 0.
    for (zk_int32 i = 0; i < NetMessageIdRow::kColumnCount; ++i) ids.ids[i] = row.U32(static_cast<zk_size_t>(i) * 4, 0);
    return ids;
}

void NetParamContainer::ListAreaMapIds(std::vector<zk_uint32>& out) const {
    const ParamTable view = View(kNetworkAreaParam);
    if (!view.IsLoaded()) return;
    const zk_int32 rows = view.GetRowCount();
    // One less for the row of id 0, which is skipped below. The guard keeps an empty table from
    // turning -1 into a huge unsigned size.
    if (rows > 1) out.reserve(out.size() + static_cast<zk_size_t>(rows - 1));
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = view.GetRow(i);
        // Id 0 is the fallback row of GetAreaParam and stands for no particular map.
        if (row.IsEmpty() || row.id == 0) continue;
        out.push_back(MapIdOfAreaRow(row.id));
    }
}

zk_float32 NetParamContainer::ReadHostJoinTimeout(const NetParamContainer* params) {
    return NetParamContainerDetail::CurrentRow(params).F32(kHostJoinTimeoutOffset, kDefaultHostJoinTimeout);
}

zk_uint8 NetParamContainer::ReadHostSetupWait(const NetParamContainer* params) {
    // This byte and the next two lie inside the penalty block's range, at its bytes 25 to 27, but
    // are read on their own: a row of 406 bytes has this field, while the two after it fall back
    // to 5 and 30.
    return NetParamContainerDetail::CurrentRow(params).U8(kHostSetupWaitOffset, kDefaultHostSetupWait);
}

zk_uint8 NetParamContainer::ReadGuestMessageTime(const NetParamContainer* params) {
    return NetParamContainerDetail::CurrentRow(params).U8(kGuestMessageTimeOffset, kDefaultGuestMessageTime);
}

zk_uint8 NetParamContainer::ReadMemberWait(const NetParamContainer* params) {
    return NetParamContainerDetail::CurrentRow(params).U8(kMemberWaitOffset, kDefaultMemberWait);
}

NetPenaltyParams NetParamContainer::ReadPenaltyParams(const NetParamContainer* params) {
    NetPenaltyParams penalty;
    const NetParamRow row = NetParamContainerDetail::CurrentRow(params);
    // The block is taken whole or not at all: a row cut inside it has no penalty parameters.
    if (!row.Holds(kPenaltyBlockOffset, kPenaltyBlockSize)) return penalty;
    // The row is known to own at least 436 bytes here, so the zero fallbacks of these reads do not
    // come into play.
    penalty.signOutPoints = row.U16(kPenaltyBlockOffset + kPenaltySignOutPointsOffset, 0);
    penalty.dropOutPoints = row.U16(kPenaltyBlockOffset + kPenaltyDropOutPointsOffset, 0);
    penalty.threshold = row.U16(kPenaltyBlockOffset + kPenaltyThresholdOffset, 0);
    penalty.duration = row.F32(kPenaltyBlockOffset + kPenaltyDurationOffset, 0.0f);
    return penalty;
}

// The array reference fixes the caller's buffer at exactly the block size, and both branches fill
// all of it.
void NetParamContainer::ReadPenaltyBlock(const NetParamContainer* params, zk_uint8 (&out)[kPenaltyBlockSize]) {
    const NetParamRow row = NetParamContainerDetail::CurrentRow(params);
    if (row.Holds(kPenaltyBlockOffset, kPenaltyBlockSize))
        std::memcpy(out, row.data + kPenaltyBlockOffset, kPenaltyBlockSize);
    else
        std::memset(out, 0, kPenaltyBlockSize);
}

bool NetParamContainer::ReadTimeMultiplier(const NetParamContainer* params, zk_int32 type, zk_float32* out) {
    const NetMultiplayTypeRow* typeRow = NetMultiplayTypeTable::Find(type);
    if (typeRow == nullptr || out == nullptr) return false;
    zk_size_t offset = 0;
    // Tested before the category, so a type with 2 in this column uses the multiplier at 80 even
    // when its category has one of its own.
    if (typeRow->columns[NetMultiplayTypeRow::kMultiplierKind] == 2) {
        offset = kMultiplierKind2Offset;
    } else {
        switch (typeRow->Category()) {
            case 2:
            case 3:
                offset = kMultiplierCategory2And3Offset;
                break;
            case 4:
            case 5:
            case 6:
                offset = kMultiplierCategory4To6Offset;
                break;
            case 11:
                offset = kMultiplierCategory11Offset;
                break;
            // Other categories need no parameters, so this succeeds even with a null container.
            default:
                *out = 1.0f;
                return true;
        }
    }
    const NetParamRow row = NetParamContainerDetail::CurrentRow(params);
    // Reports a missing field instead of substituting 1, so the caller can tell the two apart. A
    // row of 80 bytes holds the multiplier at 76 but not the one at 80.
    if (!row.Holds(offset, 4)) return false;
    *out = row.F32(offset, 1.0f);
    return true;
}
