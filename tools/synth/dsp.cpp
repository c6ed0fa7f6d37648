/*
 * Generates sounds as buffers of float samples, shapes them and turns them into 16-bit mono clips.
 * Tone drives an oscillator sample by sample under an envelope, and Noise and Pad are built on it,
 * while the filters and room effects rework a buffer in place. MixInto layers sounds and grows the
 * target when needed. Mixing and reverb change the peak, so levelling belongs after them, and
 * ToClip comes last. No state outlives a call, and noise depends only on its seed, so equal
 * arguments give equal sounds.
 */
#include "tools/synth/dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The polynomial step that takes the edge off a jump of a naive saw or square.
double PolyBlep(double phase, double step) {
    // Phase runs from 0 up to 1 and step is the part of a cycle one sample covers, so only the
    // samples beside the jump change. At phase 0 this gives -1, which lifts a saw from -1 to 0,
    // the middle of its jump. A step of 0 enters neither branch, so it never divides by zero.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillate(Wave wave, double phase, double step, uint32_t& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, step);
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            // A square jumps up at phase 0 and down at 0.5; the second correction is the first one
            // moved half a cycle and subtracted.
            return v + PolyBlep(phase, step) - PolyBlep(std::fmod(phase + 0.5, 1.0), step);
        }
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits are used, as the low bits of such a generator repeat quickly. The
            // result lies from -1 up to just under 1.
            return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return 0.0;
}

// A feedback comb with a damped loop, the body of the reverb.
Signal Comb(const Signal& in, int delay, float feedback, float damping) {
    Signal out(in.size(), 0.0f);
    float low = 0.0f;
    for (size_t i = 0; i < in.size(); ++i) {
        float back = i >= static_cast<size_t>(delay) ? out[i - delay] : 0.0f;
        // Each trip round the loop is low-passed, so echoes get darker as they fade. Feedback must
        // stay below 1 or they would never die away.
        low = back * (1.0f - damping) + low * damping;
        out[i] = in[i] + low * feedback;
    }
    return out;
}

void AllPass(Signal& s, int delay, float gain) {
    // The loop overwrites s while it still needs the earlier input, hence the copy; s[i - delay]
    // is already output.
    Signal in = s;
    for (size_t i = 0; i < s.size(); ++i) {
        float delayedIn = i >= static_cast<size_t>(delay) ? in[i - delay] : 0.0f;
        float delayedOut = i >= static_cast<size_t>(delay) ? s[i - delay] : 0.0f;
        s[i] = -gain * in[i] + delayedIn + gain * delayedOut;
    }
}

}  // namespace

double Envelope::Gain(double t, double length) const {
    double level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    double untilEnd = length - t;
    // The release scales whatever level the note has reached, even in mid-decay. For a sustain of
    // 0.3 and a release of 0.3 s, 0.15 s before the end gives 0.15.
    if (untilEnd < release) level *= std::max(0.0, untilEnd / release);
    return level;
}

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

Signal Silence(double seconds) {
    return Signal(static_cast<size_t>(Samples(seconds)), 0.0f);
}

Signal Tone(Wave wave, double seconds, const std::function<double(double)>& hz, const Envelope& env,
            uint32_t seed) {
    Signal s = Silence(seconds);
    double phase = 0.0;
    uint32_t noise = seed;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double step = hz(t) / kRate;
        s[i] = static_cast<float>(Oscillate(wave, phase, step, noise) * env.Gain(t, seconds));
        // Adding up steps, rather than multiplying hz(t) by t, keeps the wave unbroken while the
        // pitch glides. The wrap keeps phase in the range Oscillate and PolyBlep expect.
        phase = std::fmod(phase + step, 1.0);
    }
    return s;
}

Signal Tone(Wave wave, double seconds, double hz, const Envelope& env) {
    return Tone(
        wave, seconds, [hz](double) { return hz; }, env);
}

Signal Noise(double seconds, const Envelope& env, uint32_t seed) {
    return Tone(
        Wave::Noise, seconds, [](double) { return 0.0; }, env, seed);
}

Signal Bell(double hz, double seconds, double ratio, double brightness) {
    Signal s = Silence(seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The modulation fades twice as fast as the loudness, so a bright strike settles into a
        // nearly pure sine.
        double index = brightness * std::exp(-t * 6.0);
        double mod = index * std::sin(kTwoPi * hz * ratio * t);
        // Soft edges: a hard start or end of a sine is heard as a click.
        double edges = std::min({1.0, t / 0.006, (seconds - t) / 0.03});
        double amp = std::exp(-t * 3.0) * edges;
        s[i] = static_cast<float>(amp * std::sin(kTwoPi * hz * t + mod));
    }
    return s;
}

