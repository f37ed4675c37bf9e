// The audio engine's SDL2_mixer backend: MP3 music and effects by asset name.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"

namespace desktop {

// Opens the audio device. Null, with the reason in `error`, when there is no
// device; the caller then installs the silent backend.
std::unique_ptr<engine::AudioBackend> createMixerAudio(std::string* error);

}  // namespace desktop
