// The character's visible model: it owns the application model control of the character's model,
// puts it into the scene graph through a render item of its own and runs the small animations of
// the model's look: an opacity fade (in or out, optionally hiding the model when faded), a
// parameter fade of the model control and the colour sets of "EnemyColorParam". The character
// builds it with its components and updates it every frame. Main thread; Draw runs on the thread
// that records the frame's scene-graph draw pass, and the motion task reads the dummy polygons,
// the pose and the draw data on a worker while the main thread waits for it. The controller logs
// its life-cycle steps in the game's call log as "CharacterModelCtrl.<Hook>".
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

class AppFlverModelData;
class CharacterCtrlBase;
class ChrModelLodCtrl;
class GXDrawCommandList;
class ModelBonePose;
class ModelCtrl;
class ModelDummyPolyCollector;
struct DummyPolyMatrixQuery;
struct GameFrameRecord;

class CharacterModelCtrl : public GXDrawItem {
public:
    // Render-item and model flags at construction; bit 1 is cleared while the model is faded out.
    static constexpr zk_int32 kDefaultFlags = 15;
    static constexpr zk_int32 kVisibleFlag = 2;
    // The mask both flag words are handed on with.
    static constexpr zk_uint32 kFlagMask = 8;
    // Opacity at or below this counts as hidden.
    static constexpr zk_float32 kHiddenOpacity = 0.01f;
    static constexpr zk_int32 kColourSetCount = 16;

    // The model control is built on the owner's allocator (the fallback heap without an owner).
    explicit CharacterModelCtrl(CharacterCtrlBase* owner);
    ~CharacterModelCtrl() override;
    CharacterModelCtrl(const CharacterModelCtrl&) = delete;
    CharacterModelCtrl& operator=(const CharacterModelCtrl&) = delete;

    // Hands the pass record's value to an empty hook: the model is drawn through its render item.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;
    // Binds the model data (false when it is not loaded: the controller stays without a model and
    // keeps the placement), places the model, and puts it into the scene graph when it has
    // something to render. A render item that cannot be allocated leaves the model out of the
    // scene graph; initialisation still succeeds.
    virtual bool Initialize(AppFlverModelData* modelData, const Matrix44& placement);
    // The render item forgets this controller, leaves its layer and loses this reference.
    virtual void ReleaseRenderItem();
    // Clears the level-of-detail control, releases the render item and the model data.
    virtual void Release();
    virtual void UpdateModelControl(const zk_float32* frameTime);
    // Bounds, level of detail, model state, model control, then the two fade steps.
    virtual void Update(const zk_float32* frameTime);
    virtual void OnDraw() {}
    // The render item's draw: the model's box goes to the visibility test; a visible model that is
    // not switched off draws with the default options. Answers the test's (or the draw's) result.
    virtual bool Draw(GXDrawCommandList* list);
    virtual void OnIdle() {}

    // Starts a fade of that many seconds (ignored when not above 0); a fade that reverses the
    // running one continues from the current opacity. Returns 0.
    zk_int32 StartFade(zk_float32 duration, zk_int32 fadeOut, zk_uint8 hideWhenFaded);
    // The last fade started: its duration (0 before any) and direction (1: out, 0: in).
    zk_float32 GetFadeDuration() const { return m_fadeDuration; }
    zk_int32 GetFadeOut() const { return m_fadeOut; }
    // Ignored for a negative duration; a duration below 0.001 still runs one step.
    void StartParameterFade(zk_float32 duration, zk_int32 mode);
    bool IsFading() const { return m_fadeRemaining != 0.0f; }
    bool IsInvisible() const;
    void SetColour(const Vector4& colour);
    // The opacity the model is drawn with now: the colour's and the draw colour multiplier's
    // alpha together, as a fade step sets them (the opacity a fade runs to stays).
    void SetOpacity(zk_float32 opacity);
    // Entry index (0-15) of the owner's "EnemyColorParam" row; nothing for another index or
    // without the row.
    void SetColourSet(zk_int32 index);
    void SetModelFlags(zk_int32 flags);
    void SetRenderItemFlags(zk_int32 flags);
    // Places the model; the matrix is kept for the character's reads while it has no model.
    virtual void SetWorldMatrix(const Matrix44& matrix);

