// The web backend: runs a program in a web page (a WebAssembly build driven by the page's
// modules, web/sx.js and web/js/).
#pragma once

#include <functional>

namespace platform {

// Binds the web machine and runs the program, which ends through the machine's exit: the
// page shows the console's last lines. Never returns. (The page knows which program it
// loaded: it needs no name from here.)
int runInBrowser(const std::function<void()>& program);

} // namespace platform
