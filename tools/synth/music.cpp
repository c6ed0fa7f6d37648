// The music themes, each a set of stems of one length and tempo that loop together: the first
// stem stands on its own, the others thicken it. Everything that rings past the end of the
// loop is folded back onto its start, so the loop point cannot be heard.
#include <cmath>

#include "tools/synth/catalogue.h"

namespace synth {

namespace {

constexpr double kMenuBeat = 60.0 / 110.0;
constexpr double kMenuLoop = 16 * kMenuBeat;  // four bars of four

struct Chord {
    double bass;
    std::vector<double> voicing;
};

// I vi IV V with sevenths and sixths: warm, a little wistful, always resolving home.
const std::vector<Chord>& MenuChords() {
    static const std::vector<Chord> chords{
        {36, {60, 64, 67, 71}}, {33, {57, 60, 64, 67}}, {41, {57, 60, 64, 65}}, {43, {59, 62, 64, 67}}};
    return chords;
}

Signal Bass(double midi, double seconds) {
    Signal s = Tone(Wave::Triangle, seconds, NoteHz(midi), {0.005, 0.25, 0.5, 0.06});
    MixInto(s, Tone(Wave::Sine, seconds, NoteHz(midi), {0.005, 0.3, 0.6, 0.06}), 0.0, 0.8f);
    return s;
}

Signal MenuBase() {
    Signal s;
    for (size_t bar = 0; bar < MenuChords().size(); ++bar) {
        const Chord& c = MenuChords()[bar];
        double t = bar * 4 * kMenuBeat;
        std::vector<double> hz;
        for (double n : c.voicing) hz.push_back(NoteHz(n));
        MixInto(s, Pad(hz, 4 * kMenuBeat + 0.4, {0.35, 0.5, 0.8, 0.6}), t, 0.5f);
        const double steps[][2] = {{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}};
        const double offsets[] = {0, 0, 7, 12};
        for (int i = 0; i < 4; ++i) {
            MixInto(s, Bass(c.bass + 12 + offsets[i], steps[i][1] * kMenuBeat * 0.95),
                    t + steps[i][0] * kMenuBeat, 0.45f);
        }
    }
    Reverb(s, 0.25f, 1.0);
    FoldInto(s, kMenuLoop);
    Normalize(s, 0.5f);
    return s;
}

Signal MenuMelody() {
    // (beat, length in beats, midi): a C pentatonic tune, one phrase a chord.
    const double notes[][3] = {
        {0, 1, 76},    {1, 0.5, 79}, {1.5, 1.5, 81}, {3, 1, 79},
        {4, 1, 76},    {5, 1, 74},   {6, 1, 72},     {7, 1, 74},
        {8, 1.5, 72},  {9.5, 0.5, 69}, {10, 1, 72},  {11, 1, 74},
        {12, 1.5, 76}, {13.5, 0.5, 74}, {14, 2, 71},
    };
    Signal s;
    for (const auto& n : notes) {
        MixInto(s, Bell(NoteHz(n[2]), n[1] * kMenuBeat + 0.6, 2.0, 1.2), n[0] * kMenuBeat, 0.4f);
    }
    Echo(s, 0.75 * kMenuBeat, 0.35f, 3);
    Reverb(s, 0.3f, 1.0);
    FoldInto(s, kMenuLoop);
    Normalize(s, 0.45f);
    return s;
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

Signal MenuDrums() {
    Signal s;
    for (int beat = 0; beat < 16; ++beat) {
        double t = beat * kMenuBeat;
        if (beat % 2 == 0) MixInto(s, Kick(), t, 0.9f);
        if (beat % 4 == 3) MixInto(s, Kick(), t + 0.5 * kMenuBeat, 0.5f);
        if (beat % 2 == 1) MixInto(s, Snare(static_cast<uint32_t>(beat + 11)), t, 0.35f);
        for (int half = 0; half < 2; ++half) {
            float accent = half == 0 ? 0.25f : 0.15f;
            MixInto(s, Hat(static_cast<uint32_t>(beat * 2 + half + 3)), t + half * 0.5 * kMenuBeat,
                    accent);
        }
    }
    Reverb(s, 0.15f, 0.5);
    FoldInto(s, kMenuLoop);
    Normalize(s, 0.5f);
    return s;
}

}  // namespace

std::vector<Recipe> MusicRecipes() {
    return {
        {"music/menu_base.wav", MenuBase},
        {"music/menu_melody.wav", MenuMelody},
        {"music/menu_drums.wav", MenuDrums},
    };
}

}  // namespace synth
