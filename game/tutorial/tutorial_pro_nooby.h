#pragma once
// The guided tutorial for beginners: five stages that type their messages letter by letter,
// point at the control in question with an animated finger, make it flash and wait for the
// gesture or for "Next". A skip button (and a second instance placed as a trigger volume at
// the edge of the tutorial area) opens a confirmation window; finishing or confirming stores
// "TutorialNoob" = 1 and the tutorial stays silent from then on.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class AudioSource;
class Label;
class Picture;
}

namespace game {

class guiskript;

class TutorialProNooby : public nt::Component {
    NT_COMPONENT(TutorialProNooby)
public:
    float letterPause = 0.05f;           // game seconds between two typed letters
    std::string sound;                   // click played once per typed letter
    nt::CompRef<nt::Picture> touchpad;   // image of the look pad; switching it on and off flashes it
    nt::ObjRef ruka;                     // the finger; its animator has the int "FingerAction"
    nt::ObjRef Cam;                      // the camera object whose orientation is watched
    // Step flags (0 or 1), at least 10: 0 look-up armed, 1 waiting for the pause panel, 2 for
    // the options panel, 3 vertical slider moved, 4 turned round, 5 horizontal slider moved,
    // 6 "Up", 7 "Down", 8 "Left" or "Right", 9 joystick moved.
    std::vector<int> enable = std::vector<int>(10, 0);
    std::vector<nt::ObjRef> GUI;         // 0 the pause panel, 1 the options panel
    nt::CompRef<guiskript> GUISkript;
    nt::ObjRef PulseMiddle;
    nt::ObjRef NextButton;
    nt::ObjRef SkipButton;
    nt::ObjRef SkipButtonWindow;
    nt::ObjRef FingerClicked_pause, FingerClicked_options, FingerClickedAttack, FingerClickedBow,
        FingerClickedClimbUp, FingerClickedShuriken, FingerClickedSword, FingerMoveLeft, FingerMoveUp,
        FingerSliderHor, FingerSliderVertical;
    bool nextBool = false;
    bool CancelTrigger = false;          // this instance only offers the skip window
    nt::CompRef<nt::Label> tutText;
    nt::ObjRef startPosition;            // where the hero goes back when the window is dismissed

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(nt::Collider& other) override;

    // true confirms the skip; false opens the window, or dismisses it when it is open.
    void SkipTutorial(bool akce);
    // A sensitivity slider changed: false the vertical one, true the horizontal one.
    void VerticalHorSlider(bool akce);

    static bool myApproximation(float a, float b, float tolerance) { return std::abs(a - b) < tolerance; }

    // Working state, read by tests and the dump.
    int stage() const { return stage_; }
    bool skipped() const { return skip; }
    const std::string& typed_message() const { return message; }
    int letters_typed() const { return TextAdd; }
    bool waiting_for_next() const { return waiting_next_; }
    bool flag(std::size_t i) const { return i < enable.size() && enable[i] != 0; }

private:
    nt::Routine StartTutorial();
    nt::Routine StartTutorial2();
    nt::Routine StartTutorial3();
    nt::Routine StartTutorial4();
    nt::Routine StartTutorial5();
    nt::Routine OptionsSteps(bool horizontal);
    nt::Routine TypeText();
    nt::Routine Pulse();

    // Types `text` (with the key or pad button of `control` when the keyboard or a gamepad was
    // used last), cutting off the message being typed.
    void show_message(std::string_view text, std::string_view control = {});
    void show_pause_message(std::string_view text);
    // Waits until "Next" is pressed after the wait begins; shows the Next button once four
    // fifths of the message are typed.
    nt::Routine wait_for_next();
    void start_flash();
    void stop_flash();
    // Gesture `action` at `marker` (null: the finger stays where it is).
    void point(int action, nt::Object* marker);
    void rest() { point(0, nullptr); }
    void set_flag(std::size_t i, bool on);
    bool panel_open(std::size_t i) const;
    void show(const nt::ObjRef& o, bool on);
    void hook_sliders();
    bool noob_done() const;

    nt::CompRef<nt::AudioSource> audio;
    float camInputY = 0, camInputX = 0;
    nt::RoutineHandle LastPulse;
    nt::RoutineHandle LastTypeText;
    bool skip = false;
    std::string message;
    nt::ObjRef Player;
    int countText = 0;
    int TextAdd = 0;
    int stage_ = 0;       // 1 .. 5 while running, 6 finished
    bool waiting_next_ = false;
};

} // namespace game
