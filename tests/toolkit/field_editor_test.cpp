/*
 * Drives toolkit::editField with scripted keys on a simulated machine and checks what comes back:
 * the text, the flags, the cursor and the drawn cells. The edit helper loads the script, runs one
 * of the two editor overloads and returns an Outcome, so a script has to contain a key that ends
 * the edit. One table covers the keys and their results; further tests look at the width limit,
 * the cursor shape, the colours and the word functions. The word-move test needs no machine, since
 * it works on a string and a position.
 */
#include "toolkit/field_editor.hpp"
#include "toolkit/screen.hpp"

#include "platform/cp437.hpp"
#include "support/machine_fixture.hpp"

#include <string>

using platform::KeyScript;
using platform::operator""_cp;
using testsupport::colourIs;
using testsupport::MachineTest;
using testsupport::textIs;

using toolkit::Colour;

namespace {

constexpr int FieldColumn = 10;
constexpr int FieldRow = 5;

// Picks the overload of editField: Calculator passes the back flag as well, Assembler uses the
// shorter call. The table shows that their keys differ too: Tab leaves the calculator's field but
// is typed as a character into the assembler's.
enum class Kind { Calculator, Assembler };

// What one edit left behind, gathered from the arguments that editField writes to.
struct Outcome {
    std::string text;
    bool accepted = false;
    bool help = false;
    bool back = false;
};

class FieldEditor : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The toolkit's state is global and would otherwise carry over from the test before.
        toolkit::resetState();
    }

    // The text comes in by value, so the editor changes a private copy and the start string of the
    // table row stays as it was.
    Outcome edit(Kind kind, int maxLen, bool keep, std::string text, const KeyScript& keys) {
        m.setScript(keys);
        Outcome out;
        // Flags start with the opposite of what the editor sets, so a flag left alone shows.
        out.accepted = out.help = out.back = true;
        if (kind == Kind::Calculator) {
            toolkit::editField(FieldColumn, FieldRow, Colour::White, Colour::Magenta, text, maxLen,
                               keep, out.accepted, out.help, out.back);
        } else {
            // This overload has no back argument. Without the reset, the true from above would
            // reach the comparison with the table, where the assembler rows expect false.
            out.back = false;
            toolkit::editField(FieldColumn, FieldRow, Colour::White, Colour::Blue, text, maxLen,
                               keep, out.accepted, out.help);
        }
        out.text = text;
        return out;
    }
};

// The column the cursor stands at for a position of the field.
constexpr int at(int pos) {
    // Positions count from 1, so position 1 is the field's own column and at(5) is 10 + 5 - 1 =
    // 14, the cell just past a field of width 4.
    return FieldColumn + pos - 1;
}

} // namespace

