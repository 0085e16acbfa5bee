#pragma once
// The drug editor's menu item and the pick-lists it opens.

#include "DrugMaster.h"

namespace DrugWindows {

/// Registers TFormZL_YP for the menu item ZL_YPZL.
void Register();
/// The pick-list routines every new drug editor takes (code tables, manufacturers, partners, the
/// insurance and other-vendor codes) and the category window of its tree; the modules of those
/// pick-lists set them.
DrugMasterHooks &pickLists();

} // namespace DrugWindows
