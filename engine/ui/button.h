#pragma once
// A tappable widget: a press released over it calls its bindings (see WidgetCall). It draws
// nothing itself; the graphics on its object are tinted by its state. A tap on a shown button
// that is switched off (`interactable` false) calls `on_refused` instead, so a greyed button
// can still answer (a shake, a sound).
#include <functional>
#include <vector>

#include "engine/ui/widget.h"
#include "engine/ui/widget_call.h"

namespace nt {

class Button : public Widget {
    NT_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<WidgetCall> on_click;
    std::vector<WidgetCall> on_refused;
    Color normal_tint{1, 1, 1, 1};
    Color pressed_tint{0.75f, 0.75f, 0.75f, 1};
    Color disabled_tint{0.7f, 0.7f, 0.7f, 0.55f};

    // Calls the bindings and listeners, as a tap does. `clicks` counts them.
    void click();
    // Extra handlers set in code, called after the bindings.
    void add_listener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    // Calls the refusal bindings, as a tap on the switched-off button does.
    void refuse();
    int clicks = 0;
    int refusals = 0;
    bool pressed() const { return presses_ > 0; }

    // Interactable here, in its fade groups and canvas.
    bool accepts_taps() const { return interactable && layout().interactable && active_and_enabled(); }
    // Switched off itself, but shown where a tap would otherwise reach it.
    bool refuses_taps() const { return !interactable && layout().interactable && active_and_enabled(); }
    Color current_tint() const;

    void paint(Painter&) override {}
    bool handles_pointer() const override { return true; }
    void pointer_down(const UiPointer&) override;
    void pointer_up(const UiPointer&, bool inside) override;
    void pointer_cancel(const UiPointer&) override;
    void on_disable() override { presses_ = refused_presses_ = 0; }

private:
    std::vector<std::function<void()>> listeners_;
    int presses_ = 0;
    int refused_presses_ = 0;
};

} // namespace nt
