#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AnnotationManager;
class QVBoxLayout;
class UIManager;

// One collapsible block of the inspector: a title row (a chevron turned down while open, and
// the title in 12-point medium type) and below it, while the UI state lists the section's id
// among the expanded sections, its content. Clicking the title row opens or closes the section
// and asks for the global state to be saved. Main thread only.
class ToolbarSectionView : public QWidget {
    Q_OBJECT
public:
    static constexpr double expandedSectionHeight = 24;

    ToolbarSectionView(const QString& id, const QString& title, AnnotationManager& store,
        UIManager& uiManager, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    bool isExpanded() const;
    QWidget* titleRow() const { return titleRow_; }
    QWidget* content() const { return content_; }
    // Takes the content (the old one is deleted).
    void setContent(QWidget* content);
    void toggle();

private:
    void showExpansion();

    QString id_;
    std::function<void()> requestStateSave_;
    QPointer<UIManager> ui_;
    QVBoxLayout* column_ = nullptr;
    QWidget* titleRow_ = nullptr;
    QPointer<QWidget> content_;
};
