#pragma once
// The organisation and code-table editors' menu items.

namespace OrganisationWindows {

/// Registers ZL_BM, ZL_CK, ZL_YG, ZL_DQ, ZL_SCCJ, ZL_JSFS (single windows) and ZL_PY (modal).
void Register();

} // namespace OrganisationWindows
