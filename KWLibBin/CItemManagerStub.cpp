// Placeholder bodies of the memory manager's operations until the manager itself is built: no
// manager object can exist yet (none is constructed anywhere), so none of these is ever reached.
#include <cstdlib>

#include "KWLibBin/CItemManager.h"

namespace KWLibBin {

CItemManagementInfo::~CItemManagementInfo() = default;

void CItemManager::Register(CItem*, CItemManagementInfo*) { std::abort(); }
void CItemManager::Unregister(CItem*) { std::abort(); }
void CItemManager::SetSourceStream(CStream*) { std::abort(); }
CStream* CItemManager::GetSourceStream() const { std::abort(); }
void CItemManager::NoteSourcePosition(CItem*, CItemManagementInfo*) { std::abort(); }
bool CItemManager::MakeResident(CItem*, CItemManagementInfo*, std::int32_t) { std::abort(); }
void CItemManager::NoteChanged(CItem*, CItemManagementInfo*) { std::abort(); }

}  // namespace KWLibBin
