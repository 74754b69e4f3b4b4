#include "game/shared/variable_manager.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(VariableManager, nt::Component) {
    b.field("NejsouSipy", &VariableManager::NejsouSipy);
    b.field("SipyText", &VariableManager::SipyText);
    b.field("SipTarget", &VariableManager::SipTarget);
    b.field("SipKamera", &VariableManager::SipKamera);
    b.field("CinematicCanvas", &VariableManager::CinematicCanvas);
    b.field("ClimbButt", &VariableManager::ClimbButt);
    b.field("ClimbGui", &VariableManager::ClimbGui);
    b.field("Tips", &VariableManager::Tips);
    b.field("Pulse_Up", &VariableManager::Pulse_Up);
    b.field("Pulse_Down", &VariableManager::Pulse_Down);
    b.field("Pulse_Left", &VariableManager::Pulse_Left);
    b.field("Pulse_Right", &VariableManager::Pulse_Right);
    b.field("GoldText", &VariableManager::GoldText);
    b.field("Zivoty", &VariableManager::Zivoty);
    b.field("TextShuricken", &VariableManager::TextShuricken);
}

} // namespace game
