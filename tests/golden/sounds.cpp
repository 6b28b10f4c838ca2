/*
 * Builds the table of sound checks for both programs. Each entry splits its key script in two: the
 * keys that bring the program to the situation, and the keys whose tones are compared. The split
 * point is stored as a key count, so tones from the lead-up stay out of the reference.
 */
#include "cases.hpp"

namespace golden {

namespace {

// The count of the keys in before is the zero-based number of the first key in during, so
// recording starts at the wait for that key. For asm/about_ok, before holds one key and the count
// is 1, the Enter. An empty before gives 0. The script is a copy, so a shared prefix can serve
// several cases unchanged.
SoundCase sound(const std::string& name, const std::string& description, Program program,
                const KeyScript& before, const KeyScript& during, StopAt stop = nextKey()) {
    return {"sounds/" + name, description,    program, KeyScript(before).append(during),
            keyCount(before), std::move(stop)};
}

} // namespace

std::vector<SoundCase> programSounds() {
    const Program Asm = Program::Assembler;
    const Program Calc = Program::Calculator;
    // Answering n starts with sounds off; the case with sounds on answers s instead.
    const KeyScript asmStarted = KeyScript().key('n').enter();
    const KeyScript calcStarted = KeyScript().enter();
    // Ends after the last flag digit, without an Enter; each case adds the keys it needs.
    const KeyScript calcFlags = KeyScript(calcStarted).text("18").enter().text("110100");
    return {
        sound("asm/about_ok", "the About box confirmed with Enter", Asm, KeyScript().key('n'),
              KeyScript().enter()),
        sound("asm/error_window_siren", "an error window (FOO), sounds off: the siren only", Asm,
              asmStarted, KeyScript().text("FOO").enter()),
        sound("asm/automaton_sounds_on", "the automaton's tones on LDA #FFF with sounds on", Asm,
              KeyScript().key('s').enter(), KeyScript().text("LDA #FFF").enter()),
        sound("asm/automaton_sounds_off", "the automaton on LDA #FFF with sounds off: silent", Asm,
              asmStarted, KeyScript().text("LDA #FFF").enter()),
        sound("asm/esc_flash", "Esc in the empty line: the Esc button's tone", Asm, asmStarted,
              KeyScript().esc(), runEnd()),
        sound("calc/about_ok", "the About box confirmed with Enter", Calc, KeyScript(),
              KeyScript().enter()),
        sound("calc/enter_flash", "Enter on the empty opcode field: the ENTER box's tone", Calc,
              calcStarted, KeyScript().enter()),
        sound("calc/esc_flash", "Esc in the opcode field: the Esc button's tone", Calc, calcStarted,
              KeyScript().esc(), runEnd()),
        // The third spinner of the run draws eight passes (the first two draw none).
        sound("calc/analyzing", "address 6010 entered: the spinner's tones, then the ENTER box",
              Calc, KeyScript(calcFlags).enter().enter(), KeyScript().text("6010").enter()),
        sound("calc/error_window_siren", "address 5FFF on the base-relative path: the siren", Calc,
              calcFlags, KeyScript().text("5FFF").enter()),
        sound("calc/base_register_note", "the note on register B closed with Enter", Calc,
              KeyScript(calcFlags).text("5FFF").enter().f1(), KeyScript().enter()),
    };
}

} // namespace golden
