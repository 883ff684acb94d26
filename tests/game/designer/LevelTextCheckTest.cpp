// Findings on small level texts: each kind of finding at its line and
// column, the ones that only appear when a detail really changes the level,
// and the cells the checker reads back from the game's own reading.

#include <gtest/gtest.h>

#include "game/designer/LevelTextCheck.h"

#include <string>
#include <vector>

namespace {

using Game::CheckLevelText;
using Game::FindingSeverity;
using Game::LevelObjectKind;

// Width of one block, shared by all checks that expect a plan. The last test passes 0.5 instead,
// to get a level with no length.
constexpr float kBlockSize = 1.6f;
// Lanes are numbered from 0 and columns from 1, so with four lanes column 4 is lane 3, and column
// 5 is the first one beside the road.
constexpr int kLanes = 4;

// Line and column count from 1. `says` is only a fragment of the message, so wording around it may
// change without breaking a case.
struct ExpectedFinding {
    FindingSeverity severity;
    int line;
    int column;
    const char* says;
};

// The findings must be listed in the order the checker returns them, since they are compared index
// by index. An empty list means that not even a note may appear.
struct CheckCase {
    const char* name;
    const char* text;
    std::vector<ExpectedFinding> findings;
};

// Gives one "line:column message" entry per finding, streamed into assertions so that a wrong
// count shows what was found. Severity is left out.
std::string Describe(const Game::LevelTextCheck& check) {
    std::string out;
    for (const Game::Finding& f : check.findings)
        out += std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.message + "\n";
    return out;
}

// Runs a table of texts through the checker and compares the complete list of findings, so an
// extra finding fails a case just as a missing one does.
TEST(LevelTextCheck, EachFindingAtItsLineAndColumn) {
    // Where two findings share a position, their order counts too: for "H\r\n" the warning at 1:2
    // comes before the note at 1:2. Unknown characters are merged per line: in ".#-." the '#' at
    // column 2 is reported and the '-' is its "1 more".
    const std::vector<CheckCase> cases = {
        {"a clean text", "H...\n.T..\n0", {}},
        {"an unknown character, with the others on its line counted",
         "TH.x\n.#-.\n0",
         {{FindingSeverity::Warning, 1, 4, "'x' is not a cell"},
          {FindingSeverity::Warning, 2, 2, "1 more on this line"}}},
        {"a lower-case object letter", "Th..\n0", {{FindingSeverity::Warning, 1, 2, "lower-case 'h'"}}},
        {"a byte that is not UTF-8", "..\xff.\n0", {{FindingSeverity::Warning, 1, 3, "not UTF-8"}}},
        {"an object beyond the last lane",
         "....H\n0",
         {{FindingSeverity::Warning, 1, 5, "beyond the last lane"}}},
        {"a one-character object line", "H\n....\n0", {{FindingSeverity::Warning, 1, 1, "places no food"}}},
        {"a number that is not an integer line",
         "....\n1.5\n0",
         {{FindingSeverity::Warning, 2, 1, "is not a whole number"}}},
        {"a number out of the 32-bit range",
         "....\n99999999999\n0",
         {{FindingSeverity::Warning, 2, 1, "not a 32-bit whole number"}}},
        {"rows after the last integer line",
         "....\n0\nH...\n....",
         {{FindingSeverity::Warning, 3, 1, "lines 3-4 after the last integer line belong to no stretch"}}},
        {"two one-digit integer lines in a row stop the heights",
         "....\n1\n1\n....\nH...\n0",
         {{FindingSeverity::Warning, 3, 1, "two one-digit integer lines in a row"}}},
        {"a signed integer line that the object pass reads",
         "....\n1\n+1\nH...\n0",
         {{FindingSeverity::Warning, 3, 1, "its '+' sign"},
          {FindingSeverity::Warning, 4, 1, "the stretch before"}}},
        {"carriage returns: only the integer line they change is a warning",
         "....\r\n1\r\n1\r\nH...\r\n0\r\n",
         {{FindingSeverity::Note, 1, 5, "Windows line endings"},
          {FindingSeverity::Warning, 3, 1, "its carriage return"},
          {FindingSeverity::Warning, 4, 1, "the stretch before"}}},
        {"a carriage return that makes a one-character line place its object",
         "H\r\n....\r\n0\r\n",
         {{FindingSeverity::Warning, 1, 2, "its 'H' is placed"},
          {FindingSeverity::Note, 1, 2, "Windows line endings"}}},
        {"food on the first row after a rise stands inside the step",
         "....\n1\n.H..\n....\n0",
         {{FindingSeverity::Warning, 3, 2, "the height of the stretch before"}}},
        {"a drop that the character never follows",
         "....\n2\n....\n-1\n....\nH...\n0",
         {{FindingSeverity::Warning, 4, 1, "the road drops to height 1"}}},
        {"no integer line at all", "TH..\n..T.", {{FindingSeverity::Error, 2, 1, "no integer line"}}},
        {"blank lines trimmed at the top still count in line numbers",
         "\n\n..x.\n0",
         {{FindingSeverity::Warning, 3, 3, "'x'"}}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Game::LevelTextCheck check = CheckLevelText(c.text, kBlockSize, kLanes);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(check.findings.size(), c.findings.size()) << Describe(check);
        for (std::size_t i = 0; i < c.findings.size(); ++i) {
            const Game::Finding& f = check.findings[i];
            EXPECT_EQ(f.severity, c.findings[i].severity) << f.message;
            EXPECT_EQ(f.line, c.findings[i].line) << f.message;
            EXPECT_EQ(f.column, c.findings[i].column) << f.message;
            EXPECT_NE(f.message.find(c.findings[i].says), std::string::npos) << f.message;
        }
        // A plan is expected unless the case is an error. Looking at the first finding is enough
        // because the one error case in the table has no other finding.
        EXPECT_EQ(check.plan.has_value(),
                  c.findings.empty() || c.findings[0].severity != FindingSeverity::Error);
    }
}

// The counterpart of the sign and carriage return cases above: two plain "1" lines in a row bring
// a warning there, while two "+1" lines here bring none.
TEST(LevelTextCheck, SignsAndPaddingThatChangeNothingAreNotReported) {
    // These close their stretches as the plain digits would, and no object stands anywhere else for them.
    for (const char* text : {"....\n+1\n....\n0", "....\n 1 \n....\nH...\n0", "....\n+1\n+1\n....\n0"}) {
        SCOPED_TRACE(text);
        const Game::LevelTextCheck check = CheckLevelText(text, kBlockSize, kLanes);
        // Counts warnings only, so a note or an error would not fail this check.
        EXPECT_EQ(check.CountOf(FindingSeverity::Warning), 0) << Describe(check);
    }
}

// Checks the plan itself instead of the findings. Rows and lanes in a plan count from 0, unlike
// the lines and columns of a finding.
TEST(LevelTextCheck, CellsComeFromTheGamesReading) {
    // The five-line example: objects, their lanes and the heights the game gives them.
    const Game::LevelTextCheck check = CheckLevelText("TH..\n1\n..T.\n2\nH..H", kBlockSize, kLanes);
    ASSERT_TRUE(check.plan);
    const Game::LevelPlan& plan = *check.plan;
    // Integer lines take up a row as well: three lines of cells and two of integers make five
    // rows, with the finish on row 4.
    EXPECT_EQ(plan.rows, 5);
    EXPECT_EQ(plan.totalDistance, 5);
    EXPECT_EQ(plan.FinishRow(), 4);
    struct Cell {
        LevelObjectKind kind;
        int row, lane, height;
    };
    // The "1" on row 1 lifts what follows to height 1, but the person on row 2 is on the first row
    // after that rise and keeps height 0. The food on row 4 follows the "2" in the same way and
    // has height 1, not 3.
    const std::vector<Cell> expected = {{LevelObjectKind::Person, 0, 0, 0},
                                        {LevelObjectKind::Food, 0, 1, 0},
                                        {LevelObjectKind::Person, 2, 2, 0},
                                        {LevelObjectKind::Food, 4, 0, 1},
                                        {LevelObjectKind::Food, 4, 3, 1}};
    // Objects are expected row by row and, within a row, from left to right.
    ASSERT_EQ(plan.objects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.objects[i].kind, expected[i].kind);
        EXPECT_EQ(plan.objects[i].row, expected[i].row);
        EXPECT_EQ(plan.objects[i].lane, expected[i].lane);
        EXPECT_EQ(plan.objects[i].height, expected[i].height);
    }
    // The character never runs below the highest stretch it has reached.
    EXPECT_EQ(Game::CharacterHeights(plan), (std::vector<int>{0, 0, 1, 1, 1}));

    // A fifth column on a four-lane road is beside the road; an odd lane count centres a lane.
    const Game::LevelTextCheck wide = CheckLevelText("....T\n0", kBlockSize, kLanes);
    // An object beyond the last lane costs the text no plan. It stays in the object list with its
    // own lane number, so code that reads the list has to ask OnRoad.
    ASSERT_TRUE(wide.plan);
    ASSERT_EQ(wide.plan->objects.size(), 1u);
    EXPECT_EQ(wide.plan->objects[0].lane, 4);
    EXPECT_FALSE(wide.plan->OnRoad(wide.plan->objects[0]));
    const Game::LevelTextCheck odd = CheckLevelText("H.H\n0", kBlockSize, 3);
    ASSERT_TRUE(odd.plan);
    ASSERT_EQ(odd.plan->objects.size(), 2u);
    // With three lanes the second 'H' is in column 3, which is lane 2, leaving lane 1 as the
    // middle one.
    EXPECT_EQ(odd.plan->objects[1].lane, 2);
}

// An error leaves the plan empty, and each of the two texts must give exactly one.
TEST(LevelTextCheck, TextsTheGameRejectsAreErrors) {
    // Heights summing out of 32 bits, and a block size that gives no level length.
    const Game::LevelTextCheck tall = CheckLevelText("....\n2147483647\n1\n....\n0", kBlockSize, kLanes);
    EXPECT_FALSE(tall.plan);
    // Has to hold before back() is called, which needs a list that is not empty.
    ASSERT_EQ(tall.CountOf(FindingSeverity::Error), 1);
    EXPECT_EQ(tall.findings.back().line, 3);
    // The text is well formed here, so the error comes from the block size alone.
    const Game::LevelTextCheck tiny = CheckLevelText("....\n0", 0.5f, kLanes);
    EXPECT_FALSE(tiny.plan);
    EXPECT_EQ(tiny.CountOf(FindingSeverity::Error), 1);
}

} // namespace
