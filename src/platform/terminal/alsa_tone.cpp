// ALSA's "default" PCM, played by an audio thread of its own.
#include "platform/terminal/sound_backends.hpp"

#if defined(SX_HAVE_ALSA)

#include "platform/platform.hpp"
#include "platform/terminal/clock.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <vector>

#include <alsa/asoundlib.h>
#include <pthread.h>

namespace platform::term {

namespace {

// ALSA prints its complaints on stderr, which is the screen: say nothing.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA's "default" PCM, owned by one audio thread. The program pushes timestamped changes
// into a lock-free queue; the thread renders a square wave AlsaLagMicros behind the clock,
// applying each change at its own sample. The thread opens the device itself, so a sound
// server that hangs never holds up the program (until it answers, the tone is silent).
//
// What the thread uses lives in a block it shares, so a thread left behind at the end
// (a device that never answers) never outlives its data.
class AlsaStream {
  public:
    void set(int hz, std::int64_t at) {
        if (failed_.load(std::memory_order_relaxed)) {
            return;
        }
        latest_.store(hz, std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= Capacity) {
            overflow_.store(true, std::memory_order_release);
        } else {
            ring_[head % Capacity] = Change{hz, at};
            head_.store(head + 1, std::memory_order_release);
        }
        wake_.fetch_add(1, std::memory_order_release);
        if (idle_.load(std::memory_order_acquire)) {
            wake_.notify_one();
        }
    }

    void requestStop() {
        stopAt_.store(steadyMicros(), std::memory_order_relaxed);
        stop_.store(true, std::memory_order_release);
        wake_.fetch_add(1, std::memory_order_release);
        wake_.notify_one();
    }

    void run() {
        snd_lib_error_set_handler(&quietAlsa);
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            failed_.store(true);
            snd_config_update_free_global();
            return;
        }
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate,
                               1, 30'000) < 0) {
            failed_.store(true);
            snd_pcm_close(pcm);
            snd_config_update_free_global();
            return;
        }
        render(pcm);
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
        snd_config_update_free_global();
    }

  private:
    struct Change {
        std::int32_t hertz;
        std::int64_t at;
    };
    static constexpr std::size_t Capacity = 16384;
    static constexpr unsigned Rate = 48000;
    static constexpr std::size_t Chunk = Rate / 200; // 5 ms
    static constexpr std::int16_t Amplitude = 6000;
    // Silence rendered this long after the last sound (past the lag and the device's
    // buffer, and the gaps inside a siren or a tune) lets the thread sleep until the next
    // change.
    static constexpr std::int64_t IdleAfterMicros = 150'000;

    static std::int64_t sampleTime(std::int64_t base, std::uint64_t n) {
        return base + static_cast<std::int64_t>(n * 1'000'000ULL / Rate);
    }

