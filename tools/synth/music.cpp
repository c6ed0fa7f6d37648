// The music: three themes (menu, run, game over) that take turns as the first stem, and two
// stems over them (a bell melody, the drums) that thicken the music as the run speeds up.
// Every file has one tempo, one length and one chord round, so any theme plays in lockstep
// with the stems. Everything that rings past the end of the loop is folded back onto its
// start, so the loop point cannot be heard. Levels leave room for a theme and both stems
// at the music player's volume of 0.5 each.
#include <cmath>

#include "tools/synth/catalogue.h"

namespace synth {

namespace {

constexpr double kBeat = 60.0 / 110.0;
constexpr double kLoop = 16 * kBeat;  // four bars of four

struct Chord {
    double bass;
    std::vector<double> voicing;
};

// I vi IV V with sevenths and sixths: warm, a little wistful, always resolving home.
const std::vector<Chord>& Chords() {
    static const std::vector<Chord> chords{{36, {60, 64, 67, 71}},
                                           {33, {57, 60, 64, 67}},
                                           {41, {57, 60, 64, 65}},
                                           {43, {59, 62, 64, 67}}};
    return chords;
}

Signal Bass(double midi, double seconds) {
    Signal s = Tone(Wave::Triangle, seconds, NoteHz(midi), {0.005, 0.25, 0.5, 0.06});
    MixInto(s, Tone(Wave::Sine, seconds, NoteHz(midi), {0.005, 0.3, 0.6, 0.06}), 0.0, 0.8f);
    return s;
}

std::vector<double> VoicingHz(const Chord& c, double transpose = 0.0) {
    std::vector<double> hz;
    for (double n : c.voicing) hz.push_back(NoteHz(n + transpose));
    return hz;
}

Signal Finish(Signal s, float reverb, float peak) {
    Reverb(s, reverb, 1.0);
    FoldInto(s, kLoop);
    Normalize(s, peak);
    return s;
}

Signal MenuTheme() {
    Signal s;
    for (size_t bar = 0; bar < Chords().size(); ++bar) {
        const Chord& c = Chords()[bar];
        double t = bar * 4 * kBeat;
        MixInto(s, Pad(VoicingHz(c), 4 * kBeat + 0.4, {0.35, 0.5, 0.8, 0.6}), t, 0.5f);
        const double steps[][2] = {{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}};
        const double offsets[] = {0, 0, 7, 12};
        for (int i = 0; i < 4; ++i) {
            MixInto(s, Bass(c.bass + 12 + offsets[i], steps[i][1] * kBeat * 0.95),
                    t + steps[i][0] * kBeat, 0.45f);
        }
    }
    return Finish(s, 0.25f, 0.7f);
}

// The run: the same round pushed along by a pumping eighth-note bass and off-beat chord stabs.
Signal RunTheme() {
    Signal s;
    for (size_t bar = 0; bar < Chords().size(); ++bar) {
        const Chord& c = Chords()[bar];
        double t = bar * 4 * kBeat;
        for (int eighth = 0; eighth < 8; ++eighth) {
            double octave = eighth % 2 == 0 ? 12.0 : 24.0;
            MixInto(s, Bass(c.bass + octave, 0.45 * kBeat), t + eighth * 0.5 * kBeat, 0.4f);
        }
        for (int beat = 0; beat < 4; ++beat) {
            Signal stab = Pad(VoicingHz(c), 0.4 * kBeat, {0.005, 0.1, 0.5, 0.05});
            MixInto(s, stab, t + (beat + 0.5) * kBeat, 0.45f);
        }
        MixInto(s, Pad(VoicingHz(c, -12.0), 4 * kBeat, {0.3, 0.5, 0.6, 0.4}), t, 0.2f);
    }
    return Finish(s, 0.2f, 0.7f);
}

// Game over: the round slowed to a sigh, a dark pad and a falling bell line on each chord.
Signal GameOverTheme() {
    Signal s;
    for (size_t bar = 0; bar < Chords().size(); ++bar) {
        const Chord& c = Chords()[bar];
        double t = bar * 4 * kBeat;
        Signal pad = Pad(VoicingHz(c, -12.0), 4 * kBeat + 0.6, {0.8, 0.5, 0.7, 0.8});
        LowPass(pad, [](double) { return 700.0; });
        MixInto(s, pad, t, 0.6f);
        MixInto(s, Bass(c.bass, 3.8 * kBeat), t, 0.35f);
        for (int i = 0; i < 4; ++i) {
            double note = c.voicing[3 - i] + 12.0;
            MixInto(s, Bell(NoteHz(note), 1.2, 2.0, 0.8), t + i * kBeat, 0.22f);
        }
    }
    return Finish(s, 0.4f, 0.65f);
}

Signal MelodyStem() {
    // (beat, length in beats, midi): a C pentatonic tune, one phrase a chord.
    const double notes[][3] = {
        {0, 1, 76},  {1, 0.5, 79}, {1.5, 1.5, 81}, {3, 1, 79},      {4, 1, 76},
        {5, 1, 74},  {6, 1, 72},   {7, 1, 74},     {8, 1.5, 72},    {9.5, 0.5, 69},
        {10, 1, 72}, {11, 1, 74},  {12, 1.5, 76},  {13.5, 0.5, 74}, {14, 2, 71},
    };
    Signal s;
    for (const auto& n : notes) {
        MixInto(s, Bell(NoteHz(n[2]), n[1] * kBeat + 0.6, 2.0, 1.2), n[0] * kBeat, 0.4f);
    }
    Echo(s, 0.75 * kBeat, 0.35f, 3);
    return Finish(s, 0.3f, 0.6f);
}

Signal Kick() {
    return Tone(Wave::Sine, 0.3, [](double t) { return 48.0 + 110.0 * std::exp(-t * 30.0); },
                {0.002, 0.25, 0.0, 0.02});
}

Signal Snare(uint32_t seed) {
    Signal s = Noise(0.18, {0.001, 0.15, 0.0, 0.02}, seed);
    LowPass(s, [](double) { return 5000.0; });
    HighPass(s, 600.0);
    MixInto(s, Tone(Wave::Triangle, 0.1, 190.0, {0.001, 0.08, 0.0, 0.01}), 0.0, 0.5f);
    return s;
}

Signal Hat(uint32_t seed) {
    Signal s = Noise(0.05, {0.001, 0.04, 0.0, 0.005}, seed);
    HighPass(s, 6000.0);
    return s;
}

Signal DrumStem() {
    Signal s;
    for (int beat = 0; beat < 16; ++beat) {
        double t = beat * kBeat;
        if (beat % 2 == 0) MixInto(s, Kick(), t, 0.9f);
        if (beat % 4 == 3) MixInto(s, Kick(), t + 0.5 * kBeat, 0.5f);
        if (beat % 2 == 1) MixInto(s, Snare(static_cast<uint32_t>(beat + 11)), t, 0.35f);
        for (int half = 0; half < 2; ++half) {
            float accent = half == 0 ? 0.25f : 0.15f;
            MixInto(s, Hat(static_cast<uint32_t>(beat * 2 + half + 3)), t + half * 0.5 * kBeat,
                    accent);
        }
    }
    return Finish(s, 0.15f, 0.65f);
}

}  // namespace

std::vector<Recipe> MusicRecipes() {
    return {
        {"music/menu_theme.wav", MenuTheme},         {"music/run_theme.wav", RunTheme},
        {"music/gameover_theme.wav", GameOverTheme}, {"music/stem_melody.wav", MelodyStem},
        {"music/stem_drums.wav", DrumStem},
    };
}

}  // namespace synth
