/*
 * Decides whether a parameter table's bytes may be read at fixed row offsets, and hands out tables
 * and rows only after that check. A view starts from the held resource, stops unless it is loaded,
 * and asks the row check, which reuses its verdict while the file's generation stays the same. Row
 * look-ups go through the view and then through a bounds test on the row itself. The verdict is
 * mutable state, so const queries can run the check and write to the log.
 */
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

#include <cstdio>

#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/AppLog.h"

ParamTable ParamRowCheck::Check(const ParamFileResourceObject* file, zk_size_t rowSize, const char* owner,
                                const char* name) {
    const void* data = file != nullptr ? file->GetMemory().GetData() : nullptr;
    const zk_size_t size = data != nullptr ? file->GetMemory().GetSize() : 0;
    if (data == nullptr || size == 0) return ParamTable();
    // The generation changes with every read, unload and patch in place: a table reloaded into the
    // block its old bytes used, or patched there, keeps its address but not its generation.
    if (!m_checked || m_generation != file->GetGeneration()) {
        m_generation = file->GetGeneration();
        // A refusal is remembered like a pass, so later calls with the same generation answer the
        // empty view without another check or log line.
        m_checked = true;
        m_accepted =
            rowSize == 0 ? ParamTable::CheckImage(data, size) : ParamTable::CheckRowSize(data, size, rowSize);
        if (!m_accepted) {
            char line[192];
            std::snprintf(line, sizeof(line),
                          "%s: %s refused: a row is shorter than %u bytes or the table is malformed", owner,
                          name, static_cast<unsigned>(rowSize));
            AppLog::Line(line);
        }
    }
    return m_accepted ? ParamTable(data, size) : ParamTable();
}

const void* ParamRowCheck::Bound(const ParamTable& table, const void* row, zk_size_t rowSize) {
    if (row == nullptr || table.GetData() == nullptr) return nullptr;
    const zk_uint8* at = static_cast<const zk_uint8*>(row);
    // A row below the image has to be turned away before the subtraction: the negative difference
    // would become a huge unsigned offset.
    if (at < table.GetData()) return nullptr;
    const zk_size_t offset = static_cast<zk_size_t>(at - table.GetData());
    const zk_size_t needed = rowSize == 0 ? 1 : rowSize;
    // Subtracting from the size avoids the overflow that offset + needed could have. In a 100-byte
    // image with 16-byte rows, offset 84 passes (16 <= 16) and offset 90 fails (16 > 10).
    return offset <= table.GetSize() && needed <= table.GetSize() - offset ? row : nullptr;
}

void CheckedParamTable::Hold(ParamFileResourceObject* resource) {
    m_resource.Assign(resource);
    // The table is being (re)loaded: its bytes are checked again at the next view.
    m_check.Reset();
}

ParamFileResourceObject* CheckedParamTable::GetResource() const {
    // Hold takes nothing but parameter-file resources.
    return static_cast<ParamFileResourceObject*>(m_resource.Get());
}

ResourceLoadCount CheckedParamTable::Count(const CheckedParamTable* tables, zk_int32 count) {
    ResourceLoadCount result;
    for (zk_int32 i = 0; i < count; ++i) {
        if (!tables[i].IsHeld()) continue;
        ++result.asked;
        // IsAccepted goes through View, so counting can run a pending check and log its refusal.
        if (tables[i].IsAccepted()) ++result.loaded;
    }
    return result;
}

ParamTable CheckedParamTable::View() const {
    const ParamFileResourceObject* resource = GetResource();
    if (resource == nullptr || resource->GetLoadState() != kResourceLoadLoaded) return ParamTable();
    return m_check.Check(resource, m_rowSize, m_owner, m_name);
}

const void* CheckedParamTable::FindRow(zk_uint32 id) const {
    const ParamTable table = View();
    return table.IsLoaded() ? ParamRowCheck::Bound(table, table.FindRow(id), m_rowSize) : nullptr;
}

const void* CheckedParamTable::GetFirstRow() const {
    const ParamTable table = View();
    return table.GetRowCount() > 0 ? ParamRowCheck::Bound(table, table.GetRow(0).data, m_rowSize) : nullptr;
}
