#pragma once
// Reads the machine's memory size at creation, stores it ("ram"), and on small machines
// lowers the texture resolution and says so in a label.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

class GetMemory : public nt::Component {
    NT_COMPONENT(GetMemory)
public:
    int memory = 0;                     // megabytes
    nt::CompRef<nt::Label> infoLabel;   // disabled until a reduction is announced

    void on_create() override;

    // The texture limit for a memory size (0: none), and the label's text ("" for none).
    // Bands: below 400 MB eighth resolution, 400 up to 512 a quarter, 512 up to 800 half.
    static int texture_limit_for(int megabytes);
    static std::string message_for(int megabytes);
};

} // namespace game
