/*
 * Synthesizes the game's clips from oscillators, noise and filters; recipes() pairs each clip's
 * name, length, channel count and loop flag with the function that makes its samples. Music and
 * jingles add instrument notes into a stereo Track, then get reverb and are normalized. Ambience
 * is made longer than its loop, and toLoop() blends the surplus into the seam. Effects add thumps,
 * noise bursts and droplets into a mono vector, which finishEffect() fades at both ends. Noise
 * seeds are fixed or derived from start times, and a length changed in a builder has to be changed
 * in the table too.
 */
#include "platform/audio/ClipRecipes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/audio/Synth.h"

namespace engine::synth {

namespace {

constexpr float R = static_cast<float>(kAudioRate);

int toFrames(float seconds) { return static_cast<int>(std::lround(seconds * R)); }

float smoothstep(float a, float b, float x) {
    // The clamp holds the result at 0 before a and at 1 after b, so callers can multiply or
    // subtract several of these without range checks. a and b must differ. Halfway between them
    // the result is 0.5.
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Per-sample multiplier of an exponential decay with time constant tau.
float decayStep(float tau) { return std::exp(-1.f / (tau * R)); }

// ---------------------------------------------------------------- instruments
// Each adds one note into a track at start seconds. Levels are relative; the
// finished clip is normalized.

// A chord of two detuned saws per note through one soft low-pass that opens
// with the envelope.
void pad(Track& tr, float start, float gate, std::initializer_list<float> notes, float vel, float attack = 0.35f,
         float release = 0.9f, float brightness = 1.f) {
    const Adsr env{attack, 0.6f, 0.75f, release};
    // Six cents. One saw of each pair is tuned up by it and the other down, so they beat slowly
    // against each other, 12 cents apart.
    const float detune = std::exp2(6.f / 1200.f);
    constexpr int kMax = 6;
    Saw a[kMax], b[kMax];
    float hz[kMax];
    int count = 0;
    float lowest = 20000.f;
    for (float m : notes) {
        // Notes beyond the sixth are dropped, because the oscillator arrays have a fixed size.
        if (count == kMax) break;
        hz[count] = midiToHz(m);
        lowest = std::min(lowest, hz[count]);
        // Staggered start phases keep the saws from all jumping at the same moment, which would
        // make a loud spike at the onset. The floor below wraps them into 0 to 1: the sixth note's
        // 0.23 * 5 = 1.15 becomes 0.15.
        b[count].phase = 0.37f + 0.11f * static_cast<float>(count);
        a[count].phase = 0.23f * static_cast<float>(count);
        a[count].phase -= std::floor(a[count].phase);
        b[count].phase -= std::floor(b[count].phase);
        ++count;
    }
    Svf left, right;
    const int at = toFrames(start), n = toFrames(env.length(gate));
    float e = 0, eNext = env.at(0, gate);
    const int block = 32;
    for (int i = 0; i < n; ++i) {
        if (i % block == 0) {
            // The envelope is read per block and glides within it.
            e = eNext;
            eNext = env.at(static_cast<float>(i + block) / R, gate);
            // The cutoff follows the lowest note as well as the envelope. With a lowest note of
            // 200 Hz and brightness 1 it opens from 600 Hz at envelope 0 to 1200 Hz at envelope 1;
            // the cap keeps high chords from turning harsh.
            float cut = std::min(300.f + lowest * (1.5f + 3.f * e * brightness), 7000.f);
            left.set(cut, 0.6f, R);
            // A slightly higher cutoff on the right makes the two sides differ and so widens the
            // chord.
            right.set(cut * 1.04f, 0.6f, R);
        }
        float l = 0, r = 0;
        for (int k = 0; k < count; ++k) {
            float sa = a[k].next(hz[k] * detune, R), sb = b[k].next(hz[k] / detune, R);
            // The sharp saw leans left and the flat one right. Both stay present on each side, so
            // the chord is wide without falling apart into two pitches.
            l += 0.65f * sa + 0.35f * sb;
            r += 0.35f * sa + 0.65f * sb;
        }
        left.process(l);
        right.process(r);
        // Glides in a straight line from this block's envelope value to the next one's; at sample
        // 16 of 32 it is halfway. Using e alone would step the level at each block and add a buzz.
        float g = (e + (eNext - e) * static_cast<float>(i % block) / block) * vel;
        tr.add(at + i, left.low * g, right.low * g);
    }
}

// A soft mallet: three harmonics, the upper ones dying first.
void pluck(Track& tr, float start, float midi, float vel, float pan, float decay = 0.5f) {
    const float hz = midiToHz(midi);
    const float amp[3] = {1.f, 0.28f, 0.08f};
    float env[3] = {1.f, 1.f, 1.f}, step[3];
    // Upper harmonics get shorter time constants. A decay of 0.5 s gives 0.5, 0.21 and 0.13 s, so
    // the note starts bright and ends as nearly a pure sine.
    for (int k = 0; k < 3; ++k) step[k] = decayStep(decay / (1.f + 1.4f * static_cast<float>(k)));
    Rotor rotor(hz, R);
    const int attack = toFrames(0.003f);
    // Cut some 45 dB down, with a short fade so the cut is not heard.
    const int at = toFrames(start), n = toFrames(decay * 5.f), fade = toFrames(0.01f);
    for (int i = 0; i < n; ++i) {
        // The second and third harmonics from the first: sin 2x and sin 3x.
        const float s1 = rotor.sin(), c1 = rotor.cos();
        // Steps only after both values are read, so the sine and cosine used in the identities
        // below belong to the same angle.
        rotor.step();
        const float partial[3] = {s1, 2.f * s1 * c1, s1 * (3.f - 4.f * s1 * s1)};
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            v += amp[k] * env[k] * partial[k];
            // The decay waits for the attack to finish, otherwise the note would lose level while
            // it is still ramping up.
            if (i >= attack) env[k] *= step[k];
        }
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        if (n - i < fade) v *= static_cast<float>(n - i) / static_cast<float>(fade);
        tr.addPanned(at + i, v * vel, pan);
    }
}

// Two-operator FM: ratio 1 is a warm electric piano, 3.5 a glassy bell.
void bell(Track& tr, float start, float midi, float vel, float pan, float decay = 1.2f, float ratio = 3.5f,
          float index = 1.6f) {
    const float hz = midiToHz(midi);
    Phase carrier;
    Rotor mod(hz * ratio, R);
    // The index is in radians but sine01 counts in whole cycles, hence the division: 1.6 becomes
    // about 0.25 of a cycle.
    float env = 1.f, idx = index / kTwoPi;
    // The modulation dies four times as fast as the loudness, so the metallic strike fades first
    // and a plain sine rings on.
    const float envStep = decayStep(decay), idxStep = decayStep(decay * 0.25f);
    const int attack = toFrames(0.002f);
    const int at = toFrames(start), n = toFrames(decay * 5.f), fade = toFrames(0.01f);
    for (int i = 0; i < n; ++i) {
        float m = mod.sin();
        mod.step();
        // The modulator shifts the carrier's phase rather than its frequency, so the pitch stays
        // centred on hz however large the index is.
        float v = sine01(carrier.advance(hz, R) + idx * m) * env;
        if (n - i < fade) v *= static_cast<float>(n - i) / static_cast<float>(fade);
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        else {
            env *= envStep;
            idx *= idxStep;
        }
        tr.addPanned(at + i, v * vel, pan);
    }
}

// A round bass: sine plus a little filtered saw for definition.
void bass(Track& tr, float start, float gate, float midi, float vel) {
    const Adsr env{0.006f, 0.25f, 0.6f, 0.07f};
    const float hz = midiToHz(midi);
    Phase ph;
    Saw saw;
    // Two stages in a row cut the saw's upper harmonics more steeply than one would, leaving just
    // enough edge to make the bass audible on small speakers.
    OnePoleLow lp1, lp2;
    lp1.setCutoff(450.f, R);
    lp2.setCutoff(450.f, R);
    const int at = toFrames(start), n = toFrames(env.length(gate));
    for (int i = 0; i < n; ++i) {
        float e = env.at(static_cast<float>(i) / R, gate);
        float v = sine01(ph.advance(hz, R)) + 0.35f * lp2.process(lp1.process(saw.next(hz, R)));
        float s = v * e * vel;
        tr.add(at + i, s, s);
    }
}

// A sine whose pitch drops quickly under a slower decay. It starts at 126 Hz, is near 75 Hz after
// 35 ms and settles at 46 Hz; the fast drop is heard as the beater's knock.
void kick(Track& tr, float start, float vel) {
    Phase ph;
    float env = 1.f;
    const float step = decayStep(0.16f);
    const int at = toFrames(start), n = toFrames(0.6f);
    const int attack = toFrames(0.001f);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        float hz = 46.f + 80.f * std::exp(-t / 0.035f);
        float v = sine01(ph.advance(hz, R)) * env;
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        env *= step;
        tr.add(at + i, v * vel, v * vel);
    }
}

// A soft clap: band-passed noise with a little body.
void clap(Track& tr, float start, float vel, float pan = 0.f) {
    // The seed comes from the start frame, so claps on different beats do not repeat the same
    // noise, yet building the clip again uses the same seeds. The unsigned product may wrap, which
    // is well defined.
    Noise noise(static_cast<std::uint32_t>(toFrames(start)) * 2654435761u + 17u);
    Svf band;
    band.set(1700.f, 0.9f, R);
    Phase body;
    float env = 1.f, bodyEnv = 1.f;
    const float step = decayStep(0.07f), bodyStep = decayStep(0.035f);
    const int at = toFrames(start), n = toFrames(0.45f);
    const int attack = toFrames(0.002f);
    for (int i = 0; i < n; ++i) {
        band.process(noise.next());
        // Scaling the band output by k offsets the resonance gain, so a change of q mostly alters
        // the width and not the level. The body tone has half the noise's time constant and is
        // gone first.
        float v = band.band * band.k * env + 0.3f * sine01(body.advance(190.f, R)) * bodyEnv;
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        env *= step;
        bodyEnv *= bodyStep;
        tr.addPanned(at + i, v * vel, pan);
    }
}

// Hi-hat (short decay) or shaker (a rounder, band-passed tick).
void hat(Track& tr, float start, float vel, float pan, float decay, bool shaker) {
    Noise noise(static_cast<std::uint32_t>(toFrames(start)) * 2246822519u + (shaker ? 5u : 11u));
    Svf f;
    f.set(shaker ? 6000.f : 8000.f, shaker ? 1.2f : 0.7f, R);
    float env = 1.f;
    const float step = decayStep(decay);
    const int attack = toFrames(shaker ? 0.008f : 0.0015f);
    // Seven time constants bring the level down to about a thousandth, so no closing fade is
    // needed. The extra 10 ms makes room for the attack, during which the envelope does not fall.
    const int at = toFrames(start), n = toFrames(decay * 7.f + 0.01f);
    for (int i = 0; i < n; ++i) {
        f.process(noise.next());
        float v = (shaker ? f.band * f.k : f.high) * env;
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        else env *= step;
        tr.addPanned(at + i, v * vel, pan);
    }
}

// ---------------------------------------------------------------- music

struct Tempo {
    float bpm;
    // Serves for lengths as well as positions, since both count from zero: at 100 bpm, 3.8 beats
    // are 2.28 s.
    float at(float beat) const { return beat * 60.f / bpm; }
};

std::vector<float> finishMusic(Track& tr, float room, float wet) {
    // Reverb has to come before normalizing, as its tail adds to the dry notes and can raise the
    // peak.
    tr.applyReverb(room, 0.45f, wet, R);
    normalize(tr.samples(), 0.6f);
    // samples() belongs to the track, so a plain return would copy the whole piece. The move
    // leaves the track without its samples, which is fine as the callers are done with it.
    return std::move(tr.samples());
}

// Bright and friendly: I-V-vi-IV in C, the second half adds a melody.
std::vector<float> menuMusic() {
    const Tempo tempo{100};
    const int bars = 8;
    // Exactly 32 beats, 19.2 s at 100 bpm, which is the length given in recipes(). Anything but
    // whole bars would break the beat when the music loops.
    Track tr(toFrames(tempo.at(4.f * bars)), true);
    // MIDI note numbers, with the chords voiced close together so that the pad moves by small
    // steps between them. The roots for the bass are kept apart, as the lowest note here is often
    // not the root.
    const float chords[4][4] = {{55, 60, 64, 67}, {55, 59, 62, 67}, {57, 60, 64, 69}, {57, 60, 65, 69}};
    const float roots[4] = {36, 43, 45, 41};
    // Positions within the chord rather than notes, so one pattern fits each of the four chords.
    const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    // bar 5 to 8: (beat in bar, length, note)
    struct Note {
        int bar;
        float beat;
        float midi;
    };
    // Bars count from zero here: bar 4 is the fifth, where the chord round starts for the second
    // time.
    const Note melody[] = {{4, 0, 79}, {4, 1, 76}, {4, 2, 74}, {4, 2.5f, 72}, {5, 0, 71}, {5, 1, 74}, {5, 2, 79},
                           {6, 0, 72}, {6, 1, 76}, {6, 2, 81}, {6, 3, 79}, {7, 0, 77}, {7, 1.5f, 76},
                           {7, 2, 74}, {7, 3, 72}};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const float b0 = 4.f * static_cast<float>(bar);
        // The pad is let go 0.2 beats before the bar ends, and its 0.9 s release then overlaps the
        // next chord, hiding the change.
        pad(tr, tempo.at(b0), tempo.at(3.8f), {chords[c][0], chords[c][1], chords[c][2], chords[c][3]}, 0.11f);
        bass(tr, tempo.at(b0), tempo.at(1.4f), roots[c], 0.35f);
        bass(tr, tempo.at(b0 + 1.5f), tempo.at(0.4f), roots[c], 0.28f);
        // Seven semitones above the root is the fifth and twelve the octave, so the bass climbs
        // through the bar and drops back on the next one.
        bass(tr, tempo.at(b0 + 2.f), tempo.at(0.9f), roots[c] + 7, 0.3f);
        bass(tr, tempo.at(b0 + 3.f), tempo.at(0.9f), roots[c] + 12, 0.27f);
        for (int e = 0; e < 8; ++e) {
            float note = chords[c][arp[e]] + 12.f;
            float vel = (e % 2 == 0 ? 0.16f : 0.11f);
            // Notes on the beat and between beats go to opposite sides, the ones on the beat a
            // little louder to keep the pulse clear.
            pluck(tr, tempo.at(b0 + 0.5f * static_cast<float>(e)), note, vel, (e % 2 ? 0.35f : -0.35f), 0.35f);
        }
        kick(tr, tempo.at(b0), 0.42f);
        kick(tr, tempo.at(b0 + 2.f), 0.34f);
        clap(tr, tempo.at(b0 + 1.f), 0.16f, 0.1f);
        clap(tr, tempo.at(b0 + 3.f), 0.16f, 0.1f);
        for (int e = 0; e < 8; ++e) {
            float beat = b0 + 0.5f * static_cast<float>(e);
            hat(tr, tempo.at(beat), e % 2 ? 0.08f : 0.05f, 0.3f, 0.05f, true);
        }
    }
    for (const Note& n : melody)
        bell(tr, tempo.at(4.f * static_cast<float>(n.bar) + n.beat), n.midi, 0.16f, -0.15f, 0.9f, 1.f, 1.2f);
    return finishMusic(tr, 0.6f, 0.25f);
}

