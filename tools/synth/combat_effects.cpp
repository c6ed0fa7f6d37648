// The sounds of the shooting levels. Mechanical sounds are short clicks and slides built from
// filtered noise; blasts are a low thump under a long, darkening rumble.
#include <cmath>
#include <cstdint>

#include "tools/synth/catalogue.h"

namespace synth {

namespace {

// Noise squeezed between hz * 0.3 and hz, with a sine at half of hz that dies in half the time to
// give it some body. The decay spans the whole length, so nothing holds at a steady level.
// Click(3500.0, 0.03, 23) keeps roughly 1050 to 3500 Hz over a 1750 Hz sine.
Signal Click(double hz, double seconds, uint32_t seed) {
    Signal s = Noise(seconds, {0.0005, seconds, 0.0, 0.001}, seed);
    LowPass(s, [hz](double) { return hz; });
    HighPass(s, hz * 0.3);
    MixInto(s, Tone(Wave::Sine, seconds, hz * 0.5, {0.0005, seconds * 0.5, 0.0, 0.001}), 0.0, 0.4f);
    return s;
}

// The envelope times are fractions of the length, so a swish keeps its shape at any duration. The
// cutoff glides in a straight line, and a toHz below fromHz makes it fall, as in GunHolster.
Signal Swish(double seconds, double fromHz, double toHz, uint32_t seed) {
    Signal s = Noise(seconds, {seconds * 0.4, seconds * 0.3, 0.3, seconds * 0.3}, seed);
    LowPass(s, [=](double t) { return fromHz + (toHz - fromHz) * t / seconds; });
    HighPass(s, 200.0);
    return s;
}

Signal Boom(double seconds, uint32_t seed) {
    // The thump drops from 128 Hz towards 38 Hz, passing about 65 Hz at 0.1 s. It stays 0.6 s long
    // whatever seconds says; only the rumble follows that, and MixInto lengthens the result to
    // fit.
    Signal s = Tone(Wave::Sine, 0.6, [](double t) { return 38.0 + 90.0 * std::exp(-t * 12.0); },
                    {0.002, 0.5, 0.0, 0.05});
    Signal rumble = Noise(seconds, {0.003, seconds * 0.8, 0.0, seconds * 0.2}, seed);
    // From 4150 Hz the cutoff sinks to about 690 Hz at half a second and settles near 150.
    LowPass(rumble, [](double t) { return 4000.0 * std::exp(-t * 4.0) + 150.0; });
    MixInto(s, rumble, 0.0, 1.2f);
    return s;
}

// Metal rings at partials that are not whole multiples, which is what makes it sound like metal.
Signal Ping(double hz, double seconds) {
    Signal s;
    const double partials[][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.4, 0.25}, {8.93, 0.12}};
    for (const auto& p : partials) {
        // Higher partials get shorter decays: in a 0.4 s ping the first takes 0.2 s and the last
        // about 0.04 s, so the ring mellows as it fades.
        MixInto(s, Tone(Wave::Sine, seconds, hz * p[0], {0.0005, seconds / (1 + p[0]), 0.0, 0.01}),
                0.0, static_cast<float>(p[1]));
    }
    return s;
}

Signal GunShot() {
    Signal s = Noise(0.25, {0.0005, 0.2, 0.0, 0.03}, 21);
    // The cutoff falls fast from 7500 Hz towards 500, so the bright crack is over almost at once.
    LowPass(s, [](double t) { return 7000.0 * std::exp(-t * 18.0) + 500.0; });
    MixInto(s,
            Tone(Wave::Sine, 0.2, [](double t) { return 60.0 + 140.0 * std::exp(-t * 40.0); },
                 {0.0005, 0.15, 0.0, 0.02}),
            0.0, 0.9f);
    // Reverb adds its tail to the length, 0.25 s becoming 0.55, and changes the peak, so Normalize
    // has to follow it.
    Reverb(s, 0.15f, 0.3);
    Normalize(s, 0.9f);
    return s;
}

Signal GunAim() {
    Signal s = Swish(0.18, 1200.0, 3000.0, 22);
    // Starts just before the swish ends at 0.18 s and runs to 0.19 s.
    MixInto(s, Click(3500.0, 0.03, 23), 0.16, 0.8f);
    Normalize(s, 0.6f);
    return s;
}

Signal GunReload() {
    Signal s;
    MixInto(s, Click(2200.0, 0.05, 24), 0.0, 1.0f);  // the magazine out
    MixInto(s, Swish(0.25, 800.0, 1800.0, 25), 0.08, 0.4f);
    MixInto(s, Click(1800.0, 0.06, 26), 0.45, 1.0f);         // and in
    // Ends at 0.82 s, exactly where the last click begins.
    MixInto(s, Swish(0.12, 2500.0, 1200.0, 27), 0.7, 0.6f);  // the slide racked
    MixInto(s, Click(3000.0, 0.04, 28), 0.82, 1.0f);
    Normalize(s, 0.7f);
    return s;
}

Signal GunHolster() {
    Signal s = Swish(0.3, 2500.0, 600.0, 29);
    // The falling swish leads into this click, the reverse of GunTakeOut, which clicks first and
    // then rises.
    MixInto(s, Click(1500.0, 0.05, 30), 0.27, 0.9f);
    Normalize(s, 0.6f);
    return s;
}

Signal GunTakeOut() {
    Signal s = Click(1500.0, 0.05, 31);
    MixInto(s, Swish(0.3, 600.0, 2800.0, 32), 0.03, 1.0f);
    MixInto(s, Click(3200.0, 0.03, 33), 0.3, 0.7f);
    Normalize(s, 0.6f);
    return s;
}

Signal GrenadeThrow() {
    Signal s = Swish(0.35, 700.0, 2400.0, 34);
    MixInto(s, Click(4000.0, 0.02, 35), 0.0, 0.6f);  // the pin
    Normalize(s, 0.6f);
    return s;
}

Signal Explosion() {
    Signal s = Boom(1.6, 36);
    Reverb(s, 0.3f, 0.8);
    Normalize(s, 0.95f);
    return s;
}

// Farther off: a longer, duller roll with more of the room in it.
Signal ExplosionFar() {
    Signal s = Boom(2.2, 41);
    // Dulled before the reverb, so the room rings with the muffled sound too.
    LowPass(s, [](double) { return 900.0; });
    Reverb(s, 0.45f, 1.3);
    Normalize(s, 0.9f);
    return s;
}

// Close by: a sharp crack, then the boom and a rattle of falling pieces.
Signal ExplosionCrack() {
    Signal s = Click(3000.0, 0.03, 43);
    // Held back by 0.01 s to let the crack be heard first.
    MixInto(s, Boom(1.2, 44), 0.01, 1.0f);
    MixInto(s, Noise(0.5, {0.01, 0.3, 0.0, 0.15}, 45), 0.35, 0.25f);
    Reverb(s, 0.25f, 0.6);
    Normalize(s, 0.95f);
    return s;
}

Signal MetalImpact() {
    Signal s = Ping(1400.0, 0.4);
    MixInto(s, Click(5000.0, 0.02, 37), 0.0, 0.8f);
    Normalize(s, 0.7f);
    return s;
}

Signal SoftImpact() {
    Signal s = Click(700.0, 0.08, 38);
    // A thud sliding from 150 Hz towards 60 under the click.
    MixInto(s,
            Tone(Wave::Sine, 0.12, [](double t) { return 90.0 + 60.0 * std::exp(-t * 30.0); },
                 {0.001, 0.1, 0.0, 0.01}),
            0.0, 0.8f);
    Normalize(s, 0.7f);
    return s;
}

Signal Casings() {
    Signal s;
    // Start time and loudness of each bounce. The gaps shrink, 0.14, 0.10, then 0.07 s, as the
    // casing loses height.
    const double bounces[][2] = {{0.0, 1.0}, {0.14, 0.6}, {0.24, 0.35}, {0.31, 0.2}};
    for (const auto& b : bounces) MixInto(s, Ping(3100.0, 0.15), b[0], static_cast<float>(b[1]));
    Normalize(s, 0.5f);
    return s;
}

Signal Debris() {
    Signal s;
    uint32_t seed = 40;
    for (int i = 0; i < 14; ++i) {
        // The multiplication wraps on purpose; the fixed starting seed gives the same fall of
        // pieces every time, and each value also seeds its own click.
        seed = seed * 1664525u + 1013904223u;
        // Up to 0.1 s of scatter on a 0.05 s grid, so neighbouring pieces can overlap or swap
        // order.
        double at = 0.05 * i + (seed >> 24) / 2560.0;
        // Twelve bits further down the same number pick 600 to 2647 Hz.
        double hz = 600.0 + static_cast<double>((seed >> 12) & 0x7FF);
        MixInto(s, Click(hz, 0.06, seed), at, static_cast<float>(1.0 - i / 16.0));
    }
    Reverb(s, 0.2f, 0.4);
    Normalize(s, 0.6f);
    return s;
}

Signal TargetDown() {
    Signal s = Ping(620.0, 0.5);
    MixInto(s,
            Tone(Wave::Triangle, 0.35, [](double t) { return 400.0 - 600.0 * t; },
                 {0.005, 0.3, 0.0, 0.05}),
            0.0, 0.5f);
    MixInto(s, Click(900.0, 0.08, 41), 0.3, 0.9f);  // it lands
    Normalize(s, 0.7f);
    return s;
}

Signal TargetUp() {
    Signal s;
    // Five ratchet clicks climb from 1800 to 2800 Hz; the last ends at 0.23 s, just ahead of the
    // ping.
    for (int i = 0; i < 5; ++i) MixInto(s, Click(1800.0 + 250.0 * i, 0.03, 42 + i), i * 0.05, 0.7f);
    MixInto(s, Ping(1240.0, 0.5), 0.27, 0.7f);
    Normalize(s, 0.7f);
    return s;
}

Signal DoorBlast() {
    Signal s = Boom(1.4, 48);
    Signal crack = Noise(0.3, {0.001, 0.25, 0.0, 0.05}, 49);
    HighPass(crack, 1500.0);
    MixInto(s, crack, 0.0, 0.8f);
    // Debris arrives with its own reverb and a peak of 0.6, so here it peaks at about 0.36 before
    // the second reverb.
    MixInto(s, Debris(), 0.15, 0.6f);
    Reverb(s, 0.3f, 0.8);
    Normalize(s, 0.95f);
    return s;
}

}  // namespace

// Effect takes a plain function pointer without arguments, so each sound fixes its own lengths and
// seeds, and a builder such as Boom needs a wrapper to be listed.
std::vector<Recipe> CombatEffects() {
    return {
        Effect("gun_shot", GunShot),
        Effect("gun_aim", GunAim),
        Effect("gun_reload", GunReload),
        Effect("gun_holster", GunHolster),
        Effect("gun_take_out", GunTakeOut),
        Effect("grenade_throw", GrenadeThrow),
        Effect("explosion", Explosion),
        Effect("explosion_far", ExplosionFar),
        Effect("explosion_crack", ExplosionCrack),
        Effect("impact_metal", MetalImpact),
        Effect("impact_soft", SoftImpact),
        Effect("casings", Casings),
        Effect("debris", Debris),
        Effect("target_down", TargetDown),
        Effect("target_up", TargetUp),
        Effect("door_blast", DoorBlast),
    };
}

}  // namespace synth
