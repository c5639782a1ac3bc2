// The per-view visibility tester over the dynamic tree layer: a tree of test nodes mirroring
// the quad tree, registrations of single items, frustum tests with frame-to-frame coherence and
// prediction from camera turns, and resets after camera jumps.
#pragma once

#include <vector>

#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Draw/SG/SGObject.h"

class GXDrawCommandList;
class IDrawContext;
class SimpleShaderSet;
class SGVisbTester;
class SGVisbTestSystem;
namespace ZKGR {
class ZKDrawDevice;
class ZKQuery;
}  // namespace ZKGR

// What draws the query boxes at replay: the debug shader set's combination 4, which may not be
// loaded.
class SGVisbQueryBoxShader {
public:
    virtual ~SGVisbQueryBoxShader() = default;
    virtual bool IsReady() const = 0;
    virtual void Apply(IDrawContext* context) const = 0;
};

// Combination 4 of a simple shader set.
class SGSimpleShaderQueryBox : public SGVisbQueryBoxShader {
public:
    explicit SGSimpleShaderQueryBox(const SimpleShaderSet* shaders) : m_shaders(shaders) {}
    bool IsReady() const override;
    void Apply(IDrawContext* context) const override;

private:
    const SimpleShaderSet* m_shaders;
};

// One GPU occlusion query and where it stands: 0 idle, 1 begun, 2 issued, 3 result ready. Its
// draw passes run at replay: 0 begins the query, 1 ends it, 2 fetches the result.
class SGVisbTestQueryHandle : public GXDrawItem {
public:
    // Takes a reference of the query (null: no device query; fetches then answer 0 samples).
    explicit SGVisbTestQueryHandle(ZKGR::ZKQuery* query);
    ~SGVisbTestQueryHandle() override;
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;
    zk_int32 GetState() const { return m_state; }
    void SetState(zk_int32 state) { m_state = state; }
    zk_uint32 GetResult() const { return m_result; }
    bool InFlight() const { return m_state == 1 || m_state == 2; }
    // What the fetch at replay does with the device's answer.
    void StoreResult(zk_uint32 samples) {
        m_result = samples;
        m_state = 3;
    }

private:
    ZKGR::ZKQuery* m_query;
    zk_int32 m_state = 0;
    zk_uint32 m_result = 0;
};

// Built per Test call: the volume, its four side planes in world space and the prediction bits
// (1 plane 0 (left), 2 plane 1 (right), 4 plane 2 (bottom), 8 plane 3 (top)).
struct SGVisbTestContext {
    const GXViewVolume* volume = nullptr;
    Vector4 sidePlanes[4] = {};
    zk_uint32 predictionBits = 0;
    Vector4 cameraPosition{0.0f, 0.0f, 0.0f, 1.0f};
    bool PredictionHit(const SGBox& box) const;
};

class SGVisbTestNode {
public:
    SGVisbTestNode(ZKKR::ZKAllocator* allocator, SGVisbTester* tester);
    virtual ~SGVisbTestNode();
    SGVisbTestNode(const SGVisbTestNode&) = delete;
    SGVisbTestNode& operator=(const SGVisbTestNode&) = delete;

    virtual void Init(SGVisbTestNode* parent, const SGBox& box, zk_int32 depth);
    virtual void FrustumUpdate(const SGVisbTestContext& context, zk_int32 parentResult);

    SGVisbTestNode* CreateChild(const SGBox& box);
    void DeleteChild(SGVisbTestNode* child);
    void SetBox(const SGBox& box);

    bool IsVisible() const;
    // 2 in states 3 and 4, else 1 when visible, else 0.
    zk_int32 GetVisibilityClass() const;

