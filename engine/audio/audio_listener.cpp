#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace nt {

NT_DESCRIBE(AudioListener, Component) {}

AudioListener::~AudioListener() {
    if (system_) system_->detach(*this);
}

void AudioListener::on_enable() {
    if (!system_) system_ = world().subsystem<AudioSystem>();
    if (system_) system_->attach(*this);
}

void AudioListener::on_disable() {
    // Only the pointer kept from enabling: at world teardown the subsystem may be gone.
    if (system_) system_->detach(*this);
}

} // namespace nt
