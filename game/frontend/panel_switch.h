#pragma once
// Shows and hides a panel from a button binding (scene wiring that needs no controller
// method, such as opening a prompt window).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class PanelSwitch : public nt::Component {
    NT_COMPONENT(PanelSwitch)
public:
    nt::ObjRef target; // empty: this object

    void show() { set(true); }
    void hide() { set(false); }
    void flip();

private:
    void set(bool on);
    nt::Object* panel() const;
};

} // namespace game
