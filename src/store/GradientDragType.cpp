/*
 * Turns a drag's kind into the short text logged when a drag starts, adding the stop index or line
 * position where the kind has one.
 */
#include "store/GradientDragType.h"

#include "platform/NumberFormatting.h"

QString GradientDragType::description() const
{
    switch (kind) {
    case Kind::colorStop:
        return QStringLiteral("colorStop(%1)").arg(index);
    case Kind::gradientLine:
        return QStringLiteral("gradientLine(%1)").arg(roundTripText(newStopPosition));
    case Kind::startHandle:
        return QStringLiteral("startHandle");
    case Kind::endHandle:
        return QStringLiteral("endHandle");
    }
    return {};
}
