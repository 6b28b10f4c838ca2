#include "platform/web/web.hpp"

#include "platform/cp437.hpp"
#include "platform/keys.hpp"
#include "platform/palette.hpp"
#include "platform/web/page.hpp"
#include "platform/web/web_machine.hpp"

#include <cstdint>

namespace platform {

namespace {

// Where asyncify keeps the suspended call stack; its first two words are its bounds.
struct SuspendBuffer {
    std::uint32_t start;
    std::uint32_t end;
    alignas(16) unsigned char data[32 * 1024];
};
SuspendBuffer suspendBuffer;

} // namespace

int runInBrowser(const std::function<void()>& program) {
    suspendBuffer.start = static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(static_cast<void*>(suspendBuffer.data)));
    suspendBuffer.end = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(
        static_cast<void*>(suspendBuffer.data + sizeof suspendBuffer.data)));
    static_assert(sizeof(NamedKeyScans) == 4, "the page reads four bytes a key");
    sx_init(&suspendBuffer, Cp437ToUnicode.data(), &NamedKeyTable.front().plain,
            static_cast<int>(NamedKeyCount), AltScanTable.data(), VgaPalette.data());
    static web::WebMachine machine;
    bindMachine(&machine);
    program();
    machine.exit(0);
}

} // namespace platform
