/*
 * Checks that a list of combos survives single bad records but not a broken whole. The helpers
 * build JSON text by hand, so the decoder can be given records that the encoder would not write.
 * Those texts go through decodeCombosFile, and the tests look at the combos kept, the skipped
 * records and whether there is a value at all. The last test goes the other way, from Combo values
 * through encodeCombosFile and back.
 */
#include "appstate/CombosFile.h"

#include <gtest/gtest.h>

namespace {

// `commands` is put in as raw JSON, so a caller can pass a list of any length or kind; neither
// argument is escaped.
QByteArray record(const QString& id, const QString& commands = QStringLiteral("[\"undo\"]"))
{
    return QStringLiteral(R"({"id":"%1","name":"N","commands":%2,"iconName":"star"})")
        .arg(id, commands)
        .toUtf8();
}

QByteArray list(const QList<QByteArray>& records)
{
    QByteArray text = "[";
    for (qsizetype i = 0; i < records.size(); ++i)
        text += (i > 0 ? "," : "") + records[i];
    return text + "]";
}

} // namespace

TEST(CombosFileTest, ARecordPastALimitIsSkippedAndTheOthersKept)
{
    const QString longText(CombosFileLimits::maximumTextLength + 1, QLatin1Char('a'));
    QStringList manyIds;
    // Runs up to and including the limit, which gives one command too many.
    for (int i = 0; i <= CombosFileLimits::maximumCommands; ++i)
        manyIds.append(QStringLiteral("\"undo\""));
    struct Case {
        const char* name;
        QByteArray bad;
    };
    const Case cases[] = {
        { "long id", record(longText) },
        { "long command id",
            record(QStringLiteral("x"), QStringLiteral("[\"%1\"]").arg(longText)) },
        { "too many commands",
            record(QStringLiteral("x"), QLatin1Char('[') + manyIds.join(u',') + QLatin1Char(']')) },
        { "missing member", R"({"id":"x","name":"N","commands":[]})" },
        { "wrong kind", R"({"id":"x","name":"N","commands":"undo","iconName":"star"})" },
        { "not an object", "[]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad record comes first, so the good one is kept only if decoding goes on after a
        // failure.
        const Expected<CombosFileContent> content
            = decodeCombosFile(list({ c.bad, record(QStringLiteral("kept")) }));
        ASSERT_TRUE(content.hasValue());
        ASSERT_EQ(content->combos.size(), 1u);
        EXPECT_EQ(content->combos[0].id, QStringLiteral("kept"));
        ASSERT_EQ(content->skippedRecords.size(), 1);
        EXPECT_TRUE(content->skippedRecords[0].startsWith(QStringLiteral("combo at index 0: ")));
    }
}

TEST(CombosFileTest, CombosPastTheLimitAreLeftOut)
{
    QList<QByteArray> records;
    // One record more than the limit, each valid on its own, so only the count can leave one out.
    for (int i = 0; i <= CombosFileLimits::maximumCombos; ++i)
        records.append(record(QStringLiteral("c%1").arg(i)));
    const Expected<CombosFileContent> content = decodeCombosFile(list(records));
    ASSERT_TRUE(content.hasValue());
    EXPECT_EQ(content->combos.size(), std::size_t(CombosFileLimits::maximumCombos));
    EXPECT_EQ(content->skippedRecords.size(), 1);
}

TEST(CombosFileTest, AFileThatIsNoListOrNestsTooDeepIsRefusedWhole)
{
    for (const QByteArray& text : { QByteArray("{}"), QByteArray("[[[[[[[[[1]]]]]]]]]"),
             QByteArray("not json"), QByteArray("\"text\"") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(decodeCombosFile(text).hasValue());
    }
    // One level less than the nested text refused above. The inner lists are no combos, yet the
    // file as a whole is accepted.
    EXPECT_TRUE(decodeCombosFile("[[[[[[[[1]]]]]]]]").hasValue());
}

TEST(CombosFileTest, WrittenCombosReadBackTheSame)
{
    // Covers a letter outside ASCII, quotes that need escaping, an empty command list and a null
    // string, which QString compares equal to an empty one.
    const std::vector<Combo> combos {
        { QStringLiteral("a"), QStringLiteral("Ä \"quoted\""), { QStringLiteral("undo") },
            QStringLiteral("star") },
        { QStringLiteral("b"), QStringLiteral("B"), {}, QString() },
    };
    const Expected<QByteArray> text = encodeCombosFile(combos);
    ASSERT_TRUE(text.hasValue());
    EXPECT_TRUE(text->contains("\n  {\n    \"commands\""));
    const Expected<CombosFileContent> read = decodeCombosFile(*text);
    ASSERT_TRUE(read.hasValue());
    EXPECT_EQ(read->combos, combos);
}
