/*
 * Turns a feature's text into the label's HTML in two steps, linkedMarkdown and then renderedHtml,
 * and hands a clicked link to the callback only after isOpenable accepts it.
 */
#include "ui/updates/FeatureItem.h"

#include <QStringList>
#include <QTextDocument>

FeatureItem::FeatureItem(
    const QString& text, std::function<void(const QUrl&)> openLink, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // With this off, QLabel emits linkActivated instead of opening the address itself, so a click
    // has to pass the check below.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setCursor(Qt::PointingHandCursor);
    setText(renderedHtml(linkedMarkdown(text)));
    connect(
        this, &QLabel::linkActivated, this, [openLink = std::move(openLink)](const QString& link) {
            const QUrl url(link, QUrl::StrictMode);
            if (isOpenable(url) && openLink)
                openLink(url);
        });
}

QString FeatureItem::linkedMarkdown(const QString& text)
{
    QStringList pieces = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& piece : pieces) {
        if (piece.contains(u'.') && !piece.contains(QStringLiteral("..")) && !piece.startsWith(u'.')
            && !piece.endsWith(u'.'))
            piece = u'[' + piece + QStringLiteral("](https://") + piece + u')';
    }
    return pieces.join(u' ');
}

QString FeatureItem::renderedHtml(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown,
        QTextDocument::MarkdownFeatures(
            QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    return document.toHtml();
}

bool FeatureItem::isOpenable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}