    zk_int32 GetState() const { return m_state; }
    void SetState(zk_int32 state) { m_state = state; }
    zk_int32 GetFrustumResult() const { return m_frustumResult; }
    zk_int32 GetVisibleUntil() const { return m_visibleUntil; }
    SGVisbTestNode* GetParent() const { return m_parent; }
    const std::vector<SGVisbTestNode*>& GetChildren() const { return m_children; }
    const SGBox& GetBox() const { return m_box; }
    SGVisbTestQueryHandle* GetHandle() const { return m_handle; }

private:
    friend class SGVisbTester;
    void QueryVisit(const SGVisbTestContext& context);
    void VisitChildren(const SGVisbTestContext& context);
    bool CameraNear(const SGVisbTestContext& context) const;
    bool RequestQuery();
    void PullUp(bool grandchildren);
    void ReleaseHandle();
    void SetSubtreeState(zk_int32 state);
    // Takes the result of the handle when it has one: true and the count, the handle cleared.
    bool TakeResult(zk_uint32& samples);
    void ComputeQueryData();
    zk_int32 TestFrustum(const SGVisbTestContext& context) const;
    void Activate(const SGVisbTestContext& context, zk_int32 parentResult);
    void LeaveFrustum();
    void ResetAll();
    static zk_int32 StateFromParent(const SGVisbTestNode* parent);

