#include "ui/settings/SettingsWindow.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(SettingsPeers peers, QWidget* overlay)
    : QDialog(overlay)
    , view_(new SettingsView(std::move(peers), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(windowTitle));
    // Above the overlay, which stays above every other window. Modal to it, so that keys typed
    // here stay here instead of running the overlay's shortcuts.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
}
