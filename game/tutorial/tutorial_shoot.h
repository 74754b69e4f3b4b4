#pragma once
// The shooting lesson: tip pages stepped through with "Next", a throw shown in slow motion,
// and a watch that waits until all six targets are destroyed.
//   Akce:  0 shown when the targets are down, 1 hidden and 2 shown by the slow-motion throw
//   Akce2: 0 shown for the throw, 1 the camera switched off meanwhile, 2 hidden after it,
//          3 hidden during the throw and shown after it, 4 hidden by the throw
//   Akce3: 0 shown and 1 hidden after the throw, 2 hidden 4 s after the targets are down
//   Tips:  0 the tip panel, 1 .. 5 the pages
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class tutorialShoot : public nt::Component {
    NT_COMPONENT(tutorialShoot)
public:
    std::vector<nt::ObjRef> Akce, Akce2, Akce3;
    std::vector<nt::ObjRef> hlida;   // the six targets
    std::vector<nt::ObjRef> Tips;

    void on_start() override;
    void on_frame() override;

    void Hlidacka();
    void LoadKampan();
    void hvezdiceOFF();

    bool finished() const { return konec1; }
    bool slow_motion() const { return slow_; }

private:
    void hvezdiceON();
    nt::Object* at(const std::vector<nt::ObjRef>& list, std::size_t i, const char* name);
    void show(const std::vector<nt::ObjRef>& list, std::size_t i, const char* name, bool on);
    void camera(bool on);
    bool page_showing(std::size_t i) const;

    bool konec1 = false;
    bool slow_ = false;
    bool short_list_reported_ = false;
};

} // namespace game
