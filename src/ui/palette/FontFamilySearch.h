#pragma once

#include "ui/palette/PaletteFuzzyScorer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class AnnotationReader;
class CommandRegistry;
class FontFamilyEditing;

// One row of the palette's font page.
struct FontInfo {
    QString name; // the family as the system names it
    std::vector<bool> matches; // one flag per character of the name; all false without a query
    qint64 score = 0;
    bool isRecent = false; // among the store's recent families
    std::optional<int> recentIndex; // its place there, 0 for the most recent
};

// The installed font families less the system's private ones, in the font database's order.
QStringList installedFontFamilies();

// The font page's list and the preview of a family on the selected texts. A preview changes the
// selected texts without an undo step and remembers, for each selected text it reaches first,
// the family it had; cancelling puts those back. Committing starts from the remembered families
// and changes the selected texts as one undo step. Main thread only.
class FontFamilySearch {
public:
    using FamilySource = std::function<QStringList()>;

    // The board and the editing are the store's two sides.
    FontFamilySearch(const AnnotationReader& board, FontFamilyEditing& editing,
        const CommandRegistry& registry, FamilySource families = installedFontFamilies);

    // Reads the families afresh; called as the page opens. Nothing is listed before.
    void loadFamilies();

    // Without a query (the trimmed text after the page's prefix): the recent families, most
    // recent first, then the others in the file browser's name order. With one: the families
    // the palette's scorer matches, best first (1000 more when recent, 10000 more for the whole
    // name), equal scores in name order.
    std::vector<FontInfo> filteredFontFamilies(const QString& query) const;

    // A preview or a commit of the family on the selected texts. The family is taken by value:
    // callers pass names from the palette's list, which a change of the recent families drops.
    void applyFontFamily(QString family, bool isPreview);
    // Puts back the families the previews replaced and forgets them; nothing without a preview.
    void cancelFontFamilyPreview();
    // Cancels the preview, then applies the family as one undo step through "apply_font_family"
    // (nothing is applied when that command is missing) and forgets the remembered families.
    // Hiding the palette is left to the caller.
    void commitFontFamily(QString family);

    // The family each previewed text had before the first preview, by item id.
    const QHash<QUuid, QString>& originalFontFamilies() const { return originalFontFamilies_; }

private:
    struct Family {
        QString name;
        QString lowercasedName;
        LowercasedCharacters characters;
    };

    void rememberSelectedTexts();

    const AnnotationReader& board_;
    FontFamilyEditing& editing_;
    const CommandRegistry& registry_;
    FamilySource source_;
    std::vector<Family> families_; // in name order
    QHash<QUuid, QString> originalFontFamilies_;
};
