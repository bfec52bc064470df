/*
 * Gives a copy of a colour with its alpha replaced.
 */
#include "ui/explorershared/ExplorerRowColors.h"

QColor ExplorerRowColors::withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}
