#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegion>

class QWidget;

// Keeps the overlay's panels from showing through a translucent panel laid over them: each
// panel below loses (by its mask) the part that the panel on top covers, a rectangle with
// rounded corners of the given radius, so what shows through the top panel's plate is the
// canvas alone. The masks follow the panels as they move, resize, show and hide; a panel no
// longer covered gets its whole face back. The panels are siblings. Main thread only.
class CoveredPanels : public QObject {
public:
    explicit CoveredPanels(double cornerRadius, QObject* parent = nullptr);

    // The panel on top and those it may cover, watched until the next call; a null one is left
    // out.
    void track(QWidget* top, const QList<QWidget*>& below);

    // The part of the panel on top, in its parent's coordinates, that hides what lies under it
    // (empty while it is hidden or absent).
    QRegion coveredRegion() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    void unwatch(QWidget* widget);
    void update();

    double cornerRadius_;
    QPointer<QWidget> top_;
    QList<QPointer<QWidget>> below_;
};
