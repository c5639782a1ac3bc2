/*
 * Decides what is hidden by drawing boxes inside GPU occlusion queries and reading the sample
 * counts in later frames. Each frame Test moves a tree of nodes and a flat list of entries through
 * small state machines and queues those that need a query; Draw then records the queued boxes. On
 * replay the handles begin, end and fetch their query, and a later Test takes the result. Handles
 * come from a pool in the system, which waits for those given back while in flight. Testers use
 * the system in their destructors, so they must go first.
 */
#include "Framework/Source/Draw/SG/SGVisbTest.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Graphics/ZKQuery.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

namespace SGVisbTestDetail {
using ZKVectorHelpers::Dot3;
// A zero vector becomes the z axis, so there is no division by zero.
Vector4 Normalised(const Vector4& v) {
    const zk_float32 length = std::sqrt(Dot3(v, v));
    if (length <= 0.0f) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}
using ZKVectorHelpers::Cross;
// Squared distance from the point to the box not above the squared radius.
bool SphereTouchesBox(const Vector4& centre, zk_float32 radius, const Vector4& minimum, const Vector4& maximum) {
    // Sums the squared gap on each axis where the point lies outside. A centre at x = 12 beside a
    // box ending at 10, inside on y and z, gives 4, which a radius of 2 just touches. A point
    // inside gives 0.
    zk_float32 squared = 0.0f;
    const zk_float32 p[3] = {centre.x, centre.y, centre.z};
    const zk_float32 lo[3] = {minimum.x, minimum.y, minimum.z};
    const zk_float32 hi[3] = {maximum.x, maximum.y, maximum.z};
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        if (p[axis] < lo[axis]) squared += (lo[axis] - p[axis]) * (lo[axis] - p[axis]);
        if (p[axis] > hi[axis]) squared += (p[axis] - hi[axis]) * (p[axis] - hi[axis]);
    }
    return squared <= radius * radius;
}
// A view-space plane (n, d) taken to world space by the view matrix (world to view).
Vector4 PlaneToWorld(const Vector4& plane, const Matrix44& view) {
    const Matrix44& m = view;
    Vector4 out;
    // Points are row vectors here, so the view matrix's rows turn the normal back and the
    // translation row shifts the distance. With a pure shift of 5 along z, the view plane (0, 0,
    // 1, -1) becomes (0, 0, 1, 4).
    out.x = m.row[0].x * plane.x + m.row[0].y * plane.y + m.row[0].z * plane.z;
    out.y = m.row[1].x * plane.x + m.row[1].y * plane.y + m.row[1].z * plane.z;
    out.z = m.row[2].x * plane.x + m.row[2].y * plane.y + m.row[2].z * plane.z;
    out.w = m.row[3].x * plane.x + m.row[3].y * plane.y + m.row[3].z * plane.z + plane.w;
    return out;
}
// The tester's own replay passes: 1 sets the query-box state and shader, 2 puts it back.
void TesterPassState(GXDrawExecContext* context, zk_uintptr shader, zk_uintptr pass);
}  // namespace SGVisbTestDetail

// Tells whether the box crosses a side plane the camera is turning over, so that it can be shown
// before its query answers. For the plane (1, 0, 0, -5) a box with x from 4 to 6 gives a = -1 and
// b = 1, a hit; from 6 to 8 both are positive, so there is none.
bool SGVisbTestContext::PredictionHit(const SGBox& box) const {
    for (zk_int32 index = 0; index < 4; ++index) {
        if ((predictionBits & (1u << index)) == 0) continue;
        const Vector4& p = sidePlanes[index];
        // Corner nearest the plane's back side and the opposite one.
        const Vector4 low{p.x >= 0.0f ? box.minimum.x : box.maximum.x, p.y >= 0.0f ? box.minimum.y : box.maximum.y,
                          p.z >= 0.0f ? box.minimum.z : box.maximum.z, 1.0f};
        const Vector4 high{p.x >= 0.0f ? box.maximum.x : box.minimum.x, p.y >= 0.0f ? box.maximum.y : box.minimum.y,
                           p.z >= 0.0f ? box.maximum.z : box.minimum.z, 1.0f};
        const zk_float32 a = SGVisbTestDetail::Dot3(p, low) + p.w;
        const zk_float32 b = SGVisbTestDetail::Dot3(p, high) + p.w;
        if (a <= 0.0f && b >= 0.0f) return true;
    }
    return false;
}

// ---- Nodes ----
SGVisbTestNode::SGVisbTestNode(ZKKR::ZKAllocator* allocator, SGVisbTester* tester)
    : m_allocator(allocator), m_tester(tester) {}

SGVisbTestNode::~SGVisbTestNode() {
    // A node deleted between the test and the recording of a frame (its quad-tree node merged)
    // must not be recorded.
    if (m_tester) {
        auto& queue = m_tester->m_nodeQueue;
        queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    }
    ReleaseHandle();
    // Deleted directly and not through DeleteChild, which would change the list during the loop.
    for (SGVisbTestNode* child : m_children) SGMemory::Delete(m_allocator, child);
    m_children.clear();
}

// Gives the handle back to the pool, so the next query of this node starts with another one. Does
// nothing without a handle.
void SGVisbTestNode::ReleaseHandle() {
    if (m_handle && m_tester && m_tester->m_system) m_tester->m_system->ReleaseQueryHandle(m_handle);
    m_handle = nullptr;
}

