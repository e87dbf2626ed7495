#include "engine/audio/AudioSystem.h"

#include <portaudio.h>

namespace tq {

TAudioSystem::TAudioSystem() {
    const PaError error = Pa_Initialize();
    ready_ = error == paNoError;
    if (!ready_)
        errorText_ = Pa_GetErrorText(error);
}

TAudioSystem::~TAudioSystem() {
    if (ready_)
        Pa_Terminate();
}

} // namespace tq
