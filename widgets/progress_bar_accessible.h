#pragma once
// Accessibility for the progress views: role progress bar, the percentage as
// its value (0 to 100) and as its value text.
namespace nym {

// Installs the interface factory once; every progress view calls it.
void installProgressBarAccessibility();

}  // namespace nym
