// The session manager's ranking manager on Steam. Until the ranking service is built, the manager
// refuses every operation (each request then reports failure through its event) and is idle.
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJTD {

namespace SteamFactoryRankingDetail {

class RefusingRankingManager : public RankingManager {
public:
    bool IsIdle() override { return true; }
    bool WriteRanking(const Request&) override { return false; }
    bool ReadRankingByPlayer(const Request&) override { return false; }
    bool ReadRankingByRank(const Request&) override { return false; }
    bool VerifyString(const Request&) override { return false; }
};

}  // namespace SteamFactoryRankingDetail

RankingManager* SteamFactory::CreateRankingManager() {
    return new (GetLibraryAllocator()) SteamFactoryRankingDetail::RefusingRankingManager();
}

}  // namespace ZKJTD
