/*
 * Plays the mixer's 16-bit PCM through waveOut from a ring of buffers. Open fills and queues them
 * all, then starts a thread that refills each one as the device gives it back. The destructor
 * stops that thread before it resets the device, since the reset marks the queued buffers done and
 * a running loop would fill and queue them again.
 */
#include "audio/audio_output.h"

CAudioOutput::~CAudioOutput() {
    if (!m_device) return;
    m_quit = true;
    // Wakes the mixing thread from its wait, so the join need not sit out the 100 ms timeout.
    SetEvent(m_done);
    if (m_thread.joinable()) m_thread.join();
    // Reset hands back every queued buffer at once, so nothing more is heard.
    waveOutReset(m_device);
    for (WAVEHDR& header : m_headers)
        if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_device, &header, sizeof header);
    waveOutClose(m_device);
    CloseHandle(m_done);
}

bool CAudioOutput::Open() {
    if (waveOutGetNumDevs() == 0) return false;
    m_done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_done) return false;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kMixChannels;
    format.nSamplesPerSec = kMixRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kMixChannels * 2;
    format.nAvgBytesPerSec = kMixRate * format.nBlockAlign;
    if (waveOutOpen(&m_device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_done), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        m_device = nullptr;
        CloseHandle(m_done);
        m_done = nullptr;
        return false;
    }
    for (int i = 0; i < kBuffers; ++i) {
        m_buffers[i].assign(size_t(kBufferFrames) * kMixChannels, 0);
        m_headers[i].lpData = reinterpret_cast<LPSTR>(m_buffers[i].data());
        m_headers[i].dwBufferLength = DWORD(m_buffers[i].size() * sizeof(int16_t));
        waveOutPrepareHeader(m_device, &m_headers[i], sizeof m_headers[i]);
    }
    for (int i = 0; i < kBuffers; ++i) Submit(i);
    m_thread = std::thread([this] { MixLoop(); });
    return true;
}

uint64_t CAudioOutput::PlayedFrames() const {
    MMTIME time = {};
    time.wType = TIME_SAMPLES;
    // A driver may answer in another unit than the one asked for and says so in wType; such an
    // answer, like a failure, counts as 0 frames.
    if (waveOutGetPosition(m_device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_SAMPLES) return 0;
    return time.u.sample;
}

void CAudioOutput::Submit(int buffer) {
    m_mixer.Mix(m_buffers[buffer].data(), kBufferFrames);
    waveOutWrite(m_device, &m_headers[buffer], sizeof m_headers[buffer]);
}

void CAudioOutput::MixLoop() {
    // A buffer refilled late is a gap in the sound: this thread comes before the script's.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    // The buffers come back in the order they went out; each is refilled as it returns.
    int next = 0;
    while (!m_quit) {
        WaitForSingleObject(m_done, 100);
        // The event resets itself after one wait and several buffers may finish before the thread
        // wakes, so one wake refills as many as are done. waveOutWrite clears WHDR_DONE, which
        // ends the loop at a buffer still queued.
        while (!m_quit && (m_headers[next].dwFlags & WHDR_DONE)) {
            Submit(next);
            next = (next + 1) % kBuffers;
        }
    }
}
