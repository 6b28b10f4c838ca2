#include "platform/terminal/window_title.hpp"

namespace platform::term {

namespace {

bool named(const char* variable) {
    return variable != nullptr && variable[0] != '\0';
}

bool startsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

// OSC 0 (window title and icon name), ended by ST.
std::string setTitle(std::string_view title) {
    std::string out = "\x1b]0;";
    for (const char ch : title) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(ch);
        }
    }
    out += "\x1b\\";
    return out;
}

} // namespace

TitleKind titleKind(const char* term, const char* vteVersion, const char* xtermVersion,
                    const char* konsoleVersion) {
    const std::string_view t = term != nullptr ? term : "";
    if (t.empty() || t == "dumb" || t == "linux" || startsWith(t, "linux-") || t == "vt52" ||
        t == "vt100" || t == "vt102" || t == "vt220") {
        return {};
    }
    const bool multiplexer = startsWith(t, "screen") || startsWith(t, "tmux");
    // Konsole may run inside a shell that a VTE terminal started, and so inherit VTE_VERSION.
    if (!multiplexer && !named(konsoleVersion)) {
        if (named(xtermVersion)) {
            return {TitleSupport::Stack, true};
        }
        if (named(vteVersion)) {
            return {TitleSupport::Stack, false};
        }
    }
    return {TitleSupport::Reset, false};
}

std::string titleOnSequence(TitleKind kind, std::string_view title) {
    if (kind.support == TitleSupport::None || title.empty()) {
        return {};
    }
    std::string out;
    if (kind.support == TitleSupport::Stack) {
        out += "\x1b[22;0t";
    }
    if (kind.xtermUtf8) {
        out += "\x1b[>2t";
    }
    return out + setTitle(title);
}

std::string titleOffSequence(TitleKind kind, std::string_view title) {
    if (kind.support == TitleSupport::None || title.empty()) {
        return {};
    }
    std::string out = kind.support == TitleSupport::Stack ? "\x1b[23;0t" : setTitle("");
    if (kind.xtermUtf8) {
        out += "\x1b[>2T";
    }
    return out;
}

} // namespace platform::term
