// Key codes as readKey delivers them: a key with a character gives its code, a key without
// one gives 0 and then its scan code. The programs compare a scan code like a character once
// upper-cased, so F1 and ';' are the same code (59), as are PageUp and 'I' (73), Left and 'K'
// (75), PageDown and 'Q' (81).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// The keys without a character that the backends know, in the order of NamedKeyTable.
enum class NamedKey : std::uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Up,
    Down,
    Left,
    Right,
};
inline constexpr std::size_t NamedKeyCount = 22;

// The DOS scan codes of a key without a character: alone, with Shift, with Ctrl, with Alt
// (0: DOS has none).
struct NamedKeyScans {
    std::uint8_t plain, shift, ctrl, alt;
};

inline constexpr std::array<NamedKeyScans, NamedKeyCount> NamedKeyTable = {{
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // PageUp
    {81, 81, 118, 161},   // PageDown
    {82, 82, 146, 162},   // Insert
    {83, 83, 147, 163},   // Delete
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
}};

constexpr const NamedKeyScans& scansOf(NamedKey k) {
    return NamedKeyTable[static_cast<std::size_t>(k)];
}

// The DOS scan codes of Alt with a character, by its ASCII code (Alt+letter in either case,
// Alt+digit, Alt+-, Alt+=); 0 where DOS has none.
inline constexpr std::array<std::uint8_t, 128> AltScanTable = [] {
    constexpr std::uint8_t Letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    std::array<std::uint8_t, 128> table{};
    for (int k = 0; k < 26; ++k) {
        table[static_cast<std::size_t>('a' + k)] = Letters[k];
        table[static_cast<std::size_t>('A' + k)] = Letters[k];
    }
    for (int k = 0; k < 9; ++k) {
        table[static_cast<std::size_t>('1' + k)] = static_cast<std::uint8_t>(120 + k);
    }
    table['0'] = 129;
    table['-'] = 130;
    table['='] = 131;
    return table;
}();

constexpr std::uint8_t altScanOf(std::uint8_t c) {
    return c < AltScanTable.size() ? AltScanTable[c] : 0;
}

// Codes of keys with a character.
namespace key {
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
} // namespace key

// Scan codes of keys without a character (the code that follows the 0).
namespace scan {
inline constexpr std::uint8_t F1 = scansOf(NamedKey::F1).plain, F2 = scansOf(NamedKey::F2).plain,
                              F10 = scansOf(NamedKey::F10).plain;
inline constexpr std::uint8_t Home = scansOf(NamedKey::Home).plain,
                              Up = scansOf(NamedKey::Up).plain,
                              PageUp = scansOf(NamedKey::PageUp).plain,
                              Left = scansOf(NamedKey::Left).plain,
                              Right = scansOf(NamedKey::Right).plain,
                              End = scansOf(NamedKey::End).plain,
                              Down = scansOf(NamedKey::Down).plain,
                              PageDown = scansOf(NamedKey::PageDown).plain,
                              Insert = scansOf(NamedKey::Insert).plain,
                              Delete = scansOf(NamedKey::Delete).plain;
inline constexpr std::uint8_t CtrlLeft = scansOf(NamedKey::Left).ctrl,
                              CtrlRight = scansOf(NamedKey::Right).ctrl;
// Shift+Tab (Tab is a key with a character, so it is not in the table).
inline constexpr std::uint8_t ShiftTab = 15;
} // namespace scan

} // namespace platform
