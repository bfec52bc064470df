/*
 * Wraps the store in a QPointer, which Qt clears when the store is destroyed.
 */
#include "store/StateSaveRequest.h"

#include "store/AnnotationManager.h"

#include <QPointer>

std::function<void()> stateSaveRequest(AnnotationManager* store)
{
    return [store = QPointer<AnnotationManager>(store)] {
        if (store)
            store->setAppStateNeedsUpdate(true);
    };
}
