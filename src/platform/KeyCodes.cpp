// The names and key-cap texts of the virtual key codes.

#include "platform/KeyCodes.h"

#include <QHash>

#include <array>
#include <utility>

namespace {

// Sizes Tables::textOfCode and bounds the lookup in keyCodeToString. It must be no less than the
// greatest code in the lists below (126, the up arrow), because the Tables constructor indexes the
// array with their codes unchecked.
constexpr quint16 highestKeyCode = 126;

// Keys whose key-cap text is also their one name.
constexpr std::pair<quint16, const char16_t*> plainKeys[] = {
    // Letters.
    { 0, u"A" },
    { 11, u"B" },
    { 8, u"C" },
    { 2, u"D" },
    { 14, u"E" },
    { 3, u"F" },
    { 5, u"G" },
    { 4, u"H" },
    { 34, u"I" },
    { 38, u"J" },
    { 40, u"K" },
    { 37, u"L" },
    { 46, u"M" },
    { 45, u"N" },
    { 31, u"O" },
    { 35, u"P" },
    { 12, u"Q" },
    { 15, u"R" },
    { 1, u"S" },
    { 17, u"T" },
    { 32, u"U" },
    { 9, u"V" },
    { 13, u"W" },
    { 7, u"X" },
    { 16, u"Y" },
    { 6, u"Z" },
    // Digits of the main keyboard.
    { 29, u"0" },
    { 18, u"1" },
    { 19, u"2" },
    { 20, u"3" },
    { 21, u"4" },
    { 23, u"5" },
    { 22, u"6" },
    { 26, u"7" },
    { 28, u"8" },
    { 25, u"9" },
    // Punctuation: the unshifted character.
    { 24, u"=" },
    { 27, u"-" },
    { 30, u"]" },
    { 33, u"[" },
    { 39, u"'" },
    { 41, u";" },
    { 42, u"\\" },
    { 43, u"," },
    { 44, u"/" },
    { 47, u"." },
    { 50, u"`" },
    // Function keys.
    { 122, u"F1" },
    { 120, u"F2" },
    { 99, u"F3" },
    { 118, u"F4" },
    { 96, u"F5" },
    { 97, u"F6" },
    { 98, u"F7" },
    { 100, u"F8" },
    { 101, u"F9" },
    { 109, u"F10" },
    { 103, u"F11" },
    { 111, u"F12" },
    { 105, u"F13" },
    { 107, u"F14" },
    { 113, u"F15" },
    { 106, u"F16" },
    { 64, u"F17" },
    { 79, u"F18" },
    { 80, u"F19" },
    { 90, u"F20" },
};

// Keys whose names differ from their text, or that have several.
struct NamedKey {
    quint16 code;
    const char16_t* text;
    // Three is the most names one key has (keypad Enter); a fourth would not compile until the
    // size is raised.
    std::array<const char16_t*, 3> names; // unused places are null
};

// Names go into the lookup table as written, while stringToKeyCode upper-cases what it is asked
// for, so a name with a lower-case letter here would never be found. The texts are free of that
// rule: "Space" is found because its upper-case form is listed, but "Vol ↑" becomes "VOL ↑", which
// is no name, and so needs its entry in storedNames.
constexpr NamedKey namedKeys[] = {
    { 10, u"§", { u"§", u"SECTION" } },
    { 36, u"↩", { u"RETURN", u"↩" } },
    { 48, u"⇥", { u"TAB", u"⇥" } },
    { 49, u"Space", { u"SPACE", u" " } },
    { 51, u"⌫", { u"DELETE", u"⌫" } },
    { 53, u"⎋", { u"ESCAPE", u"⎋" } },
    { 55, u"⌘", { u"COMMAND", u"⌘" } },
    { 56, u"⇧", { u"SHIFT", u"⇧" } },
    { 57, u"⇪", { u"CAPSLOCK", u"⇪" } },
    { 58, u"⌥", { u"OPTION", u"⌥" } },
    { 59, u"⌃", { u"CONTROL", u"⌃" } },
    // The right-hand modifiers share their texts with the left-hand ones.
    { 60, u"⇧", { u"RIGHTSHIFT" } },
    { 61, u"⌥", { u"RIGHTOPTION" } },
    { 62, u"⌃", { u"RIGHTCONTROL" } },
    { 63, u"Fn", { u"FN", u"FUNCTION" } },
    { 72, u"Vol ↑", { u"VOLUMEUP" } },
    { 73, u"Vol ↓", { u"VOLUMEDOWN" } },
    { 74, u"Mute", { u"MUTE" } },
    { 76, u"Keypad ↩", { u"KEYPADENTER", u"KEYPAD ENTER", u"KEYPAD↩" } },
    { 114, u"Help", { u"HELP" } },
    { 115, u"Home", { u"HOME" } },
    { 116, u"Page ↑", { u"PAGEUP" } },
    { 117, u"⌦", { u"FORWARDDELETE", u"⌦" } },
    { 119, u"End", { u"END" } },
    { 121, u"Page ↓", { u"PAGEDOWN" } },
    { 123, u"←", { u"LEFTARROW", u"←" } },
    { 124, u"→", { u"RIGHTARROW", u"→" } },
    { 125, u"↓", { u"DOWNARROW", u"↓" } },
    { 126, u"↑", { u"UPARROW", u"↑" } },
};

// Keypad keys but Enter: the text "Keypad <key>", the names "KEYPAD<KEY>" and "KEYPAD <KEY>".
constexpr std::pair<quint16, const char16_t*> keypadKeys[] = {
    { 65, u"." },
    { 67, u"*" },
    { 69, u"+" },
    { 71, u"Clear" },
    { 75, u"/" },
    { 78, u"-" },
    { 81, u"=" },
    { 82, u"0" },
    { 83, u"1" },
    { 84, u"2" },
    { 85, u"3" },
    { 86, u"4" },
    { 87, u"5" },
    { 88, u"6" },
    { 89, u"7" },
    { 91, u"8" },
    { 92, u"9" },
};

// The five keys whose text is not a name, with the name they are stored by.
constexpr std::pair<quint16, const char16_t*> storedNames[] = {
    { 72, u"VOLUMEUP" },
    { 73, u"VOLUMEDOWN" },
    { 76, u"KEYPAD↩" },
    { 116, u"PAGEUP" },
    { 121, u"PAGEDOWN" },
};

// Both directions of the conversion, built from the same three lists so that a key added to one of
// them gets its text and its names together. A name must belong to one key only, since a later
// insert replaces an earlier one. Texts may repeat: 56 and 60 both show "⇧", but only 56 has it as
// a name, so "⇧" reads back as 56.
struct Tables {
    QHash<QString, quint16> codeOfName; // upper-case names
    std::array<QString, highestKeyCode + 1> textOfCode; // null where a code has no text

