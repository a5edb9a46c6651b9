/*
 * Plays one tone at a time as a square wave on an SDL audio device opened by the first nonzero
 * tone. SetSpeakerTone only stores the frequency; SDL's audio thread calls Generate, which reads
 * it and has FillSquareWave continue the wave from the shared phase. CloseSpeaker resets
 * everything, so a later tone can open the device again.
 */
#include "frontend/sdl/sdl_speaker.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace frontend {
namespace {

constexpr int SampleRate = 48000;
constexpr int16_t Amplitude = 3000;  // the speaker was never loud; keep it well below clipping

// Atomic because the audio thread reads it while another thread sets it.
std::atomic<uint32_t> ToneHz{0};
SDL_AudioDeviceID Device = 0;
// Keeps later tones from retrying the device and repeating the message, until CloseSpeaker clears
// it.
bool OpenFailed = false;
double Phase = 0;

void Generate(void*, Uint8* stream, int length) {
  // SDL gives the length in bytes, two per mono sample.
  FillSquareWave(reinterpret_cast<int16_t*>(stream), length / 2, ToneHz.load(), SampleRate, Phase);
}

void Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "quandrelle: no sound output (%s); the speaker stays silent\n",
                 SDL_GetError());
    OpenFailed = true;
    return;
  }
  SDL_AudioSpec want{};
  want.freq = SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms, so short beeps start and stop on time
  want.callback = Generate;
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (Device == 0) {
    std::fprintf(stderr, "quandrelle: no sound output (%s); the speaker stays silent\n",
                 SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    OpenFailed = true;
    return;
  }
  // SDL opens a device paused.
  SDL_PauseAudioDevice(Device, 0);
}

}  // namespace

void FillSquareWave(int16_t* samples, int count, uint32_t hz, int sampleRate, double& phase) {
  // Tones above half the sample rate cannot be played; the speaker stays still for them.
  if (hz == 0 || sampleRate <= 0 || hz * 2 > static_cast<uint32_t>(sampleRate)) {
    for (int i = 0; i < count; ++i) samples[i] = 0;
    phase = 0;
    return;
  }
  // The part of a period each sample covers: 1000 Hz at 48000 is 1/48, about 24 samples high and
  // 24 low.
  const double step = static_cast<double>(hz) / sampleRate;
  for (int i = 0; i < count; ++i) {
    samples[i] = phase < 0.5 ? Amplitude : static_cast<int16_t>(-Amplitude);
    phase += step;
    if (phase >= 1) phase -= 1;
  }
}

void SetSpeakerTone(uint32_t hz) {
  ToneHz.store(hz);
  if (hz != 0 && Device == 0 && !OpenFailed) Open();
}

void CloseSpeaker() {
  if (Device != 0) {
    SDL_CloseAudioDevice(Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Device = 0;
  }
  ToneHz.store(0);
  OpenFailed = false;
  Phase = 0;
}

}  // namespace frontend
