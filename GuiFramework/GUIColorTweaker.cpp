/*
 * Keeps a colour variable of the program and a collapsed colour selector widget in step. The base
 * class creates the selector, applies the option flags and passes colours to it; the two instances
 * below it add the bound variable, one as a packed 32-bit colour and one as four floats. Update
 * runs Synchronize while the selector is alive, and Synchronize compares both sides with
 * m_lastValue, the value they last agreed on, to tell which one changed. If both changed, the
 * program's value wins.
 */
#include "GuiFramework/GUIColorTweaker.h"

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIColorSelector.h"

namespace GuiFramework {

GUIColorTweaker::GUIColorTweaker(GUIWindowBase* parent, const GUIString& name, zk_int32 options) {
    // The masked option goes in unshifted as the control style, so this class's kNoAlpha must keep
    // the same value as the selector's style bit.
    m_selector = GUINew<GUIColorSelector>(parent, name, kSelectorStyle, static_cast<zk_uint32>(options & kNoAlpha));
    // A window that never opened (no parent, say) counts as failed even while the object lives.
    if (!HasLiveSelector() || !m_selector->IsOpen()) {
        // With the pointer empty, HasLiveSelector is false, so later updates and colour calls do
        // nothing.
        m_selector.Reset();
        return;
    }
    GUIColorSelector* selector = m_selector.Get();
    // Collapsed: only the caption band with the name, the collapse box and the swatch shows.
    selector->Minimize(0);
    // Formats and mode the flags do not name keep what creation took from the system metrics.
    if ((options & kValueInt) != 0) {
        // The setter only stores the format; RefreshFields is what brings the numbers up to date.
        // If both value flags are given, the integer one wins.
        selector->SetValueFormat(GUIColorSelector::kFormatInt);
        selector->RefreshFields();
    } else if ((options & kValueFloat) != 0) {
        selector->SetValueFormat(GUIColorSelector::kFormatFloat);
        selector->RefreshFields();
    }
    if ((options & kAlphaInt) != 0) {
        selector->SetAlphaFormat(GUIColorSelector::kFormatInt);
        selector->RefreshFields();
    } else if ((options & kAlphaFloat) != 0) {
        selector->SetAlphaFormat(GUIColorSelector::kFormatFloat);
        selector->RefreshFields();
    }
    // Changing the mode needs no colour conversion, because the selector holds both forms at all
    // times. RGB wins if both flags are set.
    if ((options & kModeRGB) != 0) {
        selector->SetEditMode(GUIColorSelector::kModeRGB);
        selector->RefreshFields();
    } else if ((options & kModeHSV) != 0) {
        selector->SetEditMode(GUIColorSelector::kModeHSV);
        selector->RefreshFields();
    }
}

GUIColorTweaker::~GUIColorTweaker() {
    // For a bound instance this is a second pass: its own destructor has already run the whole
    // OnDestroy chain, so m_selector is empty here and only the GUITweakerBase part repeats.
    GUIColorTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIColorTweaker::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIColorTweaker>(); }

bool GUIColorTweaker::HasLiveSelector() const { return m_selector && m_selector->IsAlive(); }

void GUIColorTweaker::OnDestroy() {
    if (m_selector) {
        // The member is cleared before Close, so anything Close calls back into this object finds
        // no selector; the local pointer carries the call.
        TGUIObjectPtr<GUIColorSelector> selector = m_selector;
        m_selector.Reset();
        selector->Close();
    }
    GUITweakerBase::OnDestroy();
}

void GUIColorTweaker::Update(zk_float32 elapsedSeconds) {
    if (HasLiveSelector()) Synchronize(elapsedSeconds);
}

void GUIColorTweaker::Detach() {
    // Unlike OnDestroy, this keeps the pointer, which is why users of the selector test
    // HasLiveSelector and not just the pointer.
    if (m_selector) m_selector->Close();
}

void GUIColorTweaker::Synchronize(zk_float32) {}

void GUIColorTweaker::SetSelectorColor32(zk_uint32 argb) {
    if (HasLiveSelector()) m_selector->SetColor32(argb);
}

void GUIColorTweaker::SetSelectorColorVector(const zk_float32 rgba[4]) {
    if (HasLiveSelector()) m_selector->SetColorVector(rgba);
}

// --- The packed 32-bit instance. ---

TGUIColorTweaker<ZKMT::ZK_COLOR_32>::TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name,
                                                      ZKMT::ZK_COLOR_32* variable, zk_int32 options)
    : GUIColorTweaker(parent, name, options), m_lastValue(0), m_boundValue(nullptr) {
    // The base constructor has already made the selector, so the first colour can be shown at
    // once.
    Bind(variable);
}

TGUIColorTweaker<ZKMT::ZK_COLOR_32>::TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name,
                                                      ZKMT::ZK_COLOR_32* variable, zk_int32 options, ReadOnly)
    : GUIColorTweaker(parent, name, options), m_lastValue(0), m_boundValue(nullptr) {
    SetReadOnly();
    Bind(variable);
}

void TGUIColorTweaker<ZKMT::ZK_COLOR_32>::Bind(ZKMT::ZK_COLOR_32* variable) {
    m_boundValue = variable;
    if (variable == nullptr) return;
    // Starting from the variable's own value keeps the first Synchronize from seeing a change.
    // This relies on the selector reading back exactly what was set, as any difference would count
    // as a user edit.
    m_lastValue = variable->argb;
    SetSelectorColor32(m_lastValue);
}

