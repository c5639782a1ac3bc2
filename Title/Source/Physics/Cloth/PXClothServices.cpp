/*
 * Keeps one borrowed pointer for the whole program; setting replaces it, and null uninstalls it.
 */
#include "Title/Source/Physics/Cloth/PXClothServices.h"

namespace PXClothServicesDetail {
PXClothServices* g_installed = nullptr;
}

PXClothServices* GetClothServices() { return PXClothServicesDetail::g_installed; }

void SetClothServices(PXClothServices* services) { PXClothServicesDetail::g_installed = services; }