    CharacterCtrlBase* GetOwner() const { return m_owner; }
    AppFlverModelCtrl& GetModel() { return m_model; }
    const AppFlverModelCtrl& GetModel() const { return m_model; }
    TSGRenderItem<CharacterModelCtrl>* GetRenderItem() const { return m_renderItem; }
    const SGBox& GetBounds() const { return m_bounds; }
    ChrModelLodCtrl& GetLod() { return *m_lod; }
    zk_int32 GetRenderItemFlags() const { return m_renderItemFlags; }
    zk_int32 GetModelFlags() const { return m_modelFlags; }
    // The render-layer masks of the model and of the models attached to it (15: every layer).
    static constexpr zk_uint32 kAllRenderLayers = 15;
    void SetRenderMask(zk_uint32 mask) { m_renderMask = mask; }
    void SetAttachedRenderMask(zk_uint32 mask) { m_attachedRenderMask = mask; }
    zk_uint32 GetRenderMask() const { return m_renderMask; }
    zk_uint32 GetAttachedRenderMask() const { return m_attachedRenderMask; }
    zk_float32 GetMaxOpacity() const { return m_maxOpacity; }
    zk_float32 GetFadeRemaining() const { return m_fadeRemaining; }
    bool IsHidden() const { return m_hidden != 0; }
    zk_float32 GetParameterRemaining() const { return m_parameterRemaining; }

    // When non-zero the render item draws nothing.
    zk_int32 drawOff = 0;
    // The model's 64-bit draw-group mask and its two weapon display bytes (first, second).
    zk_uint64 drawGroups = ~0ull;
    zk_uint8 weaponDisplay[2] = {255, 255};
    zk_float32 parameterFrom = 0.0f;
    zk_float32 parameterTo = 1.1f;

    // ---- What the character's controllers hand the renderer through the model. The wetness
    // bytes: two amounts, the base value and the liquid id (0 to 255 each).
    void SetWetness(zk_uint8 amountA, zk_uint8 amountB, zk_uint8 base, zk_uint8 liquid) {
        wetness[0] = amountA;
        wetness[1] = amountB;
        wetness[2] = base;
        wetness[3] = liquid;
    }
    zk_uint8 wetness[4] = {0, 0, 255, 0};
    // The phantom appearance: the current and previous appearance ids with the opacity byte, the
    // colour multiplier, and the preset kind (255: none) with its enable flag.
    void SetAppearanceIds(zk_uint8 current, zk_uint8 previous, zk_uint8 opacity) {
        appearanceIds[0] = current;
        appearanceIds[1] = previous;
        appearanceOpacity = opacity;
    }
    void SetColourMultiplier(const Vector4& colour) { colourMultiplier = colour; }
    void SetPresetKind(zk_uint8 kind, bool enabled) {
        presetKind = kind;
        presetEnabled = enabled ? 1 : 0;
    }
    zk_uint8 appearanceIds[2] = {0, 0};
    zk_uint8 appearanceOpacity = 255;
    Vector4 colourMultiplier = {1.0f, 1.0f, 1.0f, 1.0f};
    zk_uint8 presetKind = 255;
    zk_uint8 presetEnabled = 0;

    // What a cut-scene sets on the character's look: the draw value its characters take, the
    // mineralization level with the byte that lets the model step it on its own (cleared while a
    // cut-scene sets the level), and the seven face wrinkle weights (0 to 255 each).
    static constexpr zk_int32 kWrinkleCount = 7;
    zk_uint8 drawValue = 0;
    zk_float32 mineralization = 0.0f;
    zk_uint8 mineralizationUpdate = 1;
    zk_uint8 wrinkleWeights[kWrinkleCount] = {0, 0, 0, 0, 0, 0, 0};