// Slow and dreamy, in A minor, with bells and a lot of room.
std::vector<float> menuMusicUnderwater() {
    const Tempo tempo{80};
    const int bars = 4;
    // Sixteen beats at 80 bpm make 12 s, as listed in recipes(). The chord round is played once,
    // so bar indexes the tables directly and bars must not exceed their four rows.
    Track tr(toFrames(tempo.at(4.f * bars)), true);
    const float chords[4][4] = {{57, 60, 64, 71}, {53, 57, 60, 64}, {55, 60, 64, 71}, {55, 59, 62, 64}};
    const float roots[4] = {45, 41, 36, 43};
    const float beats[4] = {0.f, 1.5f, 2.f, 3.f};
    // Each row is a different order of all four chord notes, so no bar repeats another's figure
    // and no chord tone is left out.
    const int pick[4][4] = {{0, 2, 3, 1}, {3, 1, 2, 0}, {1, 3, 2, 0}, {2, 0, 3, 1}};
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = 4.f * static_cast<float>(bar);
        // A 0.9 s attack and 1.6 s release melt the chords into each other, and brightness 0.6
        // keeps the filter lower than in the other menu piece.
        pad(tr, tempo.at(b0), tempo.at(3.9f), {chords[bar][0], chords[bar][1], chords[bar][2], chords[bar][3]}, 0.1f,
            0.9f, 1.6f, 0.6f);
        bass(tr, tempo.at(b0), tempo.at(3.6f), roots[bar], 0.3f);
        for (int k = 0; k < 4; ++k)
            bell(tr, tempo.at(b0 + beats[k]), chords[bar][pick[bar][k]] + 12.f, 0.12f, k % 2 ? 0.5f : -0.5f, 1.4f,
                 3.5f, 1.1f);
        kick(tr, tempo.at(b0), 0.22f);
        hat(tr, tempo.at(b0 + 2.f), 0.05f, -0.2f, 0.03f, false);
        for (int e = 0; e < 8; ++e)
            hat(tr, tempo.at(b0 + 0.5f * static_cast<float>(e)), e % 2 ? 0.055f : 0.03f, 0.4f, 0.06f, true);
    }
    return finishMusic(tr, 0.85f, 0.4f);
}

