/*
 * Logs creation and destruction under the name pointer it keeps.
 */
#include "Title/Source/Game/World/Manager/GameStandIn.h"

GameStandIn::GameStandIn(const char* name) : m_name(name) { GameCallLog::Add(m_name, "Create"); }
GameStandIn::~GameStandIn() { GameCallLog::Add(m_name, "Destroy"); }
