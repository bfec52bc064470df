#pragma once

class QRegion;
class QWindow;

// A compositor's blur of what lies behind parts of a window, asked for on the window's own
// surface. Main thread only.
class SurfaceBlur {
public:
    virtual ~SurfaceBlur() = default;

    // Whether the compositor blurs on request.
    virtual bool isOffered() const = 0;
    // Blurs what lies behind this region of the window's current surface (in the window's
    // logical coordinates); an empty region removes the blur. Takes effect with the window's
    // next frame; does nothing while the window has no surface.
    virtual void setRegion(QWindow* window, const QRegion& region) = 0;
    // The window's surface is going away (the window is being hidden): the blur made for it
    // is dropped, and the next region is asked for on the surface the window has then.
    virtual void forgetSurface(QWindow* window) = 0;
};
