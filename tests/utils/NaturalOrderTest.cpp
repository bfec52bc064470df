#include "utils/NaturalOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

NaturalOrder englishOrder()
{
    return NaturalOrder(QLocale(QLocale::English, QLocale::UnitedStates));
}

QStringList naturallySorted(QStringList names)
{
    NaturalOrder order = englishOrder();
    std::stable_sort(names.begin(), names.end(), order);
    return names;
}

struct VersionCase {
    const char16_t* name;
    std::vector<qint64> version;
    const char16_t* remainder;
};

TEST(NaturalOrderTest, LeadingVersionsAndRemainders)
{
    const VersionCase cases[] = {
        { u"1.2.3 Plan", { 1, 2, 3 }, u" Plan" },
        { u"1.2.3.4 Plan", { 1, 2, 3 }, u".4 Plan" }, // a third dot ends the version
        { u"12abc", { 12 }, u"abc" },
        { u"R2 Plan", {}, u"R2 Plan" },
        { u".5", {}, u".5" },
        { u"2024", { 2024 }, u"2024" }, // only a version: the name is its own remainder
        { u"", {}, u"" },
        { u"1..2 x", { 1, 2 }, u" x" },
        { u"1. x", { 1 }, u" x" },
        { u"\u00BD x", {}, u" x" }, // a digit with a numeric value, but not a decimal one
        { u"\u0661\u0662 Plan", {}, u" Plan" }, // Arabic-Indic digits
        { u"\U0001D7D9 Plan", {}, u" Plan" }, // a digit outside the basic plane
        { u"99999999999999999999 x", {}, u" x" }, // too large for 64 bits
        { u"007 Bond", { 7 }, u" Bond" },
    };
    for (const VersionCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const LeadingVersion split = extractLeadingVersion(name);
        EXPECT_EQ(split.version, c.version) << name.toStdString();
        EXPECT_EQ(split.remainder, QString::fromUtf16(c.remainder)) << name.toStdString();
    }
}

TEST(NaturalOrderTest, VersionsFirstThenNamesByTheValueOfTheirNumbers)
{
    EXPECT_EQ(naturallySorted({ "Plan 10", "1 Plan", "Plan", "10 Plan", "2 Plan", "Plan 2",
                  "1.10 Plan", "1.9 Plan" }),
        QStringList({ "Plan", "Plan 2", "Plan 10", "1 Plan", "1.9 Plan", "1.10 Plan", "2 Plan",
            "10 Plan" }));
}

TEST(NaturalOrderTest, OrdersOfPairs)
{
    const std::pair<const char*, const char*> firstBeforeSecond[] = {
        { "Plan 2", "Plan 10" },
        { "1.9 Plan", "1.10 Plan" },
        { "2 Plan", "10 Plan" },
        { "Plan", "1 Plan" }, // the empty version counts as 0
        { "Plan", " Plan" }, // rests equal but for blanks: the shorter first
        { "Plan", "0 Plan" },
        { "2024 Plan", "2024" }, // the rests " Plan" and "2024" decide
        { "Plan", "R2" }, // no version: among the names without one
        { "R2", "Zeta" },
        { "Zeta", "1 Plan" },
        { ".5", "Plan" },
        { "Zeta", "0.5" },
    };
    NaturalOrder order = englishOrder();
    for (const auto& [a, b] : firstBeforeSecond) {
        EXPECT_TRUE(order.lessThan(a, b)) << a << " / " << b;
        EXPECT_FALSE(order.lessThan(b, a)) << b << " / " << a;
    }
}

TEST(NaturalOrderTest, NamesEqualInEveryRespectKeepTheirOrderInAStableSort)
{
    NaturalOrder order = englishOrder();
    // Equal versions, and rests equal but for surrounding blanks and of one length.
    const std::pair<const char*, const char*> equivalents[] = {
        { "1.2 Plan", "1.2.0 Plan" },
        { " Plan", "Plan " },
        { "\tPlan", " Plan" },
        { "1 Plan ", "1  Plan" },
    };
    for (const auto& [a, b] : equivalents) {
        EXPECT_FALSE(order.lessThan(a, b)) << a << " / " << b;
        EXPECT_FALSE(order.lessThan(b, a)) << b << " / " << a;
    }
    EXPECT_EQ(naturallySorted({ "1.2.0 Plan", "1.2 Plan", "1.1 Plan" }),
        QStringList({ "1.1 Plan", "1.2.0 Plan", "1.2 Plan" }));
}

// A name that is only a version keeps itself as its rest, and a rest that begins with a space
// comes before one that begins with a digit.
TEST(NaturalOrderTest, ANameThatIsOnlyAVersionComesAfterTheOthersOfItsVersion)
{
    EXPECT_EQ(naturallySorted({ "2024", "2024 Plan", "2025", "2024 Budget", "2023 Plan" }),
        QStringList({ "2023 Plan", "2024 Budget", "2024 Plan", "2024", "2025" }));
    EXPECT_EQ(naturallySorted({ "1.2", "1.2 Plan", "1.2.0" }),
        QStringList({ "1.2 Plan", "1.2", "1.2.0" }));
}

