// The shell's own switch (looking glass's "unsafe mode"): the tests read windows and the pointer
// through org.gnome.Shell.Eval, which the shell answers only in that mode. GNOME 45 and later
// load extensions as ES modules, each a default export extending Extension.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class LumivoTestSession extends Extension {
    enable() {
        global.context.unsafe_mode = true;
    }

    disable() {
        global.context.unsafe_mode = false;
    }
}
