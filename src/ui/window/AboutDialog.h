#pragma once

#include <QDialog>

// The "About Lumivo" window: the program's icon, name and version, what it does, its licence
// and its copyright, laid out whole and wide enough for its title.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static QString versionText();
    static QString licenceText();
    static QString copyrightText();
};
