/*
 * Holds the character and network pointers for table-based members and releases their two tables
 * on destruction.
 */
#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

ChrMotionTableMember::~ChrMotionTableMember() {
    m_requests.Release();
    m_params.Release();
}

void ChrMotionTableMember::Unbind() {
    m_character = nullptr;
    m_network = nullptr;
}

bool ChrMotionTableMember::Attach(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    // Tested before either pointer is written, so a refused attach leaves an earlier pair in
    // place.
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    m_network = network;
    return true;
}