// Sets the descendants, not the node itself. A child in state 0 is outside the view and is skipped
// with everything below it. The handles go back because a result asked for under the old state no
// longer applies.
void SGVisbTestNode::SetSubtreeState(zk_int32 state) {
    for (SGVisbTestNode* child : m_children) {
        if (child->m_state == 0) continue;
        child->m_state = state;
        child->ReleaseHandle();
        child->SetSubtreeState(state);
    }
}

// Opens a node found visible: it goes to state 3, and its children go to 7 to be queried one by
// one. With grandchildren set, the levels below them go to 6 and wait for their parents' answers.
void SGVisbTestNode::PullUp(bool grandchildren) {
    m_hiddenFrames = 0;
    m_state = 3;
    for (SGVisbTestNode* child : m_children) {
        if (child->m_state == 0) continue;
        child->m_state = 7;
        child->ReleaseHandle();
        if (grandchildren) child->SetSubtreeState(6);
    }
}

// Uses the scaled box with its margin, not the plain one. A node this close counts as visible
// without asking the GPU.
bool SGVisbTestNode::CameraNear(const SGVisbTestContext& context) const {
    const Vector4 minimum{m_centre.x - m_halfSize.x, m_centre.y - m_halfSize.y, m_centre.z - m_halfSize.z, 1.0f};
    const Vector4 maximum{m_centre.x + m_halfSize.x, m_centre.y + m_halfSize.y, m_centre.z + m_halfSize.z, 1.0f};
    return SGVisbTestDetail::SphereTouchesBox(context.cameraPosition, m_tester->nodeNearRadius, minimum, maximum);
}

// Queues the node for the next Draw. The answer does not say whether that worked, but whether an
// earlier query of this node is still in flight, in which case the caller must wait before
// trusting a result.
bool SGVisbTestNode::RequestQuery() {
    m_tester->m_nodeQueue.push_back(this);
    return m_handle && m_handle->InFlight();
}

bool SGVisbTestNode::TakeResult(zk_uint32& samples) {
    if (!m_handle || m_handle->GetState() != 3) return false;
    samples = m_handle->GetResult();
    // Back to idle, so the handle can be issued again and the same result is not taken twice.
    m_handle->SetState(0);
    return true;
}

void SGVisbTestNode::VisitChildren(const SGVisbTestContext& context) {
    for (SGVisbTestNode* child : m_children) child->QueryVisit(context);
}

// One step of the node's state machine: 1 is hidden but still queried, 2 lies below a hidden node,
// 3 is open and judged by its children, 4 and 5 await a result, 6 waits for an ancestor, and 7 is
// due for its first query. Each path queues the node at most once.
void SGVisbTestNode::QueryVisit(const SGVisbTestContext& context) {
    ComputeQueryData();
    const zk_int32 frame = m_tester->m_frameCounter;
    zk_uint32 samples = 0;
    switch (m_state) {
        case 1:
            if (CameraNear(context)) {
                PullUp(true);
            } else if (TakeResult(samples)) {
                // The threshold itself still counts as hidden; it takes more samples to open the
                // node.
                if (samples > SGVisbTester::kPixelThreshold)
                    PullUp(true);
                else
                    RequestQuery();
            } else {
                RequestQuery();
            }
            // PullUp may just have put the children in state 7, so they can queue their own
            // queries in this same frame.
            VisitChildren(context);
            return;
        case 3: {
            bool childVisible = false;
            // An open node is not queried while some child is visible, since its own answer would
            // be known. A node without children finds none visible, so it runs out of patience and
            // is queried again from time to time.
            for (const SGVisbTestNode* child : m_children) childVisible = childVisible || child->IsVisible();
            if (childVisible) {
                m_hiddenFrames = 0;
            } else if (++m_hiddenFrames > SGVisbTester::kOpenNodePatience && !CameraNear(context)) {
                m_hiddenFrames = 0;
                // State 4 awaits the new result. If an older query is still in flight, state 7
                // waits until that is done.
                m_state = RequestQuery() ? 7 : 4;
            }
            VisitChildren(context);
            return;
        }
        case 4:
        case 5: {
            // State 5 comes from 7, where the levels below were waiting, so opening the node sets
            // them as well. State 4 comes from an open node, whose grandchildren keep their
            // states.
            const bool grandchildren = m_state == 5;
            if (CameraNear(context)) {
                PullUp(grandchildren);
            } else if (TakeResult(samples)) {
                if (samples > SGVisbTester::kPixelThreshold) {
                    PullUp(grandchildren);
                } else {
                    // The next query is queued at once, so a hidden node keeps being checked and
                    // can reappear.
                    RequestQuery();
                    m_state = 1;
                    // A node crossing the view's edge stays visible a little longer. Taking the
                    // maximum means a longer window given earlier is not cut short.
                    if (m_tester->temporalMode && m_frustumResult == 1)
                        m_visibleUntil = std::max(m_visibleUntil, frame + SGVisbTester::kOccludedExtension);
                    SetSubtreeState(2);
                }
            } else {
                // No answer yet. Queuing again makes IssueQuery record another fetch for a query
                // that is waiting.
                RequestQuery();
            }
            VisitChildren(context);
            return;
        }
        case 7:
            if (CameraNear(context)) {
                PullUp(true);
                return;
            }
            // Stays in 7 while an older query is in flight, so that its answer is not taken for
            // that of the new one.
            if (RequestQuery()) return;
            m_state = 5;
            VisitChildren(context);
            return;
        default:
            return;
    }
}

