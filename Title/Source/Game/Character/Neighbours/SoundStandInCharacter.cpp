/*
 * Logs the steps of a character's sound objects under the name each was made with. Only the name's
 * pointer is kept and the destructor still logs it, so the text must outlive the object.
 */
#include "Title/Source/Game/Character/Neighbours/SoundStandInCharacter.h"

#include "Title/Source/Game/World/PrefabEvaluationLibrary.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

CharacterSoundList::~CharacterSoundList() { ChrStandInLog(m_name, "Destroy"); }

void CharacterSoundList::SetCount(zk_int32 value) { count = value; }

void CharacterSoundList::Update(const GameFrameRecord& frame) { GameCallLog::Add(m_name, "Update", frame.frameTime); }

void CharacterSoundList::Stop() { ChrStandInLog(m_name, "Stop"); }
