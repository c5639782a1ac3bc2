// What the game lends the model layer's cloth controls: the physics system every cloth is made
// with, the physics world a new cloth joins (null without one) and the cloth world it steps in
// (null without one). The game manager installs its own once the physics exists and takes it
// away before the physics goes; cloth set up while none is installed is refused.
//
// Contract: main thread; the installed record must outlive every use of it.
#pragma once

class PXClothWorld;
class PXSystem;
class PXWorld;

struct PXClothServices {
    PXSystem* system = nullptr;
    PXWorld* world = nullptr;
    PXClothWorld* clothWorld = nullptr;
};

// The installed record, or null.
PXClothServices* GetClothServices();
void SetClothServices(PXClothServices* services);
