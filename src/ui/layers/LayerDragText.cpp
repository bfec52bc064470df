/*
 * Takes text from a drag only when no URLs accompany it.
 */
#include "ui/layers/LayerDragText.h"

#include <QMimeData>

bool offersPlainText(const QMimeData& data)
{
    return data.hasText() && !data.hasUrls();
}
