/*
 * Chooses the block Current hands out: the installed one, or a default built on first use while
 * none is installed.
 */
#include "Title/Source/Graphics/Draw/PreviewLightBlockStandIn.h"

namespace PreviewLightBlockDetail {
PreviewLightBlock*& Installed() {
    static PreviewLightBlock* installed = nullptr;
    return installed;
}
PreviewLightBlock& Own() {
    static PreviewLightBlock block;
    return block;
}
}  // namespace PreviewLightBlockDetail

PreviewLightBlock& PreviewLightBlock::Current() {
    PreviewLightBlock* installed = PreviewLightBlockDetail::Installed();
    return installed != nullptr ? *installed : PreviewLightBlockDetail::Own();
}

// Only the pointer is kept, so the block must outlive its installation.
void PreviewLightBlock::Install(PreviewLightBlock* block) { PreviewLightBlockDetail::Installed() = block; }
