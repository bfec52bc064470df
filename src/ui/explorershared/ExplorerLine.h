#pragma once

#include <QWidget>

// A thin grey line of the explorers: across their side column above a group of buttons (24
// points wide, 4 above and below), or down beside the list.
class ExplorerLine final : public QWidget {
public:
    ExplorerLine(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};
