#pragma once

#include "ui/inspector/InspectorSection.h"

class QMimeData;

// The import section: a dashed drop zone for pictures that opens the image chooser
// ("import_image") when clicked. Dropped local files are read off the main thread and
// inserted by the import command; picture data without local files (a picture dragged out of a
// web browser, which also carries its link) is decoded off the main thread and inserted. Every
// drop is taken; what cannot be read is told to the user.
class ImportSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double zoneHeight = 100;

    ImportSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject&) override { }
    bool isDragging() const { return isDragging_; }

    // Imports what the drop offers: its local files when it has any, else its picture data.
    // Links to elsewhere are not read.
    void importDropped(const QMimeData& dropped);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDragging(bool dragging);

    InspectorSectionPeers peers_;
    bool isDragging_ = false;
};
