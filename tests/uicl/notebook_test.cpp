// The notebook's pages count from one in tab order.
#include "uicl/notebook.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST_F(ControlsTest, NotebookPagesCountFromOneInTabOrder) {
    INotebook notebook(60, page.get(), page.get(), IRectangle(2, 49, 413, 180));
    std::vector<std::unique_ptr<ICanvas>> canvases;
    std::vector<std::unique_ptr<IVBNotebookPage>> pages;
    for (const char* tab : {"Drives", "Filemasks", "Attributes"}) {
        canvases.push_back(std::make_unique<ICanvas>(61, &notebook, &notebook));
        pages.push_back(std::make_unique<IVBNotebookPage>(&notebook, canvases.back().get(), tab));
    }
    EXPECT_EQ(notebook.pageCount(), 3);
    EXPECT_EQ(pages[2]->pageNumber(), 3);
    EXPECT_EQ(notebook.tabText(2), "Filemasks");
    EXPECT_EQ(notebook.topPage(), 1);
    notebook.turnToPage(3);
    EXPECT_EQ(notebook.topPage(), 3);
    notebook.turnToPage(13); // no such page: stays
    EXPECT_EQ(notebook.topPage(), 3);
}

} // namespace
