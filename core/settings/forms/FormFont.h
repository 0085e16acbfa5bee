#pragma once
// The font of the windows: "宋体" 9 pt where it is installed, else the Chinese font of the system.

#include <QFont>

namespace DMForm {

/// "宋体" 9 pt, falling back to SimSun and then to WenQuanYi Micro Hei, so Chinese always renders.
QFont FormFont();

} // namespace DMForm
