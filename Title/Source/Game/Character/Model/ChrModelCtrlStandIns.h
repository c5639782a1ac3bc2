// Stand-in for: model resources — in-game character model controller
// The in-game character's model controller: the real CharacterModelCtrl (fades, flag words, render
// item, colour sets) plus what the in-game character reads of it that the controller does not hold
// (transform step, a scripted model object for the dummy-polygon queries, its pose and draw data,
// the state, ready and hidden bytes, scale, set-up mode). It stands in for the model data resource
// entries do not carry yet: without model data its initialisation still succeeds. Logs its
// life-cycle steps in the shared GameCallLog as "CharacterModelCtrlStandIn.<Hook>".
//
// Delete it, with its extra values, when resource entries carry loaded model data and the in-game
// character builds the real controller. Main thread only, except the dummy-polygon queries, draw
// data and pose buffer, which the motion task reads on a worker.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

class AppFlverModelCtrl;
class AppFlverModelData;
class CharacterCtrlBase;
class ModelBonePose;
class ModelCtrl;
struct DummyPolyMatrixQuery;
class ModelDummyPolyCollector;
struct GameFrameRecord;

// ---- Components (delete each when the real one lands) ----

class CharacterModelCtrlStandIn;

// Where the model controller stand-ins' fades go: a test's control keeps them by controller;
// without one they go nowhere. A controller reports its destruction, so a later one at its address
// starts afresh.
class ChrModelCtrlStandInRecorder {
public:
    virtual void OnStartFade(const CharacterModelCtrlStandIn* model, zk_float32 duration, zk_int32 fadeOut) = 0;
    virtual void OnDestroyed(const CharacterModelCtrlStandIn* model) = 0;

protected:
    ~ChrModelCtrlStandInRecorder() = default;
};

// Installs the recorder (not owned; null: none).
void SetChrModelCtrlStandInRecorder(ChrModelCtrlStandInRecorder* recorder);

// The in-game character's model controller: the real CharacterModelCtrl (fades, flag words,
// render item, colour sets) plus what the in-game character reads of it that the controller does
// not hold (transform step, a scripted model object for the dummy-polygon queries, its pose and
// draw data, the state, ready and hidden bytes, scale, set-up mode). It stands in for the model
// data resource entries do not carry yet: without model data its initialisation still succeeds.
// Logs its life-cycle steps. Delete it, with its extra values, when resource entries carry loaded
// model data and the in-game character builds the real controller.
class CharacterModelCtrlStandIn : public CharacterModelCtrl {
public:
    explicit CharacterModelCtrlStandIn(CharacterCtrlBase* owner = nullptr) : CharacterModelCtrl(owner) {}
    ~CharacterModelCtrlStandIn() override;
    // Binds model data that is loaded as the controller does; without it succeeds all the same
    // (false when "CharacterModelCtrlStandIn" is listed as failing).
    bool Initialize(AppFlverModelData* modelData, const Matrix44& placement) override;
    void ReleaseRenderItem() override;
    void Release() override;
    void Update(const zk_float32* frameTime) override;
    virtual void SetWorldMatrix(const Matrix44& world) {
        worldMatrix = world;
        CharacterModelCtrl::SetWorldMatrix(world);
    }
    virtual void UpdateTransform(const GameFrameRecord& frame);
    virtual void* GetItemA(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    virtual void* GetItemB(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    // The controller's fade (1: out, 0: in), recorded (ChrModelCtrlStandInRecorder).
    zk_int32 StartFade(zk_float32 duration, zk_int32 fadeOut, zk_uint8 hideWhenFaded);
    // The model's dummy polygon of that id (false, query untouched when it has none); the entry
    // number is the query's index. Without a model object nothing is found.
    virtual bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference);
    // The same by entry number.
    virtual bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference);
    // Every dummy polygon of the id (all for a negative id) to the collector; nothing without a
    // model object.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector,
                                   const Matrix44& reference);
    // The scripted model object, else the controller's own model once model data is bound; null
    // before. The same for the pose the animation writes and for the draw data.
    ModelCtrl* GetModel() const;
    ModelBonePose* GetPoseBuffer() const;
    const AppFlverModelCtrl* GetDrawModel() const;
    // Whether the model was seen at the last transform update.
    bool IsVisible() const { return visible; }
    // What the in-game character reads and sets of the values below.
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

    // Scripted by tests in place of the controller's own model: the model object, its draw data
    // (its frames of last draw) and the pose buffer the animation network writes. Not owned.
    ModelCtrl* model = nullptr;
    const AppFlverModelCtrl* drawModel = nullptr;
    ModelBonePose* poseBuffer = nullptr;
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
    bool m_releasing = false;
};
