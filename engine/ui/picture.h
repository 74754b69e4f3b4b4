#pragma once
// A coloured shape filling the widget's rectangle: a plain or rounded rectangle, circle, ring,
// star, lock, arrow or one of the icons of shapes.h. `fill` below 1 draws only that fraction of
// the width (bars).
#include "engine/ui/shapes.h"
#include "engine/ui/widget.h"

namespace nt {

class Picture : public Widget {
    NT_COMPONENT(Picture)
public:
    Color color{};
    Shape shape = Shape::Rect;
    float corner_radius = 8;  // canvas units
    float thickness = 4;      // canvas units
    float rotation = 0;       // degrees, counter-clockwise
    float fill = 1;

    void paint(Painter& painter) override;
};

} // namespace nt
