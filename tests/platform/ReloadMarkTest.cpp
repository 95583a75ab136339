// The marks a reload leaves in its undo step: what a bound carries comes
// back whole, and a token that is no mark (0, which every container action
// of a plugin may use, or any other) reads as nothing at all.
#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "platform/ReloadMark.h"
#include "platform/TextEncodings.h"

using ReloadMark::EKind;

TEST(ReloadMark, ATokenThatIsNoMarkHasNoKindAndCarriesNothing)
{
    const int tokens[] = {0, 1, -1, INT_MAX, INT_MIN, ReloadMark::kMagic ^ ReloadMark::kMagicMask,
                          ReloadMark::kMagicMask | (1 << ReloadMark::kKindShift)};
    for (const int token : tokens)
    {
        SCOPED_TRACE(token);
        EXPECT_FALSE(ReloadMark::IsMark(token));
        EXPECT_FALSE(ReloadMark::Kind(token).has_value());
        EXPECT_FALSE(ReloadMark::IsBound(token));
        EXPECT_EQ(0u, ReloadMark::Bytes(token));
        for (const bool after : {false, true})
        {
            EXPECT_EQ(nullptr, ReloadMark::Side(token, after));
            EXPECT_EQ(-1, ReloadMark::LineEnds(token, after));
        }
    }
}

// Every encoding of the module's one list and every line-end mode is
// carried by both sides of both bounds; a name or mode outside them is not.
TEST(ReloadMark, ABoundCarriesEveryEncodingAndLineEndModeOfEachSide)
{
    for (const EKind kind : {EKind::Start, EKind::End})
        for (int before = 0; before < TextEncodings::kCount; ++before)
            for (int after = 0; after < TextEncodings::kCount; ++after)
                for (int mode = 0; mode < ReloadMark::kLineEndModes; ++mode)
                {
                    const int token = ReloadMark::Bound(kind, TextEncodings::kNames[before],
                                                        TextEncodings::kNames[after], mode,
                                                        ReloadMark::kLineEndModes - 1 - mode, 3 * 1024 * 1024 + 1);
                    ASSERT_TRUE(ReloadMark::IsMark(token));
                    EXPECT_EQ(kind, ReloadMark::Kind(token));
                    EXPECT_TRUE(ReloadMark::IsBound(token));
                    EXPECT_EQ(std::string(TextEncodings::kNames[before]), ReloadMark::Side(token, false));
                    EXPECT_EQ(std::string(TextEncodings::kNames[after]), ReloadMark::Side(token, true));
                    EXPECT_EQ(mode, ReloadMark::LineEnds(token, false));
                    EXPECT_EQ(ReloadMark::kLineEndModes - 1 - mode, ReloadMark::LineEnds(token, true));
                    EXPECT_EQ(3u * 1024 * 1024 + ReloadMark::kBoundUnit, ReloadMark::Bytes(token));
                }
    const int unknown = ReloadMark::Bound(EKind::End, "UTF-16", nullptr, -1, ReloadMark::kLineEndModes, 0);
    EXPECT_EQ(nullptr, ReloadMark::Side(unknown, false));
    EXPECT_EQ(nullptr, ReloadMark::Side(unknown, true));
    EXPECT_EQ(-1, ReloadMark::LineEnds(unknown, false));
    EXPECT_EQ(-1, ReloadMark::LineEnds(unknown, true));
}

TEST(ReloadMark, APieceCountsTheBytesItMovedAndCarriesNoSide)
{
    for (const EKind kind : {EKind::Piece, EKind::Cleared})
    {
        const int token = ReloadMark::Moved(kind, 1000 * 1024 + 1);
        EXPECT_EQ(kind, ReloadMark::Kind(token));
        EXPECT_FALSE(ReloadMark::IsBound(token));
        EXPECT_EQ(1001u * 1024, ReloadMark::Bytes(token));
        EXPECT_EQ(nullptr, ReloadMark::Side(token, true));
        EXPECT_EQ(-1, ReloadMark::LineEnds(token, true));
    }
}
