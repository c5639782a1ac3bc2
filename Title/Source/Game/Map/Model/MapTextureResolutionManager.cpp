/*
 * Drives the high-resolution demand on map model textures from the camera's distance. An attached
 * control sits on the manager's linked list; the manager's Update lets one of four groups decide
 * per call, and a control that decides adds or removes one kind-0 user on its textures. m_state
 * remembers whether those users are held, so additions and removals must stay paired through it.
 * The model and the texture array are borrowed pointers, so a control has to detach before either
 * goes away.
 */
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

namespace MapTextureResolutionManagerDetail {
MapTextureResolutionManager* g_installed = nullptr;

using ZKVectorHelpers::Dot3;
}  // namespace MapTextureResolutionManagerDetail

MapTextureResolutionManager* GetMapTextureResolutionManager() {
    return MapTextureResolutionManagerDetail::g_installed;
}
void SetMapTextureResolutionManager(MapTextureResolutionManager* manager) {
    MapTextureResolutionManagerDetail::g_installed = manager;
}

// ---- MapTextureResolutionModelCtrl

const Matrix44& MapTextureResolutionModelCtrl::GetWorldMatrix() const {
    // Static because a reference is returned. An adapter without a model also reports no box, so
    // distances are then measured to the world origin.
    static const Matrix44 identity = Matrix44::Identity();
    return m_model != nullptr ? m_model->GetWorldMatrix() : identity;
}

bool MapTextureResolutionModelCtrl::GetLocalBox(Vector4* minimum, Vector4* maximum) const {
    if (m_model == nullptr) return false;
    const AppModelBox& box = m_model->GetLocalBox();
    if (box.IsEmpty()) return false;
    *minimum = box.minimum;
    *maximum = box.maximum;
    return true;
}

// ---- MapTextureResolutionCtrl

MapTextureResolutionCtrl::~MapTextureResolutionCtrl() {
    Detach();
}

void MapTextureResolutionCtrl::AddUsers(zk_int32 kind) {
    for (zk_uint32 i = 0; i < m_textureCount; ++i)
        if (m_textures[i] != nullptr) m_textures[i]->AddUser(kind);
}

void MapTextureResolutionCtrl::RemoveUsers(zk_int32 kind) {
    // The array must hold the same textures as when the users were added, or the counts on them no
    // longer balance.
    for (zk_uint32 i = 0; i < m_textureCount; ++i)
        if (m_textures[i] != nullptr) m_textures[i]->RemoveUser(kind);
}

bool MapTextureResolutionCtrl::Attach(MdlTexture* const* textures, zk_uint32 count,
                                      const MapTextureResolutionModel* model, zk_int32 distance) {
    // Comes before the checks, so a refused call also leaves the control detached and holding no
    // users.
    Detach();
    if (m_manager == nullptr) m_manager = GetMapTextureResolutionManager();
    // The distance has seven bits in the setting byte.
    if (textures == nullptr || model == nullptr || m_manager == nullptr || distance < 0 ||
        distance > kMaxDistance)
        return false;
    m_textures = textures;
    m_textureCount = count;
    m_model = model;
    // Bit 0 says attached and the upper seven bits hold the distance: 30 is stored as 61, and 61
    // >> 1 gives 30 back. The maximum, 127, gives 255 and just fills the byte.
    m_setting = static_cast<zk_uint8>(distance * 2 + 1);
    AddUsers(1);
    m_manager->Add(this);
    return true;
}

void MapTextureResolutionCtrl::Detach() {
    if (!IsAttached()) return;
    if (m_manager != nullptr) m_manager->Remove(this);
    // Kind-0 users are held only in the high state, so only then are they given back. This needs
    // m_textures and m_textureCount, which are therefore cleared last.
    if (m_state == kHigh) RemoveUsers(0);
    m_state = kLow;
    RemoveUsers(1);
    // Clears only the attached bit; GetDistance still answers the old distance.
    m_setting = static_cast<zk_uint8>(m_setting & ~1u);
    m_textures = nullptr;
    m_textureCount = 0;
    m_model = nullptr;
}

