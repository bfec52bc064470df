#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The small pieces the combos page is built of. Main thread only.
namespace ComboWidgets {

// The symbol as an icon of the side, for the widget's screen; empty for an unknown name.
QIcon symbolIcon(const QString& symbolName, int side, const QColor& color, const QWidget& widget);
// A borderless icon button showing the symbol in the colour, with the pointing hand.
QToolButton* symbolButton(
    const QString& symbolName, const QColor& color, const QString& toolTip, QWidget* parent);
// A text button with the pointing hand; `prominent` is the default (filled) style.
QPushButton* textButton(const QString& text, bool prominent, QWidget* parent);
// The symbol drawn in a square of the side, in the primary colour; empty for an unknown name.
QLabel* symbolLabel(const QString& symbolName, int side, QWidget* parent);
// A bold heading.
QLabel* heading(const QString& text, QWidget* parent);
// The text colour of secondary lines.
QColor secondaryColor(const QWidget& widget);
// A thin horizontal line.
QWidget* divider(QWidget* parent);

} // namespace ComboWidgets
