// Test windows of the debug GUI. GuiTestWindow records every handler call by name ("OnNcLButtonDown
// 3 (5,6)") with its answer set by the test, can take children (a child list walked like a
// widget's: Close closes the children first, destruction ends their lives), can refuse PreCreate
// or OnCreate, and reports a scroll origin. GuiWindowTestSystem is a scripted system whose root
// window is such a container.
#pragma once

#include <string>
#include <vector>

#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIWindowBase.h"

namespace ZKTest {

// The message handlers end in Plain, Client or Frame, which write the line and return `answer`, so
// one field scripts them all. The creation handlers have answers of their own, and the child list
// works apart from the log.
class GuiTestWindow : public GuiFramework::GUIWindowBase {
public:
    typedef GuiFramework::GUIPointerState Pointer;

    // Not owned, and may be shared by several windows to check the order of calls between them.
    // Null drops the lines but leaves the answers as they are.
    std::vector<std::string>* log = nullptr;
    // What the handlers answer.
    zk_int32 answer = 0;
    // Gates AddChild and GetChildren only; GetNextChild and OnClose work on whatever the list
    // holds.
    bool takesChildren = false;
    // Zero refuses creation before the base sees the info. With another value the base's PreCreate
    // decides, so this number itself is not returned.
    zk_int32 preCreateAnswer = 1;
    // Returned by OnCreate as it stands.
    zk_int32 onCreateAnswer = 1;
    // The style PreCreate was handed.
    zk_uint32 preCreateStyle = 0;
    GuiFramework::TGUI_POINT<zk_int32> origin{0, 0};
    // Set when the destructor runs.
    bool* destroyed = nullptr;
    // The last payload pointer a handler received.
    const Pointer* lastPointer = nullptr;
    // Takes GUIContainerAllocator as it is when the window is constructed, so the GUI allocators
    // must be set before a window is made.
    GuiFramework::GUIWindowArray children{GuiFramework::GUIContainerAllocator};

    explicit GuiTestWindow(const char16_t* name, std::vector<std::string>* calls = nullptr)
        : GUIWindowBase(GuiFramework::GUIString(name)), log(calls) {}
    ~GuiTestWindow() override {
        // Must run in the destructor body, while `children` and the base still exist. If OnDestroy
        // has run before, the list is already empty and no child is ended twice.
        GuiTestWindow::OnDestroy();
        ClearAlive();
        // Set after the cleanup, so a true flag means the children were dealt with too. The bool
        // belongs to the test and must outlive the window.
        if (destroyed != nullptr) *destroyed = true;
    }
    void OnDestroy() override {
        GuiFramework::GUIWindowArray gone(GuiFramework::GUIContainerAllocator);
        // The list is emptied before any child is ended, so code that a child's end runs finds no
        // children here and cannot disturb the loop.
        gone.swap(children);
        for (auto& child : gone) child->EndLife();
        // Drops the references before the base's own cleanup rather than at the end of the scope.
        gone.clear();
        GUIWindowBase::OnDestroy();
    }

    // Answers 1 when the child was taken and 0 when refused. Null is turned away here because the
    // walks below use the entries without a check. Duplicates are not looked for.
    zk_int32 AddChild(GUIWindowBase* child) override {
        if (!takesChildren || child == nullptr) return 0;
        children.push_back(GuiFramework::TGUIObjectPtr<GUIWindowBase>(child));
        return 1;
    }
    GuiFramework::GUIWindowArray* GetChildren() override { return takesChildren ? &children : nullptr; }
    void GetOrigin(GuiFramework::TGUI_POINT<zk_int32>& out) const override { out = origin; }
    // Finds the neighbour of `child` in list order, or with null the first candidate from the
    // front (forward) or from the back. With children A, B, C and B closed, going forward from A
    // starts at index 1, skips B and returns C; going forward from C gives null, as the walk does
    // not wrap.
    GUIWindowBase* GetNextChild(GUIWindowBase* child, zk_int32 forward) override {
        const zk_int32 count = static_cast<zk_int32>(children.size());
        zk_int32 index = forward != 0 ? 0 : count - 1;
        if (child != nullptr) {
            index = -1;
            for (zk_int32 i = 0; i < count; ++i)
                if (children[static_cast<std::size_t>(i)].Get() == child) index = i;
            // A window that is not in the list has no neighbour; without this exit, -1 plus 1
            // would restart the walk at the first child.
            if (index < 0) return nullptr;
            // May step to -1 or to count, and then the loop below ends before it reads an entry.
            index += forward != 0 ? 1 : -1;
        }
        for (; index >= 0 && index < count; index += forward != 0 ? 1 : -1) {
            GUIWindowBase* w = children[static_cast<std::size_t>(index)].Get();
            // Dead, closed and top-level children are passed over, not treated as the end of the
            // walk.
            if (w->IsAlive() && w->IsOpen() && !w->IsTopLevel()) return w;
        }
        return nullptr;
    }
    void OnClose() override {
        // Walks the list in place, unlike OnDestroy, so closing a child must not add or remove
        // entries here.
        for (auto& child : children)
            if (child->IsAlive()) child->Close();
        GUIWindowBase::OnClose();
    }
    zk_int32 PreCreate(GuiFramework::GUIWindowCreateInfo& info) override {
        // Noted before the refusal, so a test can read the style even when creation is turned
        // down.
        preCreateStyle = info.style;
        if (preCreateAnswer == 0) return 0;
        return GUIWindowBase::PreCreate(info);
    }
    zk_int32 OnCreate() override { return onCreateAnswer; }

