/*
 * Puts a real ColorSelectorView on the store, registry, clock and palette of ColorSelectorTest,
 * feeds it mouse events and takes pictures of it. A test calls showView() first, since shown()
 * reads the view that showView() creates. Time stands still between calls, so a delayed step runs
 * only after the clock is advanced and runDueSteps() is called.
 */
#pragma once

#include "ColorSelectorTestSupport.h"
#include "ui/colorselector/ColorSelectorView.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

// The colour page on the store of ColorSelectorTest, shown and past its appear step.
class ColorSelectorViewTest : public ColorSelectorTest {
protected:
    // The view was built on the store, registry and clock of the base class, so it is destroyed
    // while they still exist.
    ~ColorSelectorViewTest() override { view.reset(); }

    ColorSelectorView& showView()
    {
        const ColorSelectorViewPeers peers {
            .annotationManager = *store,
            .commandRegistry = registry.get(),
            .clock = clock,
            .palette = &pages,
        };
        view = std::make_unique<ColorSelectorView>(peers);
        view->resize(300, 700);
        view->show();
        clock.advance(0.001);
        view->model().delayedSteps().runDueSteps();
        QApplication::processEvents();
        return *view;
    }

    ColorSelectorModel& shown() const { return view->model(); }

    // A mouse event straight to the widget, buttons held as given.
    static void send(QWidget* widget, QEvent::Type type, QPointF position,
        Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Qt's convention for mouse events: a move names no causing button and only lists the held
        // ones, while a release names its button but no longer counts it among the held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, widget->mapToGlobal(position), button,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void press(QWidget* widget, QPointF at) { send(widget, QEvent::MouseButtonPress, at); }
    static void move(QWidget* widget, QPointF to) { send(widget, QEvent::MouseMove, to); }
    static void release(QWidget* widget, QPointF at)
    {
        send(widget, QEvent::MouseButtonRelease, at);
    }
    // With no button held, Qt passes a move on only to a widget that has mouse tracking on.
    static void hover(QWidget* widget, QPointF at)
    {
        send(widget, QEvent::MouseMove, at, Qt::NoButton);
    }

    // The widget as it paints itself, at one pixel per point.
    static QImage grabbed(QWidget* widget)
    {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. The render flags leave out the window background,
        // so whatever the widget does not paint stays transparent.
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    std::unique_ptr<ColorSelectorView> view;
};
