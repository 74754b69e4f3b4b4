#pragma once
// A tip zone: when the hero walks into its trigger volume it shows a one-line tip in the HUD's
// tip label, chosen by the zone's object name, and makes the control the tip talks about
// flash. The instance on the options screen carries the checkbox that switches every tip off
// (preference "tutorial" = 1).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class Label;
class Toggle;
}

namespace game {

class VariableManager;

class tutorial : public nt::Component {
    NT_COMPONENT(tutorial)
public:
    nt::CompRef<nt::Label> TypLabel;              // the HUD's tip label (found at creation)
    nt::ObjRef Button;                            // shown with the tip
    nt::ObjRef Button2;                           // flashes (animator bool "Blikat") while Button shows
    std::vector<nt::ObjRef> vypnoutBlikaniObjekt; // their flashing stops on entry
    bool vypnoutBlikani = false;
    bool okno = false;                            // hands its climb tip over to its first child
    bool vypnout = false;                         // entering clears the tip
    nt::CompRef<nt::Toggle> Checkbox;             // keeps tips on (options-screen instance)
    bool Hlavni = false;                          // tidies the tip label at creation
    nt::ObjRef pozadi;                            // backdrop of the long enemy tip

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(nt::Collider& other) override;

    void UplneVypnout();
    void zrusit();
    void splhani();
    void zrusitInvoke();
    void Repeating();
    void vypnoutAnimaci();
    void vypnoutAnimaciButton();

    // The text a zone of this name shows; empty for names with no tip of their own.
    static std::string_view tip_text(std::string_view zone_name);
    // The on-screen control a tip of this zone name talks about; empty for none.
    static std::string_view tip_control(std::string_view zone_name);

    bool hides_on_move() const { return Run; }
    bool hand_over_armed() const { return okno2; }
    void arm_hand_over() { okno2 = true; }

private:
    void show_tip_label(bool on);
    void set_label_text(std::string_view text);
    static bool hero_collider(const nt::Object& o);

    bool okno2 = false;
    bool on = false;
    nt::CompRef<VariableManager> Canvass;
    bool Run = false;
};

// Sets the animator bool "Blikat" of an object (and switches the animator on for true).
void set_blinking(nt::Object* o, bool blink);
// Switches an object's animator off.
void stop_animator(nt::Object* o);

} // namespace game
