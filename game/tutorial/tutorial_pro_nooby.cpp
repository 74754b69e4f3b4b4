/*
 * Runs the beginners' lesson as a chain of five routines, each starting the next one as it ends,
 * except that on_frame starts the second when the player looks up. The stages type messages, move
 * a pointing finger and wait for Next or for an action, which is reported through the step flags
 * in `enable`. An instance with CancelTrigger runs no lesson: the hero touching it calls up the
 * skip window. Finishing or confirming the skip stores TutorialNoob as 1, which stops the lesson
 * from starting again.
 */
#include "game/tutorial/tutorial_pro_nooby.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/slider.h"
#include "engine/ui/widget_call.h"
#include "engine/ui/widget_rect.h"
#include "game/progress/guiskript.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"
#include "game/tutorial/control_caption.h"
#include "game/tutorial/shown.h"

namespace game {

namespace {
constexpr nt::NameId kFingerAction = nt::hash_name("FingerAction");
// Serves both as the fallback for an unset preference and as the mark of an untouched slider in
// VerticalHorSlider.
constexpr float kDefaultSensitivity = 1.3f;
// Slows the world a thousandfold while the skip window is open without bringing the clock to a
// full stop.
constexpr float kSkipWindowScale = 0.001f;
} // namespace

NT_DESCRIBE(TutorialProNooby, nt::Component) {
    NT_FIELD(letterPause);
    NT_FIELD(sound);
    NT_FIELD(touchpad);
    NT_FIELD(ruka);
    NT_FIELD(Cam);
    NT_FIELD(enable);
    NT_FIELD(GUI);
    NT_FIELD(GUISkript);
    NT_FIELD(PulseMiddle);
    NT_FIELD(NextButton);
    NT_FIELD(SkipButton);
    NT_FIELD(SkipButtonWindow);
    NT_FIELD(FingerClicked_pause);
    NT_FIELD(FingerClicked_options);
    NT_FIELD(FingerClickedAttack);
    NT_FIELD(FingerClickedBow);
    NT_FIELD(FingerClickedClimbUp);
    NT_FIELD(FingerClickedShuriken);
    NT_FIELD(FingerClickedSword);
    NT_FIELD(FingerMoveLeft);
    NT_FIELD(FingerMoveUp);
    NT_FIELD(FingerSliderHor);
    NT_FIELD(FingerSliderVertical);
    NT_FIELD(nextBool);
    NT_FIELD(CancelTrigger);
    NT_FIELD(tutText);
    NT_FIELD(startPosition);
    NT_STATE(camInputY);
    NT_STATE(camInputX);
    NT_STATE(skip);
    NT_STATE(message);
    NT_STATE(Player);
    NT_STATE(countText);
    NT_STATE(TextAdd);
    b.state("stage", &TutorialProNooby::stage_);
    b.state("waiting_for_next", &TutorialProNooby::waiting_next_);
    // hook_sliders refers to VerticalHorSlider by this string, so the two have to stay the same.
    b.method("SkipTutorial", &TutorialProNooby::SkipTutorial);
    b.method("VerticalHorSlider", &TutorialProNooby::VerticalHorSlider);
}

bool TutorialProNooby::noob_done() const { return world().store().get_int(keys::TutorialNoob) == 1; }

void TutorialProNooby::show(const nt::ObjRef& o, bool on) {
    if (nt::Object* obj = o.get()) set_shown(*obj, on);
}

// The flags have two senses. Flags 0 to 2 are true while their step is waiting for the player;
// flags 3 to 9 are cleared when the step begins and become true when it is done. A short list is
// filled up with zeros, so a missing entry starts as false.
void TutorialProNooby::set_flag(std::size_t i, bool on) {
    if (i >= enable.size()) {
        world().log().write("TutorialProNooby on ", object().path(), ": enable has ", enable.size(),
                            " entries, step flag ", i, " is missing; the list grows");
        enable.resize(i + 1, 0);
    }
    enable[i] = on ? 1 : 0;
}

bool TutorialProNooby::panel_open(std::size_t i) const {
    // A missing or empty panel entry counts as closed, so a stage waiting for that panel keeps
    // waiting.
    if (i >= GUI.size()) return false;
    const nt::Object* o = GUI[i].get();
    return o && o->active_in_hierarchy();
}

void TutorialProNooby::on_start() {
    if (CancelTrigger) return;
    // A finished lesson leaves stage_ at its initial value and sets skip, which also turns
    // on_frame into an early return.
    if (noob_done()) {
        skip = true;
        show(SkipButton, false);
        return;
    }
    if (nt::Label* l = tutText.get()) l->set_text("");
    audio = object().get<nt::AudioSource>();
    hook_sliders();
    stage_ = 1;
    start_routine(StartTutorial());
}

// The mission controller's sensitivity sliders report to this component after they have
// stored their value.
void TutorialProNooby::hook_sliders() {
    guiskript* g = GUISkript.get();
    if (!g) return;
    // `horizontal` travels as the call's argument and tells VerticalHorSlider which preference to
    // read and which flag to raise. The hooks exist from the start of the lesson, so OptionsSteps
    // clears the flag before it begins to wait.
    auto hook = [this](nt::Slider* s, bool horizontal) {
        if (!s) return;
        nt::WidgetCall call;
        call.target = &object();
        call.method = "VerticalHorSlider";
        call.component = "TutorialProNooby";
        call.arg = horizontal;
        s->on_change.push_back(std::move(call));
    };
    hook(g->VerticalFreeLook.get(), false);
    hook(g->HorizontalFreeLook.get(), true);
}

void TutorialProNooby::on_frame() {
    if (CancelTrigger || skip || noob_done()) return;
    nt::InputState& in = world().input();
    camInputY = in.axis(controls::VerticalFreeLook);
    camInputX = in.axis(controls::HorizontalFreeLook);
    // Looking up ends stage 1. Flag 0 is raised at the end of StartTutorial, so earlier camera
    // movement does not count, and both the input and the camera's rotation have to agree. For
    // example, an input of -0.6 passes the first test and -0.4 does not.
    if (camInputY <= -0.5f && flag(0)) {
        const nt::Object* cam = Cam.get();
        if (cam && cam->transform().local_rotation().x <= 0) {
            // Lowered before the next stage starts, so that later frames with the same input
            // cannot start StartTutorial2 again.
            set_flag(0, false);
            stage_ = 2;
            start_routine(StartTutorial2());
            if (nt::Picture* p = touchpad.get()) p->set_enabled(false);
        }
    }
    if (in.button_pressed(controls::Next)) nextBool = true;
}

void TutorialProNooby::on_trigger_enter(nt::Collider& other) {
    if (!CancelTrigger || skip || noob_done()) return;
    if (!other.object().has_tag(tags::Player)) return;
    // Remembered so that SkipTutorial can put the hero back at startPosition when the player
    // declines. An instance that was not entered has no hero to move.
    Player = &other.object();
    SkipTutorial(false);
}

// ------------------------------------------------------------------ messages

void TutorialProNooby::show_message(std::string_view text, std::string_view control) {
    // The text must be in place before the routine starts, because TypeText takes its own copy of
    // it.
    message = with_control_caption(world(), text, control);
    LastTypeText = start_routine(TypeText());
}

void TutorialProNooby::show_pause_message(std::string_view text) {
    message = with_device_caption(world(), text, "Esc", "Start");
    LastTypeText = start_routine(TypeText());
}

nt::Routine TutorialProNooby::TypeText() {
    if (nt::Label* l = tutText.get()) l->set_text("");
    // Next disappears with every new message and comes back through wait_for_next.
    show(NextButton, false);
    TextAdd = 0;
    // LastTypeText must still hold the previous message's routine here. That relies on
    // start_routine running the body up to its first wait before it returns the new handle;
    // otherwise the routine would stop itself.
    if (LastTypeText) stop_routine(LastTypeText);
    // Letters are UTF-16 code units, but a character is typed whole.
    const std::string text = message;
    countText = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character gives its length. The degree sign takes two bytes
        // and counts as one unit, so "180°" is five bytes but adds 4 to countText; a four-byte
        // character adds 2.
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        countText += len == 4 ? 2 : 1;
        i += len;
    }
    std::string typed;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len = std::min(text.size() - i, std::size_t(c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4));
        typed.append(text, i, len);
        i += len;
        if (nt::Label* l = tutText.get()) l->set_text(typed);
        if (nt::AudioSource* a = audio.get(); a && !sound.empty()) a->play_one_shot(sound);
        TextAdd += len == 4 ? 2 : 1;
        // Waiting for a frame as well keeps the typing to one character per frame at most, even
        // with a letterPause of zero.
        co_await nt::next_frame();
        co_await nt::wait_seconds(letterPause);
    }
}

