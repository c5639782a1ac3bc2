// Stand-in for: front end — the command selection popup behind the key-guide menu: its job ends at once and runs no command; an installed listener hears each opening
// The key-guide menu's context menu: a popup of the key guide's commands at the pointer, run as
// the window's modal job, until the command popup lands. Its job finishes (2) in its first step
// and runs nothing; an installed listener hears each opening. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

namespace FrontendEx {

struct FexKeyGuideEntry;

class FexCommandPopupListener {
public:
    virtual ~FexCommandPopupListener() = default;
    virtual void OnCommandPopup(const FexKeyGuideEntry* entries, zk_int32 count, zk_float32 x, zk_float32 y) = 0;
};
// Not owned; null: none.
void SetFexCommandPopupListener(FexCommandPopupListener* listener);

// The popup's job on the front end's dynamic heap (empty while that heap does not exist).
ZKUT::ZKReferencePointer<FeJob> MakeCommandPopupJob(const FexKeyGuideEntry* entries, zk_int32 count, zk_float32 x,
                                                    zk_float32 y);

}  // namespace FrontendEx
