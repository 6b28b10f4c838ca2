#include "terminal/pty_terminal.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait for ever". Less than one
// millisecond left rounds down to 0, which the callers treat as time over.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// An ALSA configuration whose default PCM discards everything, written once per process.
class SilentAlsa {
  public:
    SilentAlsa() {
        // mkstemp writes the final name into this array, so it must be writable and not a string
        // literal.
        char name[] = "/tmp/sx-pty-alsa-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) {
            const char text[] = "pcm.!default { type null }\n";
            [[maybe_unused]] const ssize_t n = ::write(fd, text, sizeof text - 1);
            ::close(fd);
            path_ = name;
        }
    }
    ~SilentAlsa() {
        // The path stays empty when no file could be created, and then there is nothing to remove.
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    // Two copies would share one file, and the first to be destroyed would remove it under the
    // other.
    SilentAlsa(const SilentAlsa&) = delete;
    SilentAlsa& operator=(const SilentAlsa&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The file is made at the first call and removed when the test process exits normally. Forked
// children leave through exec or _exit, which run no static destructors, so they do not remove it.
const std::string& silentAlsaPath() {
    static SilentAlsa config;
    return config.path();
}

// True for an entry "name=value". The '=' check keeps longer names apart: "TERMINFO=x" is not
// named "TERM". The size check comes first so that the index after the name is valid.
bool named(const std::string& entry, std::string_view name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
}

std::vector<std::string> childEnvironment(const PtyOptions& options) {
    // Variables that describe the terminal the tests were started from. They are dropped so that
    // the program sees the same surroundings wherever the tests run.
    static constexpr std::string_view Replaced[] = {
        "TERM",  "COLORTERM",   "NO_COLOR",      "ALSA_CONFIG_PATH", "COLUMNS",
        "LINES", "VTE_VERSION", "XTERM_VERSION", "KONSOLE_VERSION"};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool drop = false;
        for (auto name : Replaced) {
            drop = drop || named(entry, name);
        }
        if (!drop) {
            env.push_back(entry);
        }
    }
    env.emplace_back("TERM=xterm-256color");
    env.push_back("ALSA_CONFIG_PATH=" +
                  (options.alsaConfig.empty() ? silentAlsaPath() : options.alsaConfig));
    // libfaketime preloaded directly, not through faketime(1): the wrapper keeps a named
    // semaphore and shared memory per pid in /dev/shm, which a killed run leaves behind, and a
    // later run that gets the same pid then refuses to start ("sem_open: File exists").
    std::vector<std::string> overrides;
    if (!options.fakeTime.empty()) {
        if (fakeTimeLibrary().empty()) {
            ADD_FAILURE() << "libfaketime is missing (Debian package faketime)";
        }
        overrides = fakeTimeEnvironment(options.fakeTime);
    }
    // The test's own entries come last and therefore win, over the inherited environment as well
    // as over the fake-time settings.
    overrides.insert(overrides.end(), options.env.begin(), options.env.end());
    for (const auto& entry : overrides) {
        const std::string name = entry.substr(0, entry.find('='));
        // Removes an earlier entry of the same name first, since a program that finds a name twice
        // may take either one.
        std::erase_if(env, [&](const std::string& e) { return named(e, name); });
        env.push_back(entry);
    }
    return env;
}

// A program name without a slash, looked up in PATH before the fork.
std::string resolve(const std::string& program) {
    // As in a shell, a name with a slash is a path already and is not searched for.
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Uses <= so that an empty last entry counts too: "/bin:" yields "/bin" and then "", and an
    // empty entry means the current directory.
    while (start <= dirs.size()) {
        const auto end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // Not found: the name goes back unchanged, and a failing exec then shows up as exit code 127.
    return program;
}

// Builds the null-terminated array that exec expects. The pointers lead into the strings
// themselves, so the vector passed in must outlive the result and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// In the child between fork and exec: async-signal-safe calls only.
void resetSignals(const std::vector<int>& ignored) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // Ignored signals stay ignored across exec, so whatever the test runner ignores would reach
    // the program. SIGKILL and SIGSTOP are left out because their action cannot be changed.
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) {
            sigaction(sig, &dfl, nullptr);
        }
    }
    struct sigaction ign = dfl;
    ign.sa_handler = SIG_IGN;
    // Comes after the reset to default, which would otherwise undo it.
    for (int sig : ignored) {
        sigaction(sig, &ign, nullptr);
    }
    // The signal mask also survives exec. Clearing it lifts the SIGTTOU block that
    // runAsForegroundJob sets before its fork.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A program that a test crashes or kills should leave no core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

