/*
 * Turns a sign type into a prompt text and a cylinder size, and runs one guide that offers its
 * prompt while the player stands in that cylinder. Setup hides the old guide and arms the new one,
 * Update then moves it between waiting, prompting and suspended, and Hide switches it off.
 * Register and Unregister mirror each other over the prompt list and the key-guide manager, so a
 * change to one needs the same in the other.
 */
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Sign/SignWorldServices.h"

// A centre at y 10 with half-height 2 gives base y 8 and axis y 4, so Contains accepts heights 8
// to 12.
SignCylinder SignCylinder::Around(const Vector4& centre, zk_float32 radius, zk_float32 halfHeight) {
    SignCylinder cylinder;
    cylinder.base = Vector4(centre.x, centre.y - halfHeight, centre.z, 1.0f);
    cylinder.axis = Vector4(0.0f, 2.0f * halfHeight, 0.0f, 0.0f);
    cylinder.radius = radius;
    return cylinder;
}

bool SignCylinder::Contains(const Vector4& point) const {
    if (point.y < base.y || point.y > base.y + axis.y) return false;
    const zk_float32 dx = point.x - base.x;
    const zk_float32 dz = point.z - base.z;
    return dx * dx + dz * dz <= radius * radius;
}

void SignKeyGuideCylinderSize(SignWorldServices& world, zk_int32 type, zk_float32* radius, zk_float32* halfHeight) {
    zk_int32 at = -1;
    if (type >= 1 && type <= 6) at = 12;
    else if (type == 7 || type == 8) at = 96;
    else if (type == 9) at = 164;
    else if (type == 10) at = 172;
    if (at < 0) {
        *radius = 1.0f;
        *halfHeight = 1.0f;
        return;
    }
    *radius = world.ParamFloat(at);
    *halfHeight = world.ParamFloat(at + 4);
}

zk_int32 SignKeyGuideTextId(zk_int32 type, bool own) {
    if (type >= 1 && type <= 5) return own ? 43 : 12;
    switch (type) {
        case 6:
            return own ? 45 : 44;
        case 7:
            return 46;
        case 8:
            return 15;
        case 9:
            return 16;
        case 10:
            return 0;
        default:
            return -1;
    }
}

ZKRF::ZKRuntimeClass* SignKeyGuideEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<SignKeyGuideEntity>();
}

void RegisterSignKeyGuideEntity() {
    ZKRF::NameClass<SignKeyGuideEntity>(ZKRF_NAMES("SignKeyGuideEntity"));
    ZKRF::LinkBaseClass<SignKeyGuideEntity, GameEntity>();
}

SignKeyGuideCtrl::~SignKeyGuideCtrl() { Hide(); }

bool SignKeyGuideCtrl::Setup(const SetupRecord& record) {
    if (m_state != kOff) Hide();
    m_textId = record.textId;
    m_entity = record.entity;
    m_cylinder = record.cylinder;
    m_state = kWaiting;
    return true;
}

void SignKeyGuideCtrl::Update(bool inUse) {
    if (m_state == kOff) return;
    Vector4 player;
    // Without a player position the guide keeps its state, and a prompt already offered stays up.
    if (!m_world.GetPlayerPosition(&player)) return;
    if (!m_cylinder.Contains(player)) {
        if (m_state == kPrompting || m_state == kSuspended) Unregister();
        return;
    }
    if (inUse) {
        if (m_state == kPrompting) {
            Unregister();
            // Unregister leaves the state at waiting, so suspended has to be written after it.
            m_state = kSuspended;
        }
        return;
    }
    // A suspended guide prompts again on the first frame with inUse false, even if the player
    // never left the cylinder.
    if (m_state == kWaiting || m_state == kSuspended) Register();
}

void SignKeyGuideCtrl::Hide() {
    if (m_state == kOff) return;
    // Has to come before the fields are cleared: Unregister names the prompt by m_textId and
    // m_entity.
    if (m_state == kPrompting) Unregister();
    m_textId = -1;
    m_entity = nullptr;
    m_state = kOff;
}

void SignKeyGuideCtrl::Register() {
    // The state stays as it was, so a later Update tries again.
    if (!m_world.HasKeyGuideManager()) return;
    m_world.AddPrompt(m_textId, m_entity);
    m_state = kPrompting;
    // The prompt's kind is the text id: the event actions of those kinds use the sign.
    m_actionId = m_world.AddKeyGuidePrompt(m_textId, m_entity, m_textId);
}

void SignKeyGuideCtrl::Unregister() {
    m_world.RemovePrompt(m_textId, m_entity);
    if (m_actionId != 0) m_world.RemoveKeyGuidePrompt(m_actionId);
    m_actionId = 0;
    if (m_state != kOff) m_state = kWaiting;
}
