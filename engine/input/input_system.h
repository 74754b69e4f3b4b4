#pragma once
// The input devices as an engine subsystem. In a windowed world it reads the window's events
// each frame: keys (kept readable as keys), the mouse as pointer 0 and touches as pointers 1
// and up, gamepads, window close (the world is asked to quit); the events are also handed to
// the widget overlay. The binding table then turns keys and gamepad input into the named
// controls. In a headless world it reads no device: replays write the input state.
//
//   world.add_subsystem<nt::InputSystem>(world);   // before the UiSystem
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/subsystem.h"
#include "engine/input/bindings.h"

namespace nt {

class TouchControl;
class World;

// The kind of device the player touched last: on-screen controls print keys or pad buttons
// beside their icons while it is not the pointer.
enum class InputDevice : std::uint8_t { Pointer, Keyboard, Gamepad };

class InputSystem : public Subsystem {
public:
    // The table starts empty; the game installs its own (set_bindings).
    explicit InputSystem(World& world, BindingTable bindings = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void poll_input(World& world) override;

    BindingTable& bindings() { return bindings_; }
    // Replaces the table and declares its controls in the input state.
    void set_bindings(BindingTable bindings);
    // Whether devices are read (a window is open).
    bool reads_devices() const { return impl_ != nullptr; }

    // Writes one frame of device state through the binding table: the windowed path calls it
    // with what the devices report; tests call it directly. A control that is on screen but
    // hidden takes no new press; a press it already had lasts until released.
    void apply(const DeviceSnapshot& devices);

    // The device of the latest press (a key, a pad button or trigger or a stick pushed past the
    // press threshold, a pointer going down); the pointer until something else is pressed.
    InputDevice last_device() const { return last_device_; }
    void set_last_device(InputDevice d) { last_device_ = d; }
    // The caption of a control for the device used last (see BindingTable::caption); empty for
    // the pointer.
    std::string_view caption(NameId control) const;

    // The on-screen controls, registered as they are created.
    void add_control(TouchControl& control);
    // Calls f for each live control answering to the name.
    template <class F>
    void for_each_control(NameId name, F&& f) {
        for (auto& c : controls_)
            if (TouchControl* t = c.get(); t && answers(*t, name)) f(*t);
    }
    // True when some control answers to the name and every such control is hidden.
    bool hidden_on_screen(NameId name);

private:
    static bool answers(const TouchControl& t, NameId name);
    struct Latch {
        NameId id;
        InputSource source;
        bool held = false;     // as written to the input state
        bool blocked = false;  // pressed while hidden: ignored until let go
    };
    World& world_;
    BindingTable bindings_;
    BindingOutput out_;
    std::vector<Latch> latches_;
    std::vector<std::pair<NameId, InputSource>> axes_written_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_written_{};
    struct Caption {
        NameId id;
        std::string key, pad;
    };
    std::vector<Caption> captions_;
    InputDevice last_device_ = InputDevice::Pointer;
    DeviceSnapshot previous_{}; // what apply() saw last, for new presses
    void note_device(const DeviceSnapshot& devices);
    std::vector<CompRef<TouchControl>> controls_;
    std::size_t prune_at_ = 16;

    struct Devices; // window events and gamepads (SDL)
    std::unique_ptr<Devices> impl_;
};

} // namespace nt