// libfaketime keeps a semaphore and a shared-memory object named after the process in
// /dev/shm and removes them when the process exits; a process killed by a signal leaves them
// behind.
void removeFakeTimeLeftovers(pid_t pid) {
    // For pid 4321 the first name becomes /dev/shm/sem.faketime_sem_4321. A file that does not
    // exist makes unlink fail, which does no harm.
    for (const char* name : {"/dev/shm/sem.faketime_sem_%ld", "/dev/shm/faketime_shm_%ld"}) {
        char path[64];
        std::snprintf(path, sizeof path, name, static_cast<long>(pid));
        ::unlink(path);
    }
}

// In the child that leads the session: starts the program as the terminal's foreground job
// and ends as it ended. Never returns.
[[noreturn]] void runAsForegroundJob(char* const* argv, char* const* envp,
                                     const std::vector<int>& ignored, bool fakeTime) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr); // a background group may take the terminal then
    const pid_t job = fork();
    if (job == 0) {
        // Parent and child both set the group: whichever runs first, the group exists before
        // either goes on.
        setpgid(0, 0);
        // Done before exec, so the program is in the foreground from its first instruction and can
        // read the terminal without being stopped by SIGTTIN.
        tcsetpgrp(STDIN_FILENO, getpid());
        resetSignals(ignored);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    if (job < 0) {
        _exit(126);
    }
    setpgid(job, job);
    // The leader only waits: what the terminal or the test sends is the job's business.
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) {
        sigaction(sig, &ign, nullptr);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    int wstatus = 0;
    // A signal can interrupt the wait without the job having ended, so only EINTR repeats it.
    while (waitpid(job, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // Has to happen here: the test process knows the leader's pid, but the files carry the job's.
    if (fakeTime && WIFSIGNALED(wstatus)) {
        removeFakeTimeLeftovers(job);
    }
    if (WIFEXITED(wstatus)) {
        _exit(WEXITSTATUS(wstatus));
    }
    const int sig = WTERMSIG(wstatus);
    // The job died from a signal, so the leader dies from the same one and the test sees it in the
    // wait status. Default action and unblocking come first, because the leader ignores several
    // signals and blocks SIGTTOU.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // Reached only if the raised signal did not end the leader; 128 + signal is the shell's
    // convention, so 15 gives 143.
    _exit(128 + sig);
}

// Turns a wait status into an ExitStatus. Either exited with code or signaled with signal is
// filled in; timedOut is left to the callers.
ExitStatus statusOf(int wstatus) {
    ExitStatus s;
    if (WIFEXITED(wstatus)) {
        s.exited = true;
        s.code = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        s.signaled = true;
        s.signal = WTERMSIG(wstatus);
    }
    return s;
}

// Shows the four flag words in octal, the base in which termios constants are usually listed.
// Control characters and speeds are not part of the text.
std::string describe(const termios& t) {
    char text[160];
    std::snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o", t.c_iflag, t.c_oflag,
                  t.c_cflag, t.c_lflag);
    return text;
}

} // namespace