    ZKKR::ZKAllocator* m_allocator;
    SGVisbTester* m_tester;
    std::vector<SGVisbTestNode*> m_children;
    zk_int32 m_hiddenFrames = 0;
    zk_int32 m_visibleUntil = 0;
    zk_int32 m_depth = 0;
    Vector4 m_centre{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_halfSize{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_state = 0;
    zk_int32 m_frustumResult = 1;
    SGBox m_box;
    zk_float32 m_radius = 0.0f;
    zk_float32 m_height = 0.0f;
    SGVisbTestNode* m_parent = nullptr;
    SGVisbTestQueryHandle* m_handle = nullptr;
};

class SGVisbTestEntry {
public:
    SGVisbTestEntry(SGVisbTester* tester, const SGBox& box) : m_tester(tester), m_box(box) {}
    void SetBox(const SGBox& box) { m_box = SGBox::Make(box.minimum, box.maximum); }
    bool IsVisible() const;
    zk_int32 GetState() const { return m_state; }
    const SGBox& GetBox() const { return m_box; }
    zk_float32 minimumNearRadius = 0.0f;

private:
    friend class SGVisbTester;
    SGVisbTester* m_tester;
    SGBox m_box;
    zk_int32 m_state = 4;
    zk_int32 m_visibleUntil = 0;
    SGVisbTestQueryHandle* m_handle = nullptr;
};

// Owners destroy the layers whose trees it is attached to, and unregister every item, before
// the tester.
class SGVisbTester : public GXDrawItem {
public:
    // Tuning shared by every tester.
    static constexpr zk_float32 kPitchThreshold = 0.01f;
    static constexpr zk_float32 kYawThreshold = 0.03f;
    static constexpr zk_float32 kMovementThreshold = 2.5f;
    static constexpr zk_int32 kActivationExtension = 5;
    static constexpr zk_int32 kOccludedExtension = 5;
    static constexpr zk_int32 kFarExtension = 2;
    static constexpr zk_int32 kPredictionExtension = 5;
    static constexpr zk_float32 kLowHeight = 8.0f;
    static constexpr zk_uint32 kResetFrames = 5;
    static constexpr zk_uint32 kPixelThreshold = 10;
    static constexpr zk_int32 kOpenNodePatience = 10;

    SGVisbTester(ZKKR::ZKAllocator* allocator, SGVisbTestSystem* system);
    ~SGVisbTester() override;
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    SGVisbTestNode* CreateRootNode(const SGBox& box);
    SGVisbTestNode* GetRootNode() const { return m_root; }
    SGVisbTestEntry* Register(const SGBox& box);
    void Unregister(SGVisbTestEntry* entry);
    zk_size_t GetEntryCount() const { return m_entries.size(); }

    void BeginFrame() { m_resetDone = false; }
    void Test(const GXViewVolume& volume);
    // Records this frame's queries into the pass (on the main thread).
    void Draw(GXDrawCommandList* list, zk_uint32 pass);
    // What draws the query boxes. Without it (or while it is not ready) no query is issued and
    // every frame runs as with queries off: a query around a box that is never drawn answers 0
    // samples and would hide everything.
    void SetQueryBoxShader(const SGVisbQueryBoxShader* shader) { m_shader = shader; }
    bool CanQuery() const;
    zk_size_t GetQueuedNodeCount() const { return m_nodeQueue.size(); }
    zk_size_t GetQueuedEntryCount() const { return m_entryQueue.size(); }
    static SGVisbTestQueryHandle* GetEntryHandle(const SGVisbTestEntry* entry) { return entry ? entry->m_handle : nullptr; }

    // Callers may raise the counter (to at least 5) or force a reset to reset the next tests.
    void RaiseResetCounter(zk_uint32 frames) { m_resetCounter = frames > m_resetCounter ? frames : m_resetCounter; }
    void SetForceReset(bool force) { m_forceReset = force; }

    bool enabled = true;
    bool occlusionQueriesOn = true;
    bool entryTestsOn = true;
    zk_float32 nodeBoxScale = 1.0f;
    zk_float32 nodeBoxMargin = 1.0f;
    zk_float32 entryBoxScale = 1.0f;
    zk_float32 entryBoxMargin = 0.2f;
    zk_float32 nodeNearRadius = 15.0f;
    zk_float32 entryNearRadius = 4.0f;
    zk_float32 farDepth = 40.0f;
    bool predictionOn = true;
    bool temporalMode = false;

    zk_int32 GetFrameCounter() const { return m_frameCounter; }
    zk_uint32 GetResetCounter() const { return m_resetCounter; }
    // Whether the last Test reset the tree.
    bool LastFrameReset() const { return m_lastFrameReset; }
    zk_float32 GetPitchChange() const { return m_pitchChange; }
    zk_float32 GetYawChange() const { return m_yawChange; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    friend class SGVisbTestNode;
    void ResetAllNow();
    void EntryFrustumTest(SGVisbTestEntry& entry, const SGVisbTestContext& context);
    static void ResetEntry(SGVisbTestEntry& entry);
    void MeasureCamera(const GXViewVolume& volume);
    void EntryQueryTest(SGVisbTestEntry& entry, const SGVisbTestContext& context);
    void ReleaseEntryHandle(SGVisbTestEntry& entry);
    // Acquires a handle when none is held and records its commands; false when none can be had.
    bool IssueQuery(GXDrawCommandList* list, SGVisbTestQueryHandle*& handle, const SGBox& box, zk_float32 scale,
                    zk_float32 margin);

    ZKKR::ZKAllocator* m_allocator;
    SGVisbTestSystem* m_system;
    SGVisbTestNode* m_root = nullptr;
    std::vector<SGVisbTestEntry*> m_entries;
    bool m_resetDone = false;
    bool m_lastFrameReset = false;
    zk_int32 m_frameCounter = 0;
    Vector4 m_previousPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_previousDirection{0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint32 m_resetCounter = 0;
    bool m_forceReset = false;
    zk_float32 m_pitchChange = 0.0f;
    zk_float32 m_yawChange = 0.0f;
    std::vector<SGVisbTestNode*> m_nodeQueue;
    std::vector<SGVisbTestEntry*> m_entryQueue;
    const SGVisbQueryBoxShader* m_shader = nullptr;
};

class SGVisbTestSystem : public GXDrawItem {
public:
    explicit SGVisbTestSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~SGVisbTestSystem() override;
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override {
        (void)context;
        (void)passRecord;
    }
    bool Init() { return true; }
    SGVisbTester* CreateTester();
    void DestroyTester(SGVisbTester* tester);

    // The device new queries are made on (null: handles carry no device query).
    void SetDevice(ZKGR::ZKDrawDevice* device) { m_device = device; }
    // Pops a free handle or makes a new idle one; null when memory runs out.
    SGVisbTestQueryHandle* AcquireQueryHandle();
    // Idle or answered handles go back to the free list; handles still in flight wait on the
    // pending list until Draw finds them no longer issued.
    void ReleaseQueryHandle(SGVisbTestQueryHandle* handle);
    void Draw(GXDrawCommandList* list, zk_uint32 pass);
    zk_size_t GetFreeCount() const { return m_free.size(); }
    zk_size_t GetPendingCount() const { return m_pending.size(); }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    std::vector<SGVisbTestQueryHandle*> m_free;
    std::vector<SGVisbTestQueryHandle*> m_pending;
};