nt::Routine TutorialProNooby::wait_for_next() {
    // Forgets a press made before the wait began, so an early Next does not skip the coming step.
    nextBool = false;
    waiting_next_ = true;
    co_await nt::wait_until([this] {
        // Next appears once four fifths of the message is typed: for a message of 50 units, from
        // the 40th on. The test runs again on each check and so follows the typing as it goes.
        if (static_cast<double>(TextAdd) >= 0.8 * static_cast<double>(countText)) show(NextButton, true);
        return nextBool;
    });
    waiting_next_ = false;
}

void TutorialProNooby::start_flash() { LastPulse = start_routine(Pulse()); }

// Ends the cycle but leaves the touchpad picture as it happens to be, so the steps that end a
// flash switch it off themselves.
void TutorialProNooby::stop_flash() {
    if (LastPulse) stop_routine(LastPulse);
    LastPulse = {};
}

nt::Routine TutorialProNooby::Pulse() {
    if (nt::Picture* p = touchpad.get()) p->set_enabled(false);
    co_await nt::wait_seconds(0.5);
    if (nt::Picture* p = touchpad.get()) p->set_enabled(true);
    co_await nt::wait_seconds(0.5);
    // One run is a single off and on cycle of a second. Storing the handle of the following run
    // keeps stop_flash aimed at the live one.
    LastPulse = start_routine(Pulse());
}

