// Short sounds of play. Pick-ups are bright and rising, harm is low and falling, so that the
// ear tells good from bad without looking.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/catalogue.h"

namespace synth {

namespace {

Envelope Pluck(double decay) {
    return {0.002, decay, 0.0, 0.01};
}

Signal Coin() {
    Signal s;
    MixInto(s, Tone(Wave::Square, 0.08, NoteHz(83), Pluck(0.08)), 0.0, 0.35f);   // B5
    MixInto(s, Tone(Wave::Square, 0.30, NoteHz(88), Pluck(0.30)), 0.07, 0.35f);  // E6
    MixInto(s, Bell(NoteHz(100), 0.3, 2.0, 1.0), 0.07, 0.2f);
    LowPass(s, [](double) { return 6000.0; });
    Echo(s, 0.09, 0.3f, 2);
    Normalize(s, 0.8f);
    return s;
}

Signal PremiumCoin() {
    Signal s;
    const double notes[] = {88, 92, 95, 100, 104};  // E major climbing to G#7
    for (int i = 0; i < 5; ++i) MixInto(s, Bell(NoteHz(notes[i]), 0.6, 3.0, 1.5), i * 0.06, 0.5f);
    MixInto(s, Tone(Wave::Triangle, 0.5, NoteHz(76), {0.01, 0.2, 0.3, 0.2}), 0.0, 0.4f);
    Reverb(s, 0.35f, 0.6);
    Normalize(s, 0.8f);
    return s;
}

Signal Hit() {
    Signal s = Tone(
        Wave::Sine, 0.35, [](double t) { return 55.0 + 150.0 * std::exp(-t * 18.0); }, Pluck(0.3));
    Signal crack = Noise(0.12, Pluck(0.1));
    LowPass(crack, [](double t) { return 3000.0 * std::exp(-t * 20.0) + 300.0; });
    MixInto(s, crack, 0.0, 0.8f);
    Normalize(s, 0.9f);
    return s;
}

Signal Death() {
    Signal s;
    const double notes[] = {67, 66, 65, 62};  // a slumping fall from G4
    for (int i = 0; i < 4; ++i) {
        double start = NoteHz(notes[i]);
        double length = i == 3 ? 0.8 : 0.25;
        auto hz = [start, i](double t) { return start * (i == 3 ? std::exp(-t * 0.7) : 1.0); };
        MixInto(s, Tone(Wave::Saw, length, hz, {0.01, 0.1, 0.6, 0.15}), i * 0.22, 0.4f);
    }
    LowPass(s, [](double t) { return 2500.0 * std::exp(-t * 1.2) + 300.0; });
    Reverb(s, 0.25f, 0.5);
    Normalize(s, 0.85f);
    return s;
}

Signal Jump() {
    Signal s = Tone(Wave::Square, 0.22, [](double t) { return 280.0 + 2600.0 * t * t * 10.0; },
                    {0.005, 0.05, 0.6, 0.12});
    LowPass(s, [](double) { return 2200.0; });
    Normalize(s, 0.7f);
    return s;
}

Signal Slide() {
    Signal s = Noise(0.45, {0.04, 0.1, 0.7, 0.25}, 7);
    LowPass(s, [](double t) { return 2600.0 - 4000.0 * t; });
    HighPass(s, 250.0);
    Normalize(s, 0.7f);
    return s;
}

Signal PowerUp() {
    Signal s;
    const double notes[] = {60, 64, 67, 72, 76, 79, 84};  // C major, up two octaves
    for (int i = 0; i < 7; ++i) {
        MixInto(s, Tone(Wave::Triangle, 0.14, NoteHz(notes[i]), Pluck(0.14)), i * 0.06, 0.5f);
        MixInto(s, Tone(Wave::Square, 0.1, NoteHz(notes[i] + 12), Pluck(0.1)), i * 0.06, 0.12f);
    }
    Echo(s, 0.12, 0.35f, 3);
    Normalize(s, 0.8f);
    return s;
}

Signal Brass(double midi, double seconds) {
    Signal s = Tone(Wave::Saw, seconds, NoteHz(midi), {0.03, 0.15, 0.75, 0.2});
    MixInto(s, Tone(Wave::Saw, seconds, NoteHz(midi) * 1.004, {0.03, 0.15, 0.75, 0.2}), 0, 1.0f);
    LowPass(s, [seconds](double t) {
        return 700.0 + 2500.0 * std::min(1.0, t / 0.08) * (1.0 - 0.5 * t / seconds);
    });
    return s;
}

Signal Win() {
    Signal s;
    const double melody[] = {67, 72, 76};  // G4 C5 E5, then the held chord
    for (int i = 0; i < 3; ++i) MixInto(s, Brass(melody[i], 0.16), i * 0.15, 0.3f);
    for (double n : {60.0, 64.0, 67.0, 72.0, 79.0}) MixInto(s, Brass(n, 1.2), 0.45, 0.2f);
    for (int i = 0; i < 4; ++i) MixInto(s, Bell(NoteHz(84 + 3 * i), 0.6), 0.45 + i * 0.07, 0.15f);
    Reverb(s, 0.3f, 0.8);
    Normalize(s, 0.85f);
    return s;
}

Signal Lose() {
    Signal s;
    const double notes[] = {67, 66, 65};  // the sad trombone, G F# F, then a wobbling E
    for (int i = 0; i < 3; ++i) MixInto(s, Brass(notes[i] - 12, 0.4), i * 0.42, 0.4f);
    auto wobble = [](double t) {
        return NoteHz(52) * (1.0 + 0.02 * std::sin(t * 2.0 * std::numbers::pi * 6.0));
    };
    Signal last = Tone(Wave::Saw, 1.0, wobble, {0.03, 0.2, 0.7, 0.4});
    LowPass(last, [](double t) { return 1200.0 - 700.0 * t; });
    MixInto(s, last, 1.26, 0.4f);
    Reverb(s, 0.2f, 0.5);
    Normalize(s, 0.85f);
    return s;
}

// Four ticks a count apart (the run counts 5 down at 1.5 a second), then a higher "go".
Signal Countdown() {
    constexpr double kCount = 1.0 / 1.5;
    Signal s;
    for (int i = 0; i < 4; ++i) {
        MixInto(s, Tone(Wave::Square, 0.15, NoteHz(69), Pluck(0.15)), i * kCount, 0.25f);
        MixInto(s, Bell(NoteHz(81), 0.3, 2.0, 1.0), i * kCount, 0.3f);
    }
    MixInto(s, Tone(Wave::Square, 0.5, NoteHz(81), {0.005, 0.1, 0.6, 0.3}), 4 * kCount, 0.25f);
    MixInto(s, Bell(NoteHz(93), 0.6, 2.0, 1.5), 4 * kCount, 0.35f);
    LowPass(s, [](double) { return 5000.0; });
    Reverb(s, 0.2f, 0.3);
    Normalize(s, 0.8f);
    // The countdown starts its clip half a second late and is switched off one clip length
    // after it was enabled: the clip's last half second is never heard, so it is silence.
    MixInto(s, Silence(0.5), static_cast<double>(s.size()) / kRate);
    return s;
}

// The vehicle's engine: a low, slightly uneven idle that loops every two seconds. Every
// partial and wobble fits the loop a whole number of times, and the filters are given a first
// pass to settle in, which is dropped, so the loop has no seam.
Signal EngineHum() {
    constexpr double kLoop = 2.0;
    auto wobble = [](double t) { return 1.0 + 0.015 * std::sin(t * 2.0 * std::numbers::pi * 3.0); };
    Signal s = Tone(Wave::Saw, 2 * kLoop, [&](double t) { return 55.0 * wobble(t); }, {0, 0, 1, 0});
    MixInto(s,
            Tone(Wave::Square, 2 * kLoop, [&](double t) { return 82.5 * wobble(t); }, {0, 0, 1, 0}),
            0.0, 0.4f);
    LowPass(s, [](double t) { return 420.0 + 80.0 * std::sin(t * 2.0 * std::numbers::pi * 1.5); });
    s.erase(s.begin(), s.begin() + Samples(kLoop));
    Normalize(s, 0.6f);
    return s;
}

// Using a power-up: a rising sweep that opens into a bright chord.
Signal PowerUpUse() {
    Signal s = Tone(Wave::Saw, 0.5, [](double t) { return 200.0 * std::pow(8.0, t / 0.5); },
                    {0.01, 0.1, 0.7, 0.1});
    LowPass(s, [](double t) { return 600.0 + 5000.0 * t; });
    for (double n : {72.0, 76.0, 79.0, 84.0})
        MixInto(s, Bell(NoteHz(n), 0.8, 2.0, 1.2), 0.45, 0.3f);
    Reverb(s, 0.3f, 0.6);
    Normalize(s, 0.8f);
    return s;
}

// While a power-up lasts: a soft shimmer of high bells that loops every two seconds.
Signal PowerUpLoop() {
    constexpr double kLoop = 2.0;
    const double notes[] = {84, 88, 91, 96, 91, 88, 84, 79};
    Signal s;
    for (int i = 0; i < 8; ++i)
        MixInto(s, Bell(NoteHz(notes[i]), 0.6, 3.0, 0.8), i * kLoop / 8, 0.3f);
    MixInto(s, Tone(Wave::Sine, kLoop, 261.5, {0, 0, 1, 0}), 0.0, 0.1f);  // C4, whole cycles
    Echo(s, kLoop / 16 * 3, 0.3f, 2);
    FoldInto(s, kLoop);
    Normalize(s, 0.5f);
    return s;
}

// A bridge piece snapping into place: a short wooden knock, bright enough to count by.
Signal Tick() {
    Signal s = Tone(
        Wave::Triangle, 0.12, [](double t) { return std::max(500.0, 1400.0 - 6000.0 * t); },
        Pluck(0.05));
    Signal knock = Noise(0.03, Pluck(0.02), 3);
    HighPass(knock, 1800.0);
    MixInto(s, knock, 0.0, 0.5f);
    Normalize(s, 0.6f);
    return s;
}

// Falling into a gap: a whistle sliding down, then a dull splash far below.
Signal Fall() {
    Signal s = Tone(Wave::Sine, 0.6, [](double t) { return 1200.0 * std::exp(-t * 3.0); },
                    {0.01, 0.1, 0.8, 0.15});
    Signal splash = Noise(0.4, {0.005, 0.15, 0.3, 0.2}, 5);
    LowPass(splash, [](double t) { return 1500.0 * std::exp(-t * 6.0) + 200.0; });
    MixInto(s, splash, 0.55, 0.9f);
    Normalize(s, 0.85f);
    return s;
}

// A bonus pad's multiplier landed: a quick run of bells up to a sparkle.
Signal Bonus() {
    Signal s;
    const double notes[] = {76, 79, 83, 88, 91};
    for (int i = 0; i < 5; ++i) MixInto(s, Bell(NoteHz(notes[i]), 0.5, 2.0, 1.6), i * 0.05, 0.45f);
    Signal sparkle = Noise(0.3, Pluck(0.3), 9);
    HighPass(sparkle, 6000.0);
    MixInto(s, sparkle, 0.25, 0.15f);
    Reverb(s, 0.3f, 0.6);
    Normalize(s, 0.8f);
    return s;
}

// "Drive!": an engine revving up under a bright horn.
Signal Go() {
    Signal s =
        Tone(Wave::Saw, 0.6, [](double t) { return 70.0 + 160.0 * t; }, {0.01, 0.1, 0.8, 0.2});
    LowPass(s, [](double t) { return 500.0 + 2500.0 * t; });
    MixInto(s, Brass(79, 0.3), 0.05, 0.5f);
    MixInto(s, Brass(84, 0.35), 0.2, 0.5f);
    Normalize(s, 0.8f);
    return s;
}

// A button under the finger: a soft, short click.
Signal Tap() {
    Signal s = Tone(
        Wave::Sine, 0.12, [](double t) { return std::max(400.0, 900.0 - 4000.0 * t); },
        Pluck(0.04));
    MixInto(s, Tone(Wave::Square, 0.02, 2200.0, Pluck(0.015)), 0.0, 0.15f);
    Normalize(s, 0.5f);
    return s;
}

// Something bought: a till's two bells and coins settling.
Signal Purchase() {
    Signal s;
    MixInto(s, Bell(NoteHz(84), 0.5, 3.0, 1.5), 0.0, 0.5f);
    MixInto(s, Bell(NoteHz(91), 0.7, 3.0, 1.5), 0.09, 0.5f);
    for (int i = 0; i < 4; ++i)
        MixInto(s, Tone(Wave::Square, 0.06, NoteHz(95 - i * 2), Pluck(0.05)), 0.2 + i * 0.05,
                0.15f);
    Reverb(s, 0.2f, 0.4);
    Normalize(s, 0.8f);
    return s;
}

// A second chance taken: a heartbeat and a rising swell back to life.
Signal SecondChance() {
    Signal s;
    for (int i = 0; i < 2; ++i)
        MixInto(s,
                Tone(
                    Wave::Sine, 0.15, [](double t) { return 70.0 - 30.0 * t; }, Pluck(0.12)),
                i * 0.22, 0.9f);
    MixInto(s, Pad({NoteHz(60), NoteHz(64), NoteHz(67), NoteHz(72)}, 0.9, {0.3, 0.2, 0.8, 0.3}),
            0.35, 0.5f);
    Reverb(s, 0.3f, 0.6);
    Normalize(s, 0.8f);
    return s;
}

// A power-up running out: the use sweep turned round, falling and fading.
Signal PowerUpEnd() {
    Signal s =
        Tone(Wave::Triangle, 0.45, [](double t) { return 1600.0 * std::pow(0.125, t / 0.45); },
             {0.01, 0.1, 0.6, 0.2});
    for (int i = 0; i < 3; ++i) MixInto(s, Bell(NoteHz(84 - i * 5), 0.3, 2.0, 1.0), i * 0.1, 0.3f);
    Normalize(s, 0.7f);
    return s;
}

// A loop keeps its own end: no fade, what rings past it is folded onto its start.
Recipe Loop(const std::string& name, Signal (*make)()) {
    return {"sounds/" + name + ".wav", make};
}

}  // namespace

Recipe Effect(const std::string& name, Signal (*make)()) {
    return {"sounds/" + name + ".wav", [make] {
                Signal s = make();
                FadeOut(s, 0.015);
                return s;
            }};
}

std::vector<Recipe> PlayEffects() {
    return {
        Effect("coin", Coin),
        Effect("premium_coin", PremiumCoin),
        Effect("hit", Hit),
        Effect("death", Death),
        Effect("jump", Jump),
        Effect("slide", Slide),
        Effect("powerup", PowerUp),
        Effect("win", Win),
        Effect("lose", Lose),
        Effect("countdown", Countdown),
        Effect("powerup_use", PowerUpUse),
        Loop("powerup_loop", PowerUpLoop),
        Loop("engine_hum", EngineHum),
        Effect("tick", Tick),
        Effect("fall", Fall),
        Effect("bonus", Bonus),
        Effect("go", Go),
        Effect("tap", Tap),
        Effect("purchase", Purchase),
        Effect("second_chance", SecondChance),
        Effect("powerup_end", PowerUpEnd),
    };
}

}  // namespace synth
