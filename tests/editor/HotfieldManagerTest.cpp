// Snippet fields: ordering, stepping with wrap-around, the caret test and
// the keeping of positions while text changes inside the current field.
#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "editor/HotfieldManager.h"

namespace
{
// Joins the numbers in stored order, each followed by a blank, so three fields give "1 2 3 " and
// an empty manager gives an empty string.
std::string Numbers(const CHotfieldManager& fields)
{
    std::string text;
    for (const CHotfield& field : fields.GetFields())
        text += std::to_string(field.num) + " ";
    return text;
}

// A null field becomes -100, a number no test here uses, so a missing field fails the comparison
// instead of being dereferenced.
int NumberOf(const CHotfield* field)
{
    return field ? field->num : -100;
}

// Fields 1, 2 and 3, each 5 characters long, at 10, 20 and 30.
void AppendThree(CHotfieldManager& fields)
{
    // Appended out of order on purpose. The manager sorts by number, so GetFields()[0] to [2] are
    // fields 1 to 3 in the tests below.
    fields.Append(2, 20, 5, 5);
    fields.Append(1, 10, 5, 5);
    fields.Append(3, 30, 5, 5);
}
}

TEST(Hotfields, AppendKeepsTheFieldsOrderedByNumber)
{
    CHotfieldManager fields;
    AppendThree(fields);
    EXPECT_EQ("1 2 3 ", Numbers(fields));
    EXPECT_EQ(-1, fields.GetIndex()) << "appending does not choose a field";
}

TEST(Hotfields, StepsThroughConsecutiveNumbersAndWrapsAtBothEnds)
{
    CHotfieldManager fields;
    AppendThree(fields);
    // N is Next and P is Previous. The index starts at -1, so the first N reaches 1. The fourth N
    // wraps from 3 to 1, and the first P wraps from 1 back to 3.
    const char* steps = "NNNNPPPP";
    const int expected[] = {1, 2, 3, 1, 3, 2, 1, 3};
    for (int i = 0; steps[i]; ++i)
    {
        const CHotfield* field = steps[i] == 'N' ? fields.Next() : fields.Previous();
        EXPECT_EQ(expected[i], NumberOf(field)) << "step " << i;
        EXPECT_EQ(expected[i], fields.GetIndex());
    }

    CHotfieldManager gap;
    gap.Append(1, 0, 1, 1);
    gap.Append(3, 5, 1, 1);
    EXPECT_EQ(1, NumberOf(gap.Next()));
    EXPECT_EQ(1, NumberOf(gap.Next())) << "a gap in the numbering sends Next back to the lowest";
    EXPECT_EQ(3, NumberOf(gap.Previous())) << "and Previous to the highest";
}

TEST(Hotfields, StepsWithoutFieldsGiveNothingAndKeepTheIndex)
{
    CHotfieldManager fields;
    // The index is taken as given even though no field has number 4, and a step that finds no
    // field must leave it alone.
    fields.SetIndex(4);
    EXPECT_EQ(nullptr, fields.Next());
    EXPECT_EQ(nullptr, fields.Previous());
    EXPECT_EQ(4, fields.GetIndex());
}

TEST(Hotfields, TheCaretInsideSomeFieldKeepsThemAllOutsideDropsThemAll)
{
    // Both ends of a field count as inside: the first covers 10 to 15 and the last 30 to 35, so 9,
    // 16 and 36 are outside.
    const struct
    {
        int position;
        bool inside;
    } cases[] = {{10, true}, {15, true}, {16, false}, {9, false}, {35, true}, {36, false}};
    for (const auto& one : cases)
    {
        // Each case needs its own manager, because IsValid is no mere query: a position outside
        // every field empties the list and sets the index to -1.
        CHotfieldManager fields;
        AppendThree(fields);
        fields.SetIndex(2);
        EXPECT_EQ(one.inside, fields.IsValid(one.position)) << one.position;
        EXPECT_EQ(one.inside ? 3u : 0u, fields.GetFields().size()) << one.position;
        EXPECT_EQ(one.inside ? 2 : -1, fields.GetIndex()) << one.position;
    }
}

