#pragma once

#include <QLabel>
#include <QString>
#include <QUrl>

#include <functional>

// One feature line of a release: its words that look like domain names ("example.com",
// "v1.2") become https links, and its inline markdown is shown formatted (never as HTML).
// Clicking a link opens it through `openLink`, and only when it is an http or https address.
class FeatureItem : public QLabel {
    Q_OBJECT
public:
    FeatureItem(
        const QString& text, std::function<void(const QUrl&)> openLink, QWidget* parent = nullptr);

    // The text split at spaces, empty pieces dropped, each piece that holds a "." but not "..",
    // and neither begins nor ends with ".", written as "[piece](https://piece)", joined again
    // with single spaces.
    static QString linkedMarkdown(const QString& text);
    // The HTML the label shows for the markdown, with raw HTML in it read as text.
    static QString renderedHtml(const QString& markdown);
    // Whether a link of a feature may be opened: http and https alone.
    static bool isOpenable(const QUrl& url);
};
