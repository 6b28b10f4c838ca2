// A seeded random sweep of assembler lines and calculator entries: every object code either
// program shows is read as a SIC/XE machine reads it (objectcode::readObjectCode, written
// from the definitions) and must carry the opcode and the bits typed and reach the target
// address that the line or the entry means. Addresses out of a relative path's reach, and
// format-3 addresses past FFFH, must be refused instead.
#include "objectcode/runs.hpp"
#include "objectcode/sicxe_reading.hpp"

#include "model/tables.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using platform::KeyScript;

namespace {

constexpr int Batches = 12;
constexpr int EntriesPerBatch = 50;

// One entry and what the definitions say of it.
struct Expected {
    std::string typed; // for the failure message
    bool refused = false;
    int opcode = 0;
    std::string flags;       // n i x b p e of the object code
    std::int64_t target = 0; // what was typed means
};

std::string hexText(std::int64_t value) {
    const char* const digits = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % 16]);
        value /= 16;
    } while (value > 0);
    return out;
}

int opcodeValue(std::string_view opcode) {
    return std::stoi(std::string(opcode), nullptr, 16);
}

std::vector<const model::Instruction*> format34() {
    std::vector<const model::Instruction*> out;
    for (const model::Instruction& instruction : model::InstructionSet) {
        if (instruction.format == model::Format::ThreeFour) {
            out.push_back(&instruction);
        }
    }
    return out;
}

class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // 0 to n - 1 (mt19937's sequence is fixed by the standard; the modulo keeps it so).
    std::int64_t below(std::int64_t n) {
        return static_cast<std::int64_t>(engine_() % static_cast<std::uint32_t>(n));
    }
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + below(high - low + 1);
    }
    bool oneIn(int n) { return below(n) == 0; }

  private:
    std::mt19937 engine_;
};

// Checks a result screen against the definitions; a description of the fault, or empty.
std::string fault(const platform::ScreenMemory& screen, const Expected& e) {
    const std::string code = objectcode::objectCodeShown(screen);
    if (e.refused) {
        if (objectcode::asksToContinue(screen) || code.size() > 3) {
            return "assembled as " + code + " though out of reach";
        }
        return {};
    }
    if (!objectcode::asksToContinue(screen)) {
        return "refused";
    }
    const auto reading = objectcode::readObjectCode(code);
    if (!reading) {
        return code + " is no format-3/4 instruction";
    }
    if (reading->opcode != e.opcode || reading->flags() != e.flags || reading->target != e.target) {
        return code + ": opcode " + hexText(reading->opcode) + ", flags " + reading->flags() +
               ", target " + hexText(reading->target) + "H; typed means opcode " +
               hexText(e.opcode) + ", flags " + e.flags + ", target " + hexText(e.target) + "H";
    }
    return {};
}

// An assembler line: any format-3/4 mnemonic, format 3 or 4, plain, immediate, indirect or
// indexed, an address in reach (one line in ten of format 3 past FFFH, which is refused).
Expected assemblerLine(Dice& dice, const std::vector<const model::Instruction*>& set) {
    const model::Instruction& in =
        *set[static_cast<std::size_t>(dice.below(static_cast<std::int64_t>(set.size())))];
    Expected e;
    e.opcode = opcodeValue(in.opcode);
    if (in.mnemonic == "RSUB" && dice.oneIn(3)) {
        e.typed = "RSUB";
        e.flags = "000000";
        e.target = 0;
        return e;
    }
    const bool format4 = dice.oneIn(2);
    enum { Plain, Immediate, Indirect, Indexed } mode = static_cast<decltype(Plain)>(dice.below(4));
    if (in.conditionalJump && (mode == Immediate || mode == Indirect)) {
        mode = Plain; // the assembler refuses # and @ with JEQ, JGT, JLT
    }
    e.refused = !format4 && dice.oneIn(10);
    std::string address;
    for (;;) {
        const std::int64_t value =
            e.refused ? dice.between(0x1000, 0xFFFF) : dice.between(0, format4 ? 0xC303 : 0xFFF);
        address = hexText(value);
        e.target = value + (mode == Indexed ? objectcode::RegisterX : 0);
        // A format-3 operand that spells a mnemonic (ADD) is no address to the assembler.
        const model::Instruction* named = model::findInstruction(address);
        if (format4 || named == nullptr || named->format != model::Format::ThreeFour) {
            break;
        }
    }
    const char n = mode == Indirect || (format4 && (mode == Plain || mode == Indexed)) ? '1' : '0';
    const char i = mode == Immediate || (format4 && (mode == Plain || mode == Indexed)) ? '1' : '0';
    e.flags = {n, i, mode == Indexed ? '1' : '0', '0', '0', format4 ? '1' : '0'};
    e.typed = (format4 ? "+" : "") + std::string(in.mnemonic) + " " +
              (mode == Immediate  ? "#"
               : mode == Indirect ? "@"
                                  : "") +
              address + (mode == Indexed ? ",X" : "");
    if (dice.oneIn(5)) {
        for (char& c : e.typed) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return e;
}

} // namespace

