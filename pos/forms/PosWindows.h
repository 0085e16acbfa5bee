#pragma once
// The counter's own windows that the launcher opens through the registry.

namespace PosWindows {

/// Registers the store upload and download window (PosLauncher::kStoreExchange).
void Register();

} // namespace PosWindows