// Below a hidden parent a node is hidden too, below an open one it is queried, and below one still
// being tested it waits. A parent in state 0 gives 0.
zk_int32 SGVisbTestNode::StateFromParent(const SGVisbTestNode* parent) {
    if (!parent) return 7;
    switch (parent->m_state) {
        case 1:
        case 2: return 2;
        case 3:
        case 4: return 7;
        case 5:
        case 6:
        case 7: return 6;
        default: return 0;
    }
}

void SGVisbTestNode::Init(SGVisbTestNode* parent, const SGBox& box, zk_int32 depth) {
    m_parent = parent;
    m_depth = depth;
    // A new root starts open, while ResetAll puts it in 7. The frustum result starts at 1, the
    // value that makes children run their own test.
    m_state = parent ? StateFromParent(parent) : 3;
    m_frustumResult = 1;
    SetBox(box);
}

void SGVisbTestNode::SetBox(const SGBox& box) {
    m_box = SGBox::Make(box.minimum, box.maximum);
    // The height feeds the low-box rule in FrustumUpdate. An empty box gives 0, as subtracting its
    // limits would overflow.
    m_height = m_box.IsEmpty() ? 0.0f : m_box.maximum.y - m_box.minimum.y;
    ComputeQueryData();
}

// Run on each visit, so a changed scale or margin in the tester takes effect without SetBox. With
// x from 0 to 10, scale 1 and margin 1, the centre is 5 and the half size 5.5. The radius ignores
// both settings: it is half the plain diagonal.
void SGVisbTestNode::ComputeQueryData() {
    if (m_box.IsEmpty()) {
        m_centre = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        m_halfSize = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        m_radius = 0.0f;
        return;
    }
    const Vector4 extent{m_box.maximum.x - m_box.minimum.x, m_box.maximum.y - m_box.minimum.y,
                         m_box.maximum.z - m_box.minimum.z, 0.0f};
    m_centre = Vector4{(m_box.minimum.x + m_box.maximum.x) * 0.5f, (m_box.minimum.y + m_box.maximum.y) * 0.5f,
                       (m_box.minimum.z + m_box.maximum.z) * 0.5f, 1.0f};
    m_radius = 0.5f * std::sqrt(SGVisbTestDetail::Dot3(extent, extent));
    const zk_float32 scale = m_tester ? m_tester->nodeBoxScale : 1.0f;
    const zk_float32 margin = m_tester ? m_tester->nodeBoxMargin : 1.0f;
    m_halfSize = Vector4{scale * 0.5f * (extent.x + margin), scale * 0.5f * (extent.y + margin),
                         scale * 0.5f * (extent.z + margin), 0.0f};
}

SGVisbTestNode* SGVisbTestNode::CreateChild(const SGBox& box) {
    SGVisbTestNode* child = SGMemory::New<SGVisbTestNode>(m_allocator, m_allocator, m_tester);
    if (!child) return nullptr;
    // Before the node joins the list, so a child found there already has its parent, state and
    // box.
    child->Init(this, box, m_depth + 1);
    m_children.push_back(child);
    return child;
}

// A node that is not a direct child is left alone. The child's destructor takes its whole subtree
// and their places in the query queue with it.
void SGVisbTestNode::DeleteChild(SGVisbTestNode* child) {
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end()) return;
    m_children.erase(found);
    SGMemory::Delete(m_allocator, child);
}

// Visible in any state above 2, or while a window is open. A window set to 103 in frame 100 covers
// frames 100, 101 and 102.
bool SGVisbTestNode::IsVisible() const {
    const zk_int32 frame = m_tester ? m_tester->m_frameCounter : 0;
    return frame < m_visibleUntil || m_state > 2;
}

zk_int32 SGVisbTestNode::GetVisibilityClass() const {
    // Open nodes answer 2, other visible ones 1 and hidden ones 0.
    if (m_state == 3 || m_state == 4) return 2;
    return IsVisible() ? 1 : 0;
}

zk_int32 SGVisbTestNode::TestFrustum(const SGVisbTestContext& context) const {
    // The sphere test comes first and settles most clear cases; the box is tested just when the
    // sphere crosses the edge. A cube of side 10 has a radius of 8.66, which the added 1.4143
    // makes about 10.07.
    const Vector4 sphere{m_centre.x, m_centre.y, m_centre.z, m_radius * 1.0f + 1.0f * 1.4143f};
    zk_int32 result = context.volume->TestSphere(sphere);
    if (result == 1) result = context.volume->TestBox(m_box.minimum, m_box.maximum);
    return result;
}

