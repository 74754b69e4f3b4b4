#pragma once
// The record every armoury item carries: price, level requirement, damage or stock, whether
// it is owned, and its looks. The looks are tints of the item's own meshes; the lock look
// (set by the carousel) paints every mesh in one dark colour.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Model;
}

namespace game {

class ItemsManager : public nt::Component {
    NT_COMPONENT(ItemsManager)
public:
    std::vector<nt::Color> Materials{nt::Color{1, 1, 1, 1}}; // tints; 0 is the normal look
    bool Locked = true;
    int ItemData = 0;          // damage of a weapon, stock of an ammunition item
    int AvailableAtLvl = 1;
    int value = 0;             // price in gold
    std::string CustomAnimation;
    int materialSelected = 0;  // look shown: an index of Materials, or -1 for the lock look
    nt::Color LockLook{0.07f, 0.08f, 0.11f, 1};

    void on_create() override;

    // Steps the look up or down through Materials (from the lock look, up goes to 0).
    void SetNewMaterial(bool up);
    // Shows the lock look, or Materials[materialSelected].
    void show_lock_look(nt::Color lock);
    void show_look(int index);
    bool shows_lock_look() const { return materialSelected < 0; }
    // Applies materialSelected to the meshes again (after they were rebuilt).
    void refresh_look();
    // Stock key of an ammunition item ("" for weapons), from the object name.
    std::string stock_key() const;

private:
    struct Original {
        nt::CompRef<nt::Model> model;
        nt::Color color, emission;
    };
    void collect();
    std::vector<Original> originals_;
};

} // namespace game
