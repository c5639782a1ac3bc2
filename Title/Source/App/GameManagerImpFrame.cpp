// The in-game frame, the held frame, the origin shift and the frames that bring the player in.
#include "Title/Source/App/GameManagerImp.h"

#include "Title/Source/App/GameWorldStandIns.h"

void GameManagerImp::InGame(const GameFrameRecord& frame) { UpdateInGame(frame); }
void GameManagerImp::UpdateInGame(const GameFrameRecord&) {}
void GameManagerImp::RunHeldFrame(const GameFrameRecord&) {}
void GameManagerImp::ApplyOriginShift() {}
void GameManagerImp::WaitArea(const GameFrameRecord&) { ChainTo(kGameStateAreaLoaded); }
void GameManagerImp::EnterWorld(const GameFrameRecord&) { ChainTo(kGameStateInGame); }