// Updates the view result of this node and passes it down. 0 is outside and 1 crosses the edge;
// other results are inherited by the children without a test. The root is not tested and keeps the
// result it is given.
void SGVisbTestNode::FrustumUpdate(const SGVisbTestContext& context, zk_int32 parentResult) {
    zk_int32 r = parentResult;
    const zk_int32 frame = m_tester->m_frameCounter;
    if (r == 1 && m_parent) r = TestFrustum(context);
    m_frustumResult = r;
    if (r == 1 && context.PredictionHit(m_box))
        m_visibleUntil = std::max(m_visibleUntil, frame + SGVisbTester::kPredictionExtension);
    if (m_state == 0) {
        if (r == 0) return;
        // The node comes back into view. It has no query result yet, so the window shows it for
        // some frames whatever state its parent gives it.
        m_state = m_parent ? StateFromParent(m_parent) : 7;
        m_visibleUntil = std::max(m_visibleUntil, frame + SGVisbTester::kActivationExtension);
        for (SGVisbTestNode* child : m_children) child->Activate(context, r);
    } else if ((m_state == 1 || m_state == 2) && m_tester->temporalMode) {
        // With temporalMode on, a hidden node keeps its state here even when it is outside.
        // Crossing the edge renews its window each frame.
        if (r == 1) {
            m_visibleUntil = std::max(m_visibleUntil, frame + SGVisbTester::kOccludedExtension);
        } else if (m_height < SGVisbTester::kLowHeight) {
            const Vector4& depth = context.volume->GetDepthVector();
            const zk_float32 viewDepth = SGVisbTestDetail::Dot3(m_centre, depth) + depth.w;
            // Low boxes far from the camera also get a window. The depth is the centre's distance
            // along the volume's depth vector.
            if (viewDepth >= m_tester->farDepth)
                m_visibleUntil = std::max(m_visibleUntil, frame + SGVisbTester::kFarExtension);
        }
    } else if (r == 0) {
        // Stops here, because LeaveFrustum already treats the descendants.
        LeaveFrustum();
        return;
    }
    for (SGVisbTestNode* child : m_children) child->FrustumUpdate(context, r);
}

// Wakes the part of a subtree that is in view after its top came back. Nodes already active are
// skipped with all below them; woken ones wait in state 6 for their ancestors' queries.
void SGVisbTestNode::Activate(const SGVisbTestContext& context, zk_int32 parentResult) {
    if (m_state != 0) return;
    zk_int32 r = parentResult;
    if (r == 1) r = TestFrustum(context);
    m_frustumResult = r;
    if (r == 0) return;
    m_state = 6;
    m_visibleUntil = std::max(m_visibleUntil, m_tester->m_frameCounter + SGVisbTester::kActivationExtension);
    for (SGVisbTestNode* child : m_children) child->Activate(context, r);
}

// Puts the subtree to sleep and returns its handles. The windows of the descendants are cleared,
// while the top node keeps its own.
void SGVisbTestNode::LeaveFrustum() {
    m_state = 0;
    m_frustumResult = 0;
    ReleaseHandle();
    for (SGVisbTestNode* child : m_children) {
        if (child->m_state == 0) continue;
        child->m_visibleUntil = 0;
        child->LeaveFrustum();
    }
}

void SGVisbTestNode::ResetAll() {
    // Both states count as visible, so nothing is hidden until new queries answer. The root is
    // queried first, and the rest waits for it.
    m_state = m_parent ? 6 : 7;
    ReleaseHandle();
    for (SGVisbTestNode* child : m_children) child->ResetAll();
}

// ---- Entries ----
bool SGVisbTestEntry::IsVisible() const {
    // Entries use their own states: 0 is outside the view, 1 hidden, 3 newly in view and 4
    // visible.
    const zk_int32 frame = m_tester ? m_tester->GetFrameCounter() : 0;
    return frame < m_visibleUntil || m_state > 1;
}

// ---- Tester ----
SGVisbTester::SGVisbTester(ZKKR::ZKAllocator* allocator, SGVisbTestSystem* system)
    : m_allocator(allocator), m_system(system) {
    m_entries.reserve(32);
}

SGVisbTester::~SGVisbTester() {
    // The nodes go while the queue and the system pointer are still there, since their destructors
    // use both. The tester owns the entries as well, so pointers handed out by Register end here.
    SGMemory::Delete(m_allocator, m_root);
    m_root = nullptr;
    for (SGVisbTestEntry* entry : m_entries) {
        ReleaseEntryHandle(*entry);
        SGMemory::Delete(m_allocator, entry);
    }
    m_entries.clear();
}

void SGVisbTester::ReleaseEntryHandle(SGVisbTestEntry& entry) {
    if (entry.m_handle && m_system) m_system->ReleaseQueryHandle(entry.m_handle);
    entry.m_handle = nullptr;
}

// Without a ready shader the tester still culls by the view, but issues no queries.
bool SGVisbTester::CanQuery() const { return occlusionQueriesOn && m_shader && m_shader->IsReady(); }

// Runs after EntryFrustumTest, so an entry outside the view is in state 0 and is skipped here.
void SGVisbTester::EntryQueryTest(SGVisbTestEntry& entry, const SGVisbTestContext& context) {
    if (entry.m_state != 1 && entry.m_state != 3 && entry.m_state != 4) return;
    // The larger radius wins, so an entry can widen the near zone but not narrow it.
    const zk_float32 radius = std::max(entry.minimumNearRadius, entryNearRadius);
    if (SGVisbTestDetail::SphereTouchesBox(context.cameraPosition, radius, entry.m_box.minimum, entry.m_box.maximum)) {
        entry.m_state = 4;
        ReleaseEntryHandle(entry);
        return;
    }
    if (entry.m_handle && entry.m_handle->GetState() == 3) {
        const zk_uint32 samples = entry.m_handle->GetResult();
        entry.m_handle->SetState(0);
        // A visible entry is not queued in this frame, but in a later one when no result is
        // waiting. A hidden one is queued at once, so it can reappear sooner.
        if (samples > kPixelThreshold) {
            entry.m_state = 4;
        } else {
            m_entryQueue.push_back(&entry);
            entry.m_state = 1;
        }
        return;
    }
    m_entryQueue.push_back(&entry);
}

