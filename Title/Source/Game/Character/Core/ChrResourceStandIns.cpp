/*
 * Answers null whatever path, allocator or flags are passed, and allocates nothing.
 */
#include "Title/Source/Game/Character/Core/ChrResourceStandIns.h"

ResourceObject* GetChrSoundBankResource(AppResourceManager*, const zk_wchar*, ZKKR::ZKAllocator*, zk_uint32) {
    return nullptr;
}
