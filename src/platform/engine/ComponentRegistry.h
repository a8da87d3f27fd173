#pragma once
// Kinds of component the engine and its services look up every frame (cameras, lights, drawn
// meshes...). A scene keeps a list of each such kind as components come and go, so a frame
// never walks every component of the scene to find a few.
//
// A class joins by naming itself: `using Registry = Camera;` inside `class Camera`. Its subclasses
// inherit the name and are kept in the same list.
#include <cstddef>
#include <vector>

namespace cp {

class Component;

template <class T>
concept RegisteredKind = requires {
    typename T::Registry;
};

namespace detail {
int NextRegistrySlot();
}  // namespace detail

/// Small dense number of a registered kind, the same in every scene.
template <class K>
int RegistrySlot() {
    static const int slot = detail::NextRegistrySlot();
    return slot;
}

/// Slot of the list a component of class T belongs to, or -1.
template <class T>
int RegistrySlotOf() {
    if constexpr (RegisteredKind<T>) return RegistrySlot<typename T::Registry>();
    else return -1;
}

/// The components of one kind, in scene order (by object, then by component), typed. The walk
/// goes by index up to the list's current end, so a hook that adds a component of the kind while
/// the list is walked cannot leave it dangling.
template <class T>
class ComponentRange {
public:
    explicit ComponentRange(const std::vector<Component*>* list) : list_(list) {}
    struct End {};
    class iterator {
    public:
        iterator(const std::vector<Component*>* l, size_t i) : list_(l), i_(i) {}
        T* operator*() const { return static_cast<T*>((*list_)[i_]); }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(End) const { return list_ && i_ < list_->size(); }

    private:
        const std::vector<Component*>* list_;
        size_t i_;
    };
    iterator begin() const { return {list_, 0}; }
    End end() const { return {}; }
    size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    const std::vector<Component*>* list_;
};

}  // namespace cp
