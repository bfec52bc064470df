// The keys the Wayland end-to-end tests' input tools can press, by the names their commands use
// ("super+alt+f"), as Linux key codes.
#pragma once

#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testinput {

inline const std::map<std::string, uint32_t>& keyCodes()
{
    static const std::map<std::string, uint32_t> codes = [] {
        std::map<std::string, uint32_t> table {
            { "super", KEY_LEFTMETA },
            { "alt", KEY_LEFTALT },
            { "ctrl", KEY_LEFTCTRL },
            { "shift", KEY_LEFTSHIFT },
            { "escape", KEY_ESC },
            { "return", KEY_ENTER },
            { "space", KEY_SPACE },
            { "tab", KEY_TAB },
            { "backspace", KEY_BACKSPACE },
            { "comma", KEY_COMMA },
            { "home", KEY_HOME },
            { "end", KEY_END },
            { "left", KEY_LEFT },
            { "right", KEY_RIGHT },
            { "up", KEY_UP },
            { "down", KEY_DOWN },
            { "dot", KEY_DOT },
            { "slash", KEY_SLASH },
            { "minus", KEY_MINUS },
        };
        const char* letters = "qwertyuiop";
        for (int i = 0; letters[i]; ++i)
            table[std::string(1, letters[i])] = KEY_Q + uint32_t(i);
        const char* middle = "asdfghjkl";
        for (int i = 0; middle[i]; ++i)
            table[std::string(1, middle[i])] = KEY_A + uint32_t(i);
        const char* bottom = "zxcvbnm";
        for (int i = 0; bottom[i]; ++i)
            table[std::string(1, bottom[i])] = KEY_Z + uint32_t(i);
        for (int i = 1; i <= 9; ++i)
            table[std::to_string(i)] = KEY_1 + uint32_t(i - 1);
        table["0"] = KEY_0;
        return table;
    }();
    return codes;
}

// The key codes of a combination such as "super+alt+f", in order; empty when a name is unknown
// (said on standard error).
inline std::vector<uint32_t> parseCombination(const std::string& combination)
{
    std::vector<uint32_t> keys;
    size_t start = 0;
    while (start <= combination.size()) {
        const size_t end = combination.find('+', start);
        const std::string name
            = combination.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto found = keyCodes().find(name);
        if (found == keyCodes().end()) {
            std::fprintf(stderr, "unknown key %s\n", name.c_str());
            return {};
        }
        keys.push_back(found->second);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return keys;
}

// The words of a command line, split at blanks.
inline std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Presses the keys of each combination that words[1], words[2] … name in order and releases them
// in reverse, through send(key, pressed).
template <typename Send> void typeCombinations(const std::vector<std::string>& words, Send send)
{
    for (size_t i = 1; i < words.size(); ++i) {
        const std::vector<uint32_t> keys = parseCombination(words[i]);
        for (const uint32_t key : keys)
            send(key, true);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            send(*key, false);
    }
}

} // namespace testinput
