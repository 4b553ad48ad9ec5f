/*
 * Sums the playing voices into 16-bit output, with one mutex guarding the voice list, the ids and
 * the frame counter. Play only queues a voice; the next Mix fixes its start frame, and each Mix
 * adds the voice's next stretch to a float buffer and moves its position on. Finished voices leave
 * the list at the end of the same Mix.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

uint64_t CSoundMixer::Play(std::shared_ptr<const SoundSamples> sound, float volume, bool loop) {
    std::lock_guard<std::mutex> hold(m_lock);
    uint64_t id = ++m_lastId;
    // Voices are appended in order of starting, so the front one is the oldest.
    if (m_voices.size() >= kMaxPlaybacks) m_voices.erase(m_voices.begin());
    m_voices.push_back(Voice{id, std::move(sound), volume, loop, 0, false, 0});
    return id;
}

bool CSoundMixer::Stop(uint64_t playback) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [playback](const Voice& v) { return v.id == playback; });
    if (it == m_voices.end()) return false;
    m_voices.erase(it);
    return true;
}

void CSoundMixer::StopAll() {
    std::vector<Voice> ended;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ended.swap(m_voices);
    }
    // The last reference to a sound may go here: outside the lock, so the mixing thread
    // never waits for memory to be freed.
}

bool CSoundMixer::IsPlaying(uint64_t playback) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::any_of(m_voices.begin(), m_voices.end(), [playback](const Voice& v) { return v.id == playback; });
}

bool CSoundMixer::StartFrame(uint64_t playback, uint64_t& frame) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const Voice& v : m_voices)
        if (v.id == playback && v.started) {
            frame = v.startFrame;
            return true;
        }
    return false;
}

void CSoundMixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_sum.assign(frames * kMixChannels, 0.0f);
    for (Voice& v : m_voices) {
        if (!v.started) {
            v.started = true;
            // The counter still excludes this block: after two blocks of 480 frames a new voice
            // starts at 960.
            v.startFrame = m_mixedFrames;
        }
        size_t length = v.sound->FrameCount();
        const float* samples = v.sound->samples.data();
        size_t done = 0;
        // An empty sound must not enter the loop: when looping, it would rewind forever without
        // filling a frame.
        while (done < frames && length > 0) {
            if (v.position >= length) {
                if (!v.loop) break;
                v.position = 0;
            }
            // A looping 100-frame sound at position 90, asked for 30 frames, takes runs of 10 and
            // 20 and ends at position 20.
            size_t run = std::min(frames - done, length - v.position);
            const float* from = samples + v.position * kMixChannels;
            float* to = m_sum.data() + done * kMixChannels;
            for (size_t i = 0; i < run * kMixChannels; ++i) to[i] += from[i] * v.volume;
            v.position += run;
            done += run;
        }
    }
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [](const Voice& v) {
                                      size_t length = v.sound->FrameCount();
                                      // A looping voice standing at its end stays; the next Mix
                                      // rewinds it.
                                      return length == 0 || (!v.loop && v.position >= length);
                                  }),
                   m_voices.end());
    m_mixedFrames += frames;
    for (size_t i = 0; i < frames * kMixChannels; ++i) {
        float scaled = std::nearbyint(m_sum[i] * 32767.0f);
        // Clipping waits for the full sum, so loud voices of opposite sign can cancel first. Two
        // samples of 0.75 make 1.5, which is cut to 32767.
        out[i] = int16_t(std::max(-32768.0f, std::min(32767.0f, scaled)));
    }
}
