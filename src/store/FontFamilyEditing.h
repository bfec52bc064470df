#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

// What the palette's font page changes: the family of the selected texts, previewed or
// committed, and the families a preview replaced put back; it lists the recent families first.
// TextStyling implements it over the store; the page reads the selection through AnnotationReader.
// Main thread only, like the store.
class FontFamilyEditing {
public:
    virtual ~FontFamilyEditing() = default;

    virtual const QStringList& recentFontFamilies() const = 0;
    // A commit records the family among the recent ones, makes it the current family and
    // changes the selected texts, all as one undo step; a preview only changes the texts.
    virtual void applyFontFamilyToSelectedText(const QString& fontFamily, bool isPreview) = 0;
    // Puts back the families a preview replaced (by id); no undo step.
    virtual void restoreFontFamilies(const QHash<QUuid, QString>& fontFamilies) = 0;
};