    bool front(Change& out) const {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return false;
        }
        out = ring_[tail % Capacity];
        return true;
    }
    void pop() {
        tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    bool empty() const {
        return tail_.load(std::memory_order_relaxed) == head_.load(std::memory_order_acquire);
    }

    static bool writeAll(snd_pcm_t* pcm, const std::int16_t* data, std::size_t frames) {
        while (frames > 0) {
            snd_pcm_sframes_t r = snd_pcm_writei(pcm, data, frames);
            if (r < 0) {
                r = snd_pcm_recover(pcm, static_cast<int>(r), 1);
                if (r < 0) {
                    return false;
                }
                continue;
            }
            data += r;
            frames -= static_cast<std::size_t>(r);
        }
        return true;
    }

    void render(snd_pcm_t* pcm) {
        std::vector<std::int16_t> buffer(Chunk);
        std::int64_t base = steadyMicros() - AlsaLagMicros;
        std::uint64_t n = 0;
        int hz = 0;
        double phase = 0.0;
        // Nothing has sounded yet: the thread sleeps from the start until the first change.
        std::int64_t lastSound = steadyMicros() - IdleAfterMicros - 1;
        for (;;) {
            const std::int64_t start = sampleTime(base, n);
            const bool stopping = stop_.load(std::memory_order_acquire);
            if (stopping &&
                (start >= stopAt_.load(std::memory_order_relaxed) || (hz == 0 && empty()))) {
                return; // everything due is played
            }
            // The chunk [start, start + 5 ms) is rendered once its last change is surely in.
            const std::int64_t due = sampleTime(base, n + Chunk) + AlsaLagMicros;
            std::int64_t now = steadyMicros();
            if (now < due) {
                sleepUntil(due);
                now = steadyMicros();
            } else if (now - due > 200'000) {
                // Far behind (the process was stopped, or the device stalled): start afresh
                // from now; older changes count at once.
                base = now - AlsaLagMicros;
                n = 0;
                continue;
            }
            if (!stopping && hz == 0 && empty() && now - lastSound > IdleAfterMicros) {
                // Silence for a while: give the device a rest until the next change.
                snd_pcm_drop(pcm);
                const std::uint32_t seen = wake_.load(std::memory_order_acquire);
                idle_.store(true, std::memory_order_release);
                if (empty() && !stop_.load(std::memory_order_acquire)) {
                    wake_.wait(seen, std::memory_order_acquire);
                }
                idle_.store(false, std::memory_order_release);
                if (snd_pcm_prepare(pcm) < 0) {
                    return;
                }
                base = steadyMicros() - AlsaLagMicros;
                n = 0;
                lastSound = steadyMicros();
                continue;
            }
            if (overflow_.exchange(false, std::memory_order_acq_rel)) {
                Change c{};
                while (front(c)) {
                    pop();
                }
                hz = latest_.load(std::memory_order_relaxed);
            }
            const bool quiet = speakerMuted.load(std::memory_order_relaxed);
            bool sounded = false;
            for (std::size_t i = 0; i < Chunk; ++i) {
                const std::int64_t t = sampleTime(base, n + i);
                Change c{};
                while (front(c) && c.at <= t) {
                    hz = c.hertz;
                    pop();
                }
                if (hz == 0 || quiet) {
                    buffer[i] = 0;
                    continue;
                }
                buffer[i] = phase < 0.5 ? Amplitude : static_cast<std::int16_t>(-Amplitude);
                phase += static_cast<double>(hz) / Rate;
                phase -= static_cast<double>(static_cast<int>(phase));
                sounded = true;
            }
            if (sounded) {
                lastSound = now;
            }
            if (!writeAll(pcm, buffer.data(), Chunk)) {
                failed_.store(true);
                return;
            }
            n += Chunk;
        }
    }

    std::array<Change, Capacity> ring_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
    std::atomic<int> latest_{0};
    std::atomic<bool> overflow_{false};
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> stopAt_{0};
    std::atomic<bool> failed_{false};
    std::atomic<std::uint32_t> wake_{0};
    std::atomic<bool> idle_{false};
};

class AlsaTone final : public ToneOutput {
  public:
    AlsaTone() : stream_(std::make_shared<AlsaStream>()) {
        auto* handle = new std::shared_ptr<AlsaStream>(stream_);
        sigset_t all;
        sigset_t old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old); // the thread starts with every signal blocked
        started_ = pthread_create(&thread_, nullptr, &AlsaTone::entry, handle) == 0;
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (!started_) {
            delete handle;
        }
    }
    ~AlsaTone() override { close(); }
    AlsaTone(const AlsaTone&) = delete;
    AlsaTone& operator=(const AlsaTone&) = delete;

    bool started() const { return started_; }

    void set(int hertz, std::int64_t at) override {
        if (started_ && !closed_) {
            stream_->set(audibleHertz(hertz), at);
        }
    }

    void close() override {
        if (!started_ || closed_) {
            return;
        }
        closed_ = true;
        stream_->requestStop();
        // What is still due plays out (the lag and a buffer), then the thread closes the
        // device; one that does not answer by then is left behind.
        const timespec limit = timespecOf(realMicros() + 400'000);
        if (pthread_timedjoin_np(thread_, nullptr, &limit) != 0) {
            pthread_detach(thread_);
        }
    }

    const char* name() const override { return "alsa"; }

  private:
    static void* entry(void* arg) {
        auto* handle = static_cast<std::shared_ptr<AlsaStream>*>(arg);
        (*handle)->run();
        delete handle;
        return nullptr;
    }

    std::shared_ptr<AlsaStream> stream_;
    pthread_t thread_{};
    bool started_ = false;
    bool closed_ = false;
};

} // namespace

std::unique_ptr<ToneOutput> openAlsaTone() {
    auto alsa = std::make_unique<AlsaTone>();
    if (!alsa->started()) {
        return nullptr;
    }
    return alsa;
}

} // namespace platform::term

#else

namespace platform::term {

std::unique_ptr<ToneOutput> openAlsaTone() {
    return nullptr; // built without ALSA
}

} // namespace platform::term

#endif
