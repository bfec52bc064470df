#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointer>

class DraggableField;
class ToolbarButton;

// The zoom section: the zoom level in percent ("set_zoom_scale") and the two offsets
// ("update_zoom_offset", usable only while zoomed) in numeric fields, and the zoom, zoom-out
// lock and zoom animation switches. It follows the zoom manager's every change.
class ZoomSection final : public InspectorSection {
    Q_OBJECT
public:
    ZoomSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    DraggableField* scaleField() const { return scale_; }
    DraggableField* offsetXField() const { return offsetX_; }
    DraggableField* offsetYField() const { return offsetY_; }
    ToolbarButton* zoomButton() const { return toggleZoom_; }

    // The texts of the three fields: the percentage and the two offsets, formatted.
    static QString scaleText(const ZoomManager& zoom);
    static QString offsetText(const ZoomManager& zoom, bool isX);

private:
    void update();
    DraggableField* makeOffsetField(bool isX, bool isEnabled);

    InspectorSectionPeers peers_;
    QPointer<ZoomManager> zoom_;
    DraggableField* scale_ = nullptr;
    DraggableField* offsetX_ = nullptr;
    DraggableField* offsetY_ = nullptr;
    class InspectorRow* offsetRow_ = nullptr;
    bool offsetsEnabled_ = false;
    ToolbarButton* toggleZoom_ = nullptr;
    ToolbarButton* zoomOutLock_ = nullptr;
    ToolbarButton* zoomEffect_ = nullptr;
};
