// The cutting of mouse events into readings, shared by the backends.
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
    if (pending_.size() >= MaxPendingEvents) pending_.pop_front();
    pending_.push_back({after, buttonEvent});
}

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

}  // namespace korvane::detail