// Comparing rests with their blanks would make a circle: "Plan" before "0 Plan" (equal but for
// blanks), "0 Plan" before "Board 2" (a space first) and "Board 2" before "Plan".
TEST(NaturalOrderTest, RestsThatDifferBeyondTheirBlanksCompareWithoutThem)
{
    EXPECT_EQ(naturallySorted({ "0 Plan", "Plan", "Board 2" }),
        QStringList({ "Board 2", "Plan", "0 Plan" }));
}

TEST(NaturalOrderTest, CaseDoesNotDecideUnlessEverythingElseIsEqual)
{
    EXPECT_EQ(naturallySorted({ "cherry", "Banana", "apple", "R2", "Plan" }),
        QStringList({ "apple", "Banana", "cherry", "Plan", "R2" }));
    NaturalOrder order = englishOrder();
    // Different texts are never equivalent, whichever comes first.
    EXPECT_NE(order.lessThan("plan", "Plan"), order.lessThan("Plan", "plan"));
}

// Sorting with a comparator that is not a strict weak ordering is undefined behaviour: check the
// axioms over names that mix every rule (versions, blanks, case, digits, widths, punctuation).
TEST(NaturalOrderTest, IsAStrictWeakOrdering)
{
    const QStringList names { "Plan", " Plan", "0 Plan", "Plan 2", "Plan 10", "plan 2", "1 Plan",
        "1.2 Plan", "1.2.0 Plan", "1.10 Plan", "2024", "2024 Plan", "R2", ".5", "", " ", "\tPlan",
        "Plan ", "\uFF30lan", "a-b", "ab", "a b", "A", "a", "10", "9", "1.2.3.4 Plan", "\u00BD",
        "\u00E9t\u00E9", "ete", "Ete", "Board 2", "0", "2024Plan", "2024-x", "2024.x", "1.2",
        "1.2.0", "plan ", " plan", "  Plan", "1 Plan ", "1  Plan", "0 Board" };
    NaturalOrder order = englishOrder();
    const auto less = [&](qsizetype i, qsizetype j) { return order.lessThan(names[i], names[j]); };
    const auto equivalent = [&](qsizetype i, qsizetype j) { return !less(i, j) && !less(j, i); };
    const qsizetype n = names.size();
    for (qsizetype i = 0; i < n; ++i) {
        EXPECT_FALSE(less(i, i)) << names[i].toStdString();
        for (qsizetype j = 0; j < n; ++j) {
            if (less(i, j)) {
                EXPECT_FALSE(less(j, i))
                    << names[i].toStdString() << " / " << names[j].toStdString();
            }
            for (qsizetype k = 0; k < n; ++k) {
                if (less(i, j) && less(j, k)) {
                    EXPECT_TRUE(less(i, k))
                        << names[i].toStdString() << " < " << names[j].toStdString() << " < "
                        << names[k].toStdString();
                }
                if (equivalent(i, j) && equivalent(j, k)) {
                    EXPECT_TRUE(equivalent(i, k));
                }
            }
        }
    }
}

TEST(NaturalOrderTest, ClearingTheCacheChangesNoAnswer)
{
    NaturalOrder order = englishOrder();
    EXPECT_TRUE(order.lessThan("Plan 2", "Plan 10"));
    EXPECT_EQ(order.cachedNameCount(), 2u);
    order.clearCache();
    EXPECT_EQ(order.cachedNameCount(), 0u);
    EXPECT_TRUE(order.lessThan("Plan 2", "Plan 10"));
}

TEST(NaturalOrderTest, StandardOrderHasNoVersionRuleAndNeverTiesDifferentTexts)
{
    const NaturalOrder order = englishOrder();
    EXPECT_TRUE(order.standardLessThan("Plan 2", "Plan 10"));
    EXPECT_TRUE(order.standardLessThan("10 Plan", "Plan")); // digits before letters
    EXPECT_TRUE(order.standardLessThan("apple", "Banana"));
    EXPECT_NE(order.standardLessThan("plan", "Plan"), order.standardLessThan("Plan", "plan"));
    EXPECT_FALSE(order.standardLessThan("Plan", "Plan"));
}

TEST(NaturalOrderTest, TheCLocaleStillOrdersNumbersByValueAndIgnoresCase)
{
    NaturalOrder order { QLocale::c() };
    EXPECT_TRUE(order.lessThan("Plan 2", "Plan 10"));
    EXPECT_TRUE(order.lessThan("apple", "Banana"));
}

} // namespace
