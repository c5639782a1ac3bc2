// One part model of an assembled character (a face, an armour piece, a weapon in hand, a quiver
// or ammunition). ChrAsmModelBase answers every operation with nothing; ChrAsmModelParts binds the
// part file's model to a model controller of its own, hands it the mesh-group mask, the tint and
// the hidden state, answers its box and dummy polygons, and keeps what else the assembled model
// gives it: colours, cloth, effect and draw values.
//
// Contract: main thread only.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelCtrl;
class ClothModelCtrl;
class HavokClothCollidableData;
class HavokClothData;
class MapClothWindReactor;
class PXClothModelMappingData;
class PXClothCollidableSet;
class ChrAsmModelPose;
class ChrAsmPoseOwner;
class ChrAsmResource;
class GXDrawCommandList;
class Texture;
class IDrawContext;
class ModelDummyPolyCollector;
struct DummyPolyMatrixQuery;

// The body skin textures a part's materials swap: three pairs (source, replacement) of texture
// names, each for one material texture slot (diffuse 0, normal 2, specular 1), with the textures
// the names found. While the part's model draws, a material whose texture in a pair's slot is the
// pair's source has the replacement bound there for that draw (the shared material stays as it
// is); a material with no texture in a pair's slot takes no replacement at all.
class ChrAsmModelMaterialPatch : public Flver::FlverModelMaterialPatch {
public:
    static constexpr zk_int32 kNameSize = 48;
    static constexpr zk_int32 kPairCount = 3;
    struct Pair {
        char source[kNameSize] = {};
        char replacement[kNameSize] = {};
        zk_int32 slot = -1;
        bool set = false;
        Texture* sourceTexture = nullptr;
        Texture* replacementTexture = nullptr;
    };
    // Equal names set nothing (true); otherwise both textures are looked up by name (the model
    // factory's textures) and true only when both were found.
    bool SetDiffuse(const char* source, const char* replacement, zk_int32 slot) {
        return SetPair(0, source, replacement, slot);
    }
    bool SetNormal(const char* source, const char* replacement, zk_int32 slot) {
        return SetPair(1, source, replacement, slot);
    }
    bool SetSpecular(const char* source, const char* replacement, zk_int32 slot) {
        return SetPair(2, source, replacement, slot);
    }
    const Pair& GetPair(zk_int32 index) const { return m_pairs[index < 0 || index >= kPairCount ? 0 : index]; }

    // Keeps the draw parameters whose context the replacements are bound on.
    void Begin(FlverModelDC* parameters) override { m_parameters = parameters; }
    void Apply(zk_int32 materialIndex, MdlMaterial* material) override;

protected:
    // The texture of a name: the model factory's (no reference added); null when none.
    virtual Texture* FindTexture(const char* name) const;

private:
    bool SetPair(zk_int32 index, const char* source, const char* replacement, zk_int32 slot);
    Pair m_pairs[kPairCount];
    FlverModelDC* m_parameters = nullptr;
};

// The cloth collision data a part's collidable sets are made from (null: none): the part's own
// body, which other parts' cloth collides with, and what the part's own cloth collides with.
struct ChrAsmPartCollision {
    HavokClothCollidableData* collision = nullptr;
    HavokClothCollidableData* clothCollision = nullptr;
    // The collision groups the part's own cloth takes part in (bit 0 always).
    zk_uint64 clothMask = 1;
};

class ChrAsmModelBase {
public:
    ChrAsmModelBase() = default;
    ChrAsmModelBase(const ChrAsmModelBase&) = delete;
    ChrAsmModelBase& operator=(const ChrAsmModelBase&) = delete;
    virtual ~ChrAsmModelBase() = default;

