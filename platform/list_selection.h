#pragma once

// How a list's selection follows its lines, the same for the window's list
// box and the in-memory list: the selected line stays selected while lines
// come and go around it, and removing it leaves nothing selected. -1 is no
// selection.
namespace listselection {

// Where an insert at `index` goes: out of range, at the end.
inline int insertPosition(int index, int count) {
    return index < 0 || index > count ? count : index;
}

inline int afterInsert(int selection, int at) {
    return selection >= at ? selection + 1 : selection;
}

inline int afterRemove(int selection, int at) {
    if (selection == at)
        return -1;
    return selection > at ? selection - 1 : selection;
}

// What selecting `index` selects: that line, or nothing out of range.
inline int chosen(int index, int count) {
    return index >= 0 && index < count ? index : -1;
}

} // namespace listselection
