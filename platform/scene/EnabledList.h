#pragma once
// The enabled components of one kind, kept as they enable and disable so the
// drawing system finds them without a search or an allocation per frame.
// Components of every engine alive share a list; users filter by engine.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
public:
    void add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    // Swap-remove; the moved item learns its new slot through slotOf.
    template <class SlotOf>
    void remove(int& slot, SlotOf slotOf) {
        if (slot < 0) return;
        auto i = static_cast<std::size_t>(slot);
        T* last = items_.back();
        items_[i] = last;
        slotOf(*last) = slot;
        items_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace engine
