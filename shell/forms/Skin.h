#pragma once
// The window skins: the Fusion style with one of the program's style sheets.

#include <QString>

namespace DMForm {

/// The skin of a SoftType: 0 and 1 use the first, 2 the second (the third is carried, unused).
int SkinIndex(int softType);
/// The style sheet of a skin (0 to 2).
QString SkinStyleSheet(int index);
/// Applies the skin of this run's SoftType to the application.
void ActivateSkin();

} // namespace DMForm
