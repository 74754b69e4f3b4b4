/*
 * Fills the engine's subsystems with the game's shared content in one pass. Preference types are
 * declared first, then each subsystem is looked up and set up only if the world has it. The
 * bindings come from a file, while icons and sounds come from code.
 */
#include "game/shared/shared_content.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/services/services.h"
#include "engine/ui/ui_system.h"
#include "game/shared/icons.h"
#include "game/shared/pref_keys.h"
#include "game/shared/sounds.h"

namespace game {

namespace {

void install_bindings(nt::World& world, nt::InputSystem& input) {
    nt::BindingTable table;
    std::string error;
    // Loading goes into a local table that is handed over only on success, so a failure is logged
    // and leaves the input system's current bindings untouched.
    if (!nt::load_binding_table(world.config().content_dir + "/bindings.json", table, error)) {
        world.log().write("No key or gamepad bindings: ", error);
        return;
    }
    input.set_bindings(std::move(table));
}

} // namespace

void install_shared_content(nt::World& world) {
    declare_pref_types(world);
    if (auto* services = world.subsystem<nt::Services>()) services->set_application_id(kApplicationId);
    if (auto* input = world.subsystem<nt::InputSystem>()) install_bindings(world, *input);
    if (auto* ui = world.subsystem<nt::UiSystem>()) add_icons(ui->shapes());
    // A bank given to the audio subsystem is kept (tests share one between worlds).
    if (auto* audio = world.subsystem<nt::AudioSystem>(); audio && audio->clips().size() == 0)
        audio->use_clips(make_sound_bank());
}

} // namespace game
