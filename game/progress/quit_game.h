#pragma once
// Ends the application when the pointer is pressed on the object's collider.
#include "engine/core/component.h"

namespace nt {
class World;
}

namespace game {

// Ends the application through the platform services, or the world's own quit request when
// there are none.
void quit_application(nt::World& world);

class QuitGame : public nt::Component {
    NT_COMPONENT(QuitGame)
public:
    void on_pointer_press() override;
};

} // namespace game
