// The speaker through ALSA: the default PCM is routed to a WAV file by ALSA's own
// configuration (the file plugin in front of a null sink) and the siren of an error window
// is measured in it.
#include "terminal/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string Probe = SX_TERM_PROBE;

struct Wav {
    unsigned rate = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Mono 16-bit PCM; a data size never written (a run cut short) reads to the end.
Wav readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return wav;
    }
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        std::size_t size = le32(b, at + 4);
        at += 8;
        if (id == "fmt " && at + 16 <= b.size()) {
            const unsigned channels = static_cast<unsigned char>(b[at + 2]);
            const unsigned bits = static_cast<unsigned char>(b[at + 14]);
            if (channels != 1 || bits != 16) {
                return wav;
            }
            wav.rate = le32(b, at + 4);
        } else if (id == "data") {
            if (size == 0 || at + size > b.size()) {
                size = b.size() - at;
            }
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                const auto lo = static_cast<unsigned char>(b[at + i]);
                const auto hi = static_cast<unsigned char>(b[at + i + 1]);
                wav.samples.push_back(static_cast<std::int16_t>(lo | (hi << 8)));
            }
            return wav;
        }
        at += size + (size & 1);
    }
    return wav;
}

struct Segment {
    std::size_t begin;
    std::size_t end; // one past the last sounding sample
};

// Runs of sound separated by at least minGap samples of silence.
std::vector<Segment> soundSegments(const std::vector<std::int16_t>& s, std::size_t minGap) {
    std::vector<Segment> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == 0) {
            ++i;
        }
        if (i == s.size()) {
            break;
        }
        Segment seg{i, i};
        std::size_t quiet = 0;
        for (; i < s.size(); ++i) {
            if (s[i] != 0) {
                seg.end = i + 1;
                quiet = 0;
            } else if (++quiet >= minGap) {
                break;
            }
        }
        out.push_back(seg);
    }
    return out;
}

// Frequency of each full period of the square wave (rising edge to rising edge), with the
// moment (sample) it ends.
std::vector<std::pair<std::size_t, double>> periods(const std::vector<std::int16_t>& s,
                                                    const Segment& seg, unsigned rate) {
    std::vector<std::pair<std::size_t, double>> out;
    std::size_t last = 0;
    bool seen = false;
    for (std::size_t i = seg.begin + 1; i < seg.end; ++i) {
        if (s[i - 1] <= 0 && s[i] > 0) {
            if (seen) {
                out.emplace_back(i, static_cast<double>(rate) / static_cast<double>(i - last));
            }
            last = i;
            seen = true;
        }
    }
    return out;
}

} // namespace

TEST(ProbeSound, ErrorWindowSirenRisesFrom440To3520HzThreeTimes) {
#if !SX_TEST_ALSA
    GTEST_SKIP() << "built without ALSA";
#else
    if (::access("/dev/input/by-path/platform-pcspkr-event-spkr", W_OK) == 0) {
        GTEST_SKIP() << "the PC speaker takes the sound on this machine";
    }
    char dir[] = "/tmp/sx-siren-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wavPath = std::string(dir) + "/siren.wav";
    const std::string confPath = std::string(dir) + "/asound.conf";
    {
        std::ofstream conf(confPath);
        conf << "pcm.!default {\n  type file\n  slave.pcm \"sink\"\n  file \"" << wavPath
             << "\"\n  format \"wav\"\n}\npcm.sink { type null }\n";
    }
    testsupport::PtyOptions options;
    options.alsaConfig = confPath;
    {
        testsupport::PtyTerminal t({Probe}, options);
        ASSERT_TRUE(t.waitForText(1, 25, "Prueba lista"));
        t.type("E");
        ASSERT_TRUE(t.waitForText(25, 17, "Sirena: fin", 15000));
        EXPECT_TRUE(t.waitForText(21, 15, "═")); // the error window
        t.type("Q");
        EXPECT_EQ(t.waitExit().code, 0);
    }
    const Wav wav = readWav(wavPath);
    ::unlink(wavPath.c_str());
    ::unlink(confPath.c_str());
    ::rmdir(dir);
    ASSERT_EQ(wav.rate, 48000u);
    const auto ms = [&](std::size_t samples) {
        return 1000.0 * static_cast<double>(samples) / wav.rate;
    };

    // Three sweeps of 3081 steps of 65 us (about 200 ms), each followed by 25 ms of silence.
    const auto segments = soundSegments(wav.samples, wav.rate / 100);
    ASSERT_EQ(segments.size(), 3u);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Segment& seg = segments[k];
        EXPECT_NEAR(ms(seg.end - seg.begin), 200.0, 30.0) << "sweep " << k;
        if (k + 1 < segments.size()) {
            EXPECT_NEAR(ms(segments[k + 1].begin - seg.end), 25.0, 8.0) << "gap after sweep " << k;
        }
        const auto p = periods(wav.samples, seg, wav.rate);
        ASSERT_GT(p.size(), 100u);
        // The periods have the pitch of a straight rise from 440 to 3520 Hz at their own
        // moments (within the square wave's one-sample quantisation). A loaded machine may
        // hold the program up past what the audio lag absorbs: a few periods may stray.
        const double length = static_cast<double>(seg.end - seg.begin);
        std::size_t off = 0;
        std::string firstOff;
        for (const auto& [end, hz] : p) {
            const double samples = static_cast<double>(wav.rate) / hz;
            const double middle = static_cast<double>(end) - samples / 2.0;
            const double model =
                440.0 + 3080.0 * (middle - static_cast<double>(seg.begin)) / length;
            const double tolerance = model * std::max(0.06, 1.5 / samples);
            if (std::abs(hz - model) > tolerance && off++ == 0) {
                firstOff = std::to_string(hz) + " Hz where " + std::to_string(model) +
                           " was due, at " + std::to_string(ms(end - seg.begin)) + " ms";
            }
        }
        EXPECT_LE(off, p.size() / 50) << "sweep " << k << ": " << off << " of " << p.size()
                                      << " periods off, the first " << firstOff;
        EXPECT_LT(p.front().second, 520.0) << "sweep " << k;
        EXPECT_GT(p.back().second, 3300.0) << "sweep " << k;
    }
#endif
}
