#include "ui/window/AboutDialog.h"

#include "platform/AppVersion.h"
#include "ui/window/ApplicationIcon.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int iconSize = 96;
// Room beside the title for the window manager's buttons.
constexpr int titleBarButtonsWidth = 160;
constexpr int narrowestWidth = 340;

QLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    // Set before the layout is built, because the narrowest width is measured from windowTitle()
    // further down.
    setWindowTitle(QStringLiteral("About Lumivo"));
    const QIcon icon = applicationIcon();

    auto* picture = new QLabel(this);
    picture->setAlignment(Qt::AlignHCenter);
    // The pixel ratio keeps the icon sharp on dense screens: at a ratio of 2, 96 points are asked
    // for as 192 pixels.
    picture->setPixmap(icon.pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));

    auto* name = centredLabel(QStringLiteral("Lumivo"), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    name->setFont(nameFont);

    auto* copyright = centredLabel(copyrightText(), this);
    QFont small = copyright->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    copyright->setFont(small);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(picture);
    layout->addSpacing(4);
    layout->addWidget(name);
    layout->addWidget(centredLabel(versionText(), this));
    layout->addSpacing(8);
    layout->addWidget(centredLabel(QStringLiteral("Draw annotations over your screen."), this));
    layout->addSpacing(8);
    layout->addWidget(centredLabel(licenceText(), this));
    layout->addWidget(copyright);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // Wide enough for the title whatever the texts' widths; no taller and no wider than they
    // need otherwise.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle());
    // In a vertical layout a strut sets the least width inside the margins, so these are taken
    // off: a title 200 wide needs 360 in all and gives a strut of 312, while a short one gives 340
    // - 48 = 292.
    layout->addStrut(std::max(narrowestWidth, titleWidth + titleBarButtonsWidth)
        - layout->contentsMargins().left() - layout->contentsMargins().right());
    // The dialog is held at its size hint and can't be resized, so the strut is what widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

QString AboutDialog::versionText()
{
    return QStringLiteral("Version ") + QString(AppVersion::currentVersion);
}

QString AboutDialog::licenceText()
{
    return QStringLiteral("Released under the Apache License 2.0.");
}

QString AboutDialog::copyrightText()
{
    return QStringLiteral("Copyright © 2026 The Lumivo developers");
}