// Tries the patterns in order and takes the first match; an empty string means that none matched.
std::string fakeTimeLibrary() {
    std::string found;
    for (const char* pattern :
         {"/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
          "/usr/local/lib/faketime/libfaketime.so.1"}) {
        glob_t g{};
        if (glob(pattern, 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
            found = g.gl_pathv[0];
        }
        globfree(&g);
        if (!found.empty()) {
            break;
        }
    }
    return found;
}

std::vector<std::string> fakeTimeEnvironment(const std::string& date) {
    std::vector<std::string> env = {"LD_PRELOAD=" + fakeTimeLibrary(), "FAKETIME=@" + date,
                                    "FAKETIME_DONT_FAKE_MONOTONIC=1"};
    const char* asan = std::getenv("ASAN_OPTIONS");
    // AddressSanitizer refuses to start when another library is loaded before its runtime, as the
    // preload is. The switch is appended to existing options: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    env.push_back(std::string("ASAN_OPTIONS=") +
                  (asan != nullptr && asan[0] != '\0' ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
    return env;
}

// Compares field by field, because a memcmp of the whole structure would also compare padding
// bytes.
bool sameTermios(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

PtyTerminal::PtyTerminal(std::vector<std::string> argv, const PtyOptions& options)
    : screen_(options.columns, options.rows), titleBefore_(options.windowTitle) {
    screen_.setTitle(options.windowTitle);
    screen_.setTitleStack(options.titleStack);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(options.columns);
    ws.ws_row = static_cast<unsigned short>(options.rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        ended_ = true;
        return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &before_);

    argv[0] = resolve(argv[0]);
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> argp = pointers(argv);
    std::vector<char*> envp = pointers(env);
    const std::vector<int> ignored = options.ignoredSignals;

    foregroundJob_ = options.foregroundJob;
    answerSizeRequests_ = options.answerSizeRequests;
    fakeTime_ = !options.fakeTime.empty();
    const bool job = options.foregroundJob;
    const bool fakeTime = fakeTime_;
    pid_ = fork();
    if (pid_ == 0) {
        ::close(master_);
        if (login_tty(slave_) != 0) {
            _exit(126);
        }
        if (job) {
            runAsForegroundJob(argp.data(), envp.data(), ignored, fakeTime);
        }
        resetSignals(ignored);
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ended_ = true;
    }
}

PtyTerminal::~PtyTerminal() {
    if (!ended_ && pid_ > 0) {
        killAll();
    }
    if (master_ >= 0) {
        ::close(master_);
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
}

// Ends the program by force and reaps it. With a foreground job the job's group is killed first:
// killing only the leader would leave the job running and its fake-time files in place.
void PtyTerminal::killAll() {
    if (foregroundJob_ && master_ >= 0) {
        const pid_t group = tcgetpgrp(master_);
        // The group is still the leader's own until the job has taken the terminal; then only the
        // direct kill below applies.
        if (group > 0 && group != pid_) {
            kill(-group, SIGKILL);
            // The leader reaps the job and tidies after it; give it a moment to end itself.
            for (int waited = 0; waited < 2000 && !ended_; waited += 5) {
                reap(WNOHANG);
                if (!ended_) {
                    poll(nullptr, 0, 5);
                }
            }
        }
    }
    // The leader did not end within about two seconds, or there is no separate job. SIGKILL cannot
    // be caught, so the blocking wait comes to an end.
    if (!ended_) {
        kill(pid_, SIGKILL);
        reap(0);
    }
}

// With WNOHANG this only looks and changes nothing while the child runs; with 0 it blocks until
// the end. Once ended_ is set it returns at once, because a reaped pid may belong to another
// process by then.
void PtyTerminal::reap(int options) {
    if (ended_ || pid_ <= 0) {
        return;
    }
    int wstatus = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &wstatus, options);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        ended_ = true;
        status_ = statusOf(wstatus);
        // With a foreground job the leader has already done this for the job's pid.
        if (fakeTime_ && !foregroundJob_ && WIFSIGNALED(wstatus)) {
            removeFakeTimeLeftovers(pid_);
        }
    }
}

// Waits up to timeoutMs for output and handles one chunk of it. True means that bytes were read,
// so a caller can repeat until false; false covers a timeout, an error and a closed terminal
// alike.
bool PtyTerminal::pump(int timeoutMs) {
    if (master_ < 0) {
        if (timeoutMs > 0 && !ended_) {
            // No terminal left to read: look at the process now and then.
            pollfd none{};
            poll(&none, 0, std::min(timeoutMs, 5));
        }
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0) {
        return false;
    }
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    output_.append(bytes);
    screen_.feed(bytes);
    // The emulator's answers to the program's queries go back as input, as from a real terminal; a
    // program that waits for one would otherwise stall.
    const std::string replies = screen_.takeReplies();
    if (!replies.empty()) {
        type(replies);
    }
    // Each request is recorded, answered or not. It uses setSize because resize drains first and
    // would enter pump again from inside.
    for (const auto& [columns, rows] : screen_.takeSizeRequests()) {
        sizeRequests_.emplace_back(columns, rows);
        if (answerSizeRequests_) {
            setSize(columns, rows);
        }
    }
    return true;
}

void PtyTerminal::drain() {
    while (pump(0)) {
    }
}

// Tests the condition at least once, even with a timeout of 0, and after all output already there
// has been handled.
bool PtyTerminal::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        drain();
        if (condition()) {
            return true;
        }
        const int left = remainingMs(deadline);
        if (left == 0) {
            return false;
        }
        // Waits in slices of at most 50 ms, so that the end of the process and conditions that do
        // not depend on output are noticed too.
        if (!pump(std::min(left, 50))) {
            reap(WNOHANG);
            if (ended_) {
                // The last output can arrive just before the end, so it is read before the final
                // verdict.
                drain();
                return condition();
            }
        }
    }
}

