#pragma once

#include <QModelIndex>
#include <QObject>

#include <optional>

class Clock;
class QAbstractItemView;
class QTimer;

// Brings a row of a list to the centre of its view, at once or by gliding there: the list's
// vertical position moves along an ease-in-out curve over `glideDuration`, timed by the given
// clock, so that the position can be read at any instant. A new target mid-way starts a new glide
// from where the list stands (the same target keeps the glide going); scrolling it at once, or the
// user moving it (wheel, scroll bar), ends the glide. Main thread only.
class RowScroller final : public QObject {
    Q_OBJECT
public:
    static constexpr double glideDuration = 0.35; // seconds, ease-in-out

    RowScroller(QAbstractItemView& view, const Clock& clock, QObject* parent = nullptr);

    // Centres the row; an invalid index changes nothing.
    void centre(const QModelIndex& index, bool animated);
    // Moves the list to where the glide stands at the clock's time. A timer runs it while a
    // glide is under way; tests run it after moving their clock.
    void step();
    bool isGliding() const { return glide_.has_value(); }

private:
    struct Glide {
        double from = 0;
        int to = 0;
        double start = 0;
    };
    double positionAt(const Glide& glide, double now) const;
    void stop();

    QAbstractItemView& view_;
    const Clock& clock_;
    QTimer* timer_ = nullptr;
    std::optional<Glide> glide_;
    int placed_ = 0; // the position the glide last set
};
