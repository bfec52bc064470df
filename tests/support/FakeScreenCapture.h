#pragma once

#include "platform/ScreenCapture.h"

#include <QImage>

#include <vector>

// A capture that answers with its picture at once, or holds the completion until told; it keeps
// the windows it was asked to look below.
class FakeScreenCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    void captureBelow(QWindow* window, const QRect&, Completion done) override
    {
        windows.push_back(window);
        if (holds) {
            held = std::move(done);
            return;
        }
        done(picture);
    }
    void captureWindow(QWindow*, const QRect&, Completion done) override { done(picture); }

    QImage picture;
    bool holds = false;
    Completion held;
    std::vector<QWindow*> windows;
};