    // Sets the part up from the resource's current file to follow the owner: by its bones for an
    // attachment point below 0, else hung from that point by its own point (-1: its origin).
    // False when it cannot be.
    virtual bool Build(const ChrAsmPoseOwner* owner, const ChrAsmResource& resource, zk_int32 attach, zk_int32 own,
                       const ChrAsmPartCollision& collision) {
        (void)owner;
        (void)resource;
        (void)attach;
        (void)own;
        (void)collision;
        return true;
    }
    // The part's model (null: none).
    virtual AppFlverModelCtrl* GetModelCtrl() const { return nullptr; }
    // The part's body that other parts' cloth collides with (null: none).
    virtual PXClothCollidableSet* GetCollidable() const { return nullptr; }
    // The other part's body joins (leaves) what this part's cloth collides with.
    virtual void AddClothCollider(ChrAsmModelBase* other) { (void)other; }
    virtual void RemoveClothCollider(ChrAsmModelBase* other) { (void)other; }
    virtual void Update() {}
    virtual void UpdatePose(zk_float32 frameTime) { (void)frameTime; }
    virtual void PrepareDraw(zk_float32 frameTime) { (void)frameTime; }
    virtual void Draw(IDrawContext* context) { (void)context; }
    virtual void DrawPass(IDrawContext* context, zk_int32 pass) {
        (void)context;
        (void)pass;
    }
    // Queues the part's model in a scene-graph pass's list (the model's render item draws so).
    virtual void DrawToList(GXDrawCommandList* list) { (void)list; }
    virtual void ReleaseDrawing() {}
    // The part's model-space box (false: it reports none).
    virtual bool GetBounds(Vector4& minimum, Vector4& maximum) const {
        (void)minimum;
        (void)maximum;
        return false;
    }
    // The dummy polygon query of the part's model into out; false when the part has no model.
    virtual bool QueryDummyPoly(zk_int32 id, DummyPolyMatrixQuery& out) const {
        (void)id;
        (void)out;
        return false;
    }
    // Every dummy polygon of the id (all for a negative id) of the part's model, in world space.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) const {
        (void)id;
        (void)collector;
    }
    // The character's draw parameter and the broken look (0 or 255) of the part's model.
    virtual void SetDrawParam(const Vector4& value) { (void)value; }
    virtual void SetBrokenValue(zk_uint8 value) { (void)value; }
    virtual void SetAttachDummyPolys(zk_int32 attach, zk_int32 own) {
        (void)attach;
        (void)own;
    }
    virtual void SetSkinColour(const Vector4& colour) { (void)colour; }
    virtual void SetTint(const Vector4& tint) { (void)tint; }
    virtual void SetBlendVector(const Vector4& blend) { (void)blend; }
    virtual void SetGroupMask(zk_uint64 mask) { (void)mask; }
    virtual void SetBodyTexture(zk_uint8 sex, zk_uint8 mode, zk_int32 skinVariant) {
        (void)sex;
        (void)mode;
        (void)skinVariant;
    }
    virtual void SetWetness(zk_float32 a, zk_float32 b, zk_float32 c, zk_uint8 liquid) {
        (void)a;
        (void)b;
        (void)c;
        (void)liquid;
    }
    virtual void SetEffectType(zk_int32 type) { (void)type; }
    virtual void SetEffectType2(zk_int32 type, zk_float32 intensity) {
        (void)type;
        (void)intensity;
    }
    virtual zk_int32 GetEffectType2() const { return 0; }
    virtual void SetPoseScale(const Vector4& scale) { (void)scale; }
    virtual void SetPoseOffset(const Vector4& offset) { (void)offset; }
    virtual void SetDrawScalar(zk_float32 value) { (void)value; }
    // The two wind settings of the part's cloth (nothing without cloth).
    virtual void SetWindValueA(zk_uint16 value) { (void)value; }
    virtual void SetWindValueB(zk_uint16 value) { (void)value; }
    virtual void SetChannelValue(zk_int32 channel, zk_float32 value) {
        (void)channel;
        (void)value;
    }
    virtual void SetShaderVariant(zk_uint8 variant) { (void)variant; }
    virtual void SetDrawOptionA(zk_uint8 option) { (void)option; }
    virtual void SetDrawOptionB(zk_uint8 option) { (void)option; }
    virtual void SetClothEnabled(bool on) { (void)on; }
    virtual void SetHasDummy10(bool has) { (void)has; }
    virtual bool HasDummy10() const { return false; }
    virtual void SetHidden(bool hidden) { (void)hidden; }
};