TEST_F(FieldEditor, KeyScriptsGiveTextFlagsAndCursor) {
    using K = KeyScript;
    // One row is one complete edit. In "insert drops the last", ABC is typed into four cells, Home
    // and X give XABC, and Y pushes the C out, which leaves XYAB with End one past the last cell.
    struct Case {
        const char* name;
        Kind kind;
        // Passed on as it is, since the editor does the limiting: 0 and -5 both leave room for one
        // character, so typing AB gives A.
        int maxLen;
        // False starts from an empty field whatever start holds: "enter on empty" passes OLD and
        // gets an empty text back. True edits the given text, with the cursor on its first cell.
        bool keep;
        std::string start;
        // An edit starts in insert mode. In "backspace and delete" two Lefts after ABCD reach the
        // C; Backspace removes the B before it and Delete the C itself, which leaves AD with the
        // cursor on position 2.
        KeyScript keys;
        // Leaving by Esc, F1, the assembler's semicolon or the calculator's Tab gives an empty
        // text, even where AB was typed or kept.
        std::string text;
        // Enter sets accepted, and the calculator's Tab sets back. Because an accepted assembler
        // edit also has help true, a request for help is recognised by help being true while
        // accepted is false.
        bool accepted, help, back;
        // The cursor as the editor leaves it, not derived from the trimmed text: "A B" and two
        // more blanks end at position 6 although three characters come back. For the word moves
        // this is the real result, as the text does not change: Ctrl+Right goes from the L at 1 to
        // the B at 5, and a second one stays there.
        int cursorColumn;
        const char* field; // the field as drawn at the end, nullptr: not checked
    } cases[] = {
        // Insert mode drops the last cell's character when the field is full.
        {"insert at home", Kind::Assembler, 4, false, "",
         K().text("ABC").home().text("X").end().enter(), "XABC", true, true, false, at(5), "XABC"},
        {"insert drops the last", Kind::Assembler, 4, false, "",
         K().text("ABC").home().text("XY").end().enter(), "XYAB", true, true, false, at(5), "XYAB"},
        {"overwrite", Kind::Assembler, 4, false, "",
         K().insert().text("ABC").home().text("X").end().enter(), "XBC", true, true, false, at(4),
         "XBC "},
        {"overwrite extends the text", Kind::Calculator, 4, false, "",
         K().insert().text("AB").home().right().text("xyz").enter(), "Axyz", true, false, false,
         at(5), "Axyz"},
        // Enter trims trailing blanks; the assembler keeps help true, the calculator does not.
        {"enter asm", Kind::Assembler, 15, false, "", K().text("LDA").enter(), "LDA", true, true,
         false, at(4), "LDA            "},
        {"enter calc", Kind::Calculator, 15, false, "", K().text("LDA").enter(), "LDA", true, false,
         false, at(4), nullptr},
        {"enter on empty", Kind::Calculator, 2, false, "OLD", K().enter(), "", true, false, false,
         at(1), "  "},
        {"enter keeps inner blanks", Kind::Assembler, 10, false, "", K().text("A B  ").enter(),
         "A B", true, true, false, at(6), nullptr},
        // The exits without input.
        {"esc", Kind::Calculator, 4, false, "", K().text("AB").esc(), "", false, false, false,
         at(3), "AB  "},
        {"esc asm", Kind::Assembler, 4, true, "AB", K().esc(), "", false, false, false, at(1),
         nullptr},
        {"f1", Kind::Calculator, 4, false, "", K().text("AB").f1(), "", false, true, false, at(3),
         nullptr},
        {"semicolon", Kind::Assembler, 4, false, "", K().text("AB;"), "", false, true, false, at(3),
         "AB  "},
        {"tab calc", Kind::Calculator, 4, false, "", K().text("AB").tab(), "", false, false, true,
         at(3), nullptr},
        {"tab asm", Kind::Assembler, 4, false, "", K().text("A").tab().text("B").enter(), "A\tB",
         true, true, false, at(4), nullptr},
        // Word moves in "LDA BUFFER" (filled 10).
        {"ctrl+right to next word", Kind::Assembler, 15, true, "LDA BUFFER",
         K().ctrlRight().enter(), "LDA BUFFER", true, true, false, at(5), nullptr},
        {"ctrl+right in last word", Kind::Assembler, 15, true, "LDA BUFFER",
         K().ctrlRight().ctrlRight().enter(), "LDA BUFFER", true, true, false, at(5), nullptr},
        {"ctrl+left from inside a word", Kind::Assembler, 15, true, "LDA BUFFER",
         K().end().left().left().left().ctrlLeft().enter(), "LDA BUFFER", true, true, false, at(1),
         nullptr},
        {"ctrl+left after the text", Kind::Assembler, 15, true, "LDA BUFFER",
         K().end().ctrlLeft().enter(), "LDA BUFFER", true, true, false, at(5), nullptr},
        {"ctrl+left past separators", Kind::Assembler, 15, true, "A,,BC D",
         K().end().ctrlLeft().ctrlLeft().enter(), "A,,BC D", true, true, false, at(4), nullptr},
        {"ctrl+right over accented letters", Kind::Assembler, 15, true, "AÑOé ó.X"_cp,
         K().ctrlRight().ctrlRight().enter(), "AÑOé ó.X"_cp, true, true, false, at(8), nullptr},
        // Cursor moves keep to the text.
        {"right stops after the text", Kind::Assembler, 6, false, "",
         K().text("AB").right().right().text("C").home().end().enter(), "ABC", true, true, false,
         at(4), nullptr},
        {"right stops at the last cell", Kind::Assembler, 3, true, "ABC",
         K().right().right().right().right().enter(), "ABC", true, true, false, at(3), nullptr},
        {"left stops at the first cell", Kind::Assembler, 5, false, "",
         K().text("A").left().left().text("B").enter(), "BA", true, true, false, at(2), nullptr},
        {"backspace and delete", Kind::Assembler, 6, false, "",
         K().text("ABCD").left().left().backspace().del().enter(), "AD", true, true, false, at(2),
         "AD    "},
        {"backspace at the start, delete after the text", Kind::Assembler, 6, false, "",
         K().backspace().text("AB").del().end().enter(), "AB", true, true, false, at(3), nullptr},
        {"characters after the last cell are ignored", Kind::Assembler, 3, false, "",
         K().text("ABCDE").enter(), "ABC", true, true, false, at(4), "ABC"},
        {"control codes are characters", Kind::Assembler, 4, false, "",
         K().key(3).text("A").enter(),
         "\x03"
         "A",
         true, true, false, at(3), nullptr},
        {"unknown extended keys are ignored", Kind::Calculator, 4, false, "",
         K().text("A").extended(platform::scan::F2).text("B").enter(), "AB", true, false, false,
         at(3), nullptr},
        // keep: trailing blanks go, a text longer than the field stays whole.
        {"keep trims and pads", Kind::Assembler, 5, true, "AB  ", K().end().text("C").enter(),
         "ABC", true, true, false, at(4), "ABC  "},
        {"keep a longer text", Kind::Assembler, 3, true, "ABCDE", K().enter(), "ABCDE", true, true,
         false, at(1), nullptr},
        // Widths outside 1..255 are clamped.
        {"width 0 acts as 1", Kind::Assembler, 0, false, "", K().text("AB").enter(), "A", true,
         true, false, at(2), "A"},
        {"width -5 acts as 1", Kind::Calculator, -5, false, "", K().insert().text("AB").enter(),
         "A", true, false, false, at(2), nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = edit(c.kind, c.maxLen, c.keep, c.start, c.keys);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.accepted, c.accepted);
        EXPECT_EQ(out.help, c.help);
        EXPECT_EQ(out.back, c.back);
        EXPECT_EQ(m.cursorColumn(), c.cursorColumn);
        EXPECT_EQ(m.cursorRow(), FieldRow);
        // A key left over would mean that the edit ended before the script's closing key.
        EXPECT_EQ(m.keysLeft(), 0U);
        if (c.field != nullptr) {
            EXPECT_TRUE(textIs(screen(), FieldColumn, FieldRow, c.field));
        }
    }
}

