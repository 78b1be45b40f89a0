#pragma once
#include "uicl/window.h"

#include <string>
#include <vector>

// A notebook of pages with major tabs on top. Pages are numbered from 1 in
// tab order. A page's window takes the page's size once the page is shown.
class INotebook : public IWindow {
public:
    inline static const NotificationId pageSelectId{"INotebook::pageSelect"};

    INotebook(unsigned long id, IWindow* parent, IWindow* owner,
              const IRectangle& rect = IRectangle());

    // Appends a page showing window under the tab text.
    INotebook& addPage(IWindow* window, const std::string& tabText);
    int pageCount() const;
    std::string tabText(int page) const;
    IWindow* pageWindow(int page) const;
    // The page on top (1 to pageCount, 0 when there is none).
    int topPage() const;
    INotebook& turnToPage(int page);
    INotebook& setMajorTabColors(const IColor& text, const IColor& background);
    INotebook& setMajorTabSize(const ISize& size);
    // Every tab stays in view, without scroll arrows: the notebook is at
    // least as wide as its row of tabs.
    INotebook& showAllTabs(bool on = true);

private:
    std::vector<IWindow*> pages_;
};

// A notebook page made of a window (a canvas), appended when it is made.
class IVBNotebookPage {
public:
    IVBNotebookPage(INotebook* notebook, IWindow* window,
                    const std::string& tabText = std::string());
    IVBNotebookPage& setTabText(const std::string& text);
    int pageNumber() const { return page_; }
    IWindow* window() const { return window_; }

private:
    INotebook* notebook_;
    IWindow* window_;
    int page_;
};
