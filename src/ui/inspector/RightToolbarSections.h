#pragma once

#include "ui/inspector/InspectorSection.h"
#include "ui/inspector/SectionSubjectReader.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class ToolbarSectionView;
class QVBoxLayout;

// The column of sections inside the open inspector. Which sections show, and in which order, is
// SectionChoice's; each shows as a collapsible ToolbarSectionView whose content the builder of
// its id makes (a section without a builder shows its title alone). The list is rebuilt at once
// whenever a value it watches changes (the palette's page, the current style and stroke width,
// the window and zoom toggles, the store's three change counters, the selection and highlight,
// the tool, the background and board colours), unless the store has not changed since the last
// rebuild read it (its revision). A section that stays keeps its block and its
// content, which gets the new subject, so a field being dragged or typed in lives on; only a
// changed identity makes a fresh content. Main thread only.
class RightToolbarSections : public QWidget {
    Q_OBJECT
public:
    using Builders = QHash<QString, InspectorSectionBuilder>;

    static constexpr double sectionSpacing = 16;

    // The peers' store, UI state and registry are required.
    RightToolbarSections(InspectorSectionPeers peers, Builders builders, QWidget* parent = nullptr);

    // The rebuild, whatever the store's revision.
    void setupSections();

    QStringList sectionIds() const;
    ToolbarSectionView* sectionView(const QString& id) const;
    int rebuilds() const { return rebuilds_; }

    // The column asks for the height its sections need at its present width (a wrapped text
    // grows as the column narrows), so the scroll area never squeezes one to fit another.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize withHeightForWidth(QSize size) const;
    struct Entry {
        QPointer<ToolbarSectionView> view;
        QPointer<InspectorSection> content;
        QString identity;
    };
    void watch();
    void updateContent(const QString& id, Entry& entry, const SectionSubject& subject);

    InspectorSectionPeers peers_;
    Builders builders_;
    SectionSubjectReader subjects_;
    QVBoxLayout* column_ = nullptr;
    QStringList order_;
    QHash<QString, Entry> entries_;
    int rebuilds_ = 0;
    quint64 builtRevision_ = 0; // the store's revision the last rebuild read
};
