/*
 * Registers the list view, the layout items and the auto-layout widgets with the reflection module
 * in one guarded pass. A class is named first, then linked to its base where it has one, then
 * given its handlers if it has any; the signal descriptors follow once the classes are done. A
 * base registered here comes ahead of the classes derived from it, as GUILayoutItem does before
 * GUILayouter and GUILayouter before GUIVertLayouter. The guard flag and the method invokers are
 * function-local statics, so they outlive the call.
 */
#include "GuiFramework/GuiListViewLayoutModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUIAutoVLayout.h"
#include "GuiFramework/GUIAutoVLayoutScroll.h"
#include "GuiFramework/GUILayoutItem_Window.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUIVertLayouter.h"

namespace GuiFramework {

void RegisterGuiListViewAndLayoutClasses() {
    static bool registered = false;
    if (registered) return;
    // Set before the work, so a call that arrives while the pass is still under way also returns
    // at once. True therefore means started, not finished.
    registered = true;

    ZKRF::NameClass<GUIListViewItem>(ZKRF_NAMES("GUIListViewItem"));
    ZKRF::LinkBaseClass<GUIListViewItem, GUIObject>();
    ZKRF::NameClass<GUIListView>(ZKRF_NAMES("GUIListView"));
    ZKRF::LinkBaseClass<GUIListView, GUIWidget>();
    // Carried by the list view's signals, so handlers taking the item can be told apart.
    ZKRF::NameClass<TGUIObjectPtr<GUIListViewItem>>(ZKRF_NAMES("TGUIObjectPtr<GUIListViewItem>"));

    ZKRF::NameClass<GUILayoutItem>(ZKRF_NAMES("GUILayoutItem"));
    ZKRF::LinkBaseClass<GUILayoutItem, GUIMsgReceiver>();
    ZKRF::NameClass<GUILayouter>(ZKRF_NAMES("GUILayouter"));
    ZKRF::LinkBaseClass<GUILayouter, GUILayoutItem>();
    // Static because RegisterMethodOf is handed the address: the invoker has to stay in place
    // after this function returns, which an automatic local would not.
    static const auto ownerAddChild = ZKRF::MakeMethodInvoker(&GUILayouter::OnOwnerAddChild);
    static const auto ownerMoved = ZKRF::MakeMethodInvoker(&GUILayouter::OnOwnerMoved);
    static const auto childClose = ZKRF::MakeMethodInvoker(&GUILayouter::OnChildClose);
    ZKRF::RegisterMethodOf<GUILayouter>(&ownerAddChild, ZKRF_NAMES("OnOwnerAddChild"));
    ZKRF::RegisterMethodOf<GUILayouter>(&ownerMoved, ZKRF_NAMES("OnOwnerMoved"));
    ZKRF::RegisterMethodOf<GUILayouter>(&childClose, ZKRF_NAMES("OnChildClose"));
    ZKRF::NameClass<GUIVertLayouter>(ZKRF_NAMES("GUIVertLayouter"));
    ZKRF::LinkBaseClass<GUIVertLayouter, GUILayouter>();
    static const auto childMoved = ZKRF::MakeMethodInvoker(&GUIVertLayouter::OnChildMoved);
    ZKRF::RegisterMethodOf<GUIVertLayouter>(&childMoved, ZKRF_NAMES("OnChildMoved"));
    ZKRF::NameClass<GUILayoutItem_Window>(ZKRF_NAMES("GUILayoutItem_Window"));
    ZKRF::LinkBaseClass<GUILayoutItem_Window, GUILayoutItem>();
    static const auto windowMoved = ZKRF::MakeMethodInvoker(&GUILayoutItem_Window::OnWindowMoved);
    ZKRF::RegisterMethodOf<GUILayoutItem_Window>(&windowMoved, ZKRF_NAMES("OnWindowMoved"));

    ZKRF::NameClass<GUIAutoVLayout>(ZKRF_NAMES("GUIAutoVLayout"));
    ZKRF::LinkBaseClass<GUIAutoVLayout, GUIWidget>();
    static const auto layoutSizeChanged = ZKRF::MakeMethodInvoker(&GUIAutoVLayout::OnLayoutSizeChanged);
    ZKRF::RegisterMethodOf<GUIAutoVLayout>(&layoutSizeChanged, ZKRF_NAMES("OnLayoutSizeChanged"));
    ZKRF::NameClass<GUIAutoVLayoutScroll>(ZKRF_NAMES("GUIAutoVLayoutScroll"));
    // Linked straight to GUIWidget, so reflection sees the scrolling layout as a sibling of
    // GUIAutoVLayout, not as a kind of it.
    ZKRF::LinkBaseClass<GUIAutoVLayoutScroll, GUIWidget>();
    static const auto plateMoved = ZKRF::MakeMethodInvoker(&GUIAutoVLayoutScroll::OnPlateMoved);
    ZKRF::RegisterMethodOf<GUIAutoVLayoutScroll>(&plateMoved, ZKRF_NAMES("OnPlateMoved"));

    // Signals are named through their class, not through an object, so no layout item or list view
    // has to exist yet.
    ZKRF::SetSignalDescriptor(GUILayoutItem::signalOnSizeChanged, "signalOnSizeChanged", 0);
    ZKRF::SetSignalDescriptor(GUIListView::signalOnChangeSelectItem, "signalOnChangeSelectItem", 0);
    ZKRF::SetSignalDescriptor(GUIListView::signalOnItemDblClk, "signalOnItemDblClk", 0);
}

}  // namespace GuiFramework