void SGVisbTester::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    // The shader pointer travels as an integer. A missing record counts as pass 0, for which
    // TesterPassState does nothing.
    SGVisbTestDetail::TesterPassState(context, reinterpret_cast<zk_uintptr>(m_shader), passRecord ? passRecord[0] : 0);
}

// Records this frame's queries. Pass 1 has to come before the boxes and pass 2 after them, as
// together they set up and undo the drawing state.
void SGVisbTester::Draw(GXDrawCommandList* list, zk_uint32 pass) {
    if (!list) return;
    list->SetCommandKey(pass, 0);
    const zk_uint32 pass0[2] = {0, 0};
    const zk_uint32 pass1[2] = {1, 0};
    const zk_uint32 pass2[2] = {2, 0};
    list->DrawItem(this, pass0);
    list->DrawItem(this, pass1);
    // A failure means no handle could be had, so the rest of the queue is dropped. That loses
    // nothing lasting: those nodes ask again in a later Test. The entries are tried even if the
    // nodes stopped early.
    for (SGVisbTestNode* node : m_nodeQueue)
        if (!IssueQuery(list, node->m_handle, node->m_box, nodeBoxScale, nodeBoxMargin)) break;
    m_nodeQueue.clear();
    for (SGVisbTestEntry* entry : m_entryQueue)
        if (!IssueQuery(list, entry->m_handle, entry->m_box, entryBoxScale, entryBoxMargin)) break;
    m_entryQueue.clear();
    list->DrawItem(this, pass2);
    list->CloseCommand();
}

SGVisbTestNode* SGVisbTester::CreateRootNode(const SGBox& box) {
    // One root per tester: a second call answers the first root and ignores the box.
    if (m_root) return m_root;
    m_root = SGMemory::New<SGVisbTestNode>(m_allocator, m_allocator, this);
    if (m_root) m_root->Init(nullptr, box, 0);
    return m_root;
}

// The tester keeps ownership; the caller gives the entry back through Unregister. Answers null
// when the allocation fails.
SGVisbTestEntry* SGVisbTester::Register(const SGBox& box) {
    SGVisbTestEntry* entry = SGMemory::New<SGVisbTestEntry>(m_allocator, this, SGBox::Make(box.minimum, box.maximum));
    if (entry) m_entries.push_back(entry);
    return entry;
}

void SGVisbTester::Unregister(SGVisbTestEntry* entry) {
    auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end()) return;
    m_entries.erase(found);
    // An entry can go between Test and Draw, so it must leave the queue before it is deleted.
    m_entryQueue.erase(std::remove(m_entryQueue.begin(), m_entryQueue.end(), entry), m_entryQueue.end());
    ReleaseEntryHandle(*entry);
    SGMemory::Delete(m_allocator, entry);
}

void SGVisbTester::ResetEntry(SGVisbTestEntry& entry) {
    // State 4 counts as visible, so the entry is shown until a new query says otherwise.
    entry.m_state = 4;
    if (entry.m_handle && entry.m_tester && entry.m_tester->m_system)
        entry.m_tester->m_system->ReleaseQueryHandle(entry.m_handle);
    entry.m_handle = nullptr;
}

void SGVisbTester::ResetAllNow() {
    if (m_root) m_root->ResetAll();
    for (SGVisbTestEntry* entry : m_entries) ResetEntry(*entry);
}

// Gives an entry that left the view back its idle state and returns its handle. One that comes in
// goes to 3, visible until queried; the others keep their state.
void SGVisbTester::EntryFrustumTest(SGVisbTestEntry& entry, const SGVisbTestContext& context) {
    const zk_int32 r = context.volume->TestBox(entry.m_box.minimum, entry.m_box.maximum);
    if (r == 0) {
        ReleaseEntryHandle(entry);
        entry.m_state = 0;
        return;
    }
    if (r == 1 && context.PredictionHit(entry.m_box))
        entry.m_visibleUntil = std::max(entry.m_visibleUntil, m_frameCounter + kPredictionExtension);
    if (entry.m_state == 0) entry.m_state = 3;
}

