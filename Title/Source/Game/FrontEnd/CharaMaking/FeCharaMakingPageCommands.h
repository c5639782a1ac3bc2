// The one command the character-making pages bind while their window runs no job: the front
// end's cancel key running the page's cancel, always enabled. Main thread only; O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

namespace FeCharaMakingPageCommands {

// Fills an empty list with the page's cancel binding (the functors are made on the front end's
// dynamic heap, so a list made before the heap exists stays empty and is tried again).
template <class Page>
void AddCancelBinding(FrontendEx::FexCommandList& list, Page* page) {
    if (list.GetCount() != 0) return;
    ZKUT::ZKReferencePointer<FeCommandExecFunctor> action =
        MakeCommandExecFunctor(FeMemberFunctor<Page, void>{page, &Page::OnCancel});
    if (action.Get() == nullptr) return;
    list.Add(FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kCancel), action,
             MakeCommandPredicate(FeConstMemberFunctor<Page, bool>{page, &Page::IsCancelEnabled}));
}

}  // namespace FeCharaMakingPageCommands
