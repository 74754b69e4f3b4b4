#pragma once
// A text widget. `text` may carry rich-text tags (see rich_text.h) unless `rich_text` is off;
// lines wrap at the rectangle's width and align inside it. Sizes are in canvas units.
#include <string>

#include "engine/ui/layout.h"
#include "engine/ui/widget.h"

namespace nt {

class Label : public Widget {
    NT_COMPONENT(Label)
public:
    Label() { blocks_pointer = false; }

    std::string text;
    float font_size = 14;
    Color color{};
    TextAlign alignment = TextAlign::TopLeft;
    bool bold = false;
    bool italic = false;
    bool rich_text = true;
    bool wrap = true;
    float line_spacing = 1;
    bool shadow = false;
    Color shadow_color{0, 0, 0, 0.6f};

    void set_text(std::string value) { text = std::move(value); }
    // The text without its tags, as a reader sees it.
    std::string plain_text() const;

    void paint(Painter& painter) override;

private:
    // Layout of the last paint, reused while nothing changed.
    std::string cached_text_;
    std::vector<TextSpan> spans_;
    TextLines lines_;
    struct Key {
        float size = -1, scale = -1, spacing = -1;
        Vec2 box{-1.0f};
        TextAlign align = TextAlign::TopLeft;
        bool wrap = false, bold = false, italic = false, rich = false;
        Color color{};
        bool operator==(const Key&) const = default;
    } key_;
};

} // namespace nt
