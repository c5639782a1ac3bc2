#include "Title/Source/Game/World/CheckedParamTable.h"

#include <cstdio>

#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/App/AppLog.h"

void CheckedParamTable::Hold(ParamFileResourceObject* resource) {
    m_resource.Assign(resource);
    if (resource != nullptr) return;
    m_checkedData = nullptr;
    m_checkedSize = 0;
    m_accepted = false;
}

ParamFileResourceObject* CheckedParamTable::GetResource() const {
    return dynamic_cast<ParamFileResourceObject*>(m_resource.Get());
}

ParamTable CheckedParamTable::View() const {
    const ParamFileResourceObject* resource = GetResource();
    if (resource == nullptr) return ParamTable();
    const void* data = resource->GetMemory().GetData();
    const zk_size_t size = resource->GetMemory().GetSize();
    if (data == nullptr || size == 0) return ParamTable();
    if (data != m_checkedData || size != m_checkedSize) {
        m_checkedData = data;
        m_checkedSize = size;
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
    return table.IsLoaded() ? table.FindRow(id) : nullptr;
}
