#include "Title/Source/Game/Map/MapWindStandIn.h"

#include "Title/Source/Game/World/GameCallLog.h"

void MapPointWind::Release() {
    if (--referenceCount <= 0) delete this;
}

MapWindSystem::~MapWindSystem() {
    for (MapPointWind* wind : winds) wind->Release();
}

MapPointWind* MapWindSystem::CreatePointWind() {
    MapPointWind* wind = new MapPointWind();
    winds.push_back(wind);
    wind->AddReference();
    return wind;
}

void MapWindSystem::ReleasePointWind(MapPointWind* wind) {
    if (!wind) return;
    wind->flags |= MapPointWind::kFlagRemove;
    wind->Release();
}


MapClothWindReactor::~MapClothWindReactor() {
    GameCallLog::Add("MapClothWindReactor", "Destroy");
}

void MapClothWindReactor::Attach(ClothModelCtrl* target) {
    cloth = target;
    GameCallLog::Add("MapClothWindReactor", "Attach");
}

void MapClothWindReactor::SetWind(zk_uint16 first, zk_uint16 second) {
    windSettings[0] = first;
    windSettings[1] = second;
    ++windWrites;
    GameCallLog::AddValue("MapClothWindReactor", "SetWind", (zk_int64{first} << 16) | second);
}
