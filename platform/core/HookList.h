#pragma once
// The components one frame-loop hook has to visit, in the order they were
// attached. Only components that override the hook and are enabled on an
// active object are listed, so a frame pays for what runs, not for the whole
// world. Entries that leave while the list is walked become holes (the walk
// keeps its place); they are squeezed out once the walk is over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class HookList {
public:
    void add(Component& c, std::uint64_t order) {
        auto it = find(order);
        if (it != items_.end() && it->order == order) {  // a hole left by this component
            it->c = &c;
            --holes_;
            return;
        }
        const std::size_t at = static_cast<std::size_t>(it - items_.begin());
        items_.insert(it, {order, &c});
        if (cursor_ != kIdle && at <= cursor_) ++cursor_;  // joined behind the walk: not visited this time
    }

    void drop(std::uint64_t order) {
        auto it = find(order);
        if (it == items_.end() || it->order != order || !it->c) return;
        it->c = nullptr;
        ++holes_;
        if (cursor_ == kIdle && holes_ * 2 > items_.size()) compact();
    }

    // Calls fn for each listed component attached before `limit`, including
    // those that join ahead of the walk while it runs.
    template <class Fn>
    void visit(std::uint64_t limit, Fn&& fn) {
        if (cursor_ != kIdle) return;  // a walk of this list is already running further up
        for (cursor_ = 0; cursor_ < items_.size(); ++cursor_) {
            const Entry e = items_[cursor_];
            if (e.order >= limit) break;
            if (e.c) fn(e.c);
        }
        cursor_ = kIdle;
        if (holes_ * 2 > items_.size()) compact();
    }

    void compact() {
        if (cursor_ != kIdle || holes_ == 0) return;
        items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Entry& e) { return !e.c; }), items_.end());
        holes_ = 0;
    }

    std::size_t size() const { return items_.size() - holes_; }

private:
    struct Entry {
        std::uint64_t order;
        Component* c;
    };
    static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);

    std::vector<Entry>::iterator find(std::uint64_t order) {
        // Components mostly join at the end: check there before searching.
        if (items_.empty() || items_.back().order < order) return items_.end();
        return std::lower_bound(items_.begin(), items_.end(), order,
                                [](const Entry& e, std::uint64_t o) { return e.order < o; });
    }

    std::vector<Entry> items_;
    std::size_t cursor_ = kIdle;
    std::size_t holes_ = 0;
};

}  // namespace engine