class ChrAsmModelParts : public ChrAsmModelBase {
public:
    // The effect blend mode of the types that switch a part's effect mode, and of the others.
    static constexpr zk_uint8 kEffectBlendMode = 4;
    static constexpr zk_uint8 kNoEffectBlendMode = 255;

    // What the part's model is given.
    struct ModelState {
        Vector4 skinColour = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 tint = {1.0f, 1.0f, 1.0f, 1.0f};
        Vector4 blendVector = {1.0f, 1.0f, 1.0f, 0.0f};
        zk_uint64 groupMask = ~0ull;
        zk_int32 effectType = 0;
        zk_int32 effectType2 = 0;
        zk_uint8 effectIntensity = 0;
        zk_uint8 effectIntensity2 = 0;
        zk_uint8 effectBlendMode = kNoEffectBlendMode;
        bool effectPass = false;
        zk_uint8 wetness[4] = {0, 0, 0, 0};
        bool clothEnabled = true;
        zk_uint16 windValues[2] = {0, 0};
        bool hidden = false;
        zk_uint8 brokenValue = 0;
        // The attachment point of the character the part hangs from (-1: it wears the bones) and
        // its own point that meets it (-1: its origin).
        zk_int32 attachDummy = -1;
        zk_int32 ownDummy = -1;
        Vector4 drawParam = {0.0f, 0.0f, 0.0f, 0.0f};
        bool drawParamSet = false;
        // The skin texture switch of the part's materials (null: none).
        const ChrAsmModelMaterialPatch* materialPatch = nullptr;
        // What the renderer reads of the model's look: a draw scalar, four channel bytes, the
        // shader variant and two draw options (a built part has option A 10).
        zk_float32 drawScalar = 0.0f;
        zk_uint8 channels[4] = {0, 0, 0, 0};
        zk_uint8 shaderVariant = 0;
        zk_uint8 drawOptionA = 0;
        zk_uint8 drawOptionB = 0;
    };
    static constexpr zk_uint8 kBuiltDrawOptionA = 10;

    // The model controller lives on the allocator (null: the default heap), the cloth and its
    // collidable sets and wind on the cloth allocator (null: the allocator). With no cloth the part
    // never makes cloth of its model.
    explicit ChrAsmModelParts(ZKKR::ZKAllocator* allocator = nullptr, ZKKR::ZKAllocator* clothAllocator = nullptr,
                              bool noCloth = false);
    ~ChrAsmModelParts() override;

