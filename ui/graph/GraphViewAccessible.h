#pragma once

// What assistive technology sees of the graph's picture: the view as a list,
// and an item per box, named after its unit, the centre selected; pressing an
// item (the "press" action) makes its unit the centre as a click would.

namespace pasdeps {

// Makes every GraphView answer through these interfaces; installed once,
// before the first view is asked.
void InstallGraphViewAccessibility();

}  // namespace pasdeps
