/*
 * Renders single notes and effects into buffers of one float per frame, and shapes or mixes such
 * buffers. Each instrument sizes its output with frames_for, then runs an oscillator or noise
 * source through an envelope, with phase and filter state that last only for that call. The noisy
 * ones draw from the caller's Rng, so the order of calls sharing a generator changes the sound.
 * Some finish with fade_edges; the others rely on envelopes that start and end at or near zero.
 */
#include "engine/audio/synth_tools.h"

namespace nt::synth {

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // Near silence is left alone, since dividing by so small a peak would blow rounding noise up
    // to full level.
    if (m < 1e-9f) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

void fade_edges(Samples& s, int rate, float in_seconds, float out_seconds) {
    const std::size_t n = s.size();
    const std::size_t fi = std::min(n, frames_for(rate, in_seconds));
    const std::size_t fo = std::min(n, frames_for(rate, out_seconds));
    // The outermost sample at each end is multiplied by zero, and a zero-length fade skips its
    // loop. In a clip shorter than both fades together they overlap and their gains multiply.
    for (std::size_t i = 0; i < fi; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(fi);
    for (std::size_t i = 0; i < fo; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

void mix_into(Samples& dst, const Samples& src, std::size_t offset, float gain, bool wrap) {
    if (!wrap && offset + src.size() > dst.size()) dst.resize(offset + src.size(), 0.0f);
    // Read after the resize, so grown frames count. With wrap the length stays fixed: 20 frames
    // mixed at offset 90 of a 100-frame loop put their last 10 at 0 to 9. An empty loop must
    // return before the modulo.
    const std::size_t n = dst.size();
    if (n == 0) return;
    for (std::size_t i = 0; i < src.size(); ++i) {
        std::size_t j = offset + i;
        if (j >= n) {
            if (!wrap) break;
            j %= n;
        }
        dst[j] += src[i] * gain;
    }
}

void close_loop(Samples& s, std::size_t fade) {
    if (fade == 0 || s.size() <= 2 * fade) return;
    // With 1000 frames and a fade of 100, frames 900 to 999 blend into 0 to 99 and 900 remain.
    // Frame 899 is then followed by nearly the old frame 900, which hides the seam.
    const std::size_t keep = s.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        // Equal-power crossfade: the tail fades out over the head fading in.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        const float a = std::sin(0.5f * kPi * t);
        const float b = std::cos(0.5f * kPi * t);
        s[i] = s[i] * a + s[keep + i] * b;
    }
    s.resize(keep);
}

Samples pluck(int rate, float hz, float seconds, float brightness, Rng& rng) {
    Samples out(frames_for(rate, seconds));
    // One trip round the line is one cycle: 441 Hz at a rate of 44100 gives 100 slots. The minimum
    // of 2 leaves each slot a neighbour to average with.
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(rate / hz));
    std::vector<float> line(period);
    // Excite with noise, softened by a one-pole lowpass for darker strings.
    OnePole tone;
    for (auto& v : line) v = tone.lowpass(rng.signed_unit(), 800.0f + 7000.0f * brightness, rate);
    // The pair's total gain is 0.997 at brightness 0 and 0.9994 at 1. It must stay below 1 for the
    // note to die away, so brightness has to stay under 1.25.
    const float loss = 0.4985f + 0.0012f * brightness; // per-sample averaging keeps it decaying
    std::size_t p = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t q = p + 1 == period ? 0 : p + 1;
        const float v = line[p];
        line[p] = loss * (line[p] + line[q]);
        out[i] = v;
        p = q;
    }
    fade_edges(out, rate, 0.002f, 0.03f);
    return out;
}

Samples flute(int rate, float hz, float seconds, float breath, Rng& rng) {
    Samples out(frames_for(rate, seconds));
    float phase = 0;
    Svf noise_band;
    const float dt = 1.0f / static_cast<float>(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        // Vibrato grows in after the attack, as a player leans into a long note.
        const float vib = 0.006f * std::min(1.0f, t / 0.4f) * std::sin(kTwoPi * 5.2f * t);
        // Phase is accumulated rather than computed as hz * t, so a changing pitch bends the wave
        // without jumps. Dropping whole cycles keeps float precision on long notes.
        phase += hz * (1.0f + vib) * dt;
        phase -= std::floor(phase);
        const float s1 = std::sin(kTwoPi * phase);
        const float c1 = std::cos(kTwoPi * phase);
        // Double and triple angle identities give the second and third harmonics without further
        // sine calls.
        const float tone = s1 + 0.18f * (2.0f * s1 * c1) + 0.06f * s1 * (3.0f - 4.0f * s1 * s1);
        noise_band.process(rng.signed_unit(), hz * 2.0f, 3.0f, rate);
        const float env = env_note(t, seconds, 0.08f, 0.15f);
        out[i] = env * (tone * 0.8f + breath * noise_band.bp * (0.6f + 0.4f * std::exp(-t * 6)));
    }
    return out;
}

Samples drum(int rate, float hz_start, float hz_end, float seconds, float noise, Rng& rng) {
    Samples out(frames_for(rate, seconds));
    float phase = 0;
    Svf body;
    const float dt = 1.0f / static_cast<float>(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        // The pitch drop has a time constant of 0.04 s: from 200 to 50 Hz, it has reached about
        // 105 Hz by then.
        const float hz = hz_end + (hz_start - hz_end) * std::exp(-t * 25.0f);
        phase += hz * dt;
        phase -= std::floor(phase);
        body.process(rng.signed_unit(), hz_start * 3.0f, 1.2f, rate);
        const float tone = sine(phase) * env_exp(t, 0.002f, seconds * 0.35f);
        const float hiss = body.bp * env_exp(t, 0.001f, 0.04f);
        out[i] = tone + noise * hiss;
    }
    // The tone still has about 6% of its level at the end, so it needs a fade out; env_exp already
    // starts at zero.
    fade_edges(out, rate, 0.0f, 0.02f);
    return out;
}

Samples bell(int rate, float hz, float seconds) {
    Samples out(frames_for(rate, seconds));
    // Inharmonic partials with their own decay times give a struck-metal colour. Each
    // partial is a rotating phasor with a per-sample decay factor.
    const float ratio[] = {1.0f, 2.76f, 5.40f, 8.93f};
    const float amp[] = {1.0f, 0.45f, 0.25f, 0.12f};
    const float decay[] = {0.9f, 0.45f, 0.22f, 0.1f};
    float re[4], im[4], rot_re[4], rot_im[4], fall[4];
    const float dt = 1.0f / static_cast<float>(rate);
    int partials = 0;
    for (int k = 0; k < 4; ++k) {
        const float w = kTwoPi * hz * ratio[k] * dt;
        // Kept partials are packed to the front, so later loops stop at the count and never read
        // unset slots. At a rate of 44100 the limit is 19845 Hz, so a 4000 Hz bell keeps two.
        if (hz * ratio[k] >= 0.45f * static_cast<float>(rate)) continue; // above what the rate can carry
        re[partials] = 0.0f;
        im[partials] = amp[k];
        rot_re[partials] = std::cos(w);
        rot_im[partials] = std::sin(w);
        fall[partials] = std::exp(-dt / (decay[k] * seconds));
        ++partials;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        float v = 0;
        for (int k = 0; k < partials; ++k) {
            const float r = re[k] * rot_re[k] - im[k] * rot_im[k];
            const float m = re[k] * rot_im[k] + im[k] * rot_re[k];
            // Both parts of the rotation are computed before either is stored, because each needs
            // the old pair.
            re[k] = r * fall[k];
            im[k] = m * fall[k];
            v += re[k];
        }
        out[i] = v;
    }
    fade_edges(out, rate, 0.001f, 0.02f);
    return out;
}

Samples bass(int rate, float hz, float seconds) {
    Samples out(frames_for(rate, seconds));
    float phase = 0;
    OnePole soft;
    const float dt = 1.0f / static_cast<float>(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        phase += hz * dt;
        phase -= std::floor(phase);
        const float v = 0.7f * triangle(phase) + 0.3f * sine(phase);
        out[i] = soft.lowpass(v, 900.0f, rate) * env_note(t, seconds, 0.01f, 0.08f);
    }
    return out;
}

Samples whoosh(int rate, float seconds, float hz_start, float hz_end, float q, Rng& rng) {
    Samples out(frames_for(rate, seconds));
    Svf f;
    const float n = static_cast<float>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float x = static_cast<float>(i) / n;
        // Glides by equal ratios, so 200 to 800 Hz passes 400 halfway. Both ends must be above
        // zero.
        const float hz = hz_start * std::pow(hz_end / hz_start, x);
        f.process(rng.signed_unit(), hz, q, rate);
        // Swells to its loudest a little before the middle, as a blade passing by.
        const float env = std::sin(kPi * std::pow(x, 0.7f));
        // Squaring softens both ends; the peak falls at x of about 0.37.
        out[i] = f.bp * env * env;
    }
    return out;
}

} // namespace nt::synth
