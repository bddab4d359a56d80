#pragma once
// Accessibility for the multi-line display. A display named by a caption
// ("Versions", "Parameter listing") is a read-only text field: the caption is
// its name and its lines are its text, so screen readers read both (a label
// with a name of its own would hide its text). A display without a caption
// is a label whose name is its text.
namespace nym {

// Installs the interface factory once; every multi-line display calls it.
void installMultiLineDisplayAccessibility();

}  // namespace nym
