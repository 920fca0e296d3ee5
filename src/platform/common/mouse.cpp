// The cutting of mouse events into readings, and the readings the program sees, shared by
// the backends.
#include "platform/common/internal.h"

namespace korvane::detail {

namespace {
// A program that stops reading for a while keeps only this many events.
constexpr std::size_t MaxPendingEvents = 4096;
}  // namespace

void MouseEvents::add(const MouseSample& after, bool buttonEvent) {
    // Of a stretch of motion only where it ended matters.
    if (!buttonEvent && !pending_.empty() && !pending_.back().button &&
        pending_.back().after.buttons == after.buttons) {
        pending_.back().after = after;
        return;
    }
    // At the limit the oldest event goes, button change or not, so the queue keeps the newest
    // 4096.
    if (pending_.size() >= MaxPendingEvents) pending_.pop_front();
    pending_.push_back({after, buttonEvent});
}

// Takes motion up to the first button change and leaves what follows queued. From buttons 0, the
// events move (5,5), press (6,6), release (6,6) give (6,6) held now and the release at the next
// call.
MouseSample MouseEvents::read(const MouseSample& last) {
    MouseSample r = last;
    while (!pending_.empty()) {
        const MouseSample next = pending_.front().after;
        pending_.pop_front();
        const bool changed = next.buttons != r.buttons;
        r = next;
        if (changed) break;
    }
    return r;
}

void MouseEvents::placed(int x, int y) {
    std::deque<Event> kept;
    for (Event& e : pending_)
        if (e.button) {
            e.after.x = x;
            e.after.y = y;
            kept.push_back(e);
        }
    pending_ = std::move(kept);
}

void MouseReadings::startAt(const MouseSample& now) {
    // Both readings are made equal, so pressed() finds no new button even when one is already
    // held.
    reading_ = before_ = now;
    fromX_ = now.x;
    fromY_ = now.y;
}

void MouseReadings::take(const MouseSample& next) {
    before_ = reading_;
    reading_ = next;
    // Counted from the last reading or placement, not from before_, so a jump by the program is no
    // motion: read at 100, put at 300, next read at 305 gives 5.
    dx_ = next.x - fromX_;
    dy_ = next.y - fromY_;
    fromX_ = next.x;
    fromY_ = next.y;
}

void MouseReadings::motionFrom(int x, int y) {
    fromX_ = x;
    fromY_ = y;
}

void MouseReadings::placed(int x, int y) {
    reading_.x = x;
    reading_.y = y;
    motionFrom(x, y);
}

int MouseReadings::button(int n) const {
    if (n < 1 || n > 3) return 0;
    return (reading_.buttons >> (n - 1)) & 1;
}

int MouseReadings::pressed(int n) const {
    if (n < 1 || n > 3) return 0;
    // Keeps the bits set now and clear before: buttons 3 after 1 leave 2, so pressed(2) is 1 and
    // pressed(1) is 0.
    return ((reading_.buttons & ~before_.buttons) >> (n - 1)) & 1;
}

}  // namespace korvane::detail

namespace korvane {

int mouseX() { return detail::mouseReadings().x(); }
int mouseY() { return detail::mouseReadings().y(); }
int mouseDeltaX() { return detail::mouseReadings().deltaX(); }
int mouseDeltaY() { return detail::mouseReadings().deltaY(); }
int mouseButton(int n) { return detail::mouseReadings().button(n); }
int mousePressed(int n) { return detail::mouseReadings().pressed(n); }

}  // namespace korvane
