#pragma once

#include <QObject>

// The change signals of the open board and of the state published with it, for views that
// follow the board through AnnotationReader. The store owns one and emits each signal on every
// assignment of its property, also of an equal value. Main thread only.
class BoardChanges final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void annotationsChanged();
    void currentAnnotationChanged();
    void selectedAnnotationsChanged();
    void selectedAnnotationsBoundsChanged();
    void highlightedAnnotationsChanged();
    void currentToolChanged();
    void isFilledChanged();
    void currentStyleChanged();
    void currentStrokeThicknessChanged();
    void currentFontFamilyChanged();
    void currentTextAlignmentChanged();
    void recentColorsChanged();
    void recentFontFamiliesChanged();
    void copiedAnnotationsChanged();
    void backgroundColorChanged();
    void blackboardColorChanged();
    void isBackgroundEnabledChanged();
    void areSnapGuidesEnabledChanged();
    void areDimensionLabelsEnabledChanged();
    void isPresentationModeEnabledChanged();
    void activeSnapGuidesChanged();
    void snapThresholdChanged();
    void currentlyEditingTextAnnotationChanged();
    void isInColorPickModeChanged();
    void colorNeedsUpdateCounterChanged();
    void textNeedsUpdateCounterChanged();
    void shapeNeedsUpdateCounterChanged();
    void unfinalizeCornerRadiusChangeChanged();
    void textFocusToggleChanged();
    // The open board is about to be left for another: a gesture still in progress on it ends
    // first, so that what it changed stays with this board.
    void boardLeaving();
};