// The width is limited to 255, so the last 45 of the 300 typed characters are dropped. From column
// 10 such a field would pass the right edge of the 80-column screen; editing then goes on without
// drawing, and the field's first cell stays blank.
TEST_F(FieldEditor, WidthAbove255IsClampedAndTooWideFieldsAreNotDrawn) {
    const Outcome out =
        edit(Kind::Assembler, 300, false, "", KeyScript().text(std::string(300, 'x')).enter());
    EXPECT_EQ(out.text, std::string(255, 'x'));
    EXPECT_TRUE(textIs(screen(), FieldColumn, FieldRow, " "));
}

TEST_F(FieldEditor, CursorShapeFollowsTheModeAndEscRestoresTheNormalOne) {
    edit(Kind::Calculator, 4, false, "", KeyScript().insert().text("A").enter());
    EXPECT_EQ(m.cursorStart(), 0); // block: the edit ended in overwrite mode
    EXPECT_EQ(m.cursorEnd(), 7);
    // Two presses lead back to insert mode, hence the thin cursor.
    edit(Kind::Calculator, 4, false, "", KeyScript().insert().insert().enter());
    EXPECT_EQ(m.cursorStart(), 6);
    edit(Kind::Calculator, 4, false, "", KeyScript().insert().esc());
    EXPECT_EQ(m.cursorStart(), 6);
    EXPECT_EQ(m.cursorEnd(), 7);
    // The set-up starts in insert mode whatever the previous edit left.
    edit(Kind::Calculator, 4, false, "", KeyScript().insert().f1());
    EXPECT_EQ(m.cursorStart(), 0);
    // The F1 exit above ended in overwrite mode. CAB, where overwriting would give CB, shows that
    // this C was inserted.
    edit(Kind::Assembler, 4, false, "", KeyScript().text("AB").home().text("C").enter());
    EXPECT_EQ(m.cursorStart(), 6);
    EXPECT_TRUE(textIs(screen(), FieldColumn, FieldRow, "CAB "));
}

