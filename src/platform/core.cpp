/*
 * Holds the bookkeeping that does not depend on how a backend keeps time. Relative delays become
 * an absolute deadline for delayUntil, images are charged against a heap limit from allocation to
 * release, and the backend reaches the installed tick handler through runTick.
 */
#include "platform/core.hpp"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform {

namespace {
constexpr std::uint8_t GuardByte = 0xA5;
}

std::int64_t tickMoment(std::int64_t k) {
    // Each moment is computed from k rather than by adding a rounded period, so rounding errors do
    // not build up: tick 1 is at 54925 and tick 2 at 109851, not 109850.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(k) * TickMicros));
}

bool MachineCore::screenGuardsIntact() const {
    for (std::size_t i = 0; i < guardBefore_.size(); ++i) {
        if (guardBefore_[i] != GuardByte || guardAfter_[i] != GuardByte) {
            return false;
        }
    }
    return true;
}

MachineCore::MachineCore() {
    guardBefore_.fill(GuardByte);
    guardAfter_.fill(GuardByte);
    // The attribute must be set before the clear, which fills each cell with the current one.
    console_.setAttribute(startupAttribute_);
    console_.clear();
    tickHandler_ = [this] { ++ticksRun_; };
}

MachineCore::~MachineCore() {
    for (ScreenImage* image : imageStack_) {
        delete image;
    }
}

void MachineCore::setCursorType(int start, int end) {
    cursorStart_ = start & 0xFF;
    cursorEnd_ = end & 0xFF;
}

void MachineCore::setTextMode(int mode) {
    textMode_ = mode;
    console_.setAttribute(startupAttribute_);
    console_.clear();
}

void MachineCore::moveCursor(int column, int row) {
    console_.moveTo(column, row);
}

void MachineCore::delay(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    delayUntil(monotonicMicros() + static_cast<std::int64_t>(milliseconds) * 1000);
}

std::int64_t MachineCore::nextSecondAt() {
    // With hundredths at 37 this is 63 * 10,000 = 630,000 microseconds ahead; at 0 it is a full
    // second, so the result lies in the future.
    return monotonicMicros() + static_cast<std::int64_t>(100 - timeOfDay().hundredths) * 10'000;
}

long MachineCore::freeHeap() {
    const long used = liveImages_ * static_cast<long>(sizeof(ScreenImage));
    // The limit can be lowered below what live images already use, hence the floor of 0.
    return heapLimit_ > used ? heapLimit_ - used : 0;
}

ScreenImage* MachineCore::allocateImage() {
    if (freeHeap() < static_cast<long>(sizeof(ScreenImage))) {
        return nullptr;
    }
    auto* image = new (std::nothrow) ScreenImage;
    // Null means either the limit or the real heap ran out; neither case changes the count or the
    // stack.
    if (image != nullptr) {
        ++liveImages_;
        imageStack_.push_back(image);
    }
    return image;
}

void MachineCore::releaseImage(ScreenImage* image) {
    if (image == nullptr) {
        return;
    }
    const auto it = std::find(imageStack_.begin(), imageStack_.end(), image);
    if (it == imageStack_.end()) {
        ++unnestedReleases_;
        return; // not ours: never free it
    }
    // An image below the top is still freed, only counted: with A then B live, releasing A adds
    // one.
    if (it + 1 != imageStack_.end()) {
        ++unnestedReleases_;
    }
    imageStack_.erase(it);
    delete image;
    --liveImages_;
}

void MachineCore::runTick() {
    // Copy first: a handler may replace itself while it runs.
    TickHandler handler = tickHandler_;
    if (handler) {
        handler();
    }
}

} // namespace platform
