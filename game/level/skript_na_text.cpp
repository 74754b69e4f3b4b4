/*
 * Registers the sign's text as a field, so a placed sign can carry its own wording.
 */
#include "game/level/skript_na_text.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(SkriptNaText, nt::Component) { NT_FIELD(texxt); }

} // namespace game
