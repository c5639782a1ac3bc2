// A reflected receiver with a handler for every signature the GUI's invokers offer, each logging
// its call as text ("OnFloat(0.25)"), and a callback object counting its Invoke calls.
// RegisterGuiTestReceivers names both classes (once).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUICallbackObjectBase.h"
#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace ZKTest {

// The handlers report through Add into one shared log, so the order of its lines is the order of
// the calls, even across several receivers given the same vector.
class GuiTestReceiver : public GuiFramework::GUIMsgReceiver {
public:
    // Not owned; it must outlive the receiver. Null turns logging off, while the handlers still
    // run their other effects.
    std::vector<std::string>* log = nullptr;
    // Actions a test runs inside a handler ("OnNothing" and "OnFloat").
    void (*during)(GuiTestReceiver& self, void* context) = nullptr;
    // Handed to `during` unchanged; the receiver never looks inside it.
    void* duringContext = nullptr;
    // Goes up with each OnDestroy. The run made by the destructor comes too late to be read from
    // the object.
    zk_int32 destroyCalls = 0;

    explicit GuiTestReceiver(std::vector<std::string>* calls) : log(calls) {}
    // The qualified call states what a destructor does anyway: it runs this class's OnDestroy,
    // while the members still exist, and no further override.
    ~GuiTestReceiver() override {
        GuiTestReceiver::OnDestroy();
        ClearAlive();
    }
    // Answers with this class's own descriptor, the one RegisterGuiTestReceivers names and
    // attaches the handlers to, and not the base's.
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<GuiTestReceiver>(); }
    void OnDestroy() override { ++destroyCalls; }

    void OnNothing() {
        // Logged before `during` runs, so lines written by anything the action triggers come after
        // this one.
        Add("OnNothing()");
        if (during != nullptr) during(*this, duringContext);
    }
    void OnFloat(zk_float32 value) {
        Add("OnFloat(" + Number(value) + ")");
        // The action gets the receiver and its context but not the value; a test that needs the
        // value reads it from the log line just added.
        if (during != nullptr) during(*this, duringContext);
    }
    // The two overloads share a name, and the log tells which one ran: "OnFloatOrNothing(0.5)"
    // against "OnFloatOrNothing()".
    void OnFloatOrNothing(zk_float32 value) { Add("OnFloatOrNothing(" + Number(value) + ")"); }
    void OnFloatOrNothing() { Add("OnFloatOrNothing()"); }
    void OnInt(zk_int32 value) { Add("OnInt(" + std::to_string(value) + ")"); }
    void OnIntOrNothing(zk_int32 value) { Add("OnIntOrNothing(" + std::to_string(value) + ")"); }
    void OnIntOrNothing() { Add("OnIntOrNothing()"); }
    // Only the user value is logged. The sender is kept aside in lastSender, since an address
    // would make the text differ between runs.
    void OnInfo(GuiFramework::GUISignalInfo info) { Add("OnInfo(" + Info(info) + ")"); }
    void OnInfoFloat(GuiFramework::GUISignalInfo info, zk_float32 value) {
        Add("OnInfoFloat(" + Info(info) + "," + Number(value) + ")");
    }
    void OnTwoInts(zk_int32 a, zk_int32 b) { Add("OnTwoInts(" + std::to_string(a) + "," + std::to_string(b) + ")"); }
    // Sides are parted by spaces and rectangles by a comma, as in "OnRects(1 2 3 4,5 6 7 8)".
    void OnRects(GuiFramework::TGUI_RECT<zk_int32> a, GuiFramework::TGUI_RECT<zk_int32> b) {
        Add("OnRects(" + Rect(a) + "," + Rect(b) + ")");
    }
    void OnRect(GuiFramework::TGUI_RECT<zk_int32> a) { Add("OnRect(" + Rect(a) + ")"); }
    void OnInfoRects(GuiFramework::GUISignalInfo info, GuiFramework::TGUI_RECT<zk_int32> a,
                     GuiFramework::TGUI_RECT<zk_int32> b) {
        Add("OnInfoRects(" + Info(info) + "," + Rect(a) + "," + Rect(b) + ")");
    }
    // Two sizes of 10 by 20 and 30 by 40 read "OnSizes(10x20,30x40)".
    void OnSizes(GuiFramework::TGUI_SIZE<zk_int32> a, GuiFramework::TGUI_SIZE<zk_int32> b) {
        Add("OnSizes(" + std::to_string(a.width) + "x" + std::to_string(a.height) + "," + std::to_string(b.width) +
            "x" + std::to_string(b.height) + ")");
    }

    // The sender of the last info seen, for tests that check it.
    const void* lastSender = nullptr;

