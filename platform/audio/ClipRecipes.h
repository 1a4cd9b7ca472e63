#pragma once
// How each clip of the sound bank is made. Internal to platform/audio.
#include <vector>

#include "platform/audio/SoundBank.h"

namespace engine::synth {

struct Recipe {
    ClipInfo info;
    // Interleaved samples, exactly info.frames() * info.channels of them.
    std::vector<float> (*render)();
};

const std::vector<Recipe>& recipes();

}  // namespace engine::synth
