/*
 * Lists the font families that fit a query, and previews or commits one of them on the selected
 * texts. The filter reads only what loadFamilies() has sorted and lowercased beforehand, but asks
 * for the recent families on every call. Previews record the families they replace in
 * originalFontFamilies_; cancelling hands that record back to the editing and empties it, and a
 * commit cancels before it runs its command.
 */
#include "ui/palette/FontFamilySearch.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "store/AnnotationReader.h"
#include "store/FontFamilyEditing.h"
#include "utils/NaturalOrder.h"

#include <QCollatorSortKey>
#include <QFontDatabase>

#include <algorithm>
#include <utility>

namespace {

// The recent families by name; a name listed twice keeps its first place.
QHash<QString, int> recentPositions(const QStringList& recents)
{
    QHash<QString, int> positions;
    for (int i = 0; i < int(recents.size()); ++i) {
        // An insert overwrites the value of a key already there: without this test the list A, B,
        // A would put A at 2 instead of 0.
        if (!positions.contains(recents.at(i)))
            positions.insert(recents.at(i), i);
    }
    return positions;
}

} // namespace

QStringList installedFontFamilies()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    }
    return families;
}

FontFamilySearch::FontFamilySearch(const AnnotationReader& board, FontFamilyEditing& editing,
    const CommandRegistry& registry, FamilySource families)
    : board_(board)
    , editing_(editing)
    , registry_(registry)
    , source_(std::move(families))
{
}

void FontFamilySearch::loadFamilies()
{
    // Sorted once here, so that every list keeps name order by a stable sort on the score.
    const NaturalOrder order;
    struct Keyed {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Keyed> keyed;
    for (const QString& name : source_())
        keyed.push_back(Keyed { order.standardKey(name), name });
    // Names that collate as equal fall back to plain string order, so the result does not depend
    // on the order the source gave them in.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int byCollation = a.key.compare(b.key); byCollation != 0)
            return byCollation < 0;
        return a.name < b.name;
    });
    families_.clear();
    families_.reserve(keyed.size());
    for (const Keyed& entry : keyed)
        families_.push_back(
            Family { entry.name, entry.name.toLower(), LowercasedCharacters(entry.name) });
}

std::vector<FontInfo> FontFamilySearch::filteredFontFamilies(const QString& query) const
{
    const QHash<QString, int> recents = recentPositions(editing_.recentFontFamilies());
    // The lookup is by exact name, case included; a family that is not recent gives no index.
    const auto recentIndexOf = [&recents](const QString& name) -> std::optional<int> {
        const auto found = recents.constFind(name);
        return found == recents.cend() ? std::nullopt : std::optional<int>(found.value());
    };

    std::vector<FontInfo> results;
    if (query.isEmpty()) {
        results.reserve(families_.size());
        for (const Family& family : families_) {
            const std::optional<int> recentIndex = recentIndexOf(family.name);
            results.push_back(
                FontInfo { family.name, std::vector<bool>(size_t(family.characters.size()), false),
                    recentIndex ? 1000 : 0, recentIndex.has_value(), recentIndex });
        }
        // Two families that are not recent compare as equal, so the stable sort leaves them in
        // name order. The index is read only when both are recent, so it always holds a value
        // there.
        std::stable_sort(results.begin(), results.end(), [](const FontInfo& a, const FontInfo& b) {
            if (a.isRecent != b.isRecent)
                return a.isRecent;
            return a.isRecent && *a.recentIndex < *b.recentIndex;
        });
        return results;
    }

    const QString lowercasedQuery = query.toLower();
    // The query is lowercased to suit the lowercased characters it is matched against, and one
    // scorer serves the whole list.
    const PaletteFuzzyScorer scorer(lowercasedQuery);
    for (const Family& family : families_) {
        PaletteFuzzyMatch found = scorer.match(family.characters);
        if (!found.isMatch())
            continue;
        const std::optional<int> recentIndex = recentIndexOf(family.name);
        qint64 score = found.score;
        if (recentIndex)
            score += 1000;
        // Both sides are lowercased, so case does not matter. The bonuses add up: a match scoring
        // 50 becomes 1050 when recent, 10050 when it is the whole name and 11050 when both.
        if (family.lowercasedName == lowercasedQuery)
            score += 10000;
        results.push_back(FontInfo {
            family.name, std::move(found.matches), score, recentIndex.has_value(), recentIndex });
    }
    std::stable_sort(results.begin(), results.end(),
        [](const FontInfo& a, const FontInfo& b) { return a.score > b.score; });
    return results;
}

void FontFamilySearch::applyFontFamily(QString family, bool isPreview)
{
    if (!isPreview) {
        commitFontFamily(family);
        return;
    }
    // Must come before the edit: afterwards the texts would already carry the previewed family,
    // and that would be remembered as their own.
    rememberSelectedTexts();
    editing_.applyFontFamilyToSelectedText(family, true);
}

void FontFamilySearch::rememberSelectedTexts()
{
    // Every preview adds the selected texts it has not met yet, so a text selected between two
    // previews gets its own family back too; a family already remembered is the one to restore.
    const QSet<QUuid>& selected = board_.selectedAnnotations();
    for (const Annotation& annotation : board_.annotations()) {
        if (!traitsOf(annotation.type).holdsText || !selected.contains(annotation.id)
            || originalFontFamilies_.contains(annotation.id))
            continue;
        // A text without properties of its own is remembered with the family of a default
        // TextProperties.
        originalFontFamilies_.insert(annotation.id,
            annotation.textProperties ? annotation.textProperties->fontFamily
                                      : TextProperties().fontFamily);
    }
}

void FontFamilySearch::cancelFontFamilyPreview()
{
    if (originalFontFamilies_.isEmpty())
        return;
    // The exchange empties the member before the restore runs, so a second cancel finds nothing to
    // put back.
    editing_.restoreFontFamilies(std::exchange(originalFontFamilies_, {}));
}

void FontFamilySearch::commitFontFamily(QString family)
{
    // Comes first so that the command starts from the families the texts had before any preview,
    // not from the previewed one.
    cancelFontFamilyPreview();
    registry_.runner().run(ApplyFontFamily { std::move(family) });
    originalFontFamilies_.clear();
}