    // ---- What the in-game character reads and sets of its model beyond the look.
    // The character's transform step after it placed the model (nothing more to do here: the
    // bounds follow in Update).
    virtual void UpdateTransform(const GameFrameRecord& frame);
    virtual void* GetItemA(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    virtual void* GetItemB(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    // The model's dummy polygon of that id (false, query untouched when it has none); the entry
    // number is the query's index. Without a bound model nothing is found.
    virtual bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference);
    // The same by entry number.
    virtual bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference);
    // Every dummy polygon of the id (all for a negative id) to the collector; nothing without a
    // bound model.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector, const Matrix44& reference);
    // The model control once model data is bound, null before; the same for the pose the
    // animation writes and for the draw data.
    virtual ModelCtrl* GetBoundModel() const;
    virtual ModelBonePose* GetPoseBuffer() const;
    virtual const AppFlverModelCtrl* GetDrawModel() const;
    // Whether the model was seen at the last transform update.
    bool IsVisible() const { return visible; }
    const Matrix44& GetWorldMatrix() const { return worldMatrix; }
    zk_uint8 GetReadyByte() const { return readyByte; }
    void SetReadyByte(zk_uint8 ready) { readyByte = ready; }
    void SetStateByte(zk_uint8 state) { stateByte = state; }
    void SetHiddenByte(zk_uint8 hidden) { hiddenByte = hidden; }
    void SetScale(zk_float32 modelScale) { scale = modelScale; }
    void SetSecondValue(zk_float32 second) { secondValue = second; }
    void SetSetupMode(zk_uint8 mode) { setupMode = mode; }
    void* GetValue() const { return value; }
    zk_uint64 GetWideValue() const { return wideValue; }
    void* GetData() const { return data; }

    Matrix44 worldMatrix = Matrix44::Identity();
    zk_uint8 stateByte = 0;
    zk_uint8 readyByte = 0;
    zk_uint8 hiddenByte = 0;
    zk_float32 scale = 1.0f;
    zk_float32 secondValue = 0.0f;
    zk_uint8 setupMode = 255;
    bool visible = true;
    void* value = nullptr;
    zk_uint64 wideValue = 0;
    void* data = nullptr;

private:
    void StepFade(zk_float32 dt);
    void StepParameterFade(zk_float32 dt);
    void HandRenderItemFlags(zk_int32 flags);

    CharacterCtrlBase* m_owner;
    AppFlverModelCtrl m_model;
    SGBox m_bounds;
    TSGRenderItem<CharacterModelCtrl>* m_renderItem = nullptr;
    // Owned; made with the controller.
    std::unique_ptr<ChrModelLodCtrl> m_lod;
    zk_int32 m_renderItemFlags = kDefaultFlags;
    zk_int32 m_modelFlags = kDefaultFlags;
    zk_uint32 m_renderMask = kAllRenderLayers;
    zk_uint32 m_attachedRenderMask = kAllRenderLayers;
    zk_int32 m_lastStateIndex = 0;
    zk_float32 m_maxOpacity = 0.0f;
    zk_float32 m_fadeDuration = 0.0f;
    zk_float32 m_fadeRemaining = 0.0f;
    zk_int32 m_fadeOut = 0;
    zk_uint8 m_hidden = 0;
    zk_uint8 m_hideWhenFaded = 0;
    zk_float32 m_parameterDuration = 0.0f;
    zk_float32 m_parameterRemaining = 0.0f;
    // 0: from parameterFrom to parameterTo; 1: the reverse; another: value 0.
    zk_int32 m_parameterMode = 0;
    // Set while Release runs: its render-item step is not a call of the character's.
    bool m_releasing = false;
};