// Driving but light: vi-IV-I-V in A minor, four-on-the-floor, a lead in the second half.
std::vector<float> levelMusic() {
    const Tempo tempo{120};
    const int bars = 8;
    // 32 beats at 120 bpm, 16 s as listed in recipes().
    Track tr(toFrames(tempo.at(4.f * bars)), true);
    const float chords[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
    const float roots[4] = {33, 29, 36, 31};
    // Semitones above the root, on top of the octave added at the call: in the first bar, 33 + 12
    // + 0 gives 45 and the third eighth, 33 + 12 + 12, gives 57.
    const float bassLine[8] = {0, 0, 12, 0, 0, 7, 12, 0};
    const int arp[8] = {0, 2, 1, 2, 0, 2, 1, 2};
    struct Note {
        int bar;
        float beat, length, midi;
    };
    const Note lead[] = {{4, 0, 0.5f, 76},   {4, 0.5f, 0.5f, 81}, {4, 1, 1, 84},     {4, 2, 0.5f, 83},
                         {4, 2.5f, 0.5f, 81}, {4, 3, 1, 76},       {5, 0, 1, 77},     {5, 1, 1, 81},
                         {5, 2, 1.5f, 84},    {5, 3.5f, 0.5f, 81}, {6, 0, 1, 79},     {6, 1, 0.5f, 76},
                         {6, 1.5f, 0.5f, 79}, {6, 2, 1, 84},       {6, 3, 1, 83},     {7, 0, 1.5f, 83},
                         {7, 1.5f, 0.5f, 81}, {7, 2, 1, 79},       {7, 3, 1, 74}};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const float b0 = 4.f * static_cast<float>(bar);
        pad(tr, tempo.at(b0), tempo.at(3.8f), {chords[c][0] + 12.f, chords[c][1] + 12.f, chords[c][2] + 12.f}, 0.07f,
            0.15f, 0.6f);
        for (int e = 0; e < 8; ++e) {
            float beat = b0 + 0.5f * static_cast<float>(e);
            bass(tr, tempo.at(beat), tempo.at(0.4f), roots[c] + 12.f + bassLine[e], e % 2 ? 0.22f : 0.3f);
            pluck(tr, tempo.at(beat), chords[c][arp[e]] + 12.f, e % 2 ? 0.08f : 0.12f, e % 2 ? 0.4f : -0.4f,
                  0.25f);
            // The hats between the beats are louder and ring longer than those on the beat,
            // answering the kick instead of covering it.
            hat(tr, tempo.at(beat), e % 2 ? 0.1f : 0.04f, 0.25f, e % 2 ? 0.04f : 0.02f, false);
        }
        for (int q = 0; q < 4; ++q) kick(tr, tempo.at(b0 + static_cast<float>(q)), 0.4f);
        clap(tr, tempo.at(b0 + 1.f), 0.2f);
        clap(tr, tempo.at(b0 + 3.f), 0.2f);
    }
    // A pluck has no gate, so a note's length is turned into decay time: half a beat gives 0.35 s
    // and one and a half beats 0.55 s.
    for (const Note& n : lead)
        pluck(tr, tempo.at(4.f * static_cast<float>(n.bar) + n.beat), n.midi, 0.15f, 0.1f,
              0.25f + 0.2f * n.length);
    return finishMusic(tr, 0.55f, 0.22f);
}

