#include "Title/Source/Game/World/CheckedParamTable.h"

#include <cstdio>

#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/App/AppLog.h"

void CheckedParamTable::Hold(ParamFileResourceObject* resource) {
    m_resource.Assign(resource);
    // The table is being (re)loaded: its bytes are checked again at the next view, even when they
    // arrive in the block the old ones used.
    m_checkedData = nullptr;
    m_checkedSize = 0;
    m_checkedRows = 0;
    m_accepted = false;
}

ParamFileResourceObject* CheckedParamTable::GetResource() const {
    return dynamic_cast<ParamFileResourceObject*>(m_resource.Get());
}

ParamTable CheckedParamTable::View() const {
    const ParamFileResourceObject* resource = GetResource();
    if (resource == nullptr || resource->GetLoadState() != kResourceLoadLoaded) return ParamTable();
    const void* data = resource->GetMemory().GetData();
    const zk_size_t size = resource->GetMemory().GetSize();
    if (data == nullptr || size == 0) return ParamTable();
    const zk_uint16 rows = ParamTable(data, size).GetRowCount();
    if (data != m_checkedData || size != m_checkedSize || rows != m_checkedRows) {
        m_checkedData = data;
        m_checkedSize = size;
        m_checkedRows = rows;
        m_accepted = m_rowSize == 0 ? ParamTable::CheckImage(data, size)
                                    : ParamTable::CheckRowSize(data, size, m_rowSize);
        if (!m_accepted) {
            char line[192];
            std::snprintf(line, sizeof(line),
                          "%s: %s refused: a row is shorter than %u bytes or the table is malformed", m_owner,
                          m_name, static_cast<unsigned>(m_rowSize));
            AppLog::Line(line);
        }
    }
    return m_accepted ? ParamTable(data, size) : ParamTable();
}

const void* CheckedParamTable::FindRow(zk_uint32 id) const {
    const ParamTable table = View();
    const void* row = table.IsLoaded() ? table.FindRow(id) : nullptr;
    if (row == nullptr) return nullptr;
    // Every row handed out holds its bytes inside the image, also when new bytes were written into
    // the block the checked ones used without the view noticing.
    const zk_size_t offset = static_cast<zk_size_t>(static_cast<const zk_uint8*>(row) - table.GetData());
    const zk_size_t needed = m_rowSize == 0 ? 1 : m_rowSize;
    return offset <= table.GetSize() && needed <= table.GetSize() - offset ? row : nullptr;
}