TEST(ObjectCodeSweep, AssemblerLinesReachWhatTheySay) {
    Dice dice(27);
    const auto set = format34();
    std::vector<std::string> faults;
    int assembled = 0;
    for (int batch = 0; batch < Batches; ++batch) {
        objectcode::AssemblerRun run;
        std::vector<Expected> lines;
        for (int k = 0; k < EntriesPerBatch; ++k) {
            lines.push_back(assemblerLine(dice, set));
            run.line(lines.back().typed).mark(std::to_string(k));
            run.keys(lines.back().refused ? KeyScript().enter() : KeyScript().key('s'));
        }
        run.keys(KeyScript().esc());
        const auto result = run.run();
        ASSERT_TRUE(result.exited) << "batch " << batch;
        for (int k = 0; k < EntriesPerBatch; ++k) {
            const std::string f =
                fault(run.at(std::to_string(k)), lines[static_cast<std::size_t>(k)]);
            if (!f.empty()) {
                faults.push_back(lines[static_cast<std::size_t>(k)].typed + ": " + f);
            }
            assembled += lines[static_cast<std::size_t>(k)].refused ? 0 : 1;
        }
    }
    EXPECT_GT(assembled, Batches * EntriesPerBatch / 2);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

namespace {

// A calculator entry: any format-3/4 opcode and a flag set that is an instruction of the
// machine; the address in reach, or (one relative entry in five) out of it, refused, and then
// one in reach.
struct Entry {
    std::string opcode;
    std::string flags;
    std::string address;
    std::string retry; // typed after the refusal
    Expected first;
    Expected second;
};

Entry calculatorEntry(Dice& dice, const std::vector<const model::Instruction*>& set) {
    const model::Instruction& in =
        *set[static_cast<std::size_t>(dice.below(static_cast<std::int64_t>(set.size())))];
    Entry out;
    out.opcode = std::string(in.opcode);
    // n i: the SIC form 00, or one of 01, 10, 11. x only with n = i (indexing does not combine
    // with immediate or indirect addressing).
    const std::int64_t ni = dice.below(4);
    const char n = (ni & 2) != 0 ? '1' : '0';
    const char i = (ni & 1) != 0 ? '1' : '0';
    const bool sic = ni == 0;
    const bool x = (sic || ni == 3) && dice.oneIn(2);
    // The SIC form has b = p = e = 0; otherwise direct format 3, format 4, base or PC.
    const std::int64_t kind = sic ? 0 : dice.below(4);
    const bool b = kind == 2;
    const bool p = kind == 3;
    const bool e = kind == 1;
    out.flags = {n, i, x ? '1' : '0', b ? '1' : '0', p ? '1' : '0', e ? '1' : '0'};
    std::int64_t low = 0;
    std::int64_t high = e ? 0xC303 : 0xFFF;
    const std::int64_t index = x ? objectcode::RegisterX : 0;
    if (b) {
        low = objectcode::RegisterB + index;
        high = low + 0xFFF;
    } else if (p) {
        low = objectcode::RegisterPc + index - 0x800;
        high = objectcode::RegisterPc + index + 0x7FF;
    }
    const bool relative = b || p;
    const auto expect = [&](std::int64_t value) {
        Expected ex;
        ex.opcode = opcodeValue(in.opcode);
        ex.flags = out.flags;
        // Relative: the typed address is the target. Direct: the field, plus (X) when indexed.
        ex.target = relative ? value : value + index;
        ex.typed = out.opcode + " / " + out.flags + " / " + hexText(value);
        return ex;
    };
    const std::int64_t good = dice.between(low, high);
    if (relative && dice.oneIn(5)) {
        const std::int64_t bad =
            dice.oneIn(2) ? dice.between(0, low - 1) : dice.between(high + 1, 0xFFFF);
        out.address = hexText(bad);
        out.first = expect(bad);
        out.first.refused = true;
        out.retry = hexText(good);
        out.second = expect(good);
    } else {
        out.address = hexText(good);
        out.first = expect(good);
    }
    return out;
}

} // namespace

TEST(ObjectCodeSweep, CalculatorEntriesReachWhatTheySay) {
    Dice dice(2027);
    const auto set = format34();
    std::vector<std::string> faults;
    int refused = 0;
    for (int batch = 0; batch < Batches; ++batch) {
        objectcode::CalculatorRun run;
        std::vector<Entry> entries;
        for (int k = 0; k < EntriesPerBatch; ++k) {
            entries.push_back(calculatorEntry(dice, set));
            const Entry& en = entries.back();
            run.text(en.opcode).keys(KeyScript().enter()).text(en.flags).text(en.address);
            run.keys(KeyScript().enter()).mark(std::to_string(k));
            if (!en.retry.empty()) {
                run.keys(KeyScript().enter()).text(en.retry).keys(KeyScript().enter());
                run.mark(std::to_string(k) + " again");
            }
            run.keys(KeyScript().key('s'));
        }
        run.keys(KeyScript().esc());
        const auto result = run.run();
        ASSERT_TRUE(result.exited) << "batch " << batch;
        for (int k = 0; k < EntriesPerBatch; ++k) {
            const Entry& en = entries[static_cast<std::size_t>(k)];
            std::string f = fault(run.at(std::to_string(k)), en.first);
            if (f.empty() && !en.retry.empty()) {
                ++refused;
                f = fault(run.at(std::to_string(k) + " again"), en.second);
            }
            if (!f.empty()) {
                faults.push_back(en.first.typed + ": " + f);
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}
