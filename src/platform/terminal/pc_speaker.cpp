// The Linux PC-speaker input device: the tone is the hardware's, set at once.
#include "platform/terminal/sound_backends.hpp"

#include "platform/platform.hpp"

#include <array>
#include <atomic>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::term {

namespace {

// Read by the signal handlers, so a plain lock-free atomic.
std::atomic<int> speakerFd{-1};

// Runs in signal handlers too, so it only fills a local event and calls write. Zero hertz stops
// the tone, and a failed write is ignored.
void writeSpeakerTone(int fd, int hertz) {
    input_event ev{};
    ev.type = EV_SND;
    ev.code = SND_TONE;
    ev.value = hertz;
    [[maybe_unused]] const ssize_t n = ::write(fd, &ev, sizeof ev);
}

// Owns the descriptor and publishes it in speakerFd for the signal handlers until close.
class PcSpeaker final : public ToneOutput {
  public:
    explicit PcSpeaker(int fd) : fd_(fd) { speakerFd.store(fd); }
    ~PcSpeaker() override { close(); }
    PcSpeaker(const PcSpeaker&) = delete;
    PcSpeaker& operator=(const PcSpeaker&) = delete;

    // Returns a descriptor the caller must close, or -1 when the device cannot be opened for
    // writing or does not offer SND_TONE.
    static int open() {
        const int fd = ::open("/dev/input/by-path/platform-pcspkr-event-spkr",
                              O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return -1;
        }
        // One bit per sound code: with SND_MAX 7 a single byte is enough, and SND_TONE, code 2, is
        // tested with mask 4.
        std::array<unsigned char, (SND_MAX / 8) + 1> bits{};
        if (ioctl(fd, EVIOCGBIT(EV_SND, bits.size()), bits.data()) < 0 ||
            (bits[SND_TONE / 8] & (1U << (SND_TONE % 8))) == 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // The moment is ignored, as the change takes effect at once. While muted, 0 is sent in place
    // of the pitch.
    void set(int hertz, std::int64_t) override {
        if (fd_ >= 0) {
            writeSpeakerTone(fd_, speakerMuted.load() ? 0 : audibleHertz(hertz));
        }
    }
    void close() override {
        if (fd_ >= 0) {
            // Withdrawn before the descriptor is closed, so a later signal finds -1 and not a
            // closed or reused number.
            speakerFd.store(-1);
            writeSpeakerTone(fd_, 0);
            ::close(fd_);
            fd_ = -1;
        }
    }
    const char* name() const override { return "pcspkr"; }

  private:
    int fd_;
};

} // namespace

std::unique_ptr<ToneOutput> openPcSpeaker() {
    const int fd = PcSpeaker::open();
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<PcSpeaker>(fd);
}

void silencePcSpeakerFromSignal() {
    const int fd = speakerFd.load();
    if (fd >= 0) {
        writeSpeakerTone(fd, 0);
    }
}

} // namespace platform::term