// Finds how far the view direction turned since the last tested frame and splits the turn over the
// camera's first two axes.
void SGVisbTester::MeasureCamera(const GXViewVolume& volume) {
    using namespace SGVisbTestDetail;
    const Matrix44& camera = volume.GetCameraMatrix();
    const Vector4 direction = Normalised(camera.row[2]);
    const Vector4 previous = Normalised(m_previousDirection);
    const zk_float32 d = Dot3(direction, previous);
    Vector4 q{0.0f, 0.0f, 0.0f, 1.0f};
    if (d > 0.99999f) {
        q = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    } else if (d < -0.99999f) {
        // For opposite directions the cross product vanishes, so a half turn about some
        // perpendicular axis is used. If the x axis is parallel to the old direction, the y axis
        // takes its place.
        Vector4 axis = Cross(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, previous);
        if (std::sqrt(Dot3(axis, axis)) < 1.1920929e-7f) axis = Cross(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, previous);
        axis = Normalised(axis);
        q = Vector4{axis.x, axis.y, axis.z, 0.0f};
    } else {
        const Vector4 axis = Normalised(Cross(previous, direction));
        // Half-angle formulas: d is the cosine of the turn, so the sine of its half is sqrt((1 -
        // d) / 2). A quarter turn has d = 0, which makes both s and w 0.7071.
        const zk_float32 s = std::sqrt(0.5f - 0.5f * d);
        q = Vector4{axis.x * s, axis.y * s, axis.z * s, std::sqrt(0.5f * d + 0.5f)};
    }
    // A quaternion and its negative are the same turn; a positive w picks the short way round.
    if (q.w < 0.0f) q = Vector4{-q.x, -q.y, -q.z, -q.w};
    const auto dot4 = [](const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; };
    // Twice the arcsine turns the half-angle sine back into an angle in radians: a turn of 10
    // degrees about the axis gives 0.0872 and then 0.1745. The clamp keeps rounding errors out of
    // the arcsine's undefined range.
    m_pitchChange = 2.0f * std::asin(std::clamp(dot4(q, camera.row[0]), -1.0f, 1.0f));
    m_yawChange = 2.0f * std::asin(std::clamp(dot4(q, camera.row[1]), -1.0f, 1.0f));
}

// Called before Draw in each frame. Measures the camera, then runs the nodes and entries either
// with queries or, after a jump or without a shader, by the view alone.
void SGVisbTester::Test(const GXViewVolume& volume) {
    using namespace SGVisbTestDetail;
    m_lastFrameReset = false;
    const bool queries = CanQuery();
    if (!enabled || !queries) {
        if (!m_resetDone) {
            ResetAllNow();
            m_resetDone = true;
        }
        // Returns before the camera is measured, so the old position stays stored. A long move
        // made meanwhile counts as one jump when the tester is enabled again.
        if (!enabled) {
            m_lastFrameReset = true;
            return;
        }
    }
    MeasureCamera(volume);
    const Matrix44& camera = volume.GetCameraMatrix();
    const Vector4 position{camera.row[3].x, camera.row[3].y, camera.row[3].z, 1.0f};
    const Vector4 movement{position.x - m_previousPosition.x, position.y - m_previousPosition.y,
                           position.z - m_previousPosition.z, 0.0f};
    bool reset = false;
    // A jump makes the old results useless, so queries pause for kResetFrames frames. This frame
    // counts as the first, as the counter drops right below.
    if (std::sqrt(Dot3(movement, movement)) > kMovementThreshold) m_resetCounter = std::max(m_resetCounter, kResetFrames);
    if (m_resetCounter != 0) {
        reset = true;
        --m_resetCounter;
    }
    if (m_forceReset) reset = true;
    if (reset && !m_resetDone) {
        ResetAllNow();
        m_resetDone = true;
    }

    SGVisbTestContext context;
    context.volume = &volume;
    context.cameraPosition = position;
    // Moved to world space, because the node and entry boxes are in world space.
    for (zk_int32 index = 0; index < 4; ++index)
        context.sidePlanes[index] = PlaneToWorld(volume.GetViewPlanes()[index], volume.GetViewMatrix());
    if (predictionOn) {
        // Each bit selects the side plane of the same index: 1 is plane 0, 2 is plane 1, 4 is
        // plane 2 and 8 is plane 3. Turns within the threshold select none.
        if (m_pitchChange < -kPitchThreshold) context.predictionBits |= 8u;
        if (m_pitchChange > kPitchThreshold) context.predictionBits |= 4u;
        if (m_yawChange < -kYawThreshold) context.predictionBits |= 1u;
        if (m_yawChange > kYawThreshold) context.predictionBits |= 2u;
    }

    if (!queries || reset) {
        // The frame counter advances in these frames too: visible-until windows count tested
        // frames, and a counter that stood still would keep a node that once got a window
        // visible for good while the tester runs as a frustum culler.
        ++m_frameCounter;
        if (m_root) m_root->FrustumUpdate(context, 1);
        if (entryTestsOn) {
            for (SGVisbTestEntry* entry : m_entries) EntryFrustumTest(*entry, context);
            // After the view test, so every entry ends the frame in state 4, even one found
            // outside.
            if (reset)
                for (SGVisbTestEntry* entry : m_entries) ResetEntry(*entry);
        } else {
            for (SGVisbTestEntry* entry : m_entries) ResetEntry(*entry);
        }
    } else {
        // Counted up first, so windows opened in this frame are measured from it.
        ++m_frameCounter;
        // The query step runs before the view step and so uses the view result of the previous
        // frame. Nodes that leave the view below then lose their state and handle.
        if (m_root) m_root->QueryVisit(context);
        if (m_root) m_root->FrustumUpdate(context, 1);
        if (entryTestsOn) {
            for (SGVisbTestEntry* entry : m_entries) EntryFrustumTest(*entry, context);
            for (SGVisbTestEntry* entry : m_entries) EntryQueryTest(*entry, context);
        } else {
            for (SGVisbTestEntry* entry : m_entries) ResetEntry(*entry);
        }
    }
    m_lastFrameReset = reset || !queries;
    // Stored last, since the movement and the turn above are measured against the old values.
    m_previousPosition = position;
    m_previousDirection = Normalised(camera.row[2]);
}

