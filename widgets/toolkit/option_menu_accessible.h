#pragma once
// Accessibility for the option menu. Qt names a combo box on Linux after its
// current entry, which would hide the menu's own name ("Type", "Units"); this
// interface names it by its accessible name and reports the entry as its
// value. The list of entries is its child, as Qt's own combo box has it, with
// the current entry as its selected item: AT-SPI readers take a combo box's
// value from there.
namespace nym::toolkit {

// Installs the interface factory once; every option menu calls it.
void installOptionMenuAccessibility();

}  // namespace nym::toolkit
