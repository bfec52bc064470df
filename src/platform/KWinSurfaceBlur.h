#pragma once

#include "platform/SurfaceBlur.h"

#include <QHash>

#include <memory>

struct org_kde_kwin_blur;
struct wl_surface;

// KWin's blur behind a native Wayland window (its "org_kde_kwin_blur_manager" global), on the
// surface that Qt's wayland platform made for the window. Offered only when the application
// runs on that platform and the compositor announces the manager (KWin with its blur effect);
// elsewhere every call does nothing. The manager is looked for once, at construction, with one
// round trip to the compositor on a queue of its own. Main thread only.
class KWinSurfaceBlur : public SurfaceBlur {
public:
    KWinSurfaceBlur();
    ~KWinSurfaceBlur() override;
    KWinSurfaceBlur(const KWinSurfaceBlur&) = delete;
    KWinSurfaceBlur& operator=(const KWinSurfaceBlur&) = delete;

    bool isOffered() const override;
    void setRegion(QWindow* window, const QRegion& region) override;
    void forgetSurface(QWindow* window) override;

    // The compositor's globals bound here (defined with the code).
    struct Globals;

private:
    // The blur object made for one surface of a window.
    struct Blur {
        wl_surface* surface = nullptr;
        org_kde_kwin_blur* object = nullptr;
    };

    void release(Blur& blur);

    std::unique_ptr<Globals> globals_;
    QHash<QWindow*, Blur> blurs_;
};
