// A colour of the program edited through a colour selector. The selector is made as a collapsed
// group box with a minimise box, so a new tweaker shows only its caption band with the name and
// the colour's swatch until the user expands it. Update synchronises while the selector is alive,
// collapsed or not: a program change is shown (the program wins), a user change is written to the
// variable and told through NotifyChanged, or undone in the read-only form.
//
// Instances: TGUIColorTweaker<ZKMT::ZK_COLOR_32> (0xAARRGGBB; 8 bits per channel, so at most 1)
// and TGUIColorTweaker<ZKMT::ZK_VECTOR4> (four floats r, g, b, a, up to the selector's limits).
// See GUITweakerItem.h for the variable's lifetime contract. Main thread only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerItem.h"

namespace ZKMT {
struct ZK_COLOR_32;
struct ZK_VECTOR4;
}  // namespace ZKMT

namespace GuiFramework {

class GUIColorSelector;
class GUIWindowBase;

class GUIColorTweaker : public GUITweakerBase {
public:
    // Option flags of the constructor.
    static constexpr zk_int32 kNoAlpha = 0x01, kValueInt = 0x02, kAlphaInt = 0x04, kValueFloat = 0x10,
                              kAlphaFloat = 0x20, kModeRGB = 0x40, kModeHSV = 0x80;
    // The selector's window style: GUIWS_GROUPBOX | GUIWS_MINIMIZEBOX | GUIWS_CAPTION | GUIWS_TRANSPARENT.
    static constexpr zk_uint32 kSelectorStyle = 0x40010101u;
    // Picks the read-only constructor of an instance.
    struct ReadOnly {};

    GUIColorTweaker(GUIWindowBase* parent, const GUIString& name, zk_int32 options);
    ~GUIColorTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes and releases the selector, then the base's.
    void OnDestroy() override;
    // Synchronize while the selector is alive.
    void Update(zk_float32 elapsedSeconds) override;
    // Closes the selector.
    void Detach() override;
    // Nothing here; each instance supplies it.
    virtual void Synchronize(zk_float32 elapsedSeconds);

    // Both forward to a live selector only.
    void SetSelectorColor32(zk_uint32 argb);
    void SetSelectorColorVector(const zk_float32 rgba[4]);

    // Null when creating the selector failed.
    GUIColorSelector* GetSelector() const { return m_selector.Get(); }

protected:
    bool HasLiveSelector() const;

private:
    TGUIObjectPtr<GUIColorSelector> m_selector;
};

template <class T>
class TGUIColorTweaker;

template <>
class TGUIColorTweaker<ZKMT::ZK_COLOR_32> : public GUIColorTweaker {
public:
    TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options,
                     ReadOnly);
    ~TGUIColorTweaker() override;
    void OnDestroy() override;
    void Detach() override;
    void Synchronize(zk_float32 elapsedSeconds) override;

    // The selector's packed colour; 0 without a live selector.
    zk_uint32 GetSelectorColor32() const;
    zk_uint32 GetLastValue() const { return m_lastValue; }
    ZKMT::ZK_COLOR_32* GetBoundValue() const { return m_boundValue; }

private:
    void Bind(ZKMT::ZK_COLOR_32* variable);

    zk_uint32 m_lastValue;
    ZKMT::ZK_COLOR_32* m_boundValue;
};

template <>
class TGUIColorTweaker<ZKMT::ZK_VECTOR4> : public GUIColorTweaker {
public:
    TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    TGUIColorTweaker(GUIWindowBase* parent, const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options,
                     ReadOnly);
    ~TGUIColorTweaker() override;
    void OnDestroy() override;
    void Detach() override;
    void Synchronize(zk_float32 elapsedSeconds) override;

    // The selector's four floats; zeros without a live selector.
    void GetSelectorColorVector(zk_float32 out[4]) const;
    const zk_float32* GetLastValue() const { return m_lastValue; }
    ZKMT::ZK_VECTOR4* GetBoundValue() const { return m_boundValue; }

private:
    void Bind(ZKMT::ZK_VECTOR4* variable);

    zk_float32 m_lastValue[4];
    ZKMT::ZK_VECTOR4* m_boundValue;
};

}  // namespace GuiFramework
