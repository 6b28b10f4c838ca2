#include "platform/web/web.hpp"

#include "platform/browser_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/palette.hpp"
#include "platform/web/page.hpp"
#include "platform/web/web_machine.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" void __wasm_call_ctors();

namespace platform {

namespace {

// Where asyncify keeps the suspended call stack; its first two words are its bounds.
struct SuspendBuffer {
    std::uint32_t start;
    std::uint32_t end;
    alignas(16) unsigned char data[32 * 1024];
};
SuspendBuffer suspendBuffer;

// The key value of the page's key event (a character or a name such as "ArrowLeft").
char keyText[web::KeyTextSize];

} // namespace

int runInBrowser(const std::function<void()>& program) {
    // The programs are linked with __wasm_call_ctors exported (web/programs.cmake), so that
    // the page's calls of sx_key_codes do not run the constructors again: the run calls them
    // itself, once, before anything else.
    __wasm_call_ctors();
    suspendBuffer.start = static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(static_cast<void*>(suspendBuffer.data)));
    suspendBuffer.end = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(
        static_cast<void*>(suspendBuffer.data + sizeof suspendBuffer.data)));
    sx_init(&suspendBuffer, Cp437ToUnicode.data(), VgaPalette.data());
    static web::WebMachine machine;
    bindMachine(&machine);
    program();
    machine.exit(0);
}

} // namespace platform

char* sx_key_text() {
    return platform::keyText;
}

int sx_key_codes(int length, int modifiers) {
    const auto size = static_cast<std::size_t>(length);
    if (length < 0 || size > platform::web::KeyTextSize) {
        return 0;
    }
    const platform::KeyCodes codes = platform::browserKeyCodes(
        std::string_view(platform::keyText, size), static_cast<unsigned>(modifiers));
    return codes.count | (codes.code[0] << 8) | (codes.code[1] << 16);
}
