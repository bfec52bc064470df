#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A titled group whose content an arrow button shows or hides; closed when built.
class DisclosureGroup : public QWidget {
    Q_OBJECT
public:
    explicit DisclosureGroup(const QString& title, QWidget* parent = nullptr);

    // The group's content; what is added here hides and shows with the group.
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    QWidget* content() const { return content_; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton* toggleButton() const { return button_; }

private:
    QToolButton* button_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
};
