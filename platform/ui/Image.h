#pragma once
// A picture or a plain coloured box. sprite names a picture; the renderer
// resolves names (an empty or unknown name draws a plain box in color).
//
// Filled images draw only the fillAmount part: Horizontal and Vertical cut
// the rectangle from the fillOrigin edge, Radial360 sweeps around the centre
// from the fillOrigin side.
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// fillOrigin values per method.
enum FillOriginHorizontal { OriginLeft = 0, OriginRight = 1 };
enum FillOriginVertical { OriginBottom = 0, OriginTop = 1 };
enum FillOrigin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360
    bool preserveAspect = false;  // the renderer fits the picture inside the rectangle, keeping its shape

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; not-a-number reads as 0.
    void setFillAmount(float amount);

    // Simple: the rectangle as two triangles. Filled: only the filled part.
    void buildMesh(std::vector<UiVertex>& out) const override;

private:
    float fillAmount_ = 1.f;
};

}  // namespace engine
