/*
 * Checks that a line edit's placeholder colour tracks the palette of the panel around it, with and
 * without style sheets in between. Palettes are set on the outermost widget only and reach the
 * field by inheritance, while the follower installed on the field corrects the placeholder role. A
 * second test checks that this correction leaves the other roles inheriting.
 */
#include "ui/widgets/FieldPlaceholder.h"

#include "ui/widgets/AdaptiveBackground.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A desktop palette of the appearance: its window, its fields' base and its text.
QPalette desktopPalette(ColorScheme scheme)
{
    const bool isDark = scheme == ColorScheme::dark;
    QPalette palette;
    palette.setColor(QPalette::Window, isDark ? QColor(42, 46, 50) : QColor(239, 239, 239));
    palette.setColor(QPalette::Base, isDark ? QColor(27, 30, 32) : QColor(255, 255, 255));
    palette.setColor(QPalette::Text, isDark ? QColor(239, 240, 241) : QColor(0, 0, 0));
    // What some themes leave: a placeholder as dark as the dark plate.
    palette.setColor(QPalette::PlaceholderText, QColor(40, 40, 40));
    return palette;
}

QColor placeholderOf(const QLineEdit& field)
{
    return field.palette().color(QPalette::PlaceholderText);
}

// A field in a line inside a panel, styled as the palette pages style theirs.
struct Styling {
    const char* name;
    QString line;
    QString field;
};

// Both directions are run, since a colour fixed at the start would pass until the change.
struct Switch {
    ColorScheme from;
    ColorScheme to;
};

} // namespace

TEST(FieldPlaceholderTest, FollowsThePanelsAppearanceWhenItChanges)
{
    const Styling stylings[] = {
        { "plain", QString(), QString() },
        { "clear field", QString(), QStringLiteral("background: transparent;") },
        { "rounded line", QStringLiteral("#line { background: rgba(128, 128, 128, 26); }"),
            QStringLiteral("background: transparent;") },
    };
    const Switch switches[] = {
        { ColorScheme::dark, ColorScheme::light },
        { ColorScheme::light, ColorScheme::dark },
    };
    for (const Styling& styling : stylings) {
        for (const Switch& change : switches) {
            SCOPED_TRACE(std::string(styling.name)
                + (change.from == ColorScheme::dark ? ", to light" : ", to dark"));
            QWidget panel;
            panel.setPalette(desktopPalette(change.from));
            // The panel owns the line and the line owns the field, so each round's widgets go with
            // the stack panel.
            auto* line = new QWidget(&panel);
            line->setObjectName(QStringLiteral("line"));
            line->setStyleSheet(styling.line);
            auto* field = new QLineEdit(line);
            field->setStyleSheet(styling.field);
            FieldPlaceholder::follow(*field);
            // Nothing is shown here, so polishing is forced to have the style sheets applied
            // before the first reading.
            field->ensurePolished();
            EXPECT_EQ(placeholderOf(*field), AdaptiveBackground::placeholderTextColor(change.from));
            // The new palette reaches the children within this call, so the next check needs no
            // event loop.
            panel.setPalette(desktopPalette(change.to));
            EXPECT_EQ(placeholderOf(*field), AdaptiveBackground::placeholderTextColor(change.to));
        }
    }
}

TEST(FieldPlaceholderTest, LeavesTheRestOfTheFieldsPaletteToItsPanel)
{
    QWidget panel;
    panel.setPalette(desktopPalette(ColorScheme::light));
    auto* field = new QLineEdit(&panel);
    FieldPlaceholder::follow(*field);
    panel.setPalette(desktopPalette(ColorScheme::dark));
    // Both expected colours are those of the dark desktop palette. Had the follower set a whole
    // palette on the field, the light values would have stayed.
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(239, 240, 241));
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(27, 30, 32));
}
