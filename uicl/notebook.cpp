#include "uicl/notebook.h"
#include "uicl/qt_support.h"

#include <QTabBar>
#include <QTabWidget>

namespace {
QTabWidget* tabs(QWidget* w) {
    return static_cast<QTabWidget*>(w);
}
} // namespace

INotebook::INotebook(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner) {
    auto* t = new QTabWidget(parent ? parent->widget() : nullptr);
    t->setTabPosition(QTabWidget::North);
    t->tabBar()->setExpanding(false);
    setWidget(t);
    QObject::connect(t, &QTabWidget::currentChanged, t,
                     [this] { uiclqt::fromQt([this] { notifyObservers(pageSelectId); }); });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    t->show();
}

INotebook& INotebook::addPage(IWindow* window, const std::string& tabText) {
    pages_.push_back(window);
    if (QTabWidget* t = tabs(widget()); t && window->widget()) {
        t->addTab(window->widget(), uiclqt::toQString(tabText));
    }
    return *this;
}

int INotebook::pageCount() const {
    return int(pages_.size());
}

std::string INotebook::tabText(int page) const {
    QTabWidget* t = tabs(widget());
    return t && page >= 1 && page <= t->count() ? uiclqt::toStdString(t->tabText(page - 1))
                                                : std::string();
}

IWindow* INotebook::pageWindow(int page) const {
    return page >= 1 && page <= int(pages_.size()) ? pages_[std::size_t(page - 1)] : nullptr;
}

int INotebook::topPage() const {
    QTabWidget* t = tabs(widget());
    return t ? t->currentIndex() + 1 : 0;
}

INotebook& INotebook::turnToPage(int page) {
    if (QTabWidget* t = tabs(widget()); t && page >= 1 && page <= t->count()) {
        t->setCurrentIndex(page - 1);
    }
    return *this;
}

INotebook& INotebook::setMajorTabColors(const IColor& text, const IColor& background) {
    if (QTabWidget* t = tabs(widget())) {
        const QColor fg = uiclqt::toQColor(text);
        const QColor bg = uiclqt::toQColor(background);
        t->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: %2; "
                                                  "padding: 4px 6px; border: 1px solid gray; }"
                                                  "QTabBar::tab:selected { font-weight: bold; }")
                                       .arg(fg.name(), bg.name()));
    }
    return *this;
}

INotebook& INotebook::setMajorTabSize(const ISize& size) {
    if (QTabWidget* t = tabs(widget())) {
        t->tabBar()->setMinimumHeight(size.height);
    }
    return *this;
}

INotebook& INotebook::showAllTabs(bool on) {
    if (QTabWidget* t = tabs(widget())) {
        t->setUsesScrollButtons(!on);
        t->setElideMode(Qt::ElideNone);
    }
    return *this;
}

IVBNotebookPage::IVBNotebookPage(INotebook* notebook, IWindow* window, const std::string& tabText)
    : notebook_(notebook), window_(window) {
    notebook_->addPage(window, tabText);
    page_ = notebook_->pageCount();
}

IVBNotebookPage& IVBNotebookPage::setTabText(const std::string& text) {
    if (auto* t = static_cast<QTabWidget*>(notebook_->widget())) {
        t->setTabText(page_ - 1, uiclqt::toQString(text));
    }
    return *this;
}