TGUIColorTweaker<ZKMT::ZK_COLOR_32>::~TGUIColorTweaker() {
    TGUIColorTweaker::OnDestroy();
    ClearAlive();
}

void TGUIColorTweaker<ZKMT::ZK_COLOR_32>::OnDestroy() {
    m_boundValue = nullptr;
    GUIColorTweaker::OnDestroy();
}

void TGUIColorTweaker<ZKMT::ZK_COLOR_32>::Detach() {
    // Cleared first, so the variable is no longer touched from here on and may go away before this
    // object does.
    m_boundValue = nullptr;
    GUIColorTweaker::Detach();
}

zk_uint32 TGUIColorTweaker<ZKMT::ZK_COLOR_32>::GetSelectorColor32() const {
    // Synchronize cannot tell this 0 from a real transparent black and would write it to the
    // variable; the live check in Update prevents that.
    return HasLiveSelector() ? GetSelector()->GetColor32() : 0u;
}

void TGUIColorTweaker<ZKMT::ZK_COLOR_32>::Synchronize(zk_float32) {
    if (m_boundValue == nullptr) return;
    // Example: with m_lastValue 0xFF000000, the variable now 0xFFFF0000 and the user's drag at
    // 0xFF00FF00, the selector is set to 0xFFFF0000 and the drag is lost.
    if (m_boundValue->argb != m_lastValue) {
        // The program changed it: shown, whatever the user did this frame.
        m_lastValue = m_boundValue->argb;
        SetSelectorColor32(m_lastValue);
        return;
    }
    const zk_uint32 current = GetSelectorColor32();
    if (current == m_lastValue) return;
    // A read-only selector can still be operated, so the user's edit is undone here on the next
    // update.
    if (IsReadOnly()) {
        SetSelectorColor32(m_lastValue);
        return;
    }
    // Both copies are written before the notification, so a handler reads the new colour, and a
    // value it assigns itself is picked up as a program change on the next pass.
    m_lastValue = current;
    m_boundValue->argb = current;
    NotifyChanged();
}

// --- The four-float instance. ---

namespace GUIColorTweakerDetail {
bool SameVector(const zk_float32 a[4], const zk_float32 b[4]) {
    // The comparison is exact, without tolerance. A NaN component never equals itself, so such a
    // vector counts as changed on each pass.
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}
void CopyVector(zk_float32 to[4], const zk_float32 from[4]) {
    for (zk_int32 i = 0; i < 4; ++i) to[i] = from[i];
}
}  // namespace GUIColorTweakerDetail

TGUIColorTweaker<ZKMT::ZK_VECTOR4>::TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name,
                                                     ZKMT::ZK_VECTOR4* variable, zk_int32 options)
    : GUIColorTweaker(parent, name, options), m_lastValue{0.0f, 0.0f, 0.0f, 0.0f}, m_boundValue(nullptr) {
    Bind(variable);
}

TGUIColorTweaker<ZKMT::ZK_VECTOR4>::TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name,
                                                     ZKMT::ZK_VECTOR4* variable, zk_int32 options, ReadOnly)
    : GUIColorTweaker(parent, name, options), m_lastValue{0.0f, 0.0f, 0.0f, 0.0f}, m_boundValue(nullptr) {
    SetReadOnly();
    Bind(variable);
}

void TGUIColorTweaker<ZKMT::ZK_VECTOR4>::Bind(ZKMT::ZK_VECTOR4* variable) {
    m_boundValue = variable;
    if (variable == nullptr) return;
    GUIColorTweakerDetail::CopyVector(m_lastValue, variable->v);
    // The selector keeps these values unclamped, so a component such as 2.5 reads back as 2.5 and
    // is not mistaken for an edit.
    SetSelectorColorVector(m_lastValue);
}

TGUIColorTweaker<ZKMT::ZK_VECTOR4>::~TGUIColorTweaker() {
    TGUIColorTweaker::OnDestroy();
    ClearAlive();
}

void TGUIColorTweaker<ZKMT::ZK_VECTOR4>::OnDestroy() {
    m_boundValue = nullptr;
    GUIColorTweaker::OnDestroy();
}

void TGUIColorTweaker<ZKMT::ZK_VECTOR4>::Detach() {
    m_boundValue = nullptr;
    GUIColorTweaker::Detach();
}

void TGUIColorTweaker<ZKMT::ZK_VECTOR4>::GetSelectorColorVector(zk_float32 out[4]) const {
    static const zk_float32 zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GUIColorTweakerDetail::CopyVector(out, HasLiveSelector() ? GetSelector()->GetColorVector() : zeros);
}

void TGUIColorTweaker<ZKMT::ZK_VECTOR4>::Synchronize(zk_float32) {
    using namespace GUIColorTweakerDetail;
    if (m_boundValue == nullptr) return;
    if (!SameVector(m_boundValue->v, m_lastValue)) {
        CopyVector(m_lastValue, m_boundValue->v);
        SetSelectorColorVector(m_lastValue);
        return;
    }
    zk_float32 current[4];
    GetSelectorColorVector(current);
    if (SameVector(current, m_lastValue)) return;
    if (IsReadOnly()) {
        SetSelectorColorVector(m_lastValue);
        return;
    }
    CopyVector(m_lastValue, current);
    // All four components are written back, even if the user changed only one.
    CopyVector(m_boundValue->v, current);
    NotifyChanged();
}

}  // namespace GuiFramework