::testing::AssertionResult PtyTerminal::waitForText(int column, int row, std::string_view utf8,
                                                    int timeoutMs) {
    // Counts characters, not bytes, by leaving out UTF-8 continuation bytes (binary 10xxxxxx): "ñ"
    // is the two bytes C3 B1 but one cell.
    int len = 0;
    for (char c : utf8) {
        len += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (waitUntil([&] { return screen_.text(column, row, len) == utf8; }, timeoutMs)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << column << "," << row << ") expected \"" << utf8
           << "\" but the screen shows \"" << screen_.text(column, row, len) << "\"\n"
           << screen_.dump();
}

::testing::AssertionResult PtyTerminal::waitForTextAnywhere(std::string_view utf8, int timeoutMs) {
    // Columns count from 1, so a column of 0 means not found.
    if (waitUntil([&] { return screen_.find(utf8).first != 0; }, timeoutMs)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << utf8 << "\" is not on the screen\n"
                                         << screen_.dump();
}

// A write may take only part of the bytes, so it repeats until the rest is gone. It blocks when
// the terminal's input is full; paste is the one for long input. After hangUp it does nothing.
void PtyTerminal::type(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ADD_FAILURE() << "typing into the terminal: " << std::strerror(errno);
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Writes long input and reads output in turns. If it only wrote, a program blocked on a full
// output buffer would stop reading its input, and neither side would get on.
void PtyTerminal::paste(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        pollfd p{master_, POLLIN | POLLOUT, 0};
        if (poll(&p, 1, 1000) < 0 && errno != EINTR) {
            ADD_FAILURE() << "pasting into the terminal: " << std::strerror(errno);
            return;
        }
        if ((p.revents & POLLIN) != 0) {
            pump(0);
        }
        if ((p.revents & POLLOUT) == 0) {
            if (ended_ || (p.revents & (POLLHUP | POLLERR)) != 0) {
                reap(WNOHANG);
                if (ended_) {
                    ADD_FAILURE() << "the program ended during the paste";
                    return;
                }
            }
            continue;
        }
        // Non-blocking for the write only: what the terminal cannot take now waits for the next
        // turn, while the program's output is read.
        const int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        // At most 4096 bytes per turn, so the program's output is looked at often.
        const ssize_t n = ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
        fcntl(master_, F_SETFL, flags);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "pasting into the terminal: " << std::strerror(errno);
            return;
        }
    }
}

// Sends press and release in the encoding the program asked for. It drains first so that a mode
// switch already written counts, and returns false when mouse reporting is off, as a terminal
// would send nothing then.
bool PtyTerminal::click(int column, int row, int button) {
    drain();
    if (screen_.mouseMode() == 0) {
        return false;
    }
    // Mode 1006 writes decimal numbers and ends with M for the press and m for the release: button
    // 0 at (10,5) is "<0;10;5M" after the escape and bracket.
    if (screen_.privateMode(1006) == 1) {
        const std::string at = std::to_string(column) + ";" + std::to_string(row);
        type("\x1b[<" + std::to_string(button) + ";" + at + "M");
        type("\x1b[<" + std::to_string(button) + ";" + at + "m");
    } else {
        // The older encoding sends each value as one byte, 32 added: column 10 becomes 42, and 223
        // is the largest that fits. Its release is button 3, whichever button was pressed.
        const auto cell = [](int v) { return static_cast<char>(32 + v); };
        type(std::string("\x1b[M") + cell(button) + cell(column) + cell(row));
        type(std::string("\x1b[M") + cell(3) + cell(column) + cell(row));
    }
    return true;
}

void PtyTerminal::resize(int columns, int rows) {
    // Output written for the old size must be laid out by the emulator before its size changes.
    drain();
    setSize(columns, rows);
}

void PtyTerminal::setSize(int columns, int rows) {
    // The emulator changes first: the ioctl makes the kernel send SIGWINCH to the foreground
    // group, and the redraw that follows must meet the new size.
    screen_.resize(columns, rows);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyTerminal::sendSignal(int sig) {
    if (ended_ || pid_ <= 0) {
        return;
    }
    // The signal goes to the job's whole group, as a key such as Ctrl-C would send it, and not to
    // the leader, which ignores most of them.
    if (foregroundJob_ && master_ >= 0) {
        const pid_t group = tcgetpgrp(master_);
        if (group > 0 && group != pid_) {
            kill(-group, sig);
            return;
        }
    }
    kill(pid_, sig);
}

// Takes the terminal away as a closed window does: the kernel sends SIGHUP to the session. Output
// is read beforehand, since it is lost afterwards. The descriptors become -1, which the other
// methods check.
void PtyTerminal::hangUp() {
    drain();
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
}

// Writes on the slave side, so the bytes pass through the terminal's output processing and reach
// screen_ mixed with the program's own at the next pump.
void PtyTerminal::otherProgramWrites(std::string_view bytes) {
    while (!bytes.empty() && slave_ >= 0) {
        const ssize_t n = ::write(slave_, bytes.data(), bytes.size());
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Leaves before_ alone, so terminalRestored still compares with the settings from before the
// start.
void PtyTerminal::otherProgramSetsTermios(const termios& t) {
    if (slave_ >= 0) {
        tcsetattr(slave_, TCSANOW, &t);
    }
}

pid_t PtyTerminal::foregroundGroup() const {
    return master_ >= 0 ? tcgetpgrp(master_) : -1;
}

// Goes on reading output while it waits, because a program blocked on a full terminal would never
// exit. A second call returns the same status again.
ExitStatus PtyTerminal::waitExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_) {
        reap(WNOHANG);
        if (ended_) {
            break;
        }
        const int left = remainingMs(deadline);
        if (left == 0) {
            killAll();
            // Set after killAll, because the reap inside it replaces the whole status_.
            status_.timedOut = true;
            break;
        }
        pump(std::min(left, 20));
    }
    drain();
    return status_;
}

// Once hangUp has closed both sides the call fails and the zero-filled structure is returned.
termios PtyTerminal::termiosNow() const {
    termios t{};
    tcgetattr(slave_ >= 0 ? slave_ : master_, &t);
    return t;
}

::testing::AssertionResult PtyTerminal::colourIs(int column, int row, int len, int fg,
                                                 int bg) const {
    for (int c = column; c < column + len; ++c) {
        const VtCell cell = screen_.cell(c, row);
        if (cell.fg != fg || cell.bg != bg) {
            return ::testing::AssertionFailure()
                   << "cell (" << c << "," << row << ") shows " << cell.fg << " on " << cell.bg
                   << ", expected " << fg << " on " << bg << "\n"
                   << screen_.dump();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtyTerminal::terminalRestored() const {
    std::string faults;
    const termios now = termiosNow();
    if (!sameTermios(before_, now)) {
        faults += "termios differ: before " + describe(before_) + ", now " + describe(now) + "\n";
    }
    if (screen_.altScreen()) {
        faults += "still on the alternate screen\n";
    }
    if (!screen_.cursorVisible()) {
        faults += "cursor hidden\n";
    }
    if (screen_.cursorShape() != 1 || !screen_.cursorBlink()) {
        faults += "cursor not of the terminal's default shape\n";
    }
    if (screen_.mouseMode() != 0 || screen_.privateMode(1000) == 1 ||
        screen_.privateMode(1002) == 1 || screen_.privateMode(1003) == 1 ||
        screen_.privateMode(1006) == 1) {
        faults += "mouse reporting still on\n";
    }
    if (screen_.privateMode(7) == 0) {
        faults += "autowrap still off\n";
    }
    if (!screen_.penIsDefault()) {
        faults += "attributes not reset\n";
    }
    const bool saved = screen_.titlePushes() > 0;
    if (screen_.titlePushes() != screen_.titlePops() ||
        (screen_.title() != titleBefore_ && (saved || !screen_.title().empty()))) {
        faults += "window title \"" + screen_.title() + "\" (before: \"" + titleBefore_ + "\", " +
                  std::to_string(screen_.titlePushes()) + " saved, " +
                  std::to_string(screen_.titlePops()) + " restored)\n";
    }
    if (faults.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << faults << screen_.dump();
}

// Runs a program with its output on two pipes and collects both until they close or the time is
// up.
PipedRun runWithoutTerminal(const std::vector<std::string>& argvIn, int timeoutMs) {
    PipedRun run;
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    std::vector<std::string> argv = argvIn;
    argv[0] = resolve(argv[0]);
    std::vector<char*> argp = pointers(argv);
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard input reports end of file at once, so a program that reads it does not wait.
        const int devnull = ::open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        setsid(); // no controlling terminal either
        resetSignals({});
        execv(argp[0], argp.data());
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // Pipes that have not reached end of file. The parent has closed its write ends above; while
    // it held them, end of file would never come.
    int open = 2;
    while (open > 0) {
        const int left = remainingMs(deadline);
        if (left == 0 || poll(fds, 2, left) <= 0) {
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[k].fd);
                // poll skips entries with a negative descriptor, so the other pipe can be read on
                // alone.
                fds[k].fd = -1;
                --open;
            } else {
                (k == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) {
            ::close(f.fd);
        }
    }
    int wstatus = 0;
    // A pipe still open means the loop gave up, so the program is killed before the blocking wait.
    if (open > 0) {
        kill(pid, SIGKILL);
        run.status.timedOut = true;
    }
    waitpid(pid, &wstatus, 0);
    // statusOf builds a fresh status, so the flag is carried over it.
    const bool timedOut = run.status.timedOut;
    run.status = statusOf(wstatus);
    run.status.timedOut = timedOut;
    return run;
}

} // namespace testsupport