void TutorialProNooby::point(int action, nt::Object* marker) {
    nt::Object* finger = ruka.get();
    if (!finger) return;
    if (auto* anim = finger->get<nt::Animator>()) anim->set_int(kFingerAction, action);
    // Without a marker the finger changes its animation but stays where it is.
    if (!marker) return;
    nt::Transform* parent = finger->transform().parent();
    // The parent is moved when there is one, and the finger keeps its own offset inside it.
    nt::Object& holder = parent ? parent->object() : *finger;
    // On a canvas the finger's holder takes the marker's place in their common parent.
    auto* to = holder.get<nt::WidgetRect>();
    const auto* from = marker->get<nt::WidgetRect>();
    if (to && from) {
        to->anchor_min = from->anchor_min;
        to->anchor_max = from->anchor_max;
        to->position = from->position;
        return;
    }
    // Used when either side lacks a widget rectangle; world positions need no common parent.
    holder.transform().set_position(marker->transform().position());
}

// ------------------------------------------------------------------ stages

// A stage waits for Next through a routine of its own.
#define WAIT_FOR_NEXT() co_await nt::wait_for(start_routine(wait_for_next()))

nt::Routine TutorialProNooby::StartTutorial() {
    co_await nt::wait_seconds(0.5);
    show(SkipButton, true);
    show_message("Welcome to tutorial!!!");
    co_await nt::wait_seconds(4);
    show_message("Fistly you will learn how to use camera.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("Touch screen and lightly move your finger on the flashing touchpad area so the hero looks up.",
                 "VerticalFreeLook");
    co_await nt::wait_seconds(5);
    start_flash();
    point(1, FingerMoveUp.get());
    show(NextButton, false);
    // The stage ends here without waiting. on_frame watches this flag and starts StartTutorial2,
    // so the five seconds of reading time above have passed before looking up counts.
    set_flag(0, true);
}