zk_float32 MapTextureResolutionCtrl::SquaredDistance(const Vector4& camera,
                                                     const MapTextureResolutionModel& model) {
    using MapTextureResolutionManagerDetail::Dot3;
    const Matrix44& world = model.GetWorldMatrix();
    Vector4 minimum, maximum;
    if (!model.GetLocalBox(&minimum, &maximum)) {
        const Vector4 d{camera.x - world.row[3].x, camera.y - world.row[3].y, camera.z - world.row[3].z,
                        0.0f};
        return Dot3(d, d);
    }
    // Row vectors: a local point p lands at p.x·row0 + p.y·row1 + p.z·row2 + row3. The camera's
    // offset from the placed centre, projected on each (possibly scaled) axis, gives its local
    // coordinate; what lies beyond the half extent, scaled back by the axis length, is the
    // distance along that axis. The axes are taken as orthogonal (rotation and scale).
    const zk_float32 centre[3] = {(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                                  (minimum.z + maximum.z) * 0.5f};
    const zk_float32 half[3] = {(maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f,
                                (maximum.z - minimum.z) * 0.5f};
    Vector4 placed = world.row[3];
    for (int axis = 0; axis < 3; ++axis) {
        placed.x += centre[axis] * world.row[axis].x;
        placed.y += centre[axis] * world.row[axis].y;
        placed.z += centre[axis] * world.row[axis].z;
    }
    const Vector4 d{camera.x - placed.x, camera.y - placed.y, camera.z - placed.z, 0.0f};
    zk_float32 total = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const zk_float32 length2 = Dot3(world.row[axis], world.row[axis]);
        // An axis scaled to zero has no direction to measure along, and dividing by its length
        // would fail; it adds nothing to the total.
        if (length2 <= 0.0f) continue;
        zk_float32 local = Dot3(d, world.row[axis]) / length2;
        if (local < 0.0f) local = -local;
        // With an axis scaled by 2 (length2 4), a half extent of 1 and the camera 6 metres from
        // the centre along it, local is 12 / 4 = 3, beyond is 2, and 2 * 2 * 4 = 16 is the square
        // of the 4 metres outside the box.
        const zk_float32 beyond = local - half[axis];
        if (beyond > 0.0f) total += beyond * beyond * length2;
    }
    return total;
}

void MapTextureResolutionCtrl::Update(const Vector4& camera, bool alwaysHigh) {
    if (!IsAttached() || m_model == nullptr) return;
    const zk_int32 distance = GetDistance();
    // -1 lies below every limit, even the 0 of distance 0, so always-high and distance 0 both mean
    // high without reading the model's place.
    const zk_float32 d2 = alwaysHigh || distance == 0 ? -1.0f : SquaredDistance(camera, *m_model);
    const zk_float32 limit = static_cast<zk_float32>(distance * distance);
    // For distance 30 the control goes high below 900 and low from 910 on. Between the two nothing
    // changes, and an undecided control stays undecided without adding users.
    if ((m_state == kHigh || m_state == kUndecided) && d2 >= limit + kHysteresis) {
        if (m_state == kHigh) RemoveUsers(0);
        m_state = kLow;
    } else if ((m_state == kLow || m_state == kUndecided) && d2 < limit) {
        AddUsers(0);
        m_state = kHigh;
    }
}

// ---- MapTextureResolutionManager

MapTextureResolutionManager::~MapTextureResolutionManager() {
    // Controls that outlive the manager must not reach back into it.
    for (MapTextureResolutionCtrl* control = m_first; control != nullptr;) {
        MapTextureResolutionCtrl* next = control->m_next;
        control->m_next = nullptr;
        if (control->m_manager == this) control->m_manager = nullptr;
        control = next;
    }
    m_first = nullptr;
    m_count = 0;
    // The installed pointer is cleared only if it is this manager, so another one installed
    // meanwhile stays.
    if (GetMapTextureResolutionManager() == this) SetMapTextureResolutionManager(nullptr);
}

void MapTextureResolutionManager::Add(MapTextureResolutionCtrl* control) {
    if (control == nullptr) return;
    // The control must not be listed already, as linking it twice would close the list into a
    // loop; Attach ensures this by detaching first.
    control->m_next = m_first;
    m_first = control;
    ++m_count;
    m_flags = static_cast<zk_uint8>(m_flags | kRegroup);
}

void MapTextureResolutionManager::Remove(MapTextureResolutionCtrl* control) {
    // Walking the links rather than the controls lets the head be unlinked like any other entry. A
    // control that is not listed changes neither the count nor the flags.
    for (MapTextureResolutionCtrl** link = &m_first; *link != nullptr; link = &(*link)->m_next) {
        if (*link != control) continue;
        *link = control->m_next;
        control->m_next = nullptr;
        --m_count;
        m_flags = static_cast<zk_uint8>(m_flags | kRegroup);
        return;
    }
}

void MapTextureResolutionManager::Update(const Vector4* camera) {
    if (camera == nullptr) return;
    const bool alwaysHigh = IsAlwaysHigh();
    if (NeedsRegroup()) {
        // Groups follow list position: six controls get 0, 1, 2, 3, 0, 1. Renumbering touches the
        // whole list, but still only the current group decides, so the work stays spread over four
        // updates.
        zk_uint32 number = 0;
        for (MapTextureResolutionCtrl* control = m_first; control != nullptr;
             control = control->m_next, ++number) {
            control->m_group = static_cast<zk_int8>(number % kGroupCount);
            if (control->m_group == m_currentGroup) control->Update(*camera, alwaysHigh);
        }
        m_flags = static_cast<zk_uint8>(m_flags & ~kRegroup);
    } else {
        for (MapTextureResolutionCtrl* control = m_first; control != nullptr; control = control->m_next)
            if (control->m_group == m_currentGroup) control->Update(*camera, alwaysHigh);
    }
    // Not reached without a camera, so the skipped group keeps its turn.
    m_currentGroup = static_cast<zk_uint16>((m_currentGroup + 1) % kGroupCount);
}
