/*
 * Fills in the form for a new combo and follows the result into the manager, the combos file and
 * the page's rows. The form belongs to the page, which is built over the same peers. The last test
 * makes the write fail and checks that the page reports it.
 */
#include "ui/combos/NewComboRow.h"

#include "ComboViewTestSupport.h"
#include "appstate/CombosFile.h"
#include "platform/Paths.h"
#include "ui/combos/ComboView.h"
#include "ui/combos/CommandBlock.h"
#include "ui/combos/ExistingComboRow.h"
#include "ui/combos/IconField.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

class NewComboRowTest : public ComboViewTest {
protected:
    ComboView page { peers() };
    // Bound to a widget of the page, so page has to be declared first.
    NewComboRow& form = *page.newComboRow();
    const QString pen = QStringLiteral("change_tool_pen");

    // Reads the file back from disk. Content that does not decode gives an empty list, so front()
    // needs a written file.
    std::vector<Combo> stored()
    {
        const Expected<CombosFileContent> content
            = decodeCombosFile(readFile(ComboManager::combosFilePath()));
        return content ? content->combos : std::vector<Combo>();
    }
};

TEST_F(NewComboRowTest, CreateNeedsANameAndACommand)
{
    // Two spaces are enough of a name: adding a command alone enables the button below.
    QTest::keyClicks(form.nameField(), QStringLiteral("  "));
    EXPECT_FALSE(form.createButton()->isEnabled());
    form.commandBlock()->setCommands({ pen });
    EXPECT_TRUE(form.createButton()->isEnabled());
    form.commandBlock()->removeCommand(0);
    EXPECT_FALSE(form.createButton()->isEnabled());
}

TEST_F(NewComboRowTest, ANewComboGetsAnIdFromItsNameAStarAndTheFirstPlace)
{
    QTest::keyClicks(form.nameField(), QStringLiteral("My Combo"));
    form.iconField()->clear();
    form.commandBlock()->setCommands({ pen });
    form.createButton()->click();
    // The form keeps its values, so the second click makes a second combo of the same name. It
    // goes in front, which leaves the first at index 1 with a different id.
    form.createButton()->click();
    settle();

    const Combo made = combos.combos().front();
    // The name in lower case with "_" for the space, then 36 upper-case hex digits and hyphens.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^my_combo_[0-9A-F-]{36}$")).match(made.id).hasMatch())
        << made.id.toStdString();
    EXPECT_EQ(made.iconName, QStringLiteral("star"));
    EXPECT_EQ(made.name, QStringLiteral("My Combo"));
    EXPECT_EQ(stored().front(), made);
    EXPECT_NE(combos.combos()[1].id, made.id);
    EXPECT_EQ(combos.combos()[1].name, made.name);
    EXPECT_EQ(form.nameField()->text(), QStringLiteral("My Combo"));
    EXPECT_TRUE(form.savedMessage()->isVisibleTo(&form));
    EXPECT_EQ(page.rows().front()->combo(), made);
    EXPECT_NE(registry.getCommand(ComboManager::commandIdOf(made.id)), nullptr);
}

TEST_F(NewComboRowTest, AFailedWriteShowsNoSavedMessageButSaysSo)
{
    // The configuration folder cannot be made: a file stands in its place.
    QDir().mkpath(QFileInfo(Paths::configDir()).path());
    QFile blocker(Paths::configDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTest::keyClicks(form.nameField(), QStringLiteral("Box"));
    form.commandBlock()->setCommands({ pen });
    form.createButton()->click();
    settle();

    EXPECT_FALSE(form.savedMessage()->isVisibleTo(&form));
    EXPECT_TRUE(page.failureMessage()->isVisibleTo(&page));
    EXPECT_TRUE(
        page.failureMessage()->text().startsWith(QStringLiteral("The combos could not be saved")));
    // The combo stays in the manager although the file was not written.
    EXPECT_EQ(combos.combos().front().name, QStringLiteral("Box"));
}
