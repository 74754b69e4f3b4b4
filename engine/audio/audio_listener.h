#pragma once
// Marks the object the world is heard from (usually the main camera). Spatial sources are
// attenuated by their distance to it and balanced by its right-hand direction.
#include "engine/core/component.h"

namespace nt {

class AudioSystem;

class AudioListener : public Component {
    NT_COMPONENT(AudioListener)
public:
    AudioListener() = default;
    ~AudioListener() override;

    void on_enable() override;
    void on_disable() override;

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

} // namespace nt
