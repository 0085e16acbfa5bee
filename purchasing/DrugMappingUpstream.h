#pragma once
// Gives the foreign drug table's download the upstream supplier's web service.

namespace DrugMappingUpstream {
/// Installs BLL_3's address and page requests into DrugMapping::upstream().
void Install();
}
