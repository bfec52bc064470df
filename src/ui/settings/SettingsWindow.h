#pragma once

#include "ui/settings/SettingsView.h"

#include <QDialog>

// The settings page in a window of its own above the overlay, for as long as no palette hosts
// it. Made anew each time it is shown (the page reads its settings when made) and deleted when
// closed.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // Qt adds the program's name: "Settings — Lumivo".
    static constexpr const char* windowTitle = "Settings";

    SettingsWindow(SettingsPeers peers, QWidget* overlay);

    SettingsView* view() const { return view_; }

private:
    SettingsView* view_;
};
