#pragma once

#include "platform/Debouncer.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

class AnnotationReader;
class Clock;
class QNativeGestureEvent;
class ZoomManager;

// Hosts the canvas under the zoom and turns the input that reaches it into zoom and pan. It
// holds the one transform between view and canvas coordinates: a canvas point c is drawn at
// c × scale + offset, with the zoom manager's scale (1 when not finite, at least 0.01) and offset
// (each component 0 when not finite).
//
// The content widget fills the view and paints the canvas (the magnified screen below it
// included) through canvasToView(). Input the content leaves unaccepted arrives here:
// - the wheel pans while zoomed (pixelDelta(), else angleDelta() in lines; positive moves the
//   content right or down), clamped while zooming out is disabled, and does nothing unzoomed;
//   it never goes further;
// - a pinch (QNativeGestureEvent) zooms about the fingers, within the limits;
// - a press while a text is edited in place goes to the text editor on the focus chain.
//
// A zoom animation, a pan and a pinch make the transform settle: until the animation ends, the
// wheel has been quiet for panQuietTime, or the fingers lift, isTransformSettling() is true and
// the content may show its last picture scaled; transformSettled() tells it to paint anew once.
// Every change of the transform emits transformChanged(). Main thread only.
class ZoomableView : public QWidget {
    Q_OBJECT
public:
    static constexpr double panQuietTime = 0.2;
    static constexpr double smallestDrawnScale = 0.01;

    // The clock times the end of a pan (tests give a ManualClock).
    ZoomableView(ZoomManager& zoomManager, const Clock& clock, QWidget* parent = nullptr);
    ~ZoomableView() override;

    // Read by presses (text editing); it outlives the view. Null: none.
    void setAnnotationManager(const AnnotationReader* annotationManager);
    // The canvas content, kept the size of the view; the view owns it. Null: none.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // The transform as drawn.
    static double drawnScale(double zoomScale);
    static QSizeF drawnOffset(const QSizeF& zoomOffset);
    double scale() const;
    QSizeF offset() const;
    QTransform canvasToView() const;
    QPointF mapToCanvas(const QPointF& viewPoint) const;
    QPointF mapToView(const QPointF& canvasPoint) const;

    bool isTransformSettling() const;
    // Ends a pan once the wheel has been quiet long enough by the clock; the view's own timer
    // calls it, tests driving a ManualClock call it after advancing. Returns whether it ended.
    bool settleIfQuiet();

signals:
    void transformChanged();
    void transformSettled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void zoomChanged();
    void settleIfStill();
    void pan(const QPointF& delta);
    void pinch(const QNativeGestureEvent& gesture);
    bool forwardToTextEditor(QMouseEvent* event);

    QPointer<ZoomManager> zoom_;
    const AnnotationReader* annotationManager_ = nullptr;
    QPointer<QWidget> content_;
    Debouncer panQuiet_;
    bool isPinching_ = false;
    // A press is being handed to the text editor; and it came back, not taken.
    bool isForwardingPress_ = false;
    bool editorLeftPress_ = false;
};
