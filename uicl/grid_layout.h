#pragma once
#include "uicl/geometry.h"

#include <vector>

class IWindow;
class QGridLayout;

// Lays out windows in a grid of rows and columns (from 0 at the top left) over
// a canvas or a group box, each taking the room its text needs at the
// present font: a page grows with its fonts instead of cutting its texts.
// A window put in a group box's grid is drawn inside the box; it keeps its
// parent window (its keyboard group and its owner do not change).
//
// The grid belongs to the window it lays out; this object is only a handle.
class IGridLayout {
public:
    enum class Align { fill, left, right, centre, top };

    // margin and spacing in pixels; -1 keeps the style's.
    explicit IGridLayout(IWindow* window, int margin = -1, int spacing = -1);

    IGridLayout& add(IWindow* child, int row, int column, int rowSpan = 1, int columnSpan = 1,
                     Align align = Align::fill);
    // Space that takes what the others leave (stretch 1 by default).
    IGridLayout& stretchRow(int row, int stretch = 1);
    IGridLayout& stretchColumn(int column, int stretch = 1);
    IGridLayout& minimumRowHeight(int row, int pixels);
    IGridLayout& minimumColumnWidth(int column, int pixels);

    // The smallest size that holds every window of the grid.
    ISize minimumSize() const;

private:
    QGridLayout* grid_;
};

// The Tab key's order over these windows, first to last.
void setTabOrder(const std::vector<IWindow*>& windows);
// A window that the Tab key passes over (it still takes the focus when clicked).
void removeFromTabOrder(IWindow* window);
