#include "Title/Source/Game/Prefab/PrefabSystem.h"

#include "Title/Source/Game/Prefab/PfPrefabProject.h"

namespace PrefabSystemDetail {

// The game shows none of the library's messages.
void DropMessage(zk_int32, const char16_t*) {}

}  // namespace PrefabSystemDetail

PrefabSystem::~PrefabSystem() {
    // A derived system has finalized its own part in its destructor already.
    if (m_initialized) PrefabSystem::Finalize();
}

bool PrefabSystem::Initialize() {
    if (m_initialized) Finalize();
    PrefabLib::SetMessageCallback(&PrefabSystemDetail::DropMessage);
    m_initialized = true;
    return true;
}

void PrefabSystem::Finalize() {
    PrefabLib::SetMessageCallback(nullptr);
    m_initialized = false;
}