// ---------------------------------------------------------------- ambience

std::vector<float> toLoop(Track& tr, int loopFrames, float peak) {
    // What lies beyond loopFrames is the overlap, so the track must be longer than the loop. The
    // surface ambience makes 13.5 s for a 12 s loop and hands over 1.5 s for the blend.
    std::vector<float> out = crossfadeLoop(tr.samples(), loopFrames, tr.frames() - loopFrames, 2);
    // Normalized after the blend, because mixing the two ends can change the peak.
    normalize(out, peak);
    return out;
}

// Waves rolling in and breaking over a low wash of surf.
std::vector<float> ambienceSurface() {
    const float loop = 12.f, overlap = 1.5f;
    Track tr(toFrames(loop + overlap), false);
    // Separate seeds give left and right unrelated noise, which sounds wide; one shared generator
    // would put the surf in the middle.
    BrownNoise bedL(101), bedR(202);
    OnePoleLow lowL, lowR;
    OnePoleHigh cutL, cutR;  // no sub-bass rumble a phone cannot play anyway
    lowL.setCutoff(500.f, R);
    lowR.setCutoff(500.f, R);
    cutL.setCutoff(50.f, R);
    cutR.setCutoff(50.f, R);
    for (int i = 0; i < tr.frames(); ++i)
        tr.add(i, 0.8f * cutL.process(lowL.process(bedL.next())), 0.8f * cutR.process(lowR.process(bedR.next())));

    struct Wave {
        float start, swell, pan, size;
    };
    // The last wave starts at 11.4 s, just before the 12 s loop point, so its swell runs on into
    // the overlap and carries the sound across the seam.
    const Wave waves[] = {{0.0f, 1.6f, -0.3f, 0.9f}, {2.9f, 2.0f, 0.35f, 1.0f}, {6.1f, 1.7f, -0.1f, 0.8f},
                          {8.8f, 2.2f, 0.25f, 1.0f}, {11.4f, 1.8f, -0.35f, 0.9f}};
    for (const Wave& w : waves) {
        Noise nl(static_cast<std::uint32_t>(w.start * 1000) + 7u), nr(static_cast<std::uint32_t>(w.start * 1000) + 99u);
        Svf fl, fr;
        OnePoleLow hissL, hissR;
        hissL.setCutoff(9000.f, R);
        hissR.setCutoff(9000.f, R);
        // The 3.5 s after the swell let the fall reach about 2 percent of the crest before the
        // wave is cut.
        const int at = toFrames(w.start), n = toFrames(w.swell + 3.5f);
        float e = 0;
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / R;
            if ((i & 31) == 0) {
                // A slow swell, then the break and a long fizzing wash.
                float rise = smoothstep(0.f, w.swell, t);
                float fall = t < w.swell ? 1.f : std::exp(-(t - w.swell) / 0.9f);
                e = rise * rise * fall * w.size;
                // The cutoff rises with e to the power 1.5, so brightness arrives late, near the
                // crest: 575 Hz at e = 0.25 but 2850 Hz at e = 1.
                float cut = 250.f + 2600.f * e * std::sqrt(e);
                fl.set(cut, 0.7f, R);
                fr.set(cut * 1.07f, 0.7f, R);
            }
            float a = nl.next(), b = nr.next();
            fl.process(a);
            fr.process(b);
            float foam = e * e * 0.25f;
            // Blends from the dull filtered noise towards the hiss by foam, which is 25 percent at
            // e = 1 and only about 6 at e = 0.5. Small waves therefore stay dark.
            float l = (fl.low + foam * (hissL.process(a) - fl.low)) * e;
            float r = (fr.low + foam * (hissR.process(b) - fr.low)) * e;
            // A gentle balance rather than a full pan: at 0.35 the left is scaled by 0.86 and the
            // right by 1.14.
            tr.add(at + i, l * (1.f - 0.4f * w.pan), r * (1.f + 0.4f * w.pan));
        }
    }
    return toLoop(tr, toFrames(loop), 0.5f);
}

