#pragma once
#include "uicl/window.h"

// A plain area that holds other windows at positions of their own (lower-left
// coordinates, kept on every resize).
class ICanvas : public IWindow {
public:
    ICanvas(unsigned long id, IWindow* parent, IWindow* owner,
            const IRectangle& rect = IRectangle());
    ~ICanvas() override;

protected:
    // A canvas's background is the area behind its windows: the fields and
    // edits on it keep their own white.
    void applyColors() override;
};
