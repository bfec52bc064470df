#pragma once

#include <QObject>
#include <QString>

class UIManager;

// The two explorers of the left sidebar, shown one above the other.
enum class LeftToolbarContent { boards, layers };

// "boards" or "layers", as log lines write it.
QString leftToolbarContentName(LeftToolbarContent content);

// Which of the sidebar's two explorers was last brought forward, and whether the pointer is over
// the sidebar. Commands that bring an explorer forward call show(); the sidebar view writes
// isHovered. Made once by the composition root, after the UI state. Main thread only.
//
// Both values announce every assignment, also of the value held. An assignment of content logs
// it; isHovered is handed on to UIManager::isUIHovered when the two differ.
class LeftToolbarManager : public QObject {
    Q_OBJECT
public:
    // Starts on the board explorer, not hovered; nothing is logged.
    explicit LeftToolbarManager(UIManager& uiManager, QObject* parent = nullptr);

    UIManager& uiManager() const { return uiManager_; }

    LeftToolbarContent content() const { return content_; }
    void setContent(LeftToolbarContent content);
    bool isHovered() const { return isHovered_; }
    void setIsHovered(bool hovered);

    // Brings the explorer forward: shows the user interface and expands an unpinned sidebar.
    // Nothing at all when it is already forward and the interface shows.
    void show(LeftToolbarContent content);

signals:
    void contentChanged();
    void isHoveredChanged();

private:
    UIManager& uiManager_;
    LeftToolbarContent content_ = LeftToolbarContent::boards;
    bool isHovered_ = false;
};
