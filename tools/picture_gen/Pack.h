// The list of pictures of the asset pack and what is written from it: every picture as a PNG
// under its game name, the manifest (name, size, kind), the numbered series, and the contact
// sheets for review.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Paint.h"

namespace tovi::art {

// Draws a picture into a cleared (transparent) context of the given size, y pointing down.
using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;

struct PictureSpec {
    std::string name; // the name the game uses, relative to the asset root ("common/hui.png")
    int width = 0;
    int height = 0;
    std::string kind; // what it is, for the manifest and the review ("face", "tool", "canvas", ...)
    DrawFn draw;
    // Colour written into fully transparent pixels. Painting blends a canvas towards its source
    // channel by channel, so a transparent canvas whose hidden colour is white fades paint in
    // from white instead of from black.
    bool hasMatte = false;
    Color matte;
};

// A numbered series the pack covers in full, e.g. "4/zhuangban/yachi{n}/yachi{n}_{m}.png" with
// ranges "n=1..6 m=1..8".
struct SeriesSpec {
    std::string pattern;
    std::string ranges;
};

class Pack {
public:
    void add(std::string name, int w, int h, std::string kind, DrawFn draw);
    // A fully transparent picture whose hidden colour is `matte` (see PictureSpec).
    void addCanvas(std::string name, int w, int h, Color matte);
    void series(std::string pattern, std::string ranges);

    const std::vector<PictureSpec>& pictures() const { return pictures_; }

    // Writes every picture under assetDir, and manifest.tsv, series.tsv and the contact sheets
    // under reviewDir. Returns false (after reporting on stderr) when a file cannot be written.
    bool write(const std::string& assetDir, const std::string& reviewDir, int threads) const;

private:
    std::vector<PictureSpec> pictures_;
    std::vector<SeriesSpec> series_;
};

// The same drawing with k times the pixels on each axis. A picture that a layout shows enlarged is
// drawn so and placed at the layout scale 1/k: it keeps its look and stays sharp.
DrawFn withPixels(double k, DrawFn draw);

// Writes an ARGB32 (premultiplied) cairo surface as a straight-alpha RGBA PNG.
bool writePng(cairo_surface_t* surface, const std::string& path, const Color* matte);

// Each area of the game adds its pictures.
void addCommonArt(Pack& pack);
void addFaceArt(Pack& pack);
void addFeedArt(Pack& pack);
void addDentalArt(Pack& pack);
void addTreatmentArt(Pack& pack);
void addDressArt(Pack& pack);
void addSceneArt(Pack& pack);
void addRewardArt(Pack& pack);
void addEconomyArt(Pack& pack);
void addMiniGameArt(Pack& pack);
void addParticleArt(Pack& pack);

} // namespace tovi::art