// One bubble: a sine whose pitch rises as it closes, over a fast decay.
void bubble(Track& tr, float start, float hz, float tau, float vel, float pan) {
    Phase ph;
    float env = 1.f;
    const float step = decayStep(tau);
    const int attack = toFrames(0.0015f);
    const int at = toFrames(start), n = toFrames(tau * 6.f);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        // advance() is given the frequency of the moment and accumulates phase, so the rise is
        // smooth. A bubble with tau 0.04 lasts 0.24 s and ends 60 percent above its starting
        // pitch.
        float v = sine01(ph.advance(hz * (1.f + 2.5f * t), R)) * env;
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        else env *= step;
        tr.addPanned(at + i, v * vel, pan);
    }
}

// A muffled deep rumble with clusters of bubbles drifting past.
std::vector<float> ambienceUnderwater() {
    const float loop = 10.f, overlap = 1.f;
    Track tr(toFrames(loop + overlap), false);
    BrownNoise bedL(303), bedR(404);
    Svf lowL, lowR;
    OnePoleHigh cutL, cutR;
    cutL.setCutoff(70.f, R);
    cutR.setCutoff(70.f, R);
    for (int i = 0; i < tr.frames(); ++i) {
        if ((i & 31) == 0) {
            float t = static_cast<float>(i) / R;
            // The cutoff moves between 160 and 360 Hz. Its 5 s period has to divide the 10 s loop,
            // so that the overlap has the same filter setting as the start it is blended with.
            float cut = 260.f + 100.f * std::sin(kTwoPi * t / 5.f);  // a slow swell, twice a loop
            lowL.set(cut, 0.9f, R);
            lowR.set(cut * 1.1f, 0.9f, R);
        }
        lowL.process(bedL.next());
        lowR.process(bedR.next());
        tr.add(i, 1.5f * cutL.process(lowL.low), 1.5f * cutR.process(lowR.low));
    }
    Noise pick(5150);
    const float clusters[] = {0.6f, 2.3f, 3.9f, 5.4f, 7.2f, 8.6f, 10.3f};
    for (float c : clusters) {
        // The cast drops the fraction, so a draw of 2.7 gives six bubbles, and four is the least a
        // cluster can have.
        int count = 4 + static_cast<int>(pick.uniform(0.f, 6.f));
        // One position for the whole cluster; its bubbles stray at most 0.2 from it, so they are
        // heard as one group.
        float pan = pick.uniform(-0.7f, 0.7f);
        for (int k = 0; k < count; ++k)
            bubble(tr, c + pick.uniform(0.f, 0.5f), pick.uniform(450.f, 1300.f), pick.uniform(0.015f, 0.04f),
                   pick.uniform(0.16f, 0.4f), std::clamp(pan + pick.uniform(-0.2f, 0.2f), -1.f, 1.f));
    }
    // Keep the bubbles under water: take the edge off their tops.
    OnePoleLow mL, mR;
    mL.setCutoff(1800.f, R);
    mR.setCutoff(1800.f, R);
    float* d = tr.data();
    for (int i = 0; i < tr.frames(); ++i) {
        // Samples are interleaved, left at 2i and right at 2i + 1, and each side needs its own
        // filter state. The bed passes through too but lies mostly below this cutoff.
        d[2 * i] = mL.process(d[2 * i]);
        d[2 * i + 1] = mR.process(d[2 * i + 1]);
    }
    return toLoop(tr, toFrames(loop), 0.5f);
}

// Two soft tail strokes: whooshes of band-passed noise.
std::vector<float> swimLoop() {
    const float loop = 2.f, overlap = 0.3f;
    const int frames = toFrames(loop + overlap);
    std::vector<float> out(static_cast<std::size_t>(frames), 0.f);
    Noise noise(777);
    Svf f;
    OnePoleLow bed;
    bed.setCutoff(300.f, R);
    float e = 0;
    for (int i = 0; i < frames; ++i) {
        // The overlap from 2.0 to 2.3 s repeats the stroke position of 0 to 0.3 s, so the
        // crossfade blends like with like. This holds only while the loop is a whole number of
        // strokes.
        float t = std::fmod(static_cast<float>(i) / R, 1.f);  // one stroke a second
        if ((i & 31) == 0) {
            // A stroke takes 0.8 s; for the remaining 0.2 s x stays at 1, where the sine is
            // practically zero, and the tail rests.
            float x = std::clamp(t / 0.8f, 0.f, 1.f);
            e = std::sin(kPi * x);
            e *= e;
            f.set(300.f + 600.f * e, 1.3f, R);
        }
        float w = noise.next();
        f.process(w);
        // The low bed is not multiplied by e, so some water is still heard between the strokes.
        out[static_cast<std::size_t>(i)] = f.band * f.k * e + 0.15f * bed.process(w);
    }
    std::vector<float> looped = crossfadeLoop(out, toFrames(loop), toFrames(overlap), 1);
    normalize(looped, 0.45f);
    return looped;
}

// ---------------------------------------------------------------- jingles

std::vector<float> finishJingle(Track& tr, float wet, float peak) {
    tr.applyReverb(0.7f, 0.4f, wet, R);
    // Comes after the reverb, whose tail may still be sounding at the clip's end and would
    // otherwise be cut with a click.
    tr.fadeEnds(0.002f, 0.4f, R);
    normalize(tr.samples(), peak);
    return std::move(tr.samples());
}

std::vector<float> levelComplete() {
    Track tr(toFrames(3.2f), false);
    const float up[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        // The notes climb every 0.11 s, so the chord at 0.45 s lands where a fifth note would have
        // come. The plucks and their higher bells cross over in opposite pan directions.
        float t = 0.11f * static_cast<float>(k);
        pluck(tr, t, up[k], 0.5f, -0.3f + 0.2f * static_cast<float>(k), 0.5f);
        bell(tr, t, up[k] + 12.f, 0.12f, 0.3f - 0.2f * static_cast<float>(k), 0.6f);
    }
    pad(tr, 0.45f, 1.3f, {60, 64, 67, 72}, 0.14f, 0.08f, 1.f);
    bass(tr, 0.45f, 1.2f, 48.f, 0.5f);
    bell(tr, 0.45f, 84.f, 0.3f, -0.2f, 1.2f, 1.f, 1.4f);
    bell(tr, 0.45f, 88.f, 0.22f, 0.2f, 1.2f, 1.f, 1.4f);
    bell(tr, 0.62f, 91.f, 0.14f, 0.4f, 1.f);
    return finishJingle(tr, 0.3f, 0.7f);
}