nt::Routine TutorialProNooby::StartTutorial2() {
    rest();
    stop_flash();
    show_message("Congratulations, you can look up and you can also look down by dragging your finger down.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("In the options you can change sensitivity using vertical sensitivity.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_pause_message("Press the gearwheel.");
    co_await nt::wait_for(start_routine(OptionsSteps(false)));
    WAIT_FOR_NEXT();
    stage_ = 3;
    start_routine(StartTutorial3());
    set_flag(3, false);
}

// Stages 2 and 3 alike: the gearwheel, Options and one sensitivity slider, then the pause closes.
nt::Routine TutorialProNooby::OptionsSteps(bool horizontal) {
    set_flag(1, true);
    point(2, FingerClicked_pause.get());
    co_await nt::wait_until([this] { return panel_open(0); });
    // The messages and timed waits that follow have to run while the player is in the menu, so the
    // clock goes back to full speed although the pause panel is open.
    world().clock().time_scale = 1;
    set_flag(1, false);
    point(3, FingerClicked_options.get());
    show_message("Now press Options.");
    set_flag(2, true);
    co_await nt::wait_until([this] { return panel_open(1); });
    set_flag(2, false);
    rest();
    if (horizontal) {
        show_message("And now try to change the slider of horizontal sensitivity to set the sensitivity for horizontal "
                     "camera control.");
        co_await nt::wait_seconds(5);
    } else {
        show_message("And now try to change the slider vertical sensitivity to set the sensitivity for vertical camera "
                     "control.");
        co_await nt::wait_seconds(7);
    }
    // These are the same flag numbers that VerticalHorSlider raises, 5 for horizontal and 3 for
    // vertical.
    const std::size_t moved = horizontal ? 5 : 3;
    point(horizontal ? 5 : 4, (horizontal ? FingerSliderHor : FingerSliderVertical).get());
    // Cleared right before the wait, so a slider moved while the explanation was still being typed
    // does not complete the step.
    set_flag(moved, false);
    co_await nt::wait_until([this, moved] { return flag(moved); });
    rest();
    co_await nt::wait_seconds(1);
    show_message(horizontal ? "Congratulations, You can change the sensitivity setting of the horizontal camera."
                            : "Congratulations, You can change the sensitivity setting of the vertical camera.");
    co_await nt::wait_seconds(2);
    if (guiskript* g = GUISkript.get()) g->pauseGame();
}

nt::Routine TutorialProNooby::StartTutorial3() {
    rest();
    co_await nt::wait_seconds(0.5);
    show_message("Now you are going to learn how to control the horizontal camera");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    point(11, FingerMoveLeft.get());
    show_message("Put your finger anywhere on the flashing area of a touchpad. Try to turn the camera about 180° degrees.",
                 "HorizontalFreeLook");
    start_flash();
    set_flag(4, false);
    co_await nt::wait_seconds(5);
    // The check does the work too: it raises flag 4 and tidies the touchpad in the same pass that
    // ends the wait. Without a camera the flag is not raised here and the step goes on waiting.
    co_await nt::wait_until([this] {
        if (const nt::Object* cam = Cam.get()) {
            // fmod keeps the sign of its first operand, so negative angles need a full turn added.
            // A yaw of -190 becomes 170, and 540 becomes 180.
            float yaw = std::fmod(cam->transform().euler_angles().y, 360.0f);
            if (yaw < 0) yaw += 360.0f;
            if (myApproximation(yaw, 180, 5)) {
                set_flag(4, true);
                if (nt::Picture* p = touchpad.get()) p->set_enabled(false);
                show(NextButton, false);
            }
        }
        return flag(4);
    });
    rest();
    show_message("Congratulations, you can turn around.");
    stop_flash();
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_pause_message("You can change the sensitivity of horizontal camera in Options. Press gearwheel.");
    co_await nt::wait_seconds(6);
    co_await nt::wait_for(start_routine(OptionsSteps(true)));
    WAIT_FOR_NEXT();
    stage_ = 4;
    start_routine(StartTutorial4());
    set_flag(5, false);
}

nt::Routine TutorialProNooby::StartTutorial4() {
    VariableManager* vm = nullptr;
    if (guiskript* g = GUISkript.get()) vm = g->object().get<VariableManager>();
    // An empty reference for a HUD that cannot be found; show ignores it, so the lesson goes on
    // without the highlights. The references below are used across many waits, so the
    // VariableManager has to outlive this stage.
    const nt::ObjRef none;
    const nt::ObjRef& up = vm ? vm->Pulse_Up : none;
    const nt::ObjRef& down = vm ? vm->Pulse_Down : none;
    const nt::ObjRef& left = vm ? vm->Pulse_Left : none;
    const nt::ObjRef& right = vm ? vm->Pulse_Right : none;
    nt::InputState& in = world().input();
    rest();
    co_await nt::wait_seconds(0.5);
    show_message("Now you will learn how to walk.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("On the left side of the screen, you see a gold ring that serves as a two-way joystick.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("For the walk in forward push the upper edge of the ring.", "Up");
    show(up, true);
    // Each walking step clears its flag, then waits for a check that raises it on the press. Flag
    // 6 belongs to up, 7 to down and 8 to either side.
    set_flag(6, false);
    co_await nt::wait_until([this, &in] {
        if (in.button_pressed(controls::Up)) set_flag(6, true);
        return flag(6);
    });
    show(up, false);
    co_await nt::wait_seconds(2);
    show_message("Now you can walk forward. Try go back by pushing the lower edge of the ring.", "Down");
    co_await nt::wait_seconds(3);
    show(down, true);
    // Cleared after the three seconds of reading time, so a press made before then does not count.
    set_flag(7, false);
    co_await nt::wait_until([this, &in] {
        if (in.button_pressed(controls::Down)) set_flag(7, true);
        return flag(7);
    });
    show(down, false);
    co_await nt::wait_seconds(2);
    show_message("Next try to push the left or right side of the ring.", "Left");
    set_flag(8, false);
    show(left, true);
    show(right, true);
    co_await nt::wait_until([this, &in] {
        if (in.button_pressed(controls::Left) || in.button_pressed(controls::Right)) set_flag(8, true);
        return flag(8);
    });
    show(left, false);
    show(right, false);
    co_await nt::wait_seconds(2);
    show_message("Congratulations, now you can control the hero by the arrows.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("Use the arrows to control the hero when climbing houses etc.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("If you pull a bow or a sword you. can use the arrows to make a rolls to escape before the enemy.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("If the control by arrows doesn't suit, you can also use the joystick for the movement..", "Vertical");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("In the middle of the ring is a symbol. You can walk through the center of the ring (symbol) if you drag the center on the side.",
                 "Vertical");
    co_await nt::wait_seconds(3);
    set_flag(9, false);
    show(PulseMiddle, true);
    co_await nt::wait_until([this, &in] {
        const float h = in.axis(controls::Horizontal), v = in.axis(controls::Vertical);
        // A push of more than 0.3 in one direction is enough: h at 0.1 with v at -0.5 completes
        // the step, while 0.1 on both does not.
        if (h > 0.3f || v > 0.3f || v < -0.3f || h < -0.3f) set_flag(9, true);
        return flag(9);
    });
    show(PulseMiddle, false);
    co_await nt::wait_seconds(2);
    show_message("Congratulations, now you know how walk by the joystick.");
    co_await nt::wait_seconds(5);
    stage_ = 5;
    start_routine(StartTutorial5());
}

// This stage checks no action. It explains the weapon and climbing symbols one by one, and Next
// alone moves it on.
nt::Routine TutorialProNooby::StartTutorial5() {
    rest();
    co_await nt::wait_seconds(0.5);
    show_message("Use the sword symbol to pull your weapon.", "Weapon");
    point(6, FingerClickedSword.get());
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("Use shuriken symbol to throw shurikens if you have them.", "weaponShuriken");
    point(7, FingerClickedShuriken.get());
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("Use bow to draw your weapon and shoot on long distances if you have an arrows.", "WeaponLuk");
    point(8, FingerClickedBow.get());
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("If you have a bow you can aim and zoom.");
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("Do attack by using a crossed swords. You can press or hold this symbol for attack.", "Attack");
    point(9, FingerClickedAttack.get());
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    show_message("Use the arrow to climb up when you get closer to climbing objects.", "Climb");
    point(10, FingerClickedClimbUp.get());
    co_await nt::wait_seconds(3);
    WAIT_FOR_NEXT();
    rest();
    show_message("Congratulations, You finished the tutorial for beginners. You can continue the game..");
    co_await nt::wait_seconds(10);
    if (nt::Label* l = tutText.get()) l->object().set_active(false);
    show(ruka, false);
    show(SkipButton, false);
    show(NextButton, false);
    // Makes on_frame return early and keeps a confirmed skip on another instance from running on
    // this one.
    skip = true;
    stage_ = 6;
    // Written after the closing message's ten seconds, so a player who leaves before then has not
    // finished the lesson as far as the store is concerned.
    world().store().set_int(keys::TutorialNoob, 1);
}

#undef WAIT_FOR_NEXT

// ------------------------------------------------------------------ skip and sliders

void TutorialProNooby::SkipTutorial(bool akce) {
    nt::World& w = world();
    // True confirms the skip and ends the lesson for good. False works the window: it opens a
    // closed one and treats an open one as a refusal.
    if (akce) {
        // Stops the current stage together with its typing and flashing. The handles are cleared
        // below because they now refer to stopped routines.
        stop_all_routines();
        waiting_next_ = false;
        LastPulse = {};
        LastTypeText = {};
        // Has to be set before the loop over the other instances. Each of those calls this method
        // in turn and passes over instances whose skip is true, which ends the recursion.
        skip = true;
        if (nt::Label* l = tutText.get()) l->object().set_active(false);
        show(ruka, false);
        show(SkipButton, false);
        show(SkipButtonWindow, false);
        show(NextButton, false);
        if (nt::Picture* p = touchpad.get()) p->set_enabled(false);
        w.clock().time_scale = 1;
        if (nt::AudioSource* a = audio.get()) a->set_enabled(false);
        set_enabled(false);
        w.store().set_int(keys::TutorialNoob, 1);
        // Confirmed on the edge trigger: the guided instance ends too.
        for (TutorialProNooby* other : w.find_all_components<TutorialProNooby>(true))
            if (other != this && !other->skip) other->SkipTutorial(true);
        return;
    }
    nt::Object* window = SkipButtonWindow.get();
    if (window && window->active_in_hierarchy()) {
        if (nt::Object* hero = Player.get(); hero && startPosition) {
            hero->transform().set_position(startPosition->transform().position());
            // Without this the hero would arrive at the start still carrying the speed of the run
            // into the edge.
            if (auto* body = hero->get<nt::RigidBody>()) body->set_velocity(nt::Vec3(0.0f));
        }
        window->set_active(false);
        w.clock().time_scale = 1;
        return;
    }
    if (window) window->set_active(true);
    w.clock().time_scale = kSkipWindowScale;
}

void TutorialProNooby::VerticalHorSlider(bool akce) {
    const float v = world().store().get_float(akce ? keys::HorizontalFreeLook : keys::VerticalFreeLook, kDefaultSensitivity);
    // A stored value equal to the default counts as not moved, so 0.9 raises the flag and 1.3 does
    // not. Sliding back to exactly the default does not complete the step either.
    if (v == kDefaultSensitivity) return;
    set_flag(akce ? 5 : 3, true);
}

} // namespace game
