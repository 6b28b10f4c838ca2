#include "platform/terminal/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MouseState;
using platform::term::InputEvent;
using platform::term::KeyDecoder;
using platform::term::MouseReport;
namespace mods = platform::term::mods;

namespace {

// Codes as readKey hands them out; mouse reports as "M(button,column,row,p|r|m|w)".
std::string render(const std::vector<InputEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        if (!out.empty()) {
            out += ' ';
        }
        if (e.kind == InputEvent::Kind::Mouse) {
            const MouseReport& m = e.mouse;
            out += "M(" + std::to_string(m.button) + "," + std::to_string(m.column) + "," +
                   std::to_string(m.row) + "," +
                   (m.wheel    ? "w"
                    : m.motion ? "m"
                    : m.press  ? "p"
                               : "r") +
                   ")";
        } else if (e.extended) {
            out += "0 " + std::to_string(e.code);
        } else {
            out += std::to_string(e.code);
        }
    }
    return out;
}

// The whole input at one moment, then the timeouts run out.
std::string decodeWhole(KeyDecoder& d, std::string_view bytes) {
    std::vector<InputEvent> out;
    d.feed(bytes, 0, out);
    d.expire(10'000'000, out);
    return render(out);
}

struct Case {
    std::string bytes;
    std::string expected;
};

std::string printable(const std::string& bytes) {
    return ::testing::PrintToString(bytes);
}

void expectDecodes(const std::vector<Case>& cases, int consoleModifiers = 0) {
    for (const auto& c : cases) {
        {
            KeyDecoder d;
            d.setConsoleModifiers(consoleModifiers);
            EXPECT_EQ(decodeWhole(d, c.bytes), c.expected) << printable(c.bytes);
        }
        // Split at every byte boundary, the second part 10 ms later (within the Esc
        // timeout): the same keys, and none of them before the sequence is complete
        // unless they were complete in the first part alone.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder d;
            d.setConsoleModifiers(consoleModifiers);
            std::vector<InputEvent> out;
            d.feed(std::string_view(c.bytes).substr(0, cut), 0, out);
            d.expire(10'000, out);
            d.feed(std::string_view(c.bytes).substr(cut), 10'000, out);
            d.expire(10'000'000, out);
            EXPECT_EQ(render(out), c.expected) << printable(c.bytes) << " cut at " << cut;
        }
    }
}

} // namespace

TEST(KeyDecoder, OrdinaryAndControlKeys) {
    expectDecodes({
        {"a", "97"},
        {"Z~ ", "90 126 32"},
        {"\r", "13"},
        {"\n", "13"},
        {"\x7f", "8"},
        {"\x08", "8"},
        {"\t", "9"},
        {"\x03", "3"}, // Ctrl-C is a key
        {"\x01\x1a", "1 26"},
        {std::string("\0", 1), "0 3"}, // Ctrl+@: 0 then 3, never a lone 0
    });
}

// Every function, navigation and modified key in each form: terminal_key_table_test.cpp.

TEST(KeyDecoder, LinuxConsoleCtrlComesFromTheKeyboardState) {
    // With Ctrl held (as TIOCLINUX reports it), plain arrows are Ctrl+arrows; a sequence
    // that names its own modifiers keeps them.
    expectDecodes(
        {
            {"\x1b[D", "0 115"},
            {"\x1b[C", "0 116"},
            {"\x1b[[A", "0 94"},
            {"\x1b[1;2D", "0 75"},
            {"a", "97"},
        },
        mods::Ctrl);
}

TEST(KeyDecoder, Utf8BecomesCodePage437OrIsDroppedWhole) {
    expectDecodes({
        {"ñ", "164"},
        {"áéíóú", "160 130 161 162 163"},
        {"ÑÇü£", "165 128 129 156"},
        {"░█", "176 219"},
        {"ÿ", "152"},
        {"€a", "97"},  // not in code page 437
        {"☺a", "97"},  // the glyph of control code 1 is no key
        {"😀b", "98"}, // four bytes
        {"\xc3"
         "a",
         "97"}, // cut short
        {"\x80\xff"
         "a",
         "97"},
        {"\xc0\x80"
         "a",
         "97"}, // overlong
    });
}

TEST(KeyDecoder, KeypadAndUnknownSequences) {
    expectDecodes({
        {"\x1bOM", "13"},
        {"\x1bOp\x1bOy\x1bOk\x1bOm", "48 57 43 45"},
        {"\x1b[99~a", "97"},
        {"\x1b[?1;2ca", "97"},
        {"\x1b[Ia", "97"},        // focus report
        {"\x1b[E\x1b[G", ""},     // keypad 5
        {"\x1b[1;5\ra", "13 97"}, // a control byte cuts the sequence short
        {"\x1b[" + std::string(40, '1') + "~a", "97"},
        {"\x1b[[Za", "97"},
    });
}

