// The pages of character making other than the name entry: made and destroyed with the warehouse,
// and what the command list and the scene ask of them. Until the pages exist the warehouse holds
// none: the top page and the equipment display answer as closed pages.
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"

void FeCharaMakingWarehouse::CreatePageGroups() {}

void FeCharaMakingWarehouse::DestroyPageGroups() {}

FeGroupBase* FeCharaMakingWarehouse::GetTopPage() const { return nullptr; }

FeGroupBase* FeCharaMakingWarehouse::GetEquipDisplayPage() const { return nullptr; }

FrontendEx::FexMenuWindow* FeCharaMakingWarehouse::GetTopPageWindow() const { return nullptr; }

void FeCharaMakingWarehouse::ShowClassAndGift(zk_int32 classValue, zk_int32 giftValue) {
    (void)classValue;
    (void)giftValue;
}

void FeCharaMakingWarehouse::BeginTopPageFinish() {}

bool FeCharaMakingWarehouse::IsTopPageActive() const { return false; }
