#pragma once
#include "uicl/canvas.h"

#include <map>
#include <vector>

// A canvas laid out as a grid of cells, numbered from 1 at the top left. Each
// child fills the cells it was put in. A column or row takes the width or
// height it was given (the default cell when none), never less than the
// minimum size of a child that lies in it alone; a child that spans several
// widens the growing ones among them. The space beyond the minimum goes in
// equal parts to the columns and rows marked as growing.
class IMultiCellCanvas : public ICanvas {
public:
    static constexpr int defaultCellWidth = 10;
    static constexpr int defaultCellHeight = 10;

    IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner,
                     const IRectangle& rect = IRectangle());

    IMultiCellCanvas& addToCell(IWindow* window, unsigned long column, unsigned long row,
                                unsigned long columnRange = 1, unsigned long rowRange = 1);
    IMultiCellCanvas& removeFromCell(IWindow* window);
    IMultiCellCanvas& setColumnWidth(unsigned long column, int width, bool expandable = false);
    IMultiCellCanvas& setRowHeight(unsigned long row, int height, bool expandable = false);
    bool isColumnExpandable(unsigned long column) const;
    bool isRowExpandable(unsigned long row) const;

    // The grid's minimum size, and each column's and row's extent now.
    ISize minimumSize() const override;
    std::vector<int> columnWidths() const;
    std::vector<int> rowHeights() const;

    // Lays the children out again (done on every resize and show).
    void layOut();

protected:
    bool handleEvent(QEvent* event) override;
    void childChanged(IWindow*) override { layOut(); }

private:
    struct Cell {
        IWindow* window;
        int column, row, columns, rows;
    };
    struct Track {
        int extent = -1; // -1: the default cell
        bool expandable = false;
    };
    std::vector<int> extents(bool columns, int available) const;

    std::vector<Cell> cells_;
    std::map<int, Track> columns_;
    std::map<int, Track> rows_;
};
