/*
 * Turns the device's memory size into a texture limit and a matching message, once, at creation.
 * The message is built from the same band function as the limit, so the two cannot disagree.
 */
#include "game/frontend/get_memory.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/services.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(GetMemory, nt::Component) {
    NT_FIELD(memory);
    NT_FIELD(infoLabel);
}

int GetMemory::texture_limit_for(int mb) {
    if (mb >= 800) return 0;
    if (mb >= 512) return 1;
    if (mb >= 400) return 2;
    return 3;
}

std::string GetMemory::message_for(int mb) {
    const int limit = texture_limit_for(mb);
    if (limit == 0) return {};
    // The limit counts halvings, so the factor is a power of two: 600 MB gives limit 1 and "2x",
    // 300 MB gives limit 3 and "8x".
    return "Your ram memory is only " + std::to_string(mb) + " mb, texture quality will be " +
           std::to_string(1 << limit) + "x reduced";
}

void GetMemory::on_create() {
    auto* services = world().subsystem<nt::Services>();
    if (!services) {
        world().log().write("GetMemory on ", object().path(), ": no services, the memory size is unknown");
        // Leaves the stored size and the texture limit as they were.
        return;
    }
    memory = services->device_memory_mb();
    world().store().set_int(keys::ram, memory);
    const int limit = texture_limit_for(memory);
    if (limit == 0) return;
    if (auto* render = world().subsystem<nt::RenderSystem>()) render->set_texture_limit(limit);
    if (nt::Label* label = infoLabel.get()) {
        label->set_text(message_for(memory));
        label->set_enabled(true);
        label->object().set_active(true);
    }
}

} // namespace game