namespace SGVisbTestDetail {
// The unit cube the query boxes are drawn from: position (x, y, z, 1) then (1, 1, 1, 0), and one
// triangle strip over its faces.
const zk_float32 kCubeVertices[8][8] = {
    {-1, 1, 1, 1, 1, 1, 1, 0},   {1, 1, 1, 1, 1, 1, 1, 0},   {-1, 1, -1, 1, 1, 1, 1, 0},
    {1, 1, -1, 1, 1, 1, 1, 0},   {-1, -1, 1, 1, 1, 1, 1, 0}, {1, -1, 1, 1, 1, 1, 1, 0},
    {-1, -1, -1, 1, 1, 1, 1, 0}, {1, -1, -1, 1, 1, 1, 1, 0},
};
// 14 strip indices make 12 triangles, two for each of the six faces.
const zk_uint16 kCubeIndices[14] = {0, 1, 2, 3, 7, 1, 5, 0, 4, 2, 6, 7, 4, 5};

struct QueryBox {
    Vector4 minimum;
    Vector4 maximum;
    zk_float32 scale;
    zk_float32 margin;
    zk_float32 pad[2];
};
// Two vectors and two floats make 40 bytes; the padding brings the record to a multiple of its
// 16-byte alignment.
static_assert(sizeof(QueryBox) == 48);

// Runs on replay, when the node or entry may have changed, so it works from the copied record
// alone.
void DrawQueryBox(GXDrawExecContext* context, zk_uintptr, zk_uintptr record) {
    const auto* box = reinterpret_cast<const QueryBox*>(record);
    IDrawContext* draw = context ? context->drawContext : nullptr;
    if (!box || !draw) return;
    // The cube reaches from -1 to 1, so its scale is the half size. With x from 0 to 10, margin 1
    // and scale 1, hx is 6: the margin is added in full on each side.
    const zk_float32 hx = ((box->maximum.x - box->minimum.x) * 0.5f + box->margin) * box->scale;
    const zk_float32 hy = ((box->maximum.y - box->minimum.y) * 0.5f + box->margin) * box->scale;
    const zk_float32 hz = ((box->maximum.z - box->minimum.z) * 0.5f + box->margin) * box->scale;
    const Matrix44 world{{{hx, 0, 0, 0},
                          {0, hy, 0, 0},
                          {0, 0, hz, 0},
                          {(box->minimum.x + box->maximum.x) * 0.5f, (box->minimum.y + box->maximum.y) * 0.5f,
                           (box->minimum.z + box->maximum.z) * 0.5f, 1}}};
    const Matrix44 transform = world.Multiply(&draw->GetViewProjectionMatrix());
    // Fills the first four constants with the combined matrix. The draw below then passes vertices
    // 0 to 7, 14 indices and a stride of 32 bytes, which is eight floats.
    draw->SetVertexShaderConstantF(0, 4, &transform.row[0].x);
    // Index format 0: 16-bit indices.
    draw->DrawIndexedPrimitiveUP(4, 0, 7, 14, kCubeIndices, 0, kCubeVertices, 32);
}

void TesterPassState(GXDrawExecContext* context, zk_uintptr shader, zk_uintptr pass) {
    IDrawContext* draw = context ? context->drawContext : nullptr;
    if (!draw) return;
    if (pass == 1) {
        // Pushed here and popped in pass 2, so the two passes must be recorded as a pair.
        draw->PushRenderState(57);
        draw->SetRenderState(57, 0);
        // Seven pairs of state and value; the count in the call below must follow any change.
        const zk_uint32 pairs[14] = {6, 1, 7, 3, 8, 0, 25, 0, 3, 0, 0, 2, 9, 0};
        draw->SetRenderStates(pairs, 7);
        if (shader) reinterpret_cast<const SGVisbQueryBoxShader*>(shader)->Apply(draw);
    } else if (pass == 2) {
        draw->SetVertexDeclaration(nullptr);
        draw->SetVertexShader(nullptr);
        draw->PopRenderState(57);
    }
}
}  // namespace SGVisbTestDetail

// All three parts are needed. The combination number has to match the one in Apply, or the check
// would speak for another shader.
bool SGSimpleShaderQueryBox::IsReady() const {
    if (!m_shaders) return false;
    const SimpleShaderSet::Combination& combination = m_shaders->GetCombination(4);
    return combination.declaration && combination.vertexShader && combination.pixelShader;
}

void SGSimpleShaderQueryBox::Apply(IDrawContext* context) const {
    if (m_shaders) m_shaders->Apply(context, 4);
}

// ---- Query handles ----
SGVisbTestQueryHandle::SGVisbTestQueryHandle(ZKGR::ZKQuery* query) : m_query(query) {
    // The handle holds its own reference and drops it in the destructor. A null query is allowed;
    // such a handle answers 0 samples.
    if (m_query) m_query->AddRef();
}

SGVisbTestQueryHandle::~SGVisbTestQueryHandle() {
    if (m_query) m_query->Unref();
}

