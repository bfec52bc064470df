/*
 * Compares a pointer's movement with the platform's drag threshold.
 */
#include "ui/explorershared/ExplorerRowPress.h"

#include <QApplication>

bool isRowDragDistance(QPoint moved)
{
    return moved.manhattanLength() >= QApplication::startDragDistance();
}
