// The session manager's ranking manager on Steam.
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRankingManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJTD {

RankingManager* SteamFactory::CreateRankingManager() { return new (GetLibraryAllocator()) SteamRankingManager(); }

}  // namespace ZKJTD
