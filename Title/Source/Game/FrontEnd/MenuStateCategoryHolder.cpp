/*
 * Keeps one category's on and off calls to the manager paired, so repeated calls leave its count
 * balanced.
 */
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"

void MenuStateCategoryHolder::Set(zk_int32 category, bool on) { Set(GetFeManager(), category, on); }

void MenuStateCategoryHolder::Set(FeManager* manager, zk_int32 category, bool on) {
    if (on) {
        // The off call names the incoming category, which matches the held one only because a
        // holder keeps to one.
        if (m_category != kNone && manager != nullptr) manager->SetMenuStateCategory(category, false);
        m_category = category;
        if (manager != nullptr) manager->SetMenuStateCategory(category, true);
        return;
    }
    if (m_category == kNone) return;
    m_category = kNone;
    if (manager != nullptr) manager->SetMenuStateCategory(category, false);
}
