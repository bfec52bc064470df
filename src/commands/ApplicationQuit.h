#pragma once

// How the program ends when the user asks it to: the composition root writes what is unsaved
// first, and asks the user what to do when that fails.
class ApplicationQuit {
public:
    virtual ~ApplicationQuit() = default;
    virtual void quitWhenSaved() = 0;
};
