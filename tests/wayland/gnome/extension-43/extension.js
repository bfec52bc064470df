// The shell's own switch (looking glass's "unsafe mode"): the tests read windows and the pointer
// through org.gnome.Shell.Eval, which the shell answers only in that mode. GNOME 43 and 44 load
// extensions as scripts with an init function.
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}
