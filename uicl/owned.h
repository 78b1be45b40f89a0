#pragma once
#include <memory>

// A part holds its windows through the frame's list of children and the
// objects that are no windows (menus, pop-up handlers, accelerator tables,
// factories, variables, file dialogs) through std::unique_ptr. These helpers
// let code that takes either kind of member stay the same.

// The object a member holds: a plain pointer or a std::unique_ptr.
template <class T> T* objectOf(T* held) {
    return held;
}
template <class T, class Deleter> T* objectOf(const std::unique_ptr<T, Deleter>& held) {
    return held.get();
}

// Lets go of the objects in the order given. For objects that hang on a
// part's windows: they must go before the destructor's body deletes the
// windows, which is earlier than members go by themselves.
template <class... Owned> void releaseInOrder(Owned&... owned) {
    (owned.reset(), ...);
}
