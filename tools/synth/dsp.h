// The synthesiser's building blocks: mono float signals at one rate, oscillators, envelopes,
// filters, echo and a small room reverb. Everything is deterministic: the noise generator is
// seeded per call, so the same recipe always writes the same file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace synth {

constexpr int kRate = 22050;
using Signal = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Envelope {
    double attack = 0.005;                       // seconds to full level
    double decay = 0.1;                          // seconds from full level down to sustain
    double sustain = 0.7;                        // level held until the release
    double release = 0.1;                        // seconds to silence at the end of the note
    double Gain(double t, double length) const;  // level at t seconds into a note of length
};

// ---- Making sound ------------------------------------------------------------------------
int Samples(double seconds);  // seconds as a sample count
double NoteHz(double midi);   // 69 = A4 = 440 Hz
Signal Silence(double seconds);
// A note of wave at a frequency that may glide (hz of the time into the note), shaped by env.
Signal Tone(Wave wave, double seconds, const std::function<double(double)>& hz, const Envelope& env,
            uint32_t seed = 1);
Signal Tone(Wave wave, double seconds, double hz, const Envelope& env);  // a steady pitch
Signal Noise(double seconds, const Envelope& env, uint32_t seed = 1);    // white, seeded
// A bell or electric-piano tone: two-operator FM whose brightness fades with the note.
Signal Bell(double hz, double seconds, double ratio = 3.5, double brightness = 2.5);
// Several detuned saws, filtered soft: a string-like pad.
Signal Pad(const std::vector<double>& hz, double seconds, const Envelope& env);

// ---- Shaping ----------------------------------------------------------------------------
void MixInto(Signal& into, const Signal& sound, double atSeconds, float gain = 1.0f);  // grows
void LowPass(Signal& s, const std::function<double(double)>& cutoffHz);  // cutoff over time
void HighPass(Signal& s, double cutoffHz);
void Echo(Signal& s, double delaySeconds, float feedback, int repeats);  // grows by the tail
void Reverb(Signal& s, float wet, double tailSeconds);                   // grows by the tail
void Normalize(Signal& s, float peak);                                   // loudest sample to peak
void FadeOut(Signal& s, double seconds);       // the last seconds down to silence, no click
void FoldInto(Signal& s, double loopSeconds);  // what rings past the loop end goes to its start

// ---- Output -----------------------------------------------------------------------------
engine::AudioClip ToClip(const std::string& name, const Signal& s);  // 16-bit, soft-clipped

}  // namespace synth