TEST_F(FieldEditor, FieldIsDrawnInItsColours) {
    edit(Kind::Calculator, 2, false, "", KeyScript().text("1").enter());
    EXPECT_TRUE(textIs(screen(), FieldColumn, FieldRow, "1 "));
    // Both cells are white (15) on magenta (5), including the blank that pads the text.
    EXPECT_TRUE(colourIs(screen(), FieldColumn, FieldRow, 2, 15, 5));
    EXPECT_TRUE(textIs(screen(), FieldColumn + 2, FieldRow, " ")); // nothing beyond the width
    EXPECT_EQ(testsupport::attrAt(screen(), FieldColumn + 2, FieldRow), 0x07);
}

// The rejected codes include direct neighbours of accepted ones, such as 0x2F and 0x3A around the
// digits or 0x81 and 0x83 around 0x82, so a range that is one too wide would show.
TEST_F(FieldEditor, WordCharacters) {
    const std::string words = "09AZaz"_cp;
    for (char c : words) {
        EXPECT_TRUE(toolkit::isWordChar(static_cast<unsigned char>(c))) << c;
    }
    // Held as unsigned so that a failure prints the hexadecimal code and not a raw character.
    for (unsigned c :
         {0x82U, 0x90U, 0xA0U, 0xA1U, 0xA2U, 0xA3U, 0xA4U, 0xA5U, 0xB5U, 0xD6U, 0xE0U, 0xE9U}) {
        EXPECT_TRUE(toolkit::isWordChar(static_cast<unsigned char>(c))) << std::hex << c;
    }
    for (unsigned c : {0x20U, 0x2CU, 0x2FU, 0x3AU, 0x40U, 0x5BU, 0x60U, 0x7BU, 0x00U, 0x09U, 0x81U,
                       0x83U, 0x8FU, 0x91U, 0xA6U, 0xB4U, 0xB6U, 0xE1U, 0xFFU}) {
        EXPECT_FALSE(toolkit::isWordChar(static_cast<unsigned char>(c))) << std::hex << c;
    }
}

// The right move stays where it is when no further word begins within the filled part. The left
// move goes to the word before the one pos is in: from 8, inside BUFFER, it lands on 1 and not on
// 5. From 11, behind the text, BUFFER itself is the word before, so it lands on 5.
TEST(WordMoves, FromTheirDefinition) {
    struct Case {
        const char* text;
        // The right move takes filled as its limit: in "A  B" with filled 2 it does not go on to
        // the B at 4. The left move does not need it.
        int pos, filled;
        int right, left;
    } cases[] = {
        {"LDA BUFFER", 1, 10, 5, 1},   // left: no separator at or before 1
        {"LDA BUFFER", 4, 10, 5, 1},   // on the separator
        {"LDA BUFFER", 8, 10, 8, 1},   // inside the last word
        {"LDA BUFFER", 11, 10, 11, 5}, // after the text
        {"  AB", 1, 4, 3, 1},          // leading blanks, no word before them
        {"A  B", 3, 2, 3, 1},          // right: pos beyond filled
        {"A  BC", 2, 5, 4, 1},         {"X1 Y2 Z3", 7, 8, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.pos));
        int pos = c.pos;
        toolkit::wordRight(c.text, pos, c.filled);
        EXPECT_EQ(pos, c.right);
        // wordRight has moved pos, so the left move has to start from the row's position again.
        pos = c.pos;
        toolkit::wordLeft(c.text, pos);
        EXPECT_EQ(pos, c.left);
    }
}
