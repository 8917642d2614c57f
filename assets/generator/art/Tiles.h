#pragma once
// The one material of the set: lit glass tiles (tesserae) with a vertical
// gradient, a bevel lit from the upper left, a specular band and a dark
// outline; also glass spheres and brushed metal.
#include "assets/generator/art/Canvas.h"

namespace Assets {

Rgba Lighter(const Rgba& c, float amount);  // towards white
Rgba Darker(const Rgba& c, float amount);   // towards black

struct TileLook {
    Rgba base;
    float radius = 4.f;
    float bevel = 2.5f;
    float gradient = 0.22f;  // lighter top, darker bottom
    float specular = 0.35f;  // strength of the band across the upper third
    float outline = 0.55f;   // darkening of the 1 px rim
    float opacity = 1.f;
};

// A tile filling the box (x, y, w, h).
void PaintTile(Canvas& c, float x, float y, float w, float h, const TileLook& look);
// A sphere of radius r centred at (cx, cy) with a hot specular dot.
void PaintGlassSphere(Canvas& c, float cx, float cy, float r, const Rgba& base,
                      float opacity = 1.f);
// Brushed metal inside a rounded box.
void PaintMetal(Canvas& c, float x, float y, float w, float h, float radius, const Rgba& base,
                int seed);
void PaintRivet(Canvas& c, float cx, float cy, float r);
// A soft drop shadow of a rounded box.
void PaintBoxShadow(Canvas& c, float x, float y, float w, float h, float radius, float blur,
                    float alpha);
// Tesserae: a grid of small tiles over a region given by an sdf, each tile
// coloured by colourAt(tile centre) with a little random variation.
void PaintMosaic(Canvas& c, const Canvas::Sdf& region, const Canvas::Shader& colourAt, float x0,
                 float y0, float x1, float y1, float tile, float grout, int seed);

}  // namespace Assets
