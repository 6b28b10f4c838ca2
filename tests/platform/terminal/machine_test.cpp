// The terminal machine in this process, on a pseudo-terminal whose other end is the test.
#include "platform/terminal/machine.hpp"

#include "terminal/vterm_screen.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

using platform::term::TerminalMachine;

namespace {

class PtyMachine {
  public:
    PtyMachine() {
        // No sound device: ALSA's default PCM discards.
        const std::string conf = ::testing::TempDir() + "sx-machine-test-asound.conf";
        std::ofstream(conf) << "pcm.!default { type null }\n";
        setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        machine_ =
            std::make_unique<TerminalMachine>(slave_, slave_, platform::term::TerminalKind{});
        EXPECT_TRUE(machine_->start());
    }
    ~PtyMachine() {
        machine_.reset();
        ::close(master_);
        ::close(slave_);
    }
    PtyMachine(const PtyMachine&) = delete;
    PtyMachine& operator=(const PtyMachine&) = delete;

    TerminalMachine& machine() { return *machine_; }
    const testsupport::VtScreen& screen() const { return screen_; }

    // What the machine wrote since the last look (also fed to the screen).
    std::string output() {
        std::string out;
        char buffer[65536];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
        screen_.feed(out);
        return out;
    }
    // Types what the terminal takes of the bytes now; returns how many it took.
    std::size_t typeSome(std::string_view bytes) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // Bytes typed that wait in the kernel, unread by the machine.
    int unread() const {
        int n = 0;
        ioctl(slave_, FIONREAD, &n);
        return n;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<TerminalMachine> machine_;
    testsupport::VtScreen screen_{80, 25};
};

} // namespace

TEST(TerminalMachine, ReadsABoundedNumberOfKeysAheadAndLosesNoneOfAPaste) {
    PtyMachine t;
    auto& m = t.machine();
    std::string paste;
    for (int i = 0; i < 30'000; ++i) {
        paste.push_back(static_cast<char>('a' + i % 26));
    }
    // The terminal takes what its buffers hold, then refuses the rest.
    std::size_t typed = 0;
    while (std::size_t n = t.typeSome(std::string_view(paste).substr(typed))) {
        typed += n;
    }
    ASSERT_LT(typed, paste.size());
    for (int waited = 0; t.unread() < 4000 && waited < 2000; waited += 5) {
        poll(nullptr, 0, 5);
    }
    ASSERT_GE(t.unread(), 4000);
    // The machine takes some of it, never past its bound, and leaves the rest in the kernel.
    ASSERT_TRUE(m.keyPressed());
    EXPECT_GT(m.keysAhead(), 0u);
    EXPECT_LE(m.keysAhead(), TerminalMachine::TypeAheadCodes);
    EXPECT_GT(t.unread(), 0);
    // Every key of the paste arrives, in order, as the program reads them and the terminal
    // types on.
    std::size_t read = 0;
    while (read < paste.size()) {
        typed += t.typeSome(std::string_view(paste).substr(typed));
        if (read == typed) {
            continue;
        }
        const std::uint8_t code = m.readKey();
        ASSERT_EQ(code, static_cast<std::uint8_t>(paste[read])) << "key " << read;
        ++read;
        ASSERT_LE(m.keysAhead(), TerminalMachine::TypeAheadCodes);
        t.output();
    }
    EXPECT_FALSE(m.keyPressed());
}

TEST(TerminalMachine, AHandlerInstalledJustBeforeAFrameIsInThatFrame) {
    PtyMachine t;
    auto& m = t.machine();
    long ticks = 0;
    const int at = platform::cellOffset(71, 25);
    m.setTickHandler([&] {
        ++ticks;
        m.screen()[static_cast<std::size_t>(at)] = 'C';
        m.screen()[static_cast<std::size_t>(at) + 1] = 0x07;
        m.holdTicks(m.monotonicMicros() + 3'600'000'000LL, at, 2);
    });
    m.delay(1); // the first frame, before the first tick's moment on the grid
    t.output();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(t.screen().text(71, 25, 1), "C");
}

TEST(TerminalMachine, CellsDrawnOverATicksWorkAreRepaintedBeforeTheScreenIsShown) {
    PtyMachine t;
    auto& m = t.machine();
    long ticks = 0;
    const int at = platform::cellOffset(1, 1);
    m.setTickHandler([&] {
        ++ticks;
        m.screen()[static_cast<std::size_t>(at)] = 'C';
        m.screen()[static_cast<std::size_t>(at) + 1] = 0x07;
        // Unchanged for an hour, as far as this handler goes.
        m.holdTicks(m.monotonicMicros() + 3'600'000'000LL, at, 2);
    });
    m.delay(60); // past the first tick's moment
    t.output();
    ASSERT_GE(ticks, 1);
    ASSERT_EQ(t.screen().text(1, 1, 1), "C");
    const long before = ticks;

    m.screen()[static_cast<std::size_t>(at)] = 'Z'; // the program draws over it
    m.delay(1);                                     // and shows the screen
    const std::string shown = t.output();
    EXPECT_EQ(shown.find('Z'), std::string::npos) << "the drawing over the cell was shown";
    EXPECT_EQ(t.screen().text(1, 1, 1), "C");
    EXPECT_EQ(ticks, before + 1); // one tick, run ahead of its moment, repainted it
}

// The terminal shows the cursor the page draws: hidden where a VGA draws no line (bit 5, and a
// start after the end, as 7,0), a block where the lines reach into the cell's upper half.
TEST(TerminalMachine, CursorLooksAsTheVgaDrawsIt) {
    PtyMachine t;
    auto& m = t.machine();
    struct Case {
        int start, end;
        bool visible;
        int shape; // VTERM_PROP_CURSORSHAPE_*: 1 block, 2 underline
    } cases[] = {
        {6, 7, true, 2},     // the normal cursor
        {0, 7, true, 1},     // the block
        {4, 7, true, 2},     // the lower half
        {0x20, 7, false, 0}, // bit 5: hidden
        {7, 0, false, 0},    // start after the end: no line
        {7, 6, true, 1},     // lines 6 to 15 of the cell: a block
        {0, 0, true, 1},     // the top line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
        m.setCursorType(6, 7); // from a shown cursor each time
        m.delay(1);
        t.output();
        m.setCursorType(c.start, c.end);
        m.delay(1);
        t.output();
        EXPECT_EQ(t.screen().cursorVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(t.screen().cursorShape(), c.shape);
        }
    }
}
