/*
 * Stores the indicator's visibility and signals every assignment, even an unchanged one.
 */
#include "managers/UIManager.h"

UIManager::UIManager(QObject* parent)
    : QObject(parent)
{
}

void UIManager::setIsIndicatorVisible(bool visible)
{
    isIndicatorVisible_ = visible;
    emit isIndicatorVisibleChanged(visible);
}
