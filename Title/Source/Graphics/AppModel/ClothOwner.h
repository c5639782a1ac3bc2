#pragma once
// An owner of a cloth control as a character's cloth control, a map cloth component or a map
// object drives one: makes it, chooses the selection mask (all 64 bits for owners without a
// choice) and the cloth world list, and steps it around the cloth world's update each frame.
// Main thread only.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelCtrl;
class ClothModelCtrl;
class HavokClothData;
class PXClothModelMappingData;

class ClothOwner {
public:
    explicit ClothOwner(ZKKR::ZKAllocator* allocator);
    ~ClothOwner();
    ClothOwner(const ClothOwner&) = delete;
    ClothOwner& operator=(const ClothOwner&) = delete;

    // False, with nothing held, when the control cannot be made or set up.
    bool Attach(AppFlverModelCtrl* model, HavokClothData* data, PXClothModelMappingData* mapping,
                zk_uint32 maskLow = 0xFFFFFFFFu, zk_uint32 maskHigh = 0xFFFFFFFFu);
    void Detach();
    // Asks for the list of the flags' bits 3 and 4 from the next step on.
    void RequestList(bool bit3, bool bit4);
    void PrepareFrame(zk_float32 timeStep);
    void FinishFrame(zk_float32 timeStep);
    ClothModelCtrl* GetCloth() const { return m_cloth; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ClothModelCtrl* m_cloth = nullptr;
};
