#pragma once

#include <QObject>

// The state that belongs to the user interface only, not to a board. Created once by the
// composition root and handed to whatever needs it. Every published value has a <name>Changed()
// signal, emitted on every assignment. Main thread only.
class UIManager : public QObject {
    Q_OBJECT
public:
    explicit UIManager(QObject* parent = nullptr);

    // The canvas shows its small status indicator in the top-left corner; kept in the global
    // state.
    bool isIndicatorVisible() const { return isIndicatorVisible_; }
    void setIsIndicatorVisible(bool visible);

signals:
    void isIndicatorVisibleChanged(bool visible);

private:
    bool isIndicatorVisible_ = true;
};