Signal Pad(const std::vector<double>& hz, double seconds, const Envelope& env) {
    Signal s = Silence(seconds);
    for (double f : hz) {
        // Three saws a note, spread unevenly so that their slow beats differ: 200 Hz becomes
        // 198.8, 200 and 201.4.
        for (double detune : {-0.006, 0.0, 0.007}) {
            MixInto(s, Tone(Wave::Saw, seconds, f * (1.0 + detune), env), 0.0, 0.12f);
        }
    }
    LowPass(s, [](double t) { return 900.0 + 500.0 * std::sin(t * 1.3); });
    return s;
}

// A negative start is clamped to 0. The two signals must be different objects, since into is
// resized and written while sound is read.
void MixInto(Signal& into, const Signal& sound, double atSeconds, float gain) {
    size_t at = static_cast<size_t>(std::max(0, Samples(atSeconds)));
    if (into.size() < at + sound.size()) into.resize(at + sound.size(), 0.0f);
    for (size_t i = 0; i < sound.size(); ++i) into[at + i] += sound[i] * gain;
}

void LowPass(Signal& s, const std::function<double(double)>& cutoffHz) {
    float y = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Worked out afresh for each sample so the cutoff can sweep; a higher cutoff brings a
        // nearer to 1 and lets y follow the input more closely.
        auto a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz(t) / kRate));
        y += a * (s[i] - y);
        s[i] = y;
    }
}

void HighPass(Signal& s, double cutoffHz) {
    Signal low = s;
    LowPass(low, [cutoffHz](double) { return cutoffHz; });
    for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

void Echo(Signal& s, double delaySeconds, float feedback, int repeats) {
    // Repeats are taken from this copy, so they don't echo each other. With a feedback of 0.5 they
    // come at 0.5, 0.25, 0.125.
    Signal dry = s;
    float gain = 1.0f;
    for (int r = 1; r <= repeats; ++r) {
        gain *= feedback;
        MixInto(s, dry, delaySeconds * r, gain);
    }
}

void Reverb(Signal& s, float wet, double tailSeconds) {
    // Lengthened first, so that the combs have silence to ring into.
    s.resize(s.size() + static_cast<size_t>(Samples(tailSeconds)), 0.0f);
    Signal room(s.size(), 0.0f);
    // Unequal delays keep the echoes of the four combs from falling together in one audible pitch.
    for (int delay : {1116, 1188, 1277, 1356}) {
        Signal comb = Comb(s, delay / 2, 0.78f, 0.3f);
        for (size_t i = 0; i < s.size(); ++i) room[i] += comb[i] * 0.25f;
    }
    AllPass(room, 278, 0.5f);
    AllPass(room, 110, 0.5f);
    for (size_t i = 0; i < s.size(); ++i) s[i] = s[i] * (1.0f - wet * 0.5f) + room[i] * wet;
}

void Normalize(Signal& s, float peak) {
    float loudest = 0.0f;
    for (float v : s) loudest = std::max(loudest, std::abs(v));
    // Silence stays as it is; scaling it would divide by zero.
    if (loudest <= 0.0f) return;
    for (float& v : s) v *= peak / loudest;
}

void FadeOut(Signal& s, double seconds) {
    size_t n = std::min(s.size(), static_cast<size_t>(Samples(seconds)));
    // Counts back from the end, so the very last sample becomes exactly 0. A signal shorter than
    // the fade is faded whole.
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / n;
}

void FoldInto(Signal& s, double loopSeconds) {
    size_t loop = static_cast<size_t>(Samples(loopSeconds));
    // Whatever rings on past the loop point is added to the start, so the tail carries over when
    // the loop repeats. The loop length must be above zero for the remainder.
    for (size_t i = loop; i < s.size(); ++i) s[i % loop] += s[i];
    s.resize(loop, 0.0f);
}

engine::AudioClip ToClip(const std::string& name, const Signal& s) {
    std::vector<int16_t> samples(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The curve bends loud peaks instead of cutting them off and keeps values within 32000,
        // inside the 16-bit range. A peak of 0.95 comes out at about 23670.
        samples[i] = static_cast<int16_t>(std::tanh(s[i]) * 32000.0f);
    }
    return engine::AudioClip(name, kRate, 1, std::move(samples));
}

}  // namespace synth
