#pragma once
// An on/off switch: a tap flips it, code sets it. A change calls `on_change` (bindings without
// an argument receive the new state). Toggles whose `group` is the same ToggleGroup act as one
// choice: turning one on turns the others off.
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_call.h"

namespace nt {

class ToggleGroup;

class Toggle : public Widget {
    NT_COMPONENT(Toggle)
public:
    bool is_on = false;
    bool interactable = true;
    ObjRef group; // the object carrying the ToggleGroup
    std::vector<WidgetCall> on_change;
    Color box_color{1, 1, 1, 0.9f};
    Color check_color{0.15f, 0.55f, 0.2f, 1};

    // Sets the state; notifies on a change and keeps the group to one choice.
    void set_on(bool on);
    void set_on_silently(bool on) { is_on = on; }
    // What a tap does: flip, unless the group forbids switching its last choice off.
    void tap();
    bool accepts_taps() const { return interactable && layout().interactable && active_and_enabled(); }
    ToggleGroup* toggle_group() const;

    void on_create() override;
    void paint(Painter& painter) override;
    bool handles_pointer() const override { return true; }
    void pointer_up(const UiPointer&, bool inside) override;
};

} // namespace nt