TEST(Hotfields, ChangesInsideAFieldResizeItAndMoveTheFieldsAfterIt)
{
    CHotfieldManager fields;
    AppendThree(fields);
    // False means text was inserted, true that it was deleted. Three characters at 12 fall in
    // field 1, so its length goes from 5 to 8 and the later starts from 20 and 30 to 23 and 33.
    fields.Fix(12, false, 3);
    EXPECT_EQ(8, fields.GetFields()[0].value_len);
    EXPECT_EQ(5, fields.GetFields()[0].hotfield_len) << "the registered length is the plugin's";
    EXPECT_EQ(23, fields.GetFields()[1].start_pos);
    EXPECT_EQ(33, fields.GetFields()[2].start_pos);

    // Field 2 now covers 23 to 28, so 25 is inside it: 5 - 2 leaves 3, and field 3 moves from 33
    // to 31.
    fields.Fix(25, true, 2);
    EXPECT_EQ(10, fields.GetFields()[0].start_pos) << "fields before the edited one stay";
    EXPECT_EQ(3, fields.GetFields()[1].value_len);
    EXPECT_EQ(31, fields.GetFields()[2].start_pos);

    // A deletion reaching past the field's end takes the whole length.
    fields.Fix(10, true, 12);
    // 8 - 12 gives -4, as the length is not held at zero, and field 3 moves by the full 12, from
    // 31 to 19.
    EXPECT_EQ(-4, fields.GetFields()[0].value_len);
    EXPECT_EQ(19, fields.GetFields()[2].start_pos);

    fields.Fix(100, false, 5);
    EXPECT_EQ(19, fields.GetFields()[2].start_pos) << "a change outside every field moves nothing";
}

TEST(Hotfields, FieldsWithTheSameNumberDoNotMoveEachOther)
{
    CHotfieldManager fields;
    fields.Append(1, 0, 2, 2);
    fields.Append(1, 10, 2, 2);
    fields.Append(2, 20, 2, 2);
    fields.Fix(1, false, 4);
    std::string starts;
    for (const CHotfield& field : fields.GetFields())
        starts += std::to_string(field.start_pos) + " ";
    // The order of two fields with equal numbers is left open, so both are accepted. What counts
    // is that only field 2 moves, from 20 to 24.
    EXPECT_TRUE(starts == "0 10 24 " || starts == "10 0 24 ") << starts;
}

// Scripts set numbers, positions and lengths to anything: sums past either
// end of int stay at that end instead of overflowing.
TEST(Hotfields, ValuesAtTheEndsOfIntStayThere)
{
    CHotfieldManager fields;
    // The fourth argument is the one that becomes value_len. Start plus length would pass INT_MAX
    // here, so the end has to stay at INT_MAX for the caret test to work.
    fields.Append(1, INT_MAX - 1, 0, INT_MAX);
    fields.Append(2, INT_MAX, 0, 1);
    fields.Append(3, INT_MIN, 0, INT_MIN);
    EXPECT_TRUE(fields.IsValid(INT_MAX)) << "the first field runs to the end of int";
    fields.Fix(INT_MAX - 1, false, 100);
    EXPECT_EQ(INT_MAX, fields.GetFields()[0].value_len);
    EXPECT_EQ(INT_MAX, fields.GetFields()[1].start_pos);
    // The insertion before this left the third start at INT_MIN + 100, so taking INT_MAX away
    // would pass the lower end and stops at INT_MIN. The first length is INT_MAX - INT_MAX, which
    // is 0.
    fields.Fix(INT_MAX - 1, true, INT_MAX);
    EXPECT_EQ(0, fields.GetFields()[0].value_len);
    EXPECT_EQ(INT_MIN, fields.GetFields()[2].start_pos) << "moved down from the lowest start";

    // Stepping from an index at either end of int wraps.
    fields.SetIndex(INT_MAX);
    EXPECT_EQ(1, NumberOf(fields.Next()));
    fields.SetIndex(INT_MIN);
    EXPECT_EQ(3, NumberOf(fields.Previous()));
}
