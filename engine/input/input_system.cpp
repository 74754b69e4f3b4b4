/*
 * Turns SDL events and gamepad state into pointers, keys and named controls in the world's
 * InputState. Each frame poll_input drains the event queue, samples the pads and hands one
 * DeviceSnapshot to apply, which runs it through the binding table. Keys reach the InputState both
 * straight from events and through pad buttons bound to keys, so both paths consult keys_written_
 * to avoid releasing what the other holds. Latches, written axes and written keys record what the
 * table has put into the InputState, which lets set_bindings undo it.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/world.h"
#include "engine/input/touch_control.h"
#include "engine/render/render_system.h"

namespace nt {

namespace {

// The ranges rely on SDL and Key both listing letters, digits 1 to 9 and F1 to F12 consecutively:
// SDL_SCANCODE_D is three past A, so it gives the Key three past Key::A. SDL places 0 after 9,
// hence its own case.
Key key_from_scancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape; // a phone's back button
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return Key::Unknown;
    }
}

} // namespace

namespace {

Pointer& pointer_with(std::vector<Pointer>& list, int id) {
    for (Pointer& p : list)
        if (p.id == id) return p;
    list.push_back(Pointer{id});
    return list.back();
}

void press(Pointer& p, Vec2 at) {
    p.position = p.start = at;
    if (!p.down) p.pressed = true;
    p.down = true;
}

// Marks a release only if the pointer was down, so a button-up that follows a focus loss, which
// already lifted the pointer, adds no second release.
void lift(Pointer& p, Vec2 at) {
    p.position = at;
    if (p.down) p.released = true;
    p.down = false;
}

} // namespace

// Window events and gamepads.
struct InputSystem::Devices {
    using KeyFlags = std::array<bool, static_cast<std::size_t>(Key::Count)>;

    bool hand_to_overlay = false;
    std::vector<SDL_GameController*> pads;
    std::vector<SDL_FingerID> fingers; // pointer id = 1 + slot
    DeviceSnapshot state;
    KeyFlags tapped{}; // down at some point this frame

    ~Devices() {
        for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Takes a device index, as the added event and the start-up scan supply it, whereas the
    // removed event gives close_pad an instance id. The same pad can come from both the scan and
    // an event, so a handle already listed is not added again.
    void open_pad(int index) {
        if (!SDL_IsGameController(index)) return;
        if (SDL_GameController* p = SDL_GameControllerOpen(index)) {
            for (SDL_GameController* q : pads)
                if (q == p) return;
            pads.push_back(p);
        }
    }
    void close_pad(SDL_JoystickID id) {
        std::erase_if(pads, [&](SDL_GameController* p) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != id) return false;
            SDL_GameControllerClose(p);
            return true;
        });
    }
    // Gives a new finger the lowest free slot, -1 marking a free one. With fingers 7 and 9 in
    // slots 0 and 1, lifting 7 frees slot 0, and a new finger 12 becomes pointer 1. Without `add`,
    // an unknown finger returns -1.
    int finger_slot(SDL_FingerID f, bool add) {
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == f) return static_cast<int>(i);
        if (!add) return -1;
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == -1) { fingers[i] = f; return static_cast<int>(i); }
        fingers.push_back(f);
        return static_cast<int>(fingers.size() - 1);
    }

    // --- one handler per kind of event ---

    void window_event(const SDL_WindowEvent& w, World& world) {
        if (w.event == SDL_WINDOWEVENT_CLOSE) world.request_quit();
        if (w.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
        // Nothing stays held while another window has the keyboard.
        InputState& in = world.input();
        for (std::size_t k = 1; k < state.keys.size(); ++k)
            if (state.keys[k]) {
                state.keys[k] = false;
                in.set_key(static_cast<Key>(k), false);
            }
        for (Pointer& p : in.pointers()) lift(p, p.position);
    }

    void key_event(const SDL_KeyboardEvent& e, InputState& in, bool overlay_keys, const KeyFlags& keys_written) {
        if (e.repeat) return;
        const Key k = key_from_scancode(e.keysym.scancode);
        if (k == Key::Unknown) return;
        const bool down = e.type == SDL_KEYDOWN;
        // Only presses are dropped; a release always passes, so a key held before the overlay took
        // the keyboard still comes up.
        if (down && overlay_keys) return; // typed into a developer window
        const auto i = static_cast<std::size_t>(k);
        state.keys[i] = down;
        if (down) tapped[i] = true;
        // With Escape held both on the keyboard and by a pad button bound to it, letting go of the
        // keyboard key leaves it down, because keys_written is still true.
        in.set_key(k, down || keys_written[i]);
    }

    static void mouse_motion(const SDL_MouseMotionEvent& e, InputState& in) {
        // SDL can repeat touches as mouse events; without this test one finger would drive pointer
        // 0 as well as its own pointer.
        if (e.which == SDL_TOUCH_MOUSEID) return;
        in.set_mouse_position(Vec2(static_cast<float>(e.x), static_cast<float>(e.y)));
        in.mouse_motion += Vec2(static_cast<float>(e.xrel), static_cast<float>(e.yrel));
        for (Pointer& p : in.pointers())
            if (p.id == 0) p.position = in.mouse_position();
    }

    // The left button is pointer 0.
    static void mouse_button(const SDL_MouseButtonEvent& e, InputState& in, bool overlay_mouse) {
        if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
        const Vec2 at(static_cast<float>(e.x), static_cast<float>(e.y));
        in.set_mouse_position(at);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            // The overlay can hold back a press but not a release, or a drag begun in the game and
            // ended over a widget would stay down.
            if (!overlay_mouse) press(pointer_with(in.pointers(), 0), at);
        } else {
            for (Pointer& p : in.pointers())
                if (p.id == 0) lift(p, at);
        }
    }

    // Touches are pointers 1 and up, in window pixels.
    void finger_event(const SDL_TouchFingerEvent& e, World& world) {
        // SDL reports touches as fractions of the window: x 0.25 in a window 800 wide becomes 200.
        // Without a RenderSystem the size stays 0 and touches land at the origin.
        int w = 0, h = 0;
        if (auto* render = world.subsystem<RenderSystem>()) {
            const ScreenSize s = render->window_size();
            w = s.width;
            h = s.height;
        }
        const Vec2 at(e.x * static_cast<float>(w), e.y * static_cast<float>(h));
        const int slot = finger_slot(e.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) return;
        Pointer& p = pointer_with(world.input().pointers(), 1 + slot);
        if (e.type == SDL_FINGERDOWN) press(p, at);
        else if (e.type == SDL_FINGERMOTION) p.position = at;
        else {
            lift(p, at);
            fingers[static_cast<std::size_t>(slot)] = -1;
        }
    }

    void read_events(World& world, const KeyFlags& keys_written) {
        InputState& in = world.input();
        const bool overlay = hand_to_overlay && ImGui::GetCurrentContext();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            bool overlay_mouse = false, overlay_keys = false;
            if (overlay) {
                ImGui_ImplSDL2_ProcessEvent(&e);
                const ImGuiIO& io = ImGui::GetIO();
                overlay_mouse = io.WantCaptureMouse;
                overlay_keys = io.WantCaptureKeyboard;
            }
            switch (e.type) {
            case SDL_QUIT: world.request_quit(); break;
            case SDL_WINDOWEVENT: window_event(e.window, world); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key_event(e.key, in, overlay_keys, keys_written); break;
            case SDL_MOUSEMOTION: mouse_motion(e.motion, in); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: mouse_button(e.button, in, overlay_mouse); break;
            case SDL_MOUSEWHEEL:
                if (!overlay_mouse) in.mouse_wheel += static_cast<float>(e.wheel.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: finger_event(e.tfinger, world); break;
            case SDL_CONTROLLERDEVICEADDED: open_pad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: close_pad(e.cdevice.which); break;
            default: break;
            }
        }
    }

    // Every open pad adds to the state; the strongest deflection of an axis wins.
    void read_gamepads() {
        state.pad_buttons.fill(false);
        state.pad_axes.fill(0.0f);
        for (SDL_GameController* p : pads) {
            // The casts here and below need PadButton and PadAxis to keep the order of SDL's own
            // enums.
            for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
                if (SDL_GameControllerGetButton(p, static_cast<SDL_GameControllerButton>(b)))
                    state.pad_buttons[static_cast<std::size_t>(b)] = true;
            for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) {
                // SDL axes run from -32768 to 32767, so the lowest value divides to just under -1
                // and is clamped.
                const float v = std::clamp(SDL_GameControllerGetAxis(p, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f, -1.0f, 1.0f);
                float& slot = state.pad_axes[static_cast<std::size_t>(a)];
                if (std::fabs(v) > std::fabs(slot)) slot = v;
            }
        }
    }

    // A key tapped and let go between two frames still presses its control for a frame.
    DeviceSnapshot frame_snapshot() const {
        // key_event has already cleared a key let go within the frame, so `tapped` restores it for
        // this snapshot only. poll_input empties `tapped` before the next events, and the table
        // then sees the release.
        DeviceSnapshot frame = state;
        for (std::size_t k = 0; k < frame.keys.size(); ++k) frame.keys[k] = frame.keys[k] || tapped[k];
        return frame;
    }
};

// Collects the controls that already exist, then opens devices only if the world is windowed and
// the renderer leaves the events to it. After an early return impl_ stays null, and poll_input
// reads no device.
InputSystem::InputSystem(World& world, BindingTable bindings) : world_(world) {
    set_bindings(std::move(bindings));
    for (Object* o : world.objects())
        if (o->alive())
            for (TouchControl* t : o->get_all<TouchControl>()) add_control(*t);

    if (world.headless()) return;
    auto* render = world.subsystem<RenderSystem>();
    if (render && render->config().own_event_loop) return; // the renderer reads the events itself
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        world.log().write("input: no event or gamepad support: ", SDL_GetError());
        return;
    }
    impl_ = std::make_unique<Devices>();
    // Decided once, so an overlay whose platform backend is set up later is not fed events.
    impl_->hand_to_overlay = ImGui::GetCurrentContext() && ImGui::GetIO().BackendPlatformUserData;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->open_pad(i);
}

// Defaulted here because unique_ptr needs the complete Devices type to destroy it, and the header
// only declares it.
InputSystem::~InputSystem() = default;

void InputSystem::set_bindings(BindingTable bindings) {
    // What the old table holds is let go, so nothing stays held without a binding.
    InputState& in = world_.input();
    for (const Latch& l : latches_)
        if (l.held) in.set_button(l.id, false, l.source);
    latches_.clear();
    for (const auto& [id, source] : axes_written_) in.set_axis(id, 0, source);
    axes_written_.clear();
    for (std::size_t i = 0; i < keys_written_.size(); ++i)
        if (keys_written_[i]) in.set_key(static_cast<Key>(i), false);
    keys_written_ = {};
    bindings_ = std::move(bindings);
    captions_.clear();
    // Several bindings can name one control, so its captions are stored once. Changing the table
    // through bindings() does not rebuild them.
    for (const Binding& b : bindings_.bindings()) {
        if (b.to == Binding::To::Key) continue;
        world_.input().declare(b.control);
        const NameId id = hash_name(b.control);
        if (std::none_of(captions_.begin(), captions_.end(), [&](const Caption& c) { return c.id == id; }))
            captions_.push_back(Caption{id, bindings_.caption(b.control, false), bindings_.caption(b.control, true)});
    }
}

std::string_view InputSystem::caption(NameId control) const {
    if (last_device_ == InputDevice::Pointer) return {};
    for (const Caption& c : captions_)
        if (c.id == control) return last_device_ == InputDevice::Gamepad ? c.pad : c.key;
    return {};
}

// Compares with the previous snapshot so that only new presses count. When several devices press
// in one frame the last test wins: pointer over gamepad over keyboard.
void InputSystem::note_device(const DeviceSnapshot& devices) {
    // Keys replays press count too.
    const InputState& in = world_.input();
    for (std::size_t k = 1; k < devices.keys.size(); ++k)
        if ((devices.keys[k] && !previous_.keys[k]) || in.key_pressed(static_cast<Key>(k))) last_device_ = InputDevice::Keyboard;
    for (std::size_t b = 0; b < devices.pad_buttons.size(); ++b)
        if (devices.pad_buttons[b] && !previous_.pad_buttons[b]) last_device_ = InputDevice::Gamepad;
    const float t = bindings_.press_threshold;
    // With a threshold of 0.5, moving from 0.4 to 0.6 counts but staying at 0.6 does not, so a
    // stick held over cannot take the device back from a later key press.
    for (std::size_t a = 0; a < devices.pad_axes.size(); ++a)
        if (std::fabs(devices.pad_axes[a]) > t && std::fabs(previous_.pad_axes[a]) <= t) last_device_ = InputDevice::Gamepad;
    for (const Pointer& p : in.pointers())
        if (p.pressed) last_device_ = InputDevice::Pointer;
    previous_ = devices;
}

// Dead references are swept only when the list reaches prune_at_, which then becomes twice the
// survivors, at least 16: 16 entries with 12 alive put the next sweep at 24.
void InputSystem::add_control(TouchControl& control) {
    for (const auto& c : controls_)
        if (c.get() == &control) return;
    if (controls_.size() >= prune_at_) {
        std::erase_if(controls_, [](const CompRef<TouchControl>& c) { return !c; });
        prune_at_ = std::max<std::size_t>(16, controls_.size() * 2);
    }
    controls_.push_back(CompRef<TouchControl>(&control));
}

bool InputSystem::answers(const TouchControl& t, NameId name) { return t.answers_to(name); }

// One shown control is enough for false. A name that no control answers to also gives false, so
// bindings without an on-screen control are not blocked.
bool InputSystem::hidden_on_screen(NameId name) {
    bool any = false;
    for (auto& c : controls_) {
        TouchControl* t = c.get();
        if (!t || !t->answers_to(name)) continue;
        any = true;
        if (t->shown()) return false;
    }
    return any;
}

void InputSystem::apply(const DeviceSnapshot& devices) {
    InputState& in = world_.input();
    note_device(devices);
    bindings_.evaluate(devices, out_);
    for (const auto& b : out_.buttons) {
        // Each control has one latch per source, so keyboard and pad are tracked apart. The
        // pointer is used only within this iteration, since a later push_back may move the
        // latches.
        Latch* l = nullptr;
        for (Latch& x : latches_)
            if (x.id == b.id && x.source == b.source) { l = &x; break; }
        if (!l) {
            latches_.push_back(Latch{b.id, b.source});
            l = &latches_.back();
        }
        if (b.held) {
            if (l->held || l->blocked) continue;
            // Visibility is tested only when a press begins. A blocked press stays ignored even if
            // the control appears meanwhile, until the source reports it up.
            if (hidden_on_screen(b.id)) {
                l->blocked = true;
                continue;
            }
            l->held = true;
            in.set_button(b.id, true, b.source);
        } else {
            l->blocked = false;
            if (l->held) {
                l->held = false;
                in.set_button(b.id, false, b.source);
            }
        }
    }
    for (const auto& a : out_.axes) {
        // Written while non-zero, and once more when it returns to zero.
        auto it = std::find(axes_written_.begin(), axes_written_.end(), std::make_pair(a.id, a.source));
        // A source at rest writes nothing after its one zero, so it does not overwrite the axis
        // every frame.
        if (a.value != 0) {
            in.set_axis(a.id, a.value, a.source);
            if (it == axes_written_.end()) axes_written_.emplace_back(a.id, a.source);
        } else if (it != axes_written_.end()) {
            in.set_axis(a.id, 0, a.source);
            axes_written_.erase(it);
        }
    }
    // Gamepad buttons that stand for keys; the keyboard keeps its own state of the key.
    for (const auto& k : out_.keys) {
        const auto i = static_cast<std::size_t>(k.key);
        if (i >= keys_written_.size() || k.key == Key::Unknown) continue;
        if (k.held && !keys_written_[i]) {
            keys_written_[i] = true;
            if (!in.key_held(k.key)) in.set_key(k.key, true);
        } else if (!k.held && keys_written_[i]) {
            keys_written_[i] = false;
            // Falls back to the keyboard's state: if Escape is still held there when the pad
            // button comes up, the key stays down.
            in.set_key(k.key, devices.keys[i]);
        }
    }
}

// Pointer cleanup runs even without devices, and keeps a pointer while its pressed or released
// flag is set. `tapped` must be emptied before the events refill it, and the pads read before the
// snapshot is taken.
void InputSystem::poll_input(World& world) {
    InputState& in = world.input();
    // Pointers that went up last frame are gone now.
    std::erase_if(in.pointers(), [](const Pointer& p) { return !p.down && !p.pressed && !p.released; });
    if (!impl_) return;
    Devices& d = *impl_;
    d.tapped.fill(false);
    d.read_events(world, keys_written_);
    d.read_gamepads();
    apply(d.frame_snapshot());
}

} // namespace nt