TEST(KeyDecoder, LoneEscIsTheEscKeyAfterItsTimeout) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed("\x1b", 1'000, out);
    EXPECT_EQ(d.deadline(), 1'000 + KeyDecoder::EscTimeoutMicros);
    d.expire(1'000 + KeyDecoder::EscTimeoutMicros - 1, out);
    EXPECT_EQ(render(out), "");
    d.expire(1'000 + KeyDecoder::EscTimeoutMicros, out);
    EXPECT_EQ(render(out), "27");
    EXPECT_EQ(d.deadline(), -1);

    // A byte after the timeout is a key of its own, not the rest of a sequence.
    out.clear();
    d.feed("\x1b", 0, out);
    d.feed("[A", KeyDecoder::EscTimeoutMicros + 5'000, out);
    EXPECT_EQ(render(out), "27 91 65");

    // Unless the reader held the rest back (its queue was full) and reads on only now.
    out.clear();
    d.feed("\x1b", 0, out);
    d.resume(KeyDecoder::EscTimeoutMicros + 5'000);
    d.feed("[A", KeyDecoder::EscTimeoutMicros + 5'000, out);
    EXPECT_EQ(render(out), "0 72");
    d.resume(KeyDecoder::EscTimeoutMicros + 6'000); // nothing held: nothing changes
    EXPECT_EQ(d.deadline(), -1);

    // Two Escs typed quickly are two Escs.
    out.clear();
    d.feed("\x1b\x1b", 0, out);
    d.expire(KeyDecoder::EscTimeoutMicros, out);
    EXPECT_EQ(render(out), "27 27");
    out.clear();
    d.feed("\x1b\x1b\x1b", 0, out);
    d.expire(KeyDecoder::EscTimeoutMicros, out);
    EXPECT_EQ(render(out), "27 27 27");

    // Esc followed at once by a control byte or a non-ASCII character: both count.
    out.clear();
    d.feed("\x1b\r", 0, out);
    d.feed("\x1bñ", 0, out);
    d.expire(KeyDecoder::EscTimeoutMicros, out);
    EXPECT_EQ(render(out), "27 13 27 164");
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterItsTimeout) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed("\x1b[1;5", 0, out);
    EXPECT_EQ(d.deadline(), KeyDecoder::SequenceTimeoutMicros);
    d.expire(KeyDecoder::EscTimeoutMicros * 2, out); // long past a lone Esc's timeout
    EXPECT_EQ(render(out), "");
    d.feed("D", KeyDecoder::SequenceTimeoutMicros + 1, out);
    EXPECT_EQ(render(out), "68");
}

TEST(KeyDecoder, MouseReportsInSgrAndX10Forms) {
    expectDecodes({
        {"\x1b[<0;35;19M\x1b[<0;35;19m", "M(0,35,19,p) M(0,35,19,r)"},
        {"\x1b[<2;1;1M", "M(2,1,1,p)"},
        {"\x1b[<32;4;5M", "M(0,4,5,m)"},
        {"\x1b[<64;4;5M", "M(0,4,5,w)"},
        {"\x1b[<16;4;5M", "M(0,4,5,p)"}, // Ctrl held: the same button
        {"\x1b[<0;100;30M", "M(0,100,30,p)"},
        {"\x1b[<0;0;5M", ""}, // no such cell
        {std::string("\x1b[M") + ' ' + char(32 + 35) + char(32 + 19), "M(0,35,19,p)"},
        {std::string("\x1b[M") + '#' + char(32 + 35) + char(32 + 19), "M(3,35,19,r)"},
        {std::string("\x1b[M") + '"' + "!!", "M(2,1,1,p)"},
    });
}

TEST(KeyDecoder, MouseReportsBecomeTheDriversStatus) {
    MouseState s{320, 96, 0};
    auto report = [](int button, int column, int row, bool press) {
        MouseReport m;
        m.button = button;
        m.column = column;
        m.row = row;
        m.press = press;
        return m;
    };
    EXPECT_TRUE(platform::term::applyMouseReport(s, report(0, 35, 19, true)));
    EXPECT_EQ(s.x, 272);
    EXPECT_EQ(s.y, 144);
    EXPECT_EQ(s.buttons, 1);
    EXPECT_TRUE(platform::term::applyMouseReport(s, report(2, 35, 19, true)));
    EXPECT_EQ(s.buttons, 3);
    EXPECT_TRUE(platform::term::applyMouseReport(s, report(0, 35, 19, false)));
    EXPECT_EQ(s.buttons, 2);
    EXPECT_FALSE(platform::term::applyMouseReport(s, report(1, 35, 19, true))); // middle
    EXPECT_EQ(s.buttons, 2);
    EXPECT_TRUE(platform::term::applyMouseReport(s, report(3, 35, 19, false))); // X10 release
    EXPECT_EQ(s.buttons, 0);
    // Beyond 80x25 the pointer stays on the last cell.
    platform::term::applyMouseReport(s, report(0, 100, 30, true));
    EXPECT_EQ(s.x, 632);
    EXPECT_EQ(s.y, 192);
    MouseReport wheel = report(0, 1, 1, true);
    wheel.wheel = true;
    EXPECT_FALSE(platform::term::applyMouseReport(s, wheel));
    EXPECT_EQ(s.x, 632);
}

TEST(KeyDecoder, KeyCodesFlattenExtendedKeysAsReadKeyDeliversThem) {
    const std::vector<InputEvent> events = {InputEvent::key('a'), InputEvent::scan(59),
                                            InputEvent::pointer({}), InputEvent::key(13)};
    EXPECT_EQ(platform::term::keyCodes(events), (std::vector<std::uint8_t>{97, 0, 59, 13}));
}