    zk_int32 OnMouseMove(const Pointer* p) override { return Client("OnMouseMove", p); }
    zk_int32 OnMouseLeave(const Pointer* p) override { return Client("OnMouseLeave", p); }
    zk_int32 OnLButtonDown(const Pointer* p) override { return Client("OnLButtonDown", p); }
    zk_int32 OnLButtonUp(const Pointer* p) override { return Client("OnLButtonUp", p); }
    zk_int32 OnRButtonDown(const Pointer* p) override { return Client("OnRButtonDown", p); }
    zk_int32 OnRButtonUp(const Pointer* p) override { return Client("OnRButtonUp", p); }
    zk_int32 OnMButtonDown(const Pointer* p) override { return Client("OnMButtonDown", p); }
    zk_int32 OnMButtonUp(const Pointer* p) override { return Client("OnMButtonUp", p); }
    zk_int32 OnLButtonDblClk(const Pointer* p) override { return Client("OnLButtonDblClk", p); }
    zk_int32 OnRButtonDblClk(const Pointer* p) override { return Client("OnRButtonDblClk", p); }
    zk_int32 OnMButtonDblClk(const Pointer* p) override { return Client("OnMButtonDblClk", p); }
    zk_int32 OnMouseWheel(const Pointer* p) override { return Client("OnMouseWheel", p); }
    zk_int32 OnNcMouseMove(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcMouseMove", hit, p); }
    // This one carries no hit code, so it is logged in the client form, without a number between
    // name and position.
    zk_int32 OnNcMouseLeave(const Pointer* p) override { return Client("OnNcMouseLeave", p); }
    zk_int32 OnNcLButtonDown(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcLButtonDown", hit, p); }
    zk_int32 OnNcLButtonUp(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcLButtonUp", hit, p); }
    zk_int32 OnNcRButtonDown(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcRButtonDown", hit, p); }
    zk_int32 OnNcRButtonUp(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcRButtonUp", hit, p); }
    zk_int32 OnNcMButtonDown(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcMButtonDown", hit, p); }
    zk_int32 OnNcMButtonUp(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcMButtonUp", hit, p); }
    zk_int32 OnNcLButtonDblClk(zk_uint32 hit, const Pointer* p) override {
        return Frame("OnNcLButtonDblClk", hit, p);
    }
    zk_int32 OnNcRButtonDblClk(zk_uint32 hit, const Pointer* p) override {
        return Frame("OnNcRButtonDblClk", hit, p);
    }
    zk_int32 OnNcMButtonDblClk(zk_uint32 hit, const Pointer* p) override {
        return Frame("OnNcMButtonDblClk", hit, p);
    }
    zk_int32 OnNcMouseWheel(zk_uint32 hit, const Pointer* p) override { return Frame("OnNcMouseWheel", hit, p); }

    zk_int32 OnSetFocus() override { return Plain("OnSetFocus"); }
    zk_int32 OnKillFocus() override { return Plain("OnKillFocus"); }
    zk_int32 OnActivate(zk_int32 on) override { return Plain("OnActivate " + std::to_string(on)); }
    zk_int32 OnKeyDown(const GuiFramework::GUIKeyEvent& e) override { return Plain("OnKeyDown " + std::to_string(e.virtualKey)); }
    zk_int32 OnKeyUp(const GuiFramework::GUIKeyEvent& e) override { return Plain("OnKeyUp " + std::to_string(e.virtualKey)); }
    zk_int32 OnChar(const GuiFramework::GUIKeyEvent& e) override { return Plain("OnChar " + std::to_string(e.character)); }
    zk_int32 OnLayoutChanged() override { return Plain("OnLayoutChanged"); }
    zk_int32 OnMoved() override { return Plain("OnMoved"); }
    zk_int32 OnRectChanged(const GuiFramework::TGUI_RECT<zk_int32>& now,
                           const GuiFramework::TGUI_RECT<zk_int32>& before) override {
        // The new rectangle comes first, then the old: "OnRectChanged (0,0,10,10) (0,0,5,5)".
        return Plain("OnRectChanged " + Rect(now) + " " + Rect(before));
    }
    // to_string prints six decimals, so half a second reads "OnUpdate 0.500000". The answer is
    // dropped because the handler returns nothing.
    void OnUpdate(zk_float32 seconds) override { Plain("OnUpdate " + std::to_string(seconds)); }

    static std::string Rect(const GuiFramework::TGUI_RECT<zk_int32>& r) {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ")";
    }

private:
    // The answer does not depend on whether a log is set.
    zk_int32 Plain(const std::string& text) {
        if (log != nullptr) log->push_back(text);
        return answer;
    }
    // The pointer must not be null, since its coordinates are read for the text. lastPointer keeps
    // the address alone, so it can be compared later but read only while the payload exists.
    zk_int32 Client(const char* name, const Pointer* p) {
        lastPointer = p;
        return Plain(std::string(name) + " (" + std::to_string(p->x) + "," + std::to_string(p->y) + ")");
    }
    // As Client, with the hit code put before the position.
    zk_int32 Frame(const char* name, zk_uint32 hit, const Pointer* p) {
        lastPointer = p;
        return Plain(std::string(name) + " " + std::to_string(hit) + " (" + std::to_string(p->x) + "," +
                     std::to_string(p->y) + ")");
    }
};

// A scripted system whose root window is a GuiTestWindow that takes children.
class GuiWindowTestSystem : public ScriptedGUISystem {
public:
    GuiFramework::GUIWindowBase* CreateRootWindow() override {
        GuiTestWindow* root = GuiFramework::GUINew<GuiTestWindow>(u"");
        // Set before the root is handed over, so it can take children from the start. A failed
        // allocation passes through as null.
        if (root != nullptr) root->takesChildren = true;
        return root;
    }
};

}  // namespace ZKTest