    // False when the resource's current file did not load or its model cannot be bound.
    // A collision set becomes the part's collidable set for its model's skeleton, stepped once
    // with 1/30 s. A model with cloth and cloth mapping files gets its cloth (in the collision's
    // cloth mask), the cloth collision set as what that cloth collides with, and a wind reactor;
    // cloth files that do not load leave the part without cloth.
    bool Build(const ChrAsmPoseOwner* owner, const ChrAsmResource& resource, zk_int32 attach, zk_int32 own,
               const ChrAsmPartCollision& collision) override;
    // The part's body that other parts' cloth collides with (null: none).
    PXClothCollidableSet* GetCollidable() const override { return m_collidable.get(); }
    // The part's cloth (null: none), what it collides with, and its wind.
    ClothModelCtrl* GetCloth() const { return m_cloth.get(); }
    PXClothCollidableSet* GetClothCollidable() const { return m_clothCollidable.get(); }
    MapClothWindReactor* GetWindReactor() const { return m_windReactor.get(); }
    void AddClothCollider(ChrAsmModelBase* other) override;
    void RemoveClothCollider(ChrAsmModelBase* other) override;
    // Lets go of the wind, the cloth, the collidable sets, the pose and the model.
    void Clear();
    void UpdatePose(zk_float32 frameTime) override;
    void PrepareDraw(zk_float32 frameTime) override;
    // The model draws with every material type, or with the pass's material types (the pass is
    // their mask); nothing while hidden.
    void Draw(IDrawContext* context) override;
    void DrawPass(IDrawContext* context, zk_int32 pass) override;
    void DrawToList(GXDrawCommandList* list) override;
    // The model's box in world space (where its pose placed it).
    bool GetBounds(Vector4& minimum, Vector4& maximum) const override;
    bool QueryDummyPoly(zk_int32 id, DummyPolyMatrixQuery& out) const override;
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) const override;
    // The part's model (null until built).
    AppFlverModelCtrl* GetModelCtrl() const override { return m_model.get(); }
    // How the part follows the character (null until built).
    ChrAsmModelPose* GetPose() const { return m_pose.get(); }

    void SetSkinColour(const Vector4& colour) override { m_state.skinColour = colour; }
    void SetTint(const Vector4& tint) override;
    void SetBlendVector(const Vector4& blend) override { m_state.blendVector = blend; }
    void SetGroupMask(zk_uint64 mask) override;
    void SetWetness(zk_float32 a, zk_float32 b, zk_float32 c, zk_uint8 liquid) override;
    // Sex 0 or 1, body texture mode 0 (the skin variant's textures), 1 or 2 (the Z and Z2 ones).
    void SetBodyTexture(zk_uint8 sex, zk_uint8 mode, zk_int32 skinVariant) override;
    const ChrAsmModelMaterialPatch& GetMaterialPatch() const { return m_patch; }
    void SetEffectType(zk_int32 type) override;
    void SetEffectType2(zk_int32 type, zk_float32 intensity) override;
    zk_int32 GetEffectType2() const override { return m_state.effectType2; }
    // The pose's scale and offset (a bone pose's; a hanging part has none).
    void SetPoseScale(const Vector4& scale) override;
    void SetPoseOffset(const Vector4& offset) override;
    void SetDrawScalar(zk_float32 value) override { m_state.drawScalar = value; }
    // Kept by the part and handed, both together, to its wind reactor (when it has cloth); a
    // cloth built later starts with them.
    void SetWindValueA(zk_uint16 value) override;
    void SetWindValueB(zk_uint16 value) override;
    // value * 255 + 0.5, truncated, into the channel's byte (channels 0 to 3; others: nothing).
    void SetChannelValue(zk_int32 channel, zk_float32 value) override {
        if (channel >= 0 && channel < 4) m_state.channels[channel] = ToByte(value);
    }
    void SetShaderVariant(zk_uint8 variant) override { m_state.shaderVariant = variant; }
    void SetDrawOptionA(zk_uint8 option) override { m_state.drawOptionA = option; }
    void SetDrawOptionB(zk_uint8 option) override { m_state.drawOptionB = option; }
    void SetClothEnabled(bool on) override;
    void SetHasDummy10(bool has) override { m_hasDummy10 = has; }
    bool HasDummy10() const override { return m_hasDummy10; }
    void SetHidden(bool hidden) override;
    void SetBrokenValue(zk_uint8 value) override { m_state.brokenValue = value; }
    void SetAttachDummyPolys(zk_int32 attach, zk_int32 own) override;
    void SetDrawParam(const Vector4& value) override {
        m_state.drawParam = value;
        m_state.drawParamSet = true;
    }

    const ModelState& GetModelState() const { return m_state; }
    // Types 15, 17 and 209 switch the effect mode.
    static bool IsEffectModeType(zk_int32 type) { return type == 15 || type == 17 || type == 209; }
    // value * 255 + 0.5, truncated (clamped to 0..255).
    static zk_uint8 ToByte(zk_float32 value);

private:
    void SetEffectMode(zk_int32 type);
    // What the model controller takes of the state.
    void ApplyToModel();
    void BuildCloth(const ChrAsmPartCollision& collision);
    void ClearCloth();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_clothAllocator;
    bool m_noCloth;
    std::unique_ptr<AppFlverModelCtrl> m_model;
    std::unique_ptr<ChrAsmModelPose> m_pose;
    std::unique_ptr<PXClothCollidableSet> m_collidable;
    // The cloth holds a reference on each of its files for as long as it lives.
    HavokClothData* m_clothData = nullptr;
    PXClothModelMappingData* m_clothMapping = nullptr;
    std::unique_ptr<ClothModelCtrl> m_cloth;
    std::unique_ptr<PXClothCollidableSet> m_clothCollidable;
    std::unique_ptr<MapClothWindReactor> m_windReactor;
    ModelState m_state;
    ChrAsmModelMaterialPatch m_patch;
    bool m_hasDummy10 = false;
};