    Tables()
    {
        for (const auto& [code, text] : plainKeys) {
            codeOfName.insert(QString::fromUtf16(text), code);
            textOfCode[code] = QString::fromUtf16(text);
        }
        for (const NamedKey& key : namedKeys) {
            textOfCode[key.code] = QString::fromUtf16(key.text);
            for (const char16_t* name : key.names) {
                // A key with fewer than three names has null in the remaining places, which must
                // not reach fromUtf16 as a name.
                if (name)
                    codeOfName.insert(QString::fromUtf16(name), key.code);
            }
        }
        // Code 71 with "Clear" gets the text "Keypad Clear" and the names "KEYPADCLEAR" and
        // "KEYPAD CLEAR". The spaced name is the upper-cased text, so the text itself can be
        // looked up. The prefix keeps keypad 5 (87) apart from the main keyboard's 5 (23).
        for (const auto& [code, word] : keypadKeys) {
            const QString upper = QString::fromUtf16(word).toUpper();
            textOfCode[code] = QStringLiteral("Keypad ") + QString::fromUtf16(word);
            codeOfName.insert(QStringLiteral("KEYPAD") + upper, code);
            codeOfName.insert(QStringLiteral("KEYPAD ") + upper, code);
        }
    }
};

const Tables& tables()
{
    // Built on first use; C++ makes the initialisation of a local static thread-safe, and the
    // tables are only read afterwards, so callers on different threads need no lock.
    static const Tables instance;
    return instance;
}

} // namespace

namespace KeyCode {

std::optional<quint16> stringToKeyCode(const QString& name)
{
    const QHash<QString, quint16>& codes = tables().codeOfName;
    // "Keypad 5" becomes "KEYPAD 5" and gives 87.
    const auto found = codes.constFind(name.toUpper());
    if (found == codes.cend())
        return std::nullopt;
    return *found;
}

QString keyCodeToString(quint16 keyCode)
{
    // The range check comes first because it guards the index. A null text marks a gap in the
    // numbering, such as 52; 127 and above fail the first test.
    if (keyCode > highestKeyCode || tables().textOfCode[keyCode].isNull())
        return QStringLiteral("Unknown");
    return tables().textOfCode[keyCode];
}

// Nothing is returned both for a key whose text is a name and for a code with no text at all, so
// the result alone does not tell that a code is known.
std::optional<QString> storedNameOfKeyCode(quint16 keyCode)
{
    for (const auto& [code, name] : storedNames) {
        if (code == keyCode)
            return QString::fromUtf16(name);
    }
    return std::nullopt;
}

std::optional<quint16> keyCodeOfUnnamedText(const QString& text)
{
    // Compares with the key-cap text from the tables, case included: "Page ↑" gives 116, "page ↑"
    // nothing. Changing the text of one of these five keys in namedKeys would therefore stop files
    // holding the old text from being matched.
    for (const auto& [code, name] : storedNames) {
        if (text == keyCodeToString(code))
            return code;
    }
    return std::nullopt;
}

} // namespace KeyCode
