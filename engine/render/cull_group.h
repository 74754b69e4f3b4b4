#pragma once
// Culls the models below its object together (a character's many parts): while none of them
// moves, the visibility pass tests the group's box once and leaves its members alone when the
// group lies wholly outside every view or wholly inside one. A model belongs to the nearest
// group above it. A member that changes its size or `visible` flag without moving is seen when
// the group next moves or crosses a view's edge (drawing itself always reads it afresh).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/component.h"

namespace nt {

class Model;
class RenderSystem;

class CullGroup : public Component {
    NT_COMPONENT(CullGroup)
public:
    std::size_t members() const { return members_.size(); }
    // Union of the members' world bounds as of the last visibility pass.
    const Bounds& bounds() const { return bounds_; }

    void on_create() override;
    void on_destroy() override;
    void on_enable() override { changed_ = true; }
    void on_disable() override { changed_ = true; }

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::vector<Model*> members_;
    std::size_t slot_ = 0;
    Bounds bounds_;
    int visible_ = 0;           // members in view after the last pass
    std::uint8_t side_ = 0xff;  // the last pass's verdict: 0 out, 1 wholly in, 2 crossing
    bool dirty_ = true;         // a member moved, came or went: bounds to gather again
    bool changed_ = true;       // members' view state to look at again
};

} // namespace nt
