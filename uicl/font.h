#pragma once
#include <string>

// A font as the parts name it: a face name, a point size and the plain
// attributes. The face names the parts use are kept as given
// ("System Monospaced", "Helv", "System Proportional", "System VIO") and
// resolved to this desktop's fonts only when drawn, so a font read back gives
// the name that was set.
class IFont {
public:
    IFont() = default;
    IFont(std::string name, int pointSize) : name_(std::move(name)), pointSize_(pointSize) {}

    const std::string& name() const { return name_; }
    int pointSize() const { return pointSize_; }
    bool isFixed() const { return fixed_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    bool isUnderscore() const { return underscore_; }
    bool isStrikeout() const { return strikeout_; }
    bool isOutline() const { return outline_; }

    IFont& setName(std::string name) {
        name_ = std::move(name);
        return *this;
    }
    IFont& setPointSize(int points) {
        pointSize_ = points;
        return *this;
    }
    IFont& setFixed(bool on = true) {
        fixed_ = on;
        return *this;
    }
    IFont& setBold(bool on = true) {
        bold_ = on;
        return *this;
    }
    IFont& setItalic(bool on = true) {
        italic_ = on;
        return *this;
    }
    IFont& setUnderscore(bool on = true) {
        underscore_ = on;
        return *this;
    }
    IFont& setStrikeout(bool on = true) {
        strikeout_ = on;
        return *this;
    }
    IFont& setOutline(bool on = true) {
        outline_ = on;
        return *this;
    }

    friend bool operator==(const IFont&, const IFont&) = default;

private:
    std::string name_ = "System Proportional";
    int pointSize_ = 10;
    bool fixed_ = false;
    bool bold_ = false;
    bool italic_ = false;
    bool underscore_ = false;
    bool strikeout_ = false;
    bool outline_ = false;
};