std::vector<float> levelFailed() {
    Track tr(toFrames(3.4f), false);
    const float down[4] = {67, 63, 62, 60};
    for (int k = 0; k < 4; ++k) {
        // The last of the four falling notes comes at 0.81 s, exactly where the minor chord and
        // the low bass enter below. Changing the step means moving those two as well.
        float t = 0.27f * static_cast<float>(k);
        bell(tr, t, down[k], 0.4f, 0.2f - 0.13f * static_cast<float>(k), 0.8f, 1.f, 1.f);
    }
    pad(tr, 0.81f, 1.4f, {55, 60, 63}, 0.16f, 0.2f, 1.1f, 0.6f);
    bass(tr, 0.81f, 1.5f, 36.f, 0.45f);
    return finishJingle(tr, 0.35f, 0.65f);
}

// A quick glittering run upwards over a rising whoosh.
std::vector<float> levelCompleteAnim() {
    Track tr(toFrames(1.8f), false);
    const float run[7] = {84, 86, 88, 91, 93, 96, 100};
    for (int k = 0; k < 7; ++k)
        bell(tr, 0.055f * static_cast<float>(k), run[k], 0.18f, -0.6f + 0.2f * static_cast<float>(k), 0.35f, 3.5f,
             1.f);
    Noise noise(4242);
    Svf f;
    const int n = toFrames(0.7f);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        // Rises by five octaves a second, from 500 Hz to about 5.7 kHz at 0.7 s. Growing by
        // octaves makes the climb sound even to the ear.
        if ((i & 31) == 0) f.set(500.f * std::exp2(t * 5.f), 1.5f, R);
        f.process(noise.next());
        // Two smoothsteps multiplied make a hump that is zero at both ends and full at 0.35 s.
        float e = smoothstep(0.f, 0.35f, t) * (1.f - smoothstep(0.35f, 0.7f, t));
        tr.add(i, f.band * f.k * e * 0.25f, f.band * f.k * e * 0.25f);
    }
    return finishJingle(tr, 0.3f, 0.65f);
}

// ---------------------------------------------------------------- effects
// Mono, peaks normalized; each begins and ends at silence.

std::vector<float> finishEffect(std::vector<float> s, float peak) {
    // The ramps are limited to the buffer's size, so a very short clip cannot be indexed outside
    // its ends.
    const int in = std::min<int>(toFrames(0.001f), static_cast<int>(s.size()));
    const int out = std::min<int>(toFrames(0.02f), static_cast<int>(s.size()));
    for (int i = 0; i < in; ++i) s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
    // Counts back from the last sample, which is multiplied by 0. Normalizing follows both fades,
    // so the peak is measured on what will be heard.
    for (int i = 0; i < out; ++i) s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(out);
    normalize(s, peak);
    return s;
}

// A pitch that falls from hi to lo with time constant tau, under a decay.
void thump(std::vector<float>& s, float start, float hi, float lo, float tau, float decay, float vel) {
    Phase ph;
    const int at = toFrames(start);
    // Stops at the end of the buffer, so a long decay is trimmed instead of writing past it: the
    // 84 ms thump in click() has only 70 ms. A start beyond the end makes n negative and adds
    // nothing.
    const int n = std::min<int>(toFrames(decay * 7.f), static_cast<int>(s.size()) - at);
    float env = 1.f;
    const float step = decayStep(decay);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        // With hi 2200, lo 1300 and tau 6 ms the pitch is about 1631 Hz after 6 ms. The 2 ms ramp
        // stops the onset from clicking when a thump starts in the middle of a clip.
        float v = sine01(ph.advance(lo + (hi - lo) * std::exp(-t / tau), R)) * env * std::min(1.f, t / 0.002f);
        env *= step;
        s[static_cast<std::size_t>(at + i)] += v * vel;
    }
}

// Noise through a band-pass whose centre glides from hi to lo.
void noiseBurst(std::vector<float>& s, std::uint32_t seed, float start, float hi, float lo, float glide, float q,
                float attack, float decay, float vel, float grain = 0.f) {
    // The gate has its own generator, so the grain does not follow the noise it chops, and adding
    // grain leaves the noise itself unchanged.
    Noise noise(seed), gate(seed * 31u + 7u);
    Svf f;
    OnePoleLow grainLp;
    // Smooths the random +1 and -1 into a slow wander around 0. With grain 0.4 the gain rests at
    // 0.6, and a smoothed value of 0.1 lifts it by 0.16 to 0.76; the factor 4 makes up for how
    // small the smoothed values are.
    grainLp.setCutoff(60.f, R);
    const int at = toFrames(start);
    const int n = std::min<int>(toFrames(attack + decay * 7.f), static_cast<int>(s.size()) - at);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        // The filter is retuned once in 32 samples, often enough for the glide to sound continuous
        // at a fraction of the cost.
        if ((i & 31) == 0) f.set(lo + (hi - lo) * std::exp(-t / glide), q, R);
        f.process(noise.next());
        // A straight rise to 1 at the end of the attack, then an exponential fall from that same
        // 1, so the two halves meet without a jump.
        float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        // Grain: slow random gating, which turns a hiss into a crunch.
        float g = grain > 0 ? std::clamp(1.f - grain + grain * 4.f * grainLp.process(gate.next() > 0 ? 1.f : -1.f), 0.f, 1.f)
                            : 1.f;
        s[static_cast<std::size_t>(at + i)] += f.band * f.k * env * vel * g;
    }
}

