// The confirmation jobs menus ask their questions with: a two-choice question of style 0 (frame
// variant 1, with or without a time limit), one of style 1 (frame variant 0), a one-button notice
// that never fails its chain, and a notice that shows and then fails its chain (a server error).
//
// Contract: main thread only; the jobs are made on the front end's dynamic heap (none while it
// does not exist) and push their dialogs on the host, which must outlive them. O(text length).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FrontendEx {

class FexMenuWindow;

ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle0(FexMenuWindow* host, const FeTextId& text);
ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle0Timed(FexMenuWindow* host, const FeTextId& text,
                                                          zk_float32 seconds);
ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle0Text(FexMenuWindow* host, const zk_wchar* text);
ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle1(FexMenuWindow* host, const FeTextId& text);
// Finishes with 2 whatever the notice answers.
ZKUT::ZKReferencePointer<FeJob> MakeNoticeJob(FexMenuWindow* host, const FeTextId& text);
// Shows the notice, then fails with 3.
ZKUT::ZKReferencePointer<FeJob> MakeFailNoticeJob(FexMenuWindow* host, const zk_wchar* text);

}  // namespace FrontendEx
