/*
 * Cuts a path into its folders and hands each one its share of the match flags, counting in
 * user-perceived characters throughout.
 */
#include "ui/palette/ColoredPathText.h"

#include "extensions/StringExtensions.h"

#include <QStringList>

std::vector<ColoredPathText::ComponentInfo> ColoredPathText::components(
    const QString& path, const std::vector<bool>& matches)
{
    // Split by the characters the flags count, so a flag never lands on the wrong one.
    std::vector<QStringList> characterRuns(1);
    for (const QString& character : userPerceivedCharacters(path)) {
        if (character == QLatin1String("/"))
            characterRuns.emplace_back();
        else
            characterRuns.back().append(character);
    }

    std::vector<ComponentInfo> components;
    size_t offset = 0;
    for (const QStringList& characters : characterRuns) {
        ComponentInfo component;
        component.index = int(components.size());
        component.text = characters.join(QString());
        for (size_t i = 0; i < size_t(characters.size()); ++i) {
            const size_t at = offset + i;
            component.matches.push_back(at < matches.size() && matches[at]);
        }
        // For "ab/c" the first folder takes flags 0 and 1, then the offset becomes 0 + 2 + 1 = 3,
        // which is the flag of "c". Without the 1, "c" would get the flag of the "/".
        offset += size_t(characters.size()) + 1; // and the "/" after it
        components.push_back(std::move(component));
    }
    return components;
}
