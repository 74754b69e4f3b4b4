#pragma once
// A coloured shape filling the widget's rectangle: a plain or rounded rectangle, circle, ring,
// star, lock, arrow or an icon the game added, by its name in the shape set (shapes.h). `fill`
// below 1 draws only that fraction of the width (bars).
#include <string>

#include "engine/ui/widget.h"

namespace nt {

class Picture : public Widget {
    NT_COMPONENT(Picture)
public:
    Color color{};
    std::string shape = "Rect";
    float corner_radius = 8;  // canvas units
    float thickness = 4;      // canvas units
    float rotation = 0;       // degrees, counter-clockwise
    float fill = 1;

    void paint(Painter& painter) override;

private:
    bool reported_ = false; // an unknown shape is logged once
};

} // namespace nt
