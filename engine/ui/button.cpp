/*
 * Turns pointer presses into clicks or refusals. Accepted and refused presses are counted apart on
 * the way down, and a release or cancel takes one off again. The release checks the button's state
 * once more, so a tap fires if it ends inside and the button still answers that way. Disabling the
 * component zeroes both counts.
 */
#include "engine/ui/button.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/widget_call.h"

namespace nt {

NT_DESCRIBE(Button, Widget) {
    NT_FIELD(interactable);
    NT_FIELD(on_click);
    NT_FIELD(on_refused);
    NT_FIELD(normal_tint);
    NT_FIELD(pressed_tint);
    NT_FIELD(disabled_tint);
    NT_STATE(clicks);
    NT_STATE(refusals);
    b.method("click", &Button::click);
    b.method("refuse", &Button::refuse);
}

void Button::click() {
    // Counted before the handlers run, so they read the new total; bindings go first, then
    // listeners in the order they were added.
    ++clicks;
    invoke_calls(on_click, Arg{}, world().log());
    // A listener may add listeners; index loop.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]();
}

void Button::refuse() {
    ++refusals;
    invoke_calls(on_refused, Arg{}, world().log());
}

Color Button::current_tint() const {
    // Being switched off, here or through the layout, wins over a held press.
    if (!interactable || !layout().interactable) return disabled_tint;
    return presses_ > 0 ? pressed_tint : normal_tint;
}

void Button::pointer_down(const UiPointer&) {
    if (accepts_taps()) ++presses_;
    else if (refuses_taps()) ++refused_presses_;
}

void Button::pointer_up(const UiPointer&, bool inside) {
    if (refused_presses_ > 0) {
        --refused_presses_;
        if (inside && refuses_taps()) {
            world().input().clicked_this_frame().push_back(object().name());
            refuse();
        }
        // A release that used up a refused press ends here and can't also click.
        return;
    }
    if (presses_ == 0) return;
    --presses_;
    if (inside && accepts_taps()) {
        world().input().clicked_this_frame().push_back(object().name());
        click();
    }
}

void Button::pointer_cancel(const UiPointer&) {
    if (presses_ > 0) --presses_;
    else if (refused_presses_ > 0) --refused_presses_;
}

} // namespace nt
