// What the page and the module agree on, as the module's C++ has it (platform/browser_keys.hpp,
// platform/web/abi.hpp). The test WebAbi.ThePageAgreesWithTheModule reads this file and
// compares each value with the C++ one.

// The modifier bits of a key event (platform::browser).
export const Modifier = Object.freeze({ Shift: 1, Ctrl: 2, Alt: 4, AltGraph: 8, Meta: 16 });

// Bytes of the key value the page writes at sx_key_text() at most.
export const KeyTextSize = 32;

// The fields of PageTime, in their order, 32 bits each (sx_local_time).
export const PageTimeFields = Object.freeze([
  'year', 'month', 'day', 'dayOfWeek', 'hours', 'minutes', 'seconds', 'hundredths',
  'milliseconds',
]);

// The 32-bit numbers of a mouse report (sx_mouse): x, y, buttons.
export const MouseReportInts = 3;
