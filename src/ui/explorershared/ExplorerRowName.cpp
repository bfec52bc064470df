/*
 * Passes a row's name to WholeClusterText for drawing and for scrolling. Both functions strip the
 * suffix and build the font in the same way, so a scroll is worked out for the same text that is
 * drawn.
 */
#include "ui/explorershared/ExplorerRowName.h"

#include "extensions/StringExtensions.h"
#include "ui/explorershared/ExplorerText.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/WholeClusterText.h"

#include <QStyleOptionViewItem>

void ExplorerRowName::paint(QPainter& painter, const QRectF& frame, const QString& name,
    const QStyleOptionViewItem& option, double scroll)
{
    WholeClusterText::paint(painter, frame, unsuffixed(name), ExplorerText::textFont(option.font),
        AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(option.palette)),
        scroll);
}

double ExplorerRowName::scrolledBy(
    double scroll, QPoint angleDelta, const QString& name, const QFont& font, double frameWidth)
{
    return WholeClusterText::scrolledBy(
        scroll, angleDelta, unsuffixed(name), ExplorerText::textFont(font), frameWidth);
}