// Scatters count short, rising blips over the span from from to to. The random values are drawn in
// a fixed sequence from one seed, so adding or reordering a draw changes all the droplets after
// it.
void droplets(std::vector<float>& s, std::uint32_t seed, int count, float from, float to, float vel) {
    Noise pick(seed);
    for (int k = 0; k < count; ++k) {
        float start = pick.uniform(from, to), hz = pick.uniform(700.f, 1800.f), tau = pick.uniform(0.01f, 0.025f);
        float v = vel * pick.uniform(0.5f, 1.f);
        Phase ph;
        const int at = toFrames(start);
        const int n = std::min<int>(toFrames(tau * 7.f), static_cast<int>(s.size()) - at);
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / R;
            // The pitch climbs much faster than in bubble(), by a factor of 1 + 8t, so a droplet
            // of 0.175 s ends at 2.4 times its starting pitch.
            s[static_cast<std::size_t>(at + i)] +=
                sine01(ph.advance(hz * (1.f + 8.f * t), R)) * std::exp(-t / tau) * std::min(1.f, t / 0.001f) * v;
        }
    }
}

std::vector<float> click() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(0.07f)), 0.f);
    thump(s, 0, 2200.f, 1300.f, 0.006f, 0.007f, 1.f);
    // A lower, slightly longer thump under the first gives the click some body; alone, the high
    // one would be a thin tick.
    thump(s, 0, 700.f, 500.f, 0.01f, 0.012f, 0.6f);
    return finishEffect(std::move(s), 0.5f);
}

std::vector<float> bloodSplash() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(0.8f)), 0.f);
    noiseBurst(s, 11, 0, 2600.f, 380.f, 0.12f, 1.6f, 0.005f, 0.14f, 1.f, 0.4f);
    thump(s, 0, 120.f, 60.f, 0.04f, 0.09f, 0.6f);
    droplets(s, 12, 5, 0.08f, 0.5f, 0.25f);
    return finishEffect(std::move(s), 0.8f);
}

std::vector<float> sharkEat() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(0.8f)), 0.f);
    // Two bites 0.21 s apart. The noise seed is derived from the time, so the second crunch is not
    // a copy of the first.
    for (float t : {0.f, 0.21f}) {
        thump(s, t, 150.f, 55.f, 0.03f, 0.08f, 0.9f);
        noiseBurst(s, static_cast<std::uint32_t>(t * 1000) + 21u, t, 1500.f, 900.f, 0.05f, 1.f, 0.003f, 0.07f, 0.9f,
                   0.8f);
    }
    // The gulp: a rounded tone falling away.
    Phase ph;
    // This loop does not check the buffer's end: 0.45 + 0.2 = 0.65 s has to stay within the 0.8 s
    // allocated above.
    const int at = toFrames(0.45f), n = toFrames(0.2f);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        float env = std::sin(kPi * t / 0.2f);
        // The tone falls from 320 to 140 Hz. Squaring the half sine makes it swell and vanish
        // softly, so no ramp is needed.
        s[static_cast<std::size_t>(at + i)] += sine01(ph.advance(320.f - 900.f * t, R)) * env * env * 0.35f;
    }
    return finishEffect(std::move(s), 0.8f);
}

std::vector<float> sharkBite() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(0.4f)), 0.f);
    noiseBurst(s, 31, 0, 3200.f, 1800.f, 0.03f, 1.4f, 0.002f, 0.035f, 1.f, 0.5f);
    thump(s, 0, 170.f, 70.f, 0.025f, 0.05f, 0.8f);
    // A quieter, lower and grainier burst 60 ms later, heard as the crunch after the snap.
    noiseBurst(s, 32, 0.06f, 1200.f, 800.f, 0.05f, 1.f, 0.004f, 0.05f, 0.4f, 0.9f);
    return finishEffect(std::move(s), 0.8f);
}

// A shout: a saw with vibrato through three vowel formants, the pitch
// leaping up and sagging, softened at the top so it never rasps.
std::vector<float> scream(float base, float f1, float f2, float f3, std::uint32_t seed) {
    const float length = 1.3f;
    std::vector<float> s(static_cast<std::size_t>(toFrames(length)), 0.f);
    Saw saw;
    Phase vib;
    // Breath and jitter use different seeds, so the pitch wobble is not tied to the hiss.
    Noise breath(seed), jitter(seed + 1);
    OnePoleLow jitterLp, top;
    jitterLp.setCutoff(8.f, R);
    top.setCutoff(3800.f, R);
    Svf a, b, c;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        if ((i & 31) == 0) {
            float open = smoothstep(0.f, 0.25f, t) - 0.3f * smoothstep(0.6f, length, t);  // the vowel widens, then tires
            // The first two formants move with the opening mouth, the first by up to 15 percent
            // and the second by 8, while the third stays put. They are retuned every 32 samples.
            a.set(f1 * (0.85f + 0.15f * open), 5.f, R);
            b.set(f2 * (0.92f + 0.08f * open), 7.f, R);
            c.set(f3, 9.f, R);
        }
        // Starts at 0.8, leaps to 1.25 within 0.16 s, holds until 0.35 s and sags to 0.95 at the
        // end. For a base of 270 Hz that is 216, 337.5 and 256.5 Hz.
        float contour = 0.8f + 0.45f * smoothstep(0.f, 0.16f, t) - 0.3f * smoothstep(0.35f, length, t);
        // The vibrato, 3 percent at 5.5 times a second, fades in between 0.1 and 0.4 s so that the
        // opening leap stays clean. Filtered noise adds an irregular drift on top.
        float wobble = 1.f + 0.03f * sine01(vib.advance(5.5f, R)) * smoothstep(0.1f, 0.4f, t) +
                       0.04f * jitterLp.process(jitter.next());
        float src = saw.next(base * contour * wobble, R) + 0.15f * breath.next();
        a.process(src);
        b.process(src);
        c.process(src);
        // The three filters work side by side on the same source and are summed, the higher
        // formants weaker as in a real voice.
        float v = a.band * a.k + 0.6f * b.band * b.k + 0.25f * c.band * c.k;
        float env = smoothstep(0.f, 0.06f, t) * (1.f - smoothstep(0.85f, length, t));
        s[i] = top.process(v) * env;
    }
    return finishEffect(std::move(s), 0.7f);
}

std::vector<float> screamMan() { return scream(270.f, 760.f, 1200.f, 2600.f, 61); }
// An octave above the man's base, but with formants only about 13 to 25 percent higher. Doubling
// those as well would sound like a sped-up recording.
std::vector<float> screamWoman() { return scream(540.f, 950.f, 1450.f, 2950.f, 62); }