// The first word of the record picks the step: 0 begins the query, 1 ends it and 2 fetches its
// result.
void SGVisbTestQueryHandle::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    IDrawContext* draw = context ? context->drawContext : nullptr;
    const zk_uint32 pass = passRecord ? passRecord[0] : 0;
    if (pass == 0) {
        if (draw && m_query) draw->BeginQuery(m_query);
    } else if (pass == 1) {
        // A fetch acts just in state 2. One recorded again after the result has come in does
        // nothing, so it cannot overwrite that result.
        if (draw && m_query) draw->EndQuery(m_query);
    } else if (pass == 2 && m_state == 2) {
        if (!m_query) {
            StoreResult(0);
            return;
        }
        DWORD pixels = 0;
        const HRESULT answer = m_query->ReadPixels(&pixels);
        // Only "not yet" is worth waiting for. A lost device, or the fresh query a reset made
        // (never ended), has no answer coming: it counts as no samples, so the handle comes back
        // and the next query starts afresh instead of fetching for ever.
        if (answer == S_FALSE) return;
        StoreResult(answer == D3D_OK ? static_cast<zk_uint32>(pixels) : 0);
    }
}

// ---- Recording ----
bool SGVisbTester::IssueQuery(GXDrawCommandList* list, SGVisbTestQueryHandle*& handle, const SGBox& box,
                              zk_float32 scale, zk_float32 margin) {
    // The handle is taken by reference, so a new one stays with the node or entry for later
    // frames.
    if (!handle) handle = m_system ? m_system->AcquireQueryHandle() : nullptr;
    if (!handle) return false;
    // The last query has not answered, so a fetch is recorded and no new query. In state 3 nothing
    // is recorded, as the result waits for Test. Both cases answer true; false means there is no
    // handle.
    if (handle->GetState() == 2) {
        const zk_uint32 fetch[2] = {2, 0};
        list->DrawItem(handle, fetch);
    } else if (handle->GetState() == 0) {
        const zk_uint32 begin[2] = {0, 0};
        const zk_uint32 end[2] = {1, 0};
        const SGVisbTestDetail::QueryBox record{box.minimum, box.maximum, scale, margin, {0.0f, 0.0f}};
        // The record is a local and the list is replayed later, so it is copied into the list's
        // own data. If that fails, the box is left out but the begin and end still form a pair.
        void* data = list->CopyToData(&record, sizeof(record), 16);
        handle->SetState(1);
        list->DrawItem(handle, begin);
        if (data) list->Callback2(&SGVisbTestDetail::DrawQueryBox, 0, reinterpret_cast<zk_uintptr>(data));
        // The states change while recording, not on replay, so the next recording already sees a
        // query that is under way.
        handle->SetState(2);
        list->DrawItem(handle, end);
    }
    return true;
}

// ---- System ----
SGVisbTestSystem::~SGVisbTestSystem() {
    // Handles still held by nodes or entries are in neither list, so the testers must have given
    // theirs back before this.
    for (SGVisbTestQueryHandle* handle : m_free) SGMemory::Delete(m_allocator, handle);
    for (SGVisbTestQueryHandle* handle : m_pending) SGMemory::Delete(m_allocator, handle);
    m_free.clear();
    m_pending.clear();
}

SGVisbTestQueryHandle* SGVisbTestSystem::AcquireQueryHandle() {
    // Reuses the handle freed last; a new query is made only when the pool is empty.
    if (!m_free.empty()) {
        SGVisbTestQueryHandle* handle = m_free.back();
        m_free.pop_back();
        return handle;
    }
    ZKGR::ZKQuery* query = nullptr;
    if (m_device && m_allocator) {
        query = ZKGR::NewGfxObject<ZKGR::ZKQuery>(m_allocator, m_device, m_allocator);
        // Taking and dropping one reference disposes of the query that failed to be created. The
        // handle is still made, without a query.
        if (query && !query->Create(0)) {
            query->AddRef();
            query->Unref();
            query = nullptr;
        }
    }
    SGVisbTestQueryHandle* handle = SGMemory::New<SGVisbTestQueryHandle>(m_allocator, query);
    return handle;
}

void SGVisbTestSystem::ReleaseQueryHandle(SGVisbTestQueryHandle* handle) {
    if (!handle) return;
    // Recorded commands may still point to this handle, so it waits in m_pending and must not be
    // reused or deleted yet.
    if (handle->InFlight()) {
        m_pending.push_back(handle);
        return;
    }
    // A result nobody took is dropped here, so the next user does not mistake it for its own.
    handle->SetState(0);
    m_free.push_back(handle);
}

// Has to run regularly, as it is what brings pending handles back to the pool. A handle fetched by
// this list is freed in a later call, once its state has left 2.
void SGVisbTestSystem::Draw(GXDrawCommandList* list, zk_uint32 pass) {
    if (!list) return;
    list->SetCommandKey(pass, 1);
    const zk_uint32 fetch[2] = {2, 0};
    std::vector<SGVisbTestQueryHandle*> still;
    for (SGVisbTestQueryHandle* handle : m_pending) {
        if (handle->GetState() == 2) {
            list->DrawItem(handle, fetch);
            still.push_back(handle);
        } else {
            handle->SetState(0);
            m_free.push_back(handle);
        }
    }
    // The kept handles were gathered in a second list so that m_pending did not change during the
    // loop.
    m_pending.swap(still);
    list->CloseCommand();
}

SGVisbTester* SGVisbTestSystem::CreateTester() { return SGMemory::New<SGVisbTester>(m_allocator, m_allocator, this); }

// Testers are made and freed with the same allocator. Their handles return to this system's pool
// on the way.
void SGVisbTestSystem::DestroyTester(SGVisbTester* tester) { SGMemory::Delete(m_allocator, tester); }
