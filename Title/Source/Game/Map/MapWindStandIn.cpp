#include "Title/Source/Game/Map/MapWindStandIn.h"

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
