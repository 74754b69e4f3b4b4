#include "game/shared/shared_content.h"

#include <string>

#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/services/services.h"
#include "engine/ui/ui_system.h"
#include "game/shared/icons.h"

namespace game {

namespace {

void install_bindings(nt::World& world, nt::InputSystem& input) {
    nt::BindingTable table;
    std::string error;
    if (!nt::load_binding_table(world.config().content_dir + "/bindings.json", table, error)) {
        world.log().write("No key or gamepad bindings: ", error);
        return;
    }
    input.set_bindings(std::move(table));
}

} // namespace

void install_shared_content(nt::World& world) {
    if (auto* services = world.subsystem<nt::Services>()) services->set_application_id(kApplicationId);
    if (auto* input = world.subsystem<nt::InputSystem>()) install_bindings(world, *input);
    if (auto* ui = world.subsystem<nt::UiSystem>()) add_icons(ui->shapes());
}

} // namespace game
