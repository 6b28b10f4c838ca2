/*
 * Plays one scripted session with each program and collects its figures on the way. After a key
 * that changes the screen, the script waits for the expected text before it goes on, so later keys
 * reach the window they are meant for. A failed step returns the result gathered so far and leaves
 * the remaining fields at their defaults. Idle use is measured first, before the paste and the
 * typing, and peak memory last, just before Esc ends the program.
 */
#include "bench/figures.hpp"
#include "bench/procfs.hpp"

namespace bench {

namespace {

namespace keys = testsupport::keys;

// The title alone is not enough: the 15 input cells must be blank too, so a window still holding
// an earlier line does not count as ready.
bool capturing(const Session& s) {
    return s.screen().text(33, 9, 19) == " Módulo de Captura " &&
           s.screen().text(41, 13, 15) == std::string(15, ' ');
}

// End, then Backspace until the field is empty again.
bool emptyField(Session& s, int firstColumn, int length, int row) {
    // Backspace deletes to the left, and the paste check leaves the cursor near the start of the
    // field, so without End the text to its right would remain.
    s.type(keys::End);
    for (int k = 0; k < length; ++k) {
        s.type(keys::Backspace);
    }
    return s.waitFor(
        [&] { return s.screen().text(firstColumn, row, length) == std::string(length, ' '); },
        5'000);
}

bool startCalculator(Session& c, const Config& cfg) {
    if (!check(c.waitForText(26, 8, "Brevanto", 10'000), "sxcalc: no About box", &c)) {
        return false;
    }
    c.type(keys::Enter);
    // Waits for the box's text to go, since sending Enter does not show that the program has
    // handled it.
    if (!check(c.waitFor([&] { return c.screen().text(26, 8, 8) != "Brevanto"; }, 5'000),
               "sxcalc: Enter did not close the About box", &c)) {
        return false;
    }
    // Lets output left over from closing the box arrive before the idle measurement starts.
    c.idle(cfg.settleMs);
    return true;
}

} // namespace

AsmRun runAssembler(const Config& cfg, const Launch& launch) {
    AsmRun r;
    Session s({cfg.asmBinary}, launch, "sxasm");
    if (!check(s.waitForText(30, 15, " Activamos Sonidos?  [S/N]", 10'000),
               "sxasm: no sound question", &s)) {
        return r;
    }
    s.type("n");
    if (!check(s.waitForText(22, 8, "Quelmar", 5'000), "sxasm: no About box", &s)) {
        return r;
    }
    s.type(keys::Enter);
    if (!check(s.waitFor([&] { return capturing(s); }, 5'000), "sxasm: no capture window", &s)) {
        return r;
    }
    s.idle(cfg.settleMs);
    progress("sxasm: idle " + std::to_string(cfg.idleMs / 1000) + " s...");
    r.idle = measureIdle(s, cfg.idleMs, cfg.all);

    // A paste into the capture field: the first 15 letters fill it, the editor ignores the
    // rest; a Z typed at its start after them tells that all of it was read.
    progress("sxasm: a paste of " + std::to_string(cfg.floodBytes) + " bytes...");
    r.flood = measureFlood(s, cfg.floodBytes, std::string(keys::Home) + "Z", U'Z', 41, 13);
    // The field has to be blank again here, or the pasted letters would still fill it when the
    // echo keys are typed.
    if (!r.flood.ok ||
        !check(emptyField(s, 41, 15, 13), "sxasm: the field did not empty after the paste", &s)) {
        return r;
    }

    progress("sxasm: " + std::to_string(cfg.keys) + " keys...");
    r.latencies = measureEcho(s, cfg.keys);
    // A short list means some key's echo was not measured, so the script stops rather than type
    // into an unknown state.
    if (static_cast<int>(r.latencies.size()) != cfg.keys) {
        return r;
    }

    // One line assembled.
    s.type("LDA #FFF\r");
    // In SIC/XE, LDA is opcode 00; immediate addressing sets only the i bit, giving 01, then come
    // the flag digit 0 and the displacement FFF.
    if (!check(s.waitForText(47, 19, "010FFF", 30'000), "sxasm: LDA #FFF gave no 010FFF", &s) ||
        !check(s.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA", 5'000),
               "sxasm: no question to go on", &s)) {
        return r;
    }
    s.type("s");
    if (!check(s.waitFor([&] { return capturing(s); }, 5'000), "sxasm: no capture window", &s)) {
        return r;
    }

    r.pageTurn = measurePageTurn(s, cfg.all);
    if (!r.pageTurn.ok) {
        return r;
    }
    // This Esc only leaves the help. The capture window must be back before the second Esc, which
    // ends the run from there.
    s.type(keys::Esc);
    if (!check(s.waitFor([&] { return capturing(s); }, 5'000), "sxasm: Esc left no help", &s)) {
        return r;
    }

    // VmHWM is the peak resident size, so reading it this late covers the whole script. It must
    // come before the exit, as a finished process no longer reports it.
    if (const auto hwm = statusKb(s.program(), "VmHWM")) {
        r.hwmKb = *hwm;
    }
    // A missing value is recorded as a failure but does not return, so the exit is still checked.
    check(r.hwmKb > 0, "sxasm: no VmHWM");
    s.type(keys::Esc);
    const auto end = s.term().waitExit(10'000);
    check(end.exited && end.code == 0, "sxasm: Esc did not end the run", &s);
    return r;
}

CalcRun runCalculator(const Config& cfg, const Launch& launch) {
    CalcRun r;
    Session c({cfg.calcBinary}, launch, "sxcalc");
    if (!startCalculator(c, cfg)) {
        return r;
    }
    progress("sxcalc: idle " + std::to_string(cfg.idleMs / 1000) + " s...");
    r.idle = measureIdle(c, cfg.idleMs, cfg.all);

    // The same into the opcode field, two cells long.
    progress("sxcalc: a paste of " + std::to_string(cfg.floodBytes) + " bytes...");
    // The Z is expected at column 12, row 4, the first cell of the opcode field, because Home
    // precedes it.
    r.flood = measureFlood(c, cfg.floodBytes, std::string(keys::Home) + "Z", U'Z', 12, 4);
    if (!r.flood.ok ||
        !check(emptyField(c, 12, 2, 4), "sxcalc: the field did not empty after the paste", &c)) {
        return r;
    }

    // The typical calculation.
    c.type("18");
    c.type(keys::Enter);
    if (!check(c.waitForText(5, 18, "0001", 5'000), "sxcalc: opcode 18 not taken", &c)) {
        return r;
    }
    // No Enter follows the flags, unlike the opcode and the address; the wait for the last four,
    // 0010, shows that they were taken before the address is typed.
    c.type("110010");
    if (!check(c.waitForText(25, 18, "0010", 10'000), "sxcalc: flags not taken", &c)) {
        return r;
    }
    c.type("3010");
    c.type(keys::Enter);
    // Opcode 18 plus the n and i bits (3) gives 1B, the other flags 0010 give the digit 2, and 010
    // fills the last three digits.
    if (!check(c.waitForText(47, 19, "1B2010", 5'000), "sxcalc: no object code 1B2010", &c) ||
        !check(c.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA", 5'000),
               "sxcalc: no question to go on", &c)) {
        return r;
    }
    c.type("S");
    if (!check(c.waitFor([&] { return c.screen().text(47, 19, 6) == "      "; }, 5'000),
               "sxcalc: S gave no clean form", &c)) {
        return r;
    }

    progress("sxcalc: " + std::to_string(cfg.sirenRuns) + " error window(s) unloaded, " +
             std::to_string(cfg.sirenRuns) + " with every core busy...");
    for (int i = 0; i < cfg.sirenRuns; ++i) {
        // The result is stored before its check, so a failed window stays as the last element and
        // readers must test ok.
        r.unloaded.push_back(errorWindow(c, cfg.all));
        if (!r.unloaded.back().ok) {
            return r;
        }
    }
    {
        // The block limits the load's lifetime: it is destroyed before the pause and the memory
        // reading below, and also on the early return.
        CpuLoad load(onlineCpus());
        r.loadProcesses = load.size();
        c.idle(300); // the load spreads over the cores
        for (int i = 0; i < cfg.sirenRuns; ++i) {
            r.loaded.push_back(errorWindow(c, cfg.all));
            if (!r.loaded.back().ok) {
                return r;
            }
        }
    }
    c.idle(300);

    if (const auto hwm = statusKb(c.program(), "VmHWM")) {
        r.hwmKb = *hwm;
    }
    check(r.hwmKb > 0, "sxcalc: no VmHWM");
    c.type(keys::Esc);
    const auto end = c.term().waitExit(10'000);
    check(end.exited && end.code == 0, "sxcalc: Esc did not end the run", &c);
    return r;
}

} // namespace bench