std::vector<float> blastUnderwater() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(2.6f)), 0.f);
    thump(s, 0, 75.f, 28.f, 0.25f, 0.55f, 1.f);
    BrownNoise rumble(71);
    Svf low;
    const int n = toFrames(2.2f);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / R;
        // The rumble darkens as it dies, its cutoff falling from 720 Hz towards 120 Hz.
        if ((i & 31) == 0) low.set(120.f + 600.f * std::exp(-t / 0.35f), 0.8f, R);
        low.process(rumble.next());
        s[static_cast<std::size_t>(i)] += low.low * std::min(1.f, t / 0.01f) * std::exp(-t / 0.5f) * 2.5f;
    }
    // The bubble cloud rising afterwards, low and muffled.
    Noise pick(72);
    OnePoleLow muffle;
    muffle.setCutoff(1200.f, R);
    // Bubbles are collected in their own buffer so that the muffling filter touches them alone and
    // leaves the boom as it is.
    std::vector<float> bubbles(s.size(), 0.f);
    for (int k = 0; k < 30; ++k) {
        float start = pick.uniform(0.25f, 2.1f), hz = pick.uniform(250.f, 800.f), tau = pick.uniform(0.02f, 0.05f);
        // Later bubbles are quieter: the factor is about 0.91 for a start at 0.25 s and 0.27 at
        // 2.1 s. It would turn negative past roughly 2.86 s, so the start range must stay below
        // that.
        float vel = pick.uniform(0.05f, 0.15f) * (1.f - 0.35f * start);
        Phase ph;
        const int at = toFrames(start);
        const int m = std::min<int>(toFrames(tau * 7.f), static_cast<int>(s.size()) - at);
        for (int i = 0; i < m; ++i) {
            float t = static_cast<float>(i) / R;
            bubbles[static_cast<std::size_t>(at + i)] +=
                sine01(ph.advance(hz * (1.f + 5.f * t), R)) * std::exp(-t / tau) * std::min(1.f, t / 0.0015f) * vel;
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += muffle.process(bubbles[i]);
    return finishEffect(std::move(s), 0.9f);
}

std::vector<float> blastSurface() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(2.6f)), 0.f);
    noiseBurst(s, 81, 0, 5000.f, 1500.f, 0.02f, 0.5f, 0.001f, 0.03f, 0.8f);  // the crack
    thump(s, 0, 90.f, 35.f, 0.15f, 0.4f, 1.f);
    noiseBurst(s, 82, 0, 2400.f, 200.f, 0.3f, 0.6f, 0.005f, 0.45f, 1.4f, 0.3f);  // the roar
    // Begins at 0.25 s and rises for another 0.25 s, so the spray is loudest at 0.5 s, once the
    // crack has gone.
    noiseBurst(s, 83, 0.25f, 3500.f, 2500.f, 1.f, 0.8f, 0.25f, 0.45f, 0.5f);     // spray falling back
    droplets(s, 84, 14, 0.4f, 1.9f, 0.12f);
    return finishEffect(std::move(s), 0.9f);
}

std::vector<float> splash() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(0.9f)), 0.f);
    noiseBurst(s, 91, 0, 2200.f, 1100.f, 0.15f, 0.7f, 0.01f, 0.16f, 1.f, 0.2f);
    // A thin high hiss, 20 ms behind the main burst and decaying more slowly, so the splash ends
    // as spray.
    noiseBurst(s, 92, 0.02f, 6000.f, 4500.f, 0.3f, 0.9f, 0.02f, 0.22f, 0.35f);
    thump(s, 0, 110.f, 70.f, 0.05f, 0.07f, 0.3f);
    droplets(s, 93, 8, 0.05f, 0.6f, 0.2f);
    return finishEffect(std::move(s), 0.75f);
}

std::vector<float> gunshot() {
    std::vector<float> s(static_cast<std::size_t>(toFrames(0.7f)), 0.f);
    noiseBurst(s, 101, 0, 7000.f, 2500.f, 0.01f, 0.6f, 0.0005f, 0.018f, 1.f);  // the crack
    thump(s, 0, 160.f, 55.f, 0.03f, 0.08f, 0.9f);
    // Starts 60 ms after the crack, duller and a quarter as loud, with a decay several times
    // longer.
    noiseBurst(s, 102, 0.06f, 1800.f, 600.f, 0.2f, 0.7f, 0.01f, 0.12f, 0.25f, 0.3f);  // the echo off the shore
    return finishEffect(std::move(s), 0.8f);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Each length and channel count must match what its function returns: AudioSource ends or
// wraps playback by the catalogue's seconds, not by counting samples.
const std::vector<Recipe>& recipes() {
    // Music lengths are whole bars: 8 bars at 100 bpm, 4 at 80, 8 at 120.
    static const std::vector<Recipe> list = {
        {{"menu_music", 19.2, 2, true}, menuMusic},
        {{"menu_music_2", 12.0, 2, true}, menuMusicUnderwater},
        {{"click", 0.07, 1, false}, click},
        {{"level_music", 16.0, 2, true}, levelMusic},
        {{"ambience_surface", 12.0, 2, true}, ambienceSurface},
        {{"ambience_underwater", 10.0, 2, true}, ambienceUnderwater},
        {{"swim", 2.0, 1, true}, swimLoop},
        {{"shark_eat", 0.8, 1, false}, sharkEat},
        {{"shark_bite", 0.4, 1, false}, sharkBite},
        {{"scream_man", 1.3, 1, false}, screamMan},
        {{"scream_woman", 1.3, 1, false}, screamWoman},
        {{"blood_splash", 0.8, 1, false}, bloodSplash},
        {{"blast_underwater", 2.6, 1, false}, blastUnderwater},
        {{"blast_surface", 2.6, 1, false}, blastSurface},
        {{"splash", 0.9, 1, false}, splash},
        {{"level_complete", 3.2, 2, false}, levelComplete},
        {{"level_failed", 3.4, 2, false}, levelFailed},
        {{"level_complete_anim", 1.8, 2, false}, levelCompleteAnim},
        {{"gunshot", 0.7, 1, false}, gunshot},
    };
    return list;
}

}  // namespace engine::synth
