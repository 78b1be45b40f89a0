#pragma once
// Internal to the library: the widget of a frame window, with the menu bar on
// top, four tool-bar areas around the client and the client in the middle.
#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

class IFrameWindow;
class QMenuBar;

class FrameWidget : public QWidget {
public:
    FrameWidget(IFrameWindow* frame, Qt::WindowFlags flags);

    void setMenuBar(QMenuBar* bar);
    void setClient(QWidget* client);
    // 0 above the client, 1 below, 2 left of it, 3 right of it.
    QBoxLayout* area(int location) const { return areas_[location & 3]; }
    void frameGone() { frame_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IFrameWindow* frame_;
    QVBoxLayout* outer_;
    QHBoxLayout* middle_;
    QBoxLayout* areas_[4];
    QPointer<QWidget> client_;
};