private:
    void Add(const std::string& text) {
        if (log != nullptr) log->push_back(text);
    }
    static std::string Number(zk_float32 value) {
        char text[32];
        // %g keeps six significant digits and drops trailing zeros: 0.25 gives "0.25" and 2.0
        // gives "2". Expected texts in tests must be written that way.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // Not static like Number and Rect, because building the text also updates lastSender. Each
    // info handler therefore replaces the sender of the one before.
    std::string Info(const GuiFramework::GUISignalInfo& info) {
        lastSender = info.sender;
        return std::to_string(info.userValue);
    }
    static std::string Rect(const GuiFramework::TGUI_RECT<zk_int32>& r) {
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }
};

// Invoke leaves no text, only a count, so a test compares `calls` before and after.
class GuiTestCallback : public GuiFramework::GUICallbackObjectBase {
public:
    zk_int32 calls = 0;
    ~GuiTestCallback() override {
        GuiTestCallback::OnDestroy();
        ClearAlive();
    }
    void Invoke() override { ++calls; }
};

// Further calls return at once, so each test can call this without registering the methods twice.
inline void RegisterGuiTestReceivers() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    typedef GuiTestReceiver R;
    ZKRF::NameClass<R>(ZKRF_NAMES("GuiTestReceiver"));
    ZKRF::LinkBaseClass<R, GuiFramework::GUIMsgReceiver>();
    // Registration is given the address of each invoker, so they are static to stay valid after
    // this function returns.
    static const auto nothing = ZKRF::MakeMethodInvoker(&R::OnNothing);
    static const auto onFloat = ZKRF::MakeMethodInvoker(&R::OnFloat);
    // The cast picks one overload; a bare &R::OnFloatOrNothing would be ambiguous to the template.
    static const auto floatOrNothing1 = ZKRF::MakeMethodInvoker(static_cast<void (R::*)(zk_float32)>(&R::OnFloatOrNothing));
    static const auto floatOrNothing0 = ZKRF::MakeMethodInvoker(static_cast<void (R::*)()>(&R::OnFloatOrNothing));
    static const auto onInt = ZKRF::MakeMethodInvoker(&R::OnInt);
    static const auto intOrNothing1 = ZKRF::MakeMethodInvoker(static_cast<void (R::*)(zk_int32)>(&R::OnIntOrNothing));
    static const auto intOrNothing0 = ZKRF::MakeMethodInvoker(static_cast<void (R::*)()>(&R::OnIntOrNothing));
    static const auto info = ZKRF::MakeMethodInvoker(&R::OnInfo);
    static const auto infoFloat = ZKRF::MakeMethodInvoker(&R::OnInfoFloat);
    static const auto twoInts = ZKRF::MakeMethodInvoker(&R::OnTwoInts);
    static const auto rects = ZKRF::MakeMethodInvoker(&R::OnRects);
    static const auto rect = ZKRF::MakeMethodInvoker(&R::OnRect);
    static const auto infoRects = ZKRF::MakeMethodInvoker(&R::OnInfoRects);
    static const auto sizes = ZKRF::MakeMethodInvoker(&R::OnSizes);
    ZKRF::RegisterMethodOf<R>(&nothing, ZKRF_NAMES("OnNothing"));
    ZKRF::RegisterMethodOf<R>(&onFloat, ZKRF_NAMES("OnFloat"));
    // Both overloads go in under one name, so they can be told apart only by their signatures. The
    // one with the argument is registered first, as for OnIntOrNothing below.
    ZKRF::RegisterMethodOf<R>(&floatOrNothing1, ZKRF_NAMES("OnFloatOrNothing"));
    ZKRF::RegisterMethodOf<R>(&floatOrNothing0, ZKRF_NAMES("OnFloatOrNothing"));
    ZKRF::RegisterMethodOf<R>(&onInt, ZKRF_NAMES("OnInt"));
    ZKRF::RegisterMethodOf<R>(&intOrNothing1, ZKRF_NAMES("OnIntOrNothing"));
    ZKRF::RegisterMethodOf<R>(&intOrNothing0, ZKRF_NAMES("OnIntOrNothing"));
    ZKRF::RegisterMethodOf<R>(&info, ZKRF_NAMES("OnInfo"));
    ZKRF::RegisterMethodOf<R>(&infoFloat, ZKRF_NAMES("OnInfoFloat"));
    ZKRF::RegisterMethodOf<R>(&twoInts, ZKRF_NAMES("OnTwoInts"));
    ZKRF::RegisterMethodOf<R>(&rects, ZKRF_NAMES("OnRects"));
    ZKRF::RegisterMethodOf<R>(&rect, ZKRF_NAMES("OnRect"));
    ZKRF::RegisterMethodOf<R>(&infoRects, ZKRF_NAMES("OnInfoRects"));
    ZKRF::RegisterMethodOf<R>(&sizes, ZKRF_NAMES("OnSizes"));
    // The callback subclass registers no class of its own: "Invoke" is found on its base.
}

}  // namespace ZKTest
