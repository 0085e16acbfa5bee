#pragma once
// Registers the label and price-tag windows for their menu items and their starter templates.

namespace BarcodeLabelsWindows {
void Register();
}
