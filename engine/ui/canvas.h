#pragma once
// The root of a widget tree. Everything below the canvas's object is laid out in the canvas
// rectangle (the screen divided by the canvas scale, see ScreenScaler) and drawn over the 3D
// view; canvases with a higher sort order draw later (on top). Disabling the component hides
// the tree and stops its input.
#include "engine/core/component.h"

namespace nt {

class Canvas : public Component {
    NT_COMPONENT(Canvas)
public:
    int sort_order = 0;

    void on_create() override;
};

} // namespace nt
