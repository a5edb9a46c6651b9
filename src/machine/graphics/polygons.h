// The scan-line polygon fill shared by FillPoly and the pie and sector fills.
#pragma once

#include <vector>

namespace graphics {

struct FillPoint {
  double x, y;  // absolute screen coordinates
};

// Fills the even-odd interior of the closed polygon with the current fill pattern.
void FillPolygonInterior(const std::vector<FillPoint>& points);

}  // namespace graphics
