#include "KWLibBin/CManagerClient.h"

namespace KWLibBin {

template class CManagerClient<CL_ITEM_CHUNK>;
template class CManagerClient<CL_ITEM_ANYCHUNK>;
template class CManagerClient<CL_ITEM_CHUNK_ARRAY_VARIABLE>;
template class CManagerClient<CL_ITEM_TEXT_VARIABLE>;
template class CManagerClient<CL_ITEM_U8_ARRAY_FIXED>;
template class CManagerClient<CL_ITEM_U8_ARRAY_VARIABLE>;
template class CManagerClient<CL_ITEM_S32_ARRAY_VARIABLE>;
template class CManagerClient<CL_ITEM_F32_ARRAY_VARIABLE>;

void AttachManagerTo(CChunk* chunk, CItemManager* itemManager) {
    CChunkExt* ext = dynamic_cast<CChunkExt*>(chunk);
    if (!ext) return;
    if (itemManager)
        ext->AttachManager(itemManager);
    else
        ext->DetachManager();
}

void CChunkItemWrapper::SetManager(CChunk* owner, CItemManager* itemManager) {
    CManagerClient<CL_ITEM_CHUNK>::SetManager(owner, itemManager);
    AttachManagerTo(chunk, itemManager);
}

void CChunkArrayItemWrapper::SetManager(CChunk* owner, CItemManager* itemManager) {
    CManagerClient<CL_ITEM_CHUNK_ARRAY_VARIABLE>::SetManager(owner, itemManager);
    for (std::int32_t i = GetCount() - 1; i >= 0; --i) AttachManagerTo(GetChunkAt(i), itemManager);
}

}  // namespace KWLibBin
