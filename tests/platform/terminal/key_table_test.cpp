// Every key the terminal decoder knows, in every form a terminal sends it, against the code
// pair a DOS program reads for it; and the same keys as a browser reports them, which must
// give the same codes. The expected codes come from the PC BIOS keyboard convention, written
// out here on their own, not from the decoder's tables.
#include "platform/browser_keys.hpp"
#include "platform/terminal/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::term::InputEvent;
using platform::term::KeyDecoder;

namespace {

// BIOS scan codes: the key alone, with Shift, with Ctrl, with Alt.
struct Bios {
    const char* name;
    int plain, shift, ctrl, alt;
};

constexpr Bios F1{"F1", 59, 84, 94, 104}, F2{"F2", 60, 85, 95, 105}, F3{"F3", 61, 86, 96, 106},
    F4{"F4", 62, 87, 97, 107}, F5{"F5", 63, 88, 98, 108}, F6{"F6", 64, 89, 99, 109},
    F7{"F7", 65, 90, 100, 110}, F8{"F8", 66, 91, 101, 111}, F9{"F9", 67, 92, 102, 112},
    F10{"F10", 68, 93, 103, 113}, F11{"F11", 133, 135, 137, 139}, F12{"F12", 134, 136, 138, 140};
// The grey keys: Shift gives the plain code.
constexpr Bios Home{"Home", 71, 71, 119, 151}, End{"End", 79, 79, 117, 159},
    PageUp{"PageUp", 73, 73, 132, 153}, PageDown{"PageDown", 81, 81, 118, 161},
    Insert{"Insert", 82, 82, 146, 162}, Delete{"Delete", 83, 83, 147, 163},
    Up{"Up", 72, 72, 141, 152}, Down{"Down", 80, 80, 145, 160}, Left{"Left", 75, 75, 115, 155},
    Right{"Right", 77, 77, 116, 157};

enum class Mod { None, Shift, Ctrl, Alt };

int expectedScan(const Bios& k, Mod m) {
    switch (m) {
    case Mod::Shift:
        return k.shift;
    case Mod::Ctrl:
        return k.ctrl;
    case Mod::Alt:
        return k.alt;
    case Mod::None:
        break;
    }
    return k.plain;
}

const char* modName(Mod m) {
    switch (m) {
    case Mod::Shift:
        return "Shift+";
    case Mod::Ctrl:
        return "Ctrl+";
    case Mod::Alt:
        return "Alt+";
    case Mod::None:
        break;
    }
    return "";
}

struct Form {
    std::string bytes;
    std::string key; // e.g. "Alt+PageUp"
    std::vector<int> codes;
};

std::string show(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) {
            out += "ESC ";
        } else if (b < 0x20 || b >= 0x7F) {
            out += "\\x" + std::to_string(b) + " ";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<int> decode(const std::vector<std::string>& parts) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    std::int64_t now = 0;
    for (const auto& part : parts) {
        d.feed(part, now, out);
        now += 10'000; // within the Esc timeout
        d.expire(now, out);
    }
    d.expire(now + 10'000'000, out);
    std::vector<int> codes;
    for (auto c : platform::term::keyCodes(out)) {
        codes.push_back(c);
    }
    return codes;
}

// The xterm modifier parameters: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift (Ctrl wins, as on a
// PC keyboard), 7 Ctrl+Alt and 8 Ctrl+Alt+Shift (Alt wins, as the BIOS checks it first),
// 9 Meta (taken as Alt).
struct Param {
    int value;
    Mod mod;
};
constexpr Param Params[] = {{2, Mod::Shift}, {3, Mod::Alt}, {5, Mod::Ctrl}, {6, Mod::Ctrl},
                            {7, Mod::Alt},   {8, Mod::Alt}, {9, Mod::Alt}};

void add(std::vector<Form>& out, const std::string& bytes, const Bios& k, Mod m) {
    out.push_back({bytes, std::string(modName(m)) + k.name, {0, expectedScan(k, m)}});
}

std::vector<Form> allForms() {
    std::vector<Form> out;
    const std::string esc = "\x1b";

    // "CSI n ~" keys: plain, with an xterm parameter, and rxvt's ^ (Ctrl), $ (Shift) and
    // @ (Ctrl+Shift) finals; ESC ESC in front is rxvt's Alt.
    const struct {
        int n;
        Bios key;
    } tilde[] = {{1, Home},     {7, Home},   {4, End},    {8, End},  {5, PageUp},
                 {6, PageDown}, {2, Insert}, {3, Delete}, {11, F1},  {12, F2},
                 {13, F3},      {14, F4},    {15, F5},    {17, F6},  {18, F7},
                 {19, F8},      {20, F9},    {21, F10},   {23, F11}, {24, F12}};
    for (const auto& t : tilde) {
        const std::string n = std::to_string(t.n);
        add(out, esc + "[" + n + "~", t.key, Mod::None);
        for (const auto& p : Params) {
            add(out, esc + "[" + n + ";" + std::to_string(p.value) + "~", t.key, p.mod);
        }
        add(out, esc + "[" + n + "^", t.key, Mod::Ctrl);
        add(out, esc + "[" + n + "$", t.key, Mod::Shift);
        add(out, esc + "[" + n + "@", t.key, Mod::Ctrl);
        add(out, esc + esc + "[" + n + "~", t.key, Mod::Alt);
    }
    // F13 to F20 of the Linux console and rxvt: Shift+F3 to Shift+F10.
    const struct {
        int n;
        Bios key;
    } shifted[] = {{25, F3}, {26, F4}, {28, F5}, {29, F6}, {31, F7}, {32, F8}, {33, F9}, {34, F10}};
    for (const auto& s : shifted) {
        add(out, esc + "[" + std::to_string(s.n) + "~", s.key, Mod::Shift);
    }

    // Letter-final keys: CSI x, CSI 1;m x, the old CSI m x, SS3 x and SS3 m x.
    const struct {
        char final;
        Bios key;
    } letters[] = {{'A', Up},  {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
                   {'F', End}, {'P', F1},   {'Q', F2},    {'R', F3},   {'S', F4}};
    for (const auto& l : letters) {
        const std::string f(1, l.final);
        add(out, esc + "[" + f, l.key, Mod::None);
        add(out, esc + "O" + f, l.key, Mod::None);
        add(out, esc + esc + "[" + f, l.key, Mod::Alt);
        add(out, esc + esc + "O" + f, l.key, Mod::Alt);
        for (const auto& p : Params) {
            const std::string v = std::to_string(p.value);
            add(out, esc + "[1;" + v + f, l.key, p.mod);
            add(out, esc + "[" + v + f, l.key, p.mod);
            add(out, esc + "O" + v + f, l.key, p.mod);
        }
        add(out, esc + "[1;1" + f, l.key, Mod::None);
    }
    // rxvt: Shift+arrows as CSI a-d, Ctrl+arrows as SS3 a-d.
    const Bios rxvtArrows[] = {Up, Down, Right, Left};
    for (int k = 0; k < 4; ++k) {
        const std::string f(1, static_cast<char>('a' + k));
        add(out, esc + "[" + f, rxvtArrows[k], Mod::Shift);
        add(out, esc + "O" + f, rxvtArrows[k], Mod::Ctrl);
    }
    // The Linux console's F1 to F5.
    const Bios consoleKeys[] = {F1, F2, F3, F4, F5};
    for (int k = 0; k < 5; ++k) {
        add(out, esc + "[[" + std::string(1, static_cast<char>('A' + k)), consoleKeys[k],
            Mod::None);
    }

    // Keys with a character.
    out.push_back({esc + "[Z", "Shift+Tab", {0, 15}});
    out.push_back({"\t", "Tab", {9}});
    out.push_back({"\x7f", "Backspace", {8}});
    out.push_back({"\x08", "Backspace (Ctrl+H)", {8}});
    out.push_back({"\r", "Enter", {13}});
    out.push_back({"\n", "Enter (line feed)", {13}});
    out.push_back({esc + "OM", "Enter (keypad)", {13}});
    out.push_back({esc, "Esc", {27}});
    // Alt+letter, Alt+digit, Alt+- and Alt+= (Meta sends ESC first).
    out.push_back({esc + "x", "Alt+X", {0, 45}});
    out.push_back({esc + "X", "Alt+X (Shift held)", {0, 45}});
    out.push_back({esc + "a", "Alt+A", {0, 30}});
    out.push_back({esc + "m", "Alt+M", {0, 50}});
    out.push_back({esc + "1", "Alt+1", {0, 120}});
    out.push_back({esc + "9", "Alt+9", {0, 128}});
    out.push_back({esc + "0", "Alt+0", {0, 129}});
    out.push_back({esc + "-", "Alt+-", {0, 130}});
    out.push_back({esc + "=", "Alt+=", {0, 131}});
    out.push_back({esc + ".", "Alt+. (none on a PC)", {}});
    return out;
}

std::string codesText(const std::vector<int>& codes) {
    std::string out;
    for (int c : codes) {
        if (!out.empty()) {
            out += ',';
        }
        out += std::to_string(c);
    }
    return out.empty() ? "(nothing)" : out;
}

} // namespace

TEST(TerminalKeyTable, EveryFormGivesTheKeysBiosCodes) {
    for (const Form& f : allForms()) {
        EXPECT_EQ(codesText(decode({f.bytes})), codesText(f.codes))
            << f.key << " sent as " << show(f.bytes);
    }
}

TEST(TerminalKeyTable, AFormSplitAnywhereGivesTheSameCodes) {
    // The second part arrives 10 ms later, within the Esc timeout.
    for (const Form& f : allForms()) {
        for (std::size_t cut = 1; cut < f.bytes.size(); ++cut) {
            EXPECT_EQ(codesText(decode({f.bytes.substr(0, cut), f.bytes.substr(cut)})),
                      codesText(f.codes))
                << f.key << " sent as " << show(f.bytes) << " cut after byte " << cut;
        }
    }
}

TEST(TerminalKeyTable, FormsInARowKeepTheirOrder) {
    std::string bytes;
    std::vector<int> codes;
    for (const Form& f : allForms()) {
        if (f.bytes == "\x1b" || f.codes.empty()) {
            continue; // a lone Esc waits for its timeout; Alt+. gives nothing
        }
        bytes += f.bytes;
        codes.insert(codes.end(), f.codes.begin(), f.codes.end());
    }
    EXPECT_EQ(codesText(decode({bytes})), codesText(codes));
}

namespace {

// A browser key event: its key value and modifier bits (platform::browser).
struct BrowserKey {
    std::string key;
    unsigned modifiers;
};

std::string browserCodes(const BrowserKey& k) {
    const platform::KeyCodes codes = platform::browserKeyCodes(k.key, k.modifiers);
    std::vector<int> out;
    out.reserve(codes.count);
    for (int i = 0; i < codes.count; ++i) {
        out.push_back(codes.code.at(static_cast<std::size_t>(i)));
    }
    return codesText(out);
}

// The KeyboardEvent key value of a BIOS key: the arrows are ArrowUp and so on.
std::string browserName(const Bios& k) {
    const std::string name = k.name;
    return name == "Up" || name == "Down" || name == "Left" || name == "Right" ? "Arrow" + name
                                                                               : name;
}

} // namespace

// Each key without a character, alone and with each modifier, gives in the browser the codes
// the terminal decoder gives for the xterm form of the same key.
TEST(BrowserKeyTable, NamedKeysGiveTheTerminalsCodes) {
    namespace b = platform::browser;
    const struct {
        Bios key;
        std::string xterm; // CSI n ~ or CSI 1;m x, with %s for the modifier parameter
    } keys[] = {{F1, "[11;%s~"},    {F2, "[12;%s~"},    {F3, "[13;%s~"},    {F4, "[14;%s~"},
                {F5, "[15;%s~"},    {F6, "[17;%s~"},    {F7, "[18;%s~"},    {F8, "[19;%s~"},
                {F9, "[20;%s~"},    {F10, "[21;%s~"},   {F11, "[23;%s~"},   {F12, "[24;%s~"},
                {Home, "[1;%sH"},   {End, "[1;%sF"},    {PageUp, "[5;%s~"}, {PageDown, "[6;%s~"},
                {Insert, "[2;%s~"}, {Delete, "[3;%s~"}, {Up, "[1;%sA"},     {Down, "[1;%sB"},
                {Left, "[1;%sD"},   {Right, "[1;%sC"}};
    const struct {
        unsigned browser;
        const char* param;
    } mods[] = {{0, "1"},
                {b::Shift, "2"},
                {b::Alt, "3"},
                {b::Ctrl, "5"},
                {b::Ctrl | b::Shift, "6"},
                {b::Alt | b::Shift, "4"},
                {b::Ctrl | b::Alt, "7"},
                {b::Ctrl | b::Alt | b::Shift, "8"}};
    for (const auto& k : keys) {
        for (const auto& m : mods) {
            std::string form = "\x1b" + k.xterm;
            form.replace(form.find("%s"), 2, m.param);
            EXPECT_EQ(browserCodes({browserName(k.key), m.browser}), codesText(decode({form})))
                << browserName(k.key) << " with modifiers " << m.browser << ", terminal "
                << show(form);
        }
        EXPECT_EQ(browserCodes({browserName(k.key), b::AltGraph}),
                  codesText({0, expectedScan(k.key, Mod::None)}))
            << browserName(k.key) << " with AltGr";
    }
}

// The keys with a character: each browser event against the terminal bytes of the same key,
// and the keys the browser keeps (Ctrl or Meta with a character, Ctrl+Tab), which give none.
TEST(BrowserKeyTable, KeysWithACharacterGiveTheTerminalsCodes) {
    namespace b = platform::browser;
    // Plain character pointers: GCC 12 at -O3 takes an array of this many std::string members
    // for one that may be destroyed uninitialised.
    const struct {
        struct {
            const char* key;
            unsigned modifiers;
        } event;
        const char* terminal; // the same key from a terminal; empty: no codes at all
    } cases[] = {
        {{"Enter", 0}, "\r"},
        {{"Enter", b::Shift}, "\r"},
        {{"Enter", b::Alt}, "\x1b\r"},
        {{"Backspace", 0}, "\x7f"},
        {{"Escape", 0}, "\x1b"},
        {{"Tab", 0}, "\t"},
        {{"Tab", b::Shift}, "\x1b[Z"},
        {{"Tab", b::Ctrl}, ""},
        {{"a", 0}, "a"},
        {{"A", b::Shift}, "A"},
        {{" ", 0}, " "},
        {{"x", b::Alt}, "\x1bx"},
        {{"X", b::Alt | b::Shift}, "\x1bX"},
        {{"5", b::Alt},
         "\x1b"
         "5"},
        {{"=", b::Alt}, "\x1b="},
        {{".", b::Alt}, "\x1b."},
        // Spanish letters and signs: code page 437 bytes, as the terminal turns UTF-8 back.
        {{"ñ", 0}, "ñ"},
        {{"Ñ", b::Shift}, "Ñ"},
        {{"¿", b::Shift}, "¿"},
        {{"¡", 0}, "¡"},
        {{"á", 0}, "á"},
        {{"ü", 0}, "ü"},
        // AltGr types its character, reported as AltGraph or as Ctrl and Alt together.
        {{"@", b::AltGraph}, "@"},
        {{"@", b::Ctrl | b::Alt}, "@"},
        {{"#", b::Ctrl | b::Alt | b::AltGraph}, "#"},
        // A character code page 437 lacks, and the glyphs of control bytes, give nothing.
        {{"€", b::AltGraph}, "€"},
        {{"☺", 0}, ""},
        {{"⌂", 0}, ""},
        // The browser's own: zoom, new tab, reload, the address bar, copy; Meta with anything.
        {{"=", b::Ctrl}, ""},
        {{"-", b::Ctrl}, ""},
        {{"0", b::Ctrl}, ""},
        {{"t", b::Ctrl}, ""},
        {{"r", b::Ctrl}, ""},
        {{"l", b::Ctrl}, ""},
        {{"c", b::Ctrl}, ""},
        {{" ", b::Ctrl}, ""},
        {{"a", b::Meta}, ""},
        {{"F1", b::Meta}, ""},
        {{"ArrowLeft", b::Meta}, ""},
        // Names of keys without a code: modifiers alone, a dead key, an IME's key.
        {{"Shift", b::Shift}, ""},
        {{"Control", b::Ctrl}, ""},
        {{"Dead", 0}, ""},
        {{"Process", 0}, ""},
        {{"Unidentified", 0}, ""},
        {{"", 0}, ""},
        {{"ab", 0}, ""},
        {{"\xff", 0}, ""},
    };
    for (const auto& c : cases) {
        const std::string terminal = c.terminal;
        EXPECT_EQ(browserCodes({c.event.key, c.event.modifiers}),
                  codesText(terminal.empty() ? std::vector<int>{} : decode({terminal})))
            << "\"" << c.event.key << "\" with modifiers " << c.event.modifiers;
    }
}
